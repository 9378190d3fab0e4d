/*
 * Runs the tender-intake program as a separate process in a private folder tree and gives tests
 * the means to inspect and disturb it. Constructing a HostSandbox builds the tree from the build
 * folder; isValid tells whether that worked and should be asked before a run. The ways of running
 * share two steps: one starts the process, the other waits for it and collects exit code and
 * output into a Run. The free functions read and write files, catch a process in the middle of its
 * writing and prepare tenders in other encodings.
 */
#include "HostTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTextCodec>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace {

const char regionsFolder[] = "Regions";

// A hard link when the file system allows it, a copy otherwise.
bool linkOrCopy(const QString& from, const QString& to)
{
    // A hard link gives the file a real path inside the sandbox, where a symbolic link would
    // resolve to the build folder. It shares its content with the build's file, so linked files
    // must not be written in place.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to);
}

// The region data folder without its log: other processes running the plug-in from the build
// folder replace the log at any moment.
bool copyTree(const QString& from, const QString& to)
{
    // Files alone are visited and their folders made on the way, so a folder without files does
    // not appear in the copy.
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The suffix is the part after the last dot: a.log is left out, a.log.1 is copied.
        if (it.fileInfo().suffix() == QLatin1String("log"))
            continue;
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        // The first failure ends the copying and leaves what was copied so far. QFile::copy does
        // not overwrite, so the target has to be a fresh folder.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

} // namespace

