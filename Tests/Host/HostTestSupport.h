#pragma once

#include "NUXModel.h"
#include "QtPrinters.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class QProcess;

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

    // How a run differs from a plain one.
    struct Options
    {
        QString standardOutput; // a file standard output goes to ("/dev/full"); empty: captured
        // Without the power to pass over permissions, as a user is: the host's own permission
        // checks then see what a user's run sees, also when the tests run as root.
        bool asUser = false;
        QString temporaryFolder; // TMPDIR of the run; empty: the test's own
        int memoryLimitMegabytes = 0; // the address space the run may take; 0: no limit
        // The largest file the run may write, a larger write failing (as on a full disk); 0: no
        // limit.
        int fileSizeLimitKilobytes = 0;
        int timeoutSeconds = 300; // a run that takes longer is killed (exitCode -1)
        QMap<QString, QString> environment; // set in the run's environment besides the rest
    };

    HostSandbox();

    bool isValid() const;
    QString binary() const;
    QString dataFolder() const; // the plug-in's data folder, with its settings and its log
    QString logFile() const;
    QString regionData() const; // the region data folder the host hands over by default
    // An empty folder for the test's own files.
    QString scratch() const;

    Run run(const QStringList& arguments) const;
    Run run(const QStringList& arguments, const Options& options) const;
    // Arguments as bytes, as a shell passes them: names in another encoding than the locale's.
    Run runWithBytes(const QList<QByteArray>& arguments) const;
    // Several runs at once; each result in the order of the argument lists.
    std::vector<Run> runTogether(const std::vector<QStringList>& runs) const;
    // A run the test waits for itself, to act on it meanwhile (stop it, change its folders).
    std::unique_ptr<QProcess> start(const QStringList& arguments) const;
    static Run finish(QProcess& process, int timeoutSeconds = 300);

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_error;
};

QString fixturePath(const QString& name);
// Whether the tests run under AddressSanitizer, whose shadow memory takes no address-space limit.
bool underAddressSanitizer();
NUXModel loadModelFile(const QString& path);
// The files and folders in a folder, hidden ones included.
QStringList folderEntries(const QString& folder);
// Writes the bytes into the file; false when it cannot.
bool writeBytes(const QString& path, const QByteArray& bytes);
QByteArray fileBytes(const QString& path);
// The note an import leaves in the folders it makes beside its output, naming a process that has
// ended (an id and a start that no running process has).
bool writeEndedOwnerNote(const QString& folder);
// The entries of the folder with their bytes (a folder's bytes are empty).
QMap<QString, QByteArray> entriesWithBytes(const QString& folder);
// The hidden folders an import makes beside its output (".out.partial-*", ".out.old-*").
QStringList siblings(const QString& output, const QString& kind = QStringLiteral("*"));
// Never pid 0: that would signal the test's own process group.
void signalProcess(QProcess& process, int number);
// The import, started and stopped (SIGSTOP) while it writes into `out`: its staging folder is
// there and holds what `fits` accepts. Null when every try finished first.
std::unique_ptr<QProcess> stoppedWhileWriting(const HostSandbox& sandbox,
    const QStringList& arguments, const QString& out,
    const std::function<bool(const QStringList&)>& fits);
// The tender's bytes with the encoding its XML declaration names changed, and nothing else.
QByteArray declaring(const QByteArray& tender, const QString& encoding);
// A UTF-8 tender written in GB18030, its declaration naming `encoding`.
QByteArray inGb18030(const QByteArray& utf8Tender, const QString& encoding);
