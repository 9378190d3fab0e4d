#pragma once

#include "NUXModel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The built tender-intake, run as a process from a folder of its own: bin/ holds links to the
// build's executable and libraries, and the region data folder beside it is a copy. The plug-in
// finds its settings and writes its log next to the executable, so each test reads its own log
// while other test programs run at the same time.
class HostSandbox
{
public:
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
        QJsonObject report() const; // standard output read as the JSON report
    };

    HostSandbox();

    bool isValid() const;
    QString binary() const;
    QString logFile() const;
    // An empty folder for the test's own files.
    QString scratch() const;

    Run run(const QStringList& arguments) const;

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_error;
};

QString fixturePath(const QString& name);
NUXModel loadModelFile(const QString& path);
// The files and folders in a folder, hidden ones included.
QStringList folderEntries(const QString& folder);
