#pragma once

#include <QString>
#include <QStringList>

// The lines the process-wide logger writes from now on. The test support's main makes the logger
// before any test runs, in a temporary data folder of the program with every level on.
class TestLogReader
{
public:
    // Marks where the log file ends now.
    TestLogReader();

    // False when the process's logger writes no file.
    bool available() const;
    QStringList linesSinceMark() const;
    // Whether a line written since the mark holds the text (as the log's codec writes it).
    bool has(const QString& text) const;
    // The text as the log's codec writes it.
    static QString asWritten(const QString& text);

private:
    QString m_path;
    qint64 m_mark = 0;
};