// Reads the whole standard output as one JSON object. Output that is not such an object gives an
// empty one, not an error.
QJsonObject HostSandbox::Run::report() const
{
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

// Errors are kept in m_error instead of being thrown, and the first one ends the set-up, so a
// sandbox that is not valid may be half built.
HostSandbox::HostSandbox()
{
    const QString build = QStringLiteral(TENDERINTAKE_BINARY_DIR);
    // The placeholder becomes a unique name, so test processes running side by side get separate
    // trees. QTemporaryDir removes the tree when the sandbox is destroyed.
    m_root = std::make_unique<QTemporaryDir>(build + QStringLiteral("/Tests/host-sandbox-XXXXXX"));
    if (!m_root->isValid()) {
        m_error = m_root->errorString();
        return;
    }
    const QString bin = m_root->path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    QDir().mkpath(scratch());
    const QDir buildBin(build + QStringLiteral("/bin"));
    // The second star also matches versioned library names, such as libx.so.5.
    QStringList files = buildBin.entryList({QStringLiteral("*.so*")}, QDir::Files);
    files.append(QStringLiteral("tender-intake"));
    for (const QString& file : files) {
        if (!linkOrCopy(buildBin.filePath(file), bin + QLatin1Char('/') + file)) {
            m_error = QStringLiteral("cannot link ") + file;
            return;
        }
    }
    // The region data is copied, not linked, so a run that changes it leaves the build's data as
    // it was.
    if (!copyTree(build + QLatin1Char('/') + QLatin1String(regionsFolder),
            m_root->path() + QLatin1Char('/') + QLatin1String(regionsFolder)))
        m_error = QStringLiteral("cannot copy the region data folder");
}

bool HostSandbox::isValid() const { return m_error.isEmpty(); }

QString HostSandbox::binary() const
{
    return m_root->path() + QStringLiteral("/bin/tender-intake");
}

QString HostSandbox::dataFolder() const
{
    return m_root->path() + QStringLiteral("/Regions/ZheJiang/KMJ/Ebidding");
}

// Absent from a fresh sandbox, since copyTree leaves log files out.
QString HostSandbox::logFile() const { return dataFolder() + QStringLiteral("/tenderIntake.log"); }

QString HostSandbox::regionData() const
{
    return m_root->path() + QStringLiteral("/Regions/ZheJiang");
}

QString HostSandbox::scratch() const { return m_root->path() + QStringLiteral("/scratch"); }

HostSandbox::Run HostSandbox::run(const QStringList& arguments) const
{
    return run(arguments, Options());
}

namespace {

// Each limit puts its tool in front of the command built so far, so the one added last runs first.
// With all of them set the order is sh, prlimit for the file size, prlimit for the memory,
// setpriv, then the host. Each tool replaces itself with the next, so the process id and exit code
// seen by QProcess are the host's.
void startHost(QProcess& process, const QString& binary, const QString& folder,
    const QStringList& arguments, const HostSandbox::Options& options)
{
    process.setWorkingDirectory(folder);
    // With the output sent to a file, the Run's out stays empty and its report has nothing to
    // read.
    if (!options.standardOutput.isEmpty())
        process.setStandardOutputFile(options.standardOutput);
    if (!options.temporaryFolder.isEmpty() || !options.environment.isEmpty()) {
        // A process environment replaces the inherited one, so it starts from the system's. The
        // caller's entries go in last, and a TMPDIR among them wins over temporaryFolder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!options.temporaryFolder.isEmpty())
            environment.insert(QStringLiteral("TMPDIR"), options.temporaryFolder);
        for (auto it = options.environment.cbegin(); it != options.environment.cend(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
    }
    QStringList command = QStringList {binary} + arguments;
    // Root passes file permission checks through these capabilities. Once they are out of the
    // bounding set, the program executed next cannot regain them, and file modes hold as for an
    // ordinary user.
    if (options.asUser && ::geteuid() == 0)
        command = QStringList {QStringLiteral("setpriv"),
                      QStringLiteral("--bounding-set=-dac_override,-dac_read_search,-fowner"),
                      QStringLiteral("--")}
            + command;
    // Limits the address space, not the memory in use. Megabytes become bytes by the shift, 512
    // giving 536870912; widening first keeps 2048 from overflowing an int.
    if (options.memoryLimitMegabytes > 0)
        command = QStringList {QStringLiteral("prlimit"),
                      QStringLiteral("--as=%1").arg(qint64(options.memoryLimitMegabytes) << 20),
                      QStringLiteral("--")}
            + command;
    if (options.fileSizeLimitKilobytes > 0)
        // With SIGXFSZ ignored, a write beyond the limit fails instead of ending the process.
        command
            = QStringList {QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("trap '' XFSZ; exec \"$@\""), QStringLiteral("sh"),
                  QStringLiteral("prlimit"),
                  QStringLiteral("--fsize=%1").arg(qint64(options.fileSizeLimitKilobytes) << 10),
                  QStringLiteral("--")}
            + command;
    // The arguments are passed by reference, so start sees the list without the program name that
    // takeFirst has removed.
    process.start(command.takeFirst(), command);
}

HostSandbox::Run finishHost(QProcess& process, int timeoutSeconds)
{
    HostSandbox::Run result;
    // A host that could not be started ends here too. It is killed if need be and waited for, so
    // that no process is left over, and err tells the reason while the output is dropped.
    if (!process.waitForFinished(timeoutSeconds * 1000)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("tender-intake did not finish: ") + process.errorString();
        return result;
    }
    // A process ended by a signal has no exit code of its own and reports -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace

HostSandbox::Run HostSandbox::run(const QStringList& arguments, const Options& options) const
{
    QProcess process;
    startHost(process, binary(), scratch(), arguments, options);
    return finishHost(process, options.timeoutSeconds);
}

namespace {

// Execs the command line as bytes in the child, where QProcess would exec its decoded texts.
class BytesProcess : public QProcess
{
public:
    // The first entry is the program itself. The pointers lead into this object's own copy of the
    // arguments, which must not change afterwards, and execv needs the closing null pointer.
    explicit BytesProcess(const QList<QByteArray>& commandLine)
        : m_commandLine(commandLine)
    {
        for (QByteArray& argument : m_commandLine)
            m_pointers.push_back(argument.data());
        m_pointers.push_back(nullptr);
    }

protected:
    // Runs in the child after the fork. A successful execv does not return, so QProcess's own exec
    // is not reached; after a failed one, _exit leaves without running the parent's exit handlers
    // in the child.
    void setupChildProcess() override
    {
        ::execv(m_pointers.front(), m_pointers.data());
        ::_exit(127);
    }

private:
    QList<QByteArray> m_commandLine;
    std::vector<char*> m_pointers;
};

} // namespace

HostSandbox::Run HostSandbox::runWithBytes(const QList<QByteArray>& arguments) const
{
    // The name passed to start merely satisfies QProcess, which supplies the fork and the pipes;
    // what is executed is the byte list given here.
    BytesProcess process(QList<QByteArray> {QFile::encodeName(binary())} + arguments);
    process.setWorkingDirectory(scratch());
    process.start(binary(), QStringList());
    return finishHost(process, 300);
}

// Returns a process that may still be running. The caller owns it and collects its result with
// finish.
std::unique_ptr<QProcess> HostSandbox::start(const QStringList& arguments) const
{
    auto process = std::make_unique<QProcess>();
    startHost(*process, binary(), scratch(), arguments, Options());
    process->waitForStarted();
    return process;
}

HostSandbox::Run HostSandbox::finish(QProcess& process, int timeoutSeconds)
{
    return finishHost(process, timeoutSeconds);
}

// Starts all processes before waiting for the first, so that they overlap. The results keep the
// order of the runs. The 300 seconds count from the start of each wait, so two hanging runs can
// take 600.
std::vector<HostSandbox::Run> HostSandbox::runTogether(const std::vector<QStringList>& runs) const
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& arguments : runs) {
        processes.push_back(std::make_unique<QProcess>());
        startHost(*processes.back(), binary(), scratch(), arguments, Options());
    }
    std::vector<Run> results;
    for (const std::unique_ptr<QProcess>& process : processes)
        results.push_back(finishHost(*process, 300));
    return results;
}

// GCC defines the macro, Clang answers through __has_feature. That test is nested because a
// compiler without __has_feature could not parse it in the same condition.
bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

QString fixturePath(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_SOURCE_DIR "/Tests/Host/fixtures/") + name;
}

NUXModel loadModelFile(const QString& path)
{
    const NUXModel model
        = nuxEngine(QString()).createModel(false, nuxEngine(QString()).defaultHWOEngine());
    NUXModelPersistent(model).loadFromFile(path);
    return model;
}

// Sorted by name and with hidden entries, so leftovers whose names start with a dot show up in
// comparisons.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Subfolders are listed too, with empty bytes, as they cannot be read like files.
QMap<QString, QByteArray> entriesWithBytes(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    for (const QString& name : folderEntries(folder))
        entries.insert(name, fileBytes(folder + QLatin1Char('/') + name));
    return entries;
}

// Finds the hidden folders beside the output that are named after it. For out.nux and the kind
// partial-* the pattern is .out.nux.partial-*; the kind may hold wildcards.
QStringList siblings(const QString& output, const QString& kind)
{
    const QFileInfo info(output);
    return QDir(info.absolutePath())
        .entryList({QLatin1Char('.') + info.fileName() + QLatin1Char('.') + kind},
            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The id is 0 when no process runs, and kill with 0 would signal the test's own process group.
void signalProcess(QProcess& process, int number)
{
    if (process.processId() > 0)
        ::kill(pid_t(process.processId()), number);
}

// Starts the host and polls for its staging folder, for up to 60 seconds in each of at most 20
// attempts, until it can be stopped while the folder's entries satisfy fits. The process comes
// back stopped, so the caller has to continue or kill it. A null pointer means that no attempt
// caught the moment.
std::unique_ptr<QProcess> stoppedWhileWriting(const HostSandbox& sandbox,
    const QStringList& arguments, const QString& out,
    const std::function<bool(const QStringList&)>& fits)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::unique_ptr<QProcess> process = sandbox.start(arguments);
        QElapsedTimer clock;
        clock.start();
        while (process->state() == QProcess::Running && clock.elapsed() < 60000) {
            if (!siblings(out, QStringLiteral("partial-*")).isEmpty()) {
                signalProcess(*process, SIGSTOP);
                // Looked up again after the stop, as the host may have renamed or removed the
                // folder since the first look.
                const QStringList staging = siblings(out, QStringLiteral("partial-*"));
                const QString folder = QFileInfo(out).absolutePath() + QLatin1Char('/');
                if (!staging.isEmpty() && fits(folderEntries(folder + staging.first())))
                    return process;
                // Too early or too late: the host goes on, and the next round looks again.
                signalProcess(*process, SIGCONT);
            }
            QThread::usleep(20);
        }
        HostSandbox::finish(*process);
    }
    return nullptr;
}

// Writes an owner note that names a process which has already ended. The shell prints its own id
// and exits, and that id is joined with the boot id of the running system, so the note belongs to
// this boot.
bool writeEndedOwnerNote(const QString& folder)
{
    QProcess shell;
    shell.start("sh", {"-c", "echo $$"});
    if (!shell.waitForFinished())
        return false;
    const QByteArray pid = shell.readAllStandardOutput().trimmed();
    QFile boot("/proc/sys/kernel/random/boot_id");
    if (!boot.open(QIODevice::ReadOnly))
        return false;
    return writeBytes(folder + "/.tender-intake-owner",
        "tender-intake " + pid + " 1 " + boot.readAll().trimmed() + "\n");
}

// Changes the encoding named in the XML declaration and nothing else: with GBK, encoding="UTF-8"
// becomes encoding="GBK". Just the first line is decoded, as Latin-1, which maps every byte to one
// character and back, so the tender's other bytes stay as they are.
QByteArray declaring(const QByteArray& tender, const QString& encoding)
{
    static const QRegularExpression declared(QStringLiteral("^(<\\?xml[^>]*?encoding=\")[^\"]*"));
    const int lineEnd = tender.indexOf('\n');
    QString firstLine = QString::fromLatin1(tender.left(lineEnd));
    firstLine.replace(declared, QStringLiteral("\\1") + encoding);
    return firstLine.toLatin1() + tender.mid(lineEnd);
}

// The declaration is changed while the tender is still UTF-8, then the whole text is converted.
// The bytes are GB18030 whatever name is declared, so a test can declare a different one.
QByteArray inGb18030(const QByteArray& utf8Tender, const QString& encoding)
{
    return QTextCodec::codecForName("GB18030")->fromUnicode(
        QString::fromUtf8(declaring(utf8Tender, encoding)));
}
