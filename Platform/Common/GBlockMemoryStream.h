#pragma once

#include <QByteArray>
#include <QIODevice>

// A growable, truncatable device over bytes in memory. Writing past the end grows it (a gap left
// by a seek past the end reads as zero bytes). Always unbuffered, so that what is read is what
// the bytes are now.
class GBlockMemoryStream : public QIODevice
{
public:
    explicit GBlockMemoryStream(QObject* parent = nullptr);
    ~GBlockMemoryStream() override;

    bool open(OpenMode mode) override;
    bool isSequential() const override;
    qint64 size() const override;
    bool seek(qint64 position) override;
    bool atEnd() const override;

    // Replaces the content with the whole file and puts the position at 0; opens the device for
    // reading and writing when it is closed. Throws MRWException with the path when the file
    // cannot be read.
    void loadFromFile(const QString& path);
    // Grows (with zero bytes) or truncates the content; the position stays unless it lay past
    // the new end, then it moves to the end.
    void setSize(qint64 size);
    const QByteArray& buffer() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QByteArray m_data;
};
