// The import benchmark: generated tenders of 1 to 100 MB of every kind and encoding, and the
// repository's small examples, each against the floor of any strict parser on this machine, a
// bare QXmlStreamReader scan of the same file.
//
//   bench_import [--sizes 1,10,50,100] [--formats HangZhou,TaiZhouLinHai,...]
//                [--encodings UTF-8,GB18030] [--pairs 11] [--fresh 3] [--repetitions 3]
//                [--files DIR]
//                [--examples FILE:REGION,...]
//   bench_import --measure FILE --format NAME [--repetitions N] [--phases scan,load,import,write]
//
// What the user waits for comes first: the whole `tender-intake import` (loading the host, the
// import, writing and syncing the .NUX files, putting the output folder in place) as a process,
// timed beside a process that only scans the file (bench_scan), the two in alternation; the
// figure is the median of the pairs' ratios, each pair's two runs having met the same machine.
// Its peak is the resident high-water mark of the command's process. One table per kind of
// tender. Beside it, each file's phases in fresh processes (--measure, skipped with --fresh 0):
// the XML load, the import and the writing of their first import, as a user runs it once
// (medians over --fresh processes); then the best of the repetitions in the first of them.
// Targets: command / scan <= 3 and peak / file <= 4 on the 50 MB files; import / scan <= 2 and
// write / import <= 0.5 in the first import; time(100 MB) / time(50 MB) <= 2.1; a small
// example's command <= 4 x its scanning process.

#include "BenchProcess.h"
#include "TenderGenerator.h"

#include "ITKVTenderIntakeFacade.h"
#include "TKVHostAnswers.h"
#include "TKVHostTemplates.h"
#include "TKVUnitOrder.h"

#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"
#include "MRWXML.h"
#include "NUXModel.h"
#include "NUXTemplate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr double MB = 1024.0 * 1024.0;

double seconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "bench_import: %s\n", qPrintable(message));
    std::exit(1);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The functions the importers ask the host about, switched on in the command as they are in the
// in-process import, so that every path runs.
QStringList enabledFunctionArguments()
{
    QStringList arguments;
    for (const char* function : {"100", "262", "266", "335", "340", "354"})
        arguments << QStringLiteral("--enable") << QLatin1String(function);
    return arguments;
}

// ---- Whole processes

struct ProcessRun
{
    double seconds = 0;
    qint64 peakKb = 0; // resident high-water mark of the process
};

// Runs the program to its end with its output thrown away, its errors into `errorFile`; fails
// the benchmark unless it ends with status 0.
ProcessRun runProcess(
    const QString& program, const QStringList& arguments, const QString& errorFile)
{
    std::vector<QByteArray> texts {QFile::encodeName(program)};
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const QByteArray errorPath = QFile::encodeName(errorFile);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(
        &actions, 2, errorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        fail(QStringLiteral("cannot run %1").arg(program));
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        fail(QStringLiteral("lost the process of %1").arg(program));
    ProcessRun run;
    run.seconds = seconds(timer);
    run.peakKb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        QFile errors(errorFile);
        errors.open(QIODevice::ReadOnly);
        fail(QStringLiteral("%1 %2 ended with status %3:\n%4")
                 .arg(program, arguments.join(QLatin1Char(' ')))
                 .arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                 .arg(QString::fromLocal8Bit(errors.readAll())));
    }
    return run;
}

struct CommandFigures
{
    double scan = 0; // median of the scanning process
    double command = 0; // median of the command
    double ratio = 0; // median of command / scan over the pairs
    double lowest = 0, highest = 0; // command / scan over the pairs
    double peakMb = 0; // median of the command's peak
};

// The command and the scanning process in alternation, each pair in the other order than the
// one before, so that neither always runs on a machine the other has just warmed.
CommandFigures runCommandPairs(
    const QString& tender, const QString& region, int pairs, const QString& scratch)
{
    const QString bin = QCoreApplication::applicationDirPath();
    const QString output = scratch + QStringLiteral("/output");
    const QString errors = scratch + QStringLiteral("/errors.txt");
    // As a user runs it: its summary (thrown away here) and its progress (into `errors`).
    const QStringList importArguments
        = QStringList {QStringLiteral("import"), tender, QStringLiteral("--region"), region,
              QStringLiteral("--out"), output}
        + enabledFunctionArguments();
    std::vector<double> scans, commands, ratios, peaks;
    for (int pair = 0; pair < pairs; ++pair) {
        // The output of the run before is removed first: each run writes a fresh folder.
        QDir(output).removeRecursively();
        ProcessRun scan, command;
        if (pair % 2 == 0) {
            scan = runProcess(bin + QStringLiteral("/bench_scan"), {tender}, errors);
            command = runProcess(bin + QStringLiteral("/tender-intake"), importArguments, errors);
        } else {
            command = runProcess(bin + QStringLiteral("/tender-intake"), importArguments, errors);
            scan = runProcess(bin + QStringLiteral("/bench_scan"), {tender}, errors);
        }
        scans.push_back(scan.seconds);
        commands.push_back(command.seconds);
        ratios.push_back(command.seconds / scan.seconds);
        peaks.push_back(static_cast<double>(command.peakKb) / 1024);
    }
    QDir(output).removeRecursively();
    CommandFigures figures;
    figures.scan = median(scans);
    figures.command = median(commands);
    figures.ratio = median(ratios);
    figures.lowest = *std::min_element(ratios.begin(), ratios.end());
    figures.highest = *std::max_element(ratios.begin(), ratios.end());
    figures.peakMb = median(peaks);
    return figures;
}

// ---- One file in this process

double scanSeconds(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    QElapsedTimer timer;
    timer.start();
    QXmlStreamReader reader(&file);
    while (!reader.atEnd())
        reader.readNext();
    const double elapsed = seconds(timer);
    if (reader.hasError())
        fail(QStringLiteral("scan of %1: %2").arg(path, reader.errorString()));
    return elapsed;
}

double loadSeconds(const QString& path)
{
    MRWXMLDocument document = createMRWXMLDocument(true, true);
    QElapsedTimer timer;
    timer.start();
    document.loadFromFile(path);
    return seconds(timer);
}

struct Phases
{
    double load = 0; // the XML load within the import
    double import = 0; // the whole import, the load included
    double write = 0; // the model files, without the sync the command makes before its rename
    int billItems = 0;
};

// The file, as the command-line host writes it: the model's bytes into a file of the folder.
double writeModel(const NUXModel& model, const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray bytes = NUXModelPersistent(model).saveToBytes();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
    file.close();
    return seconds(timer);
}

// One import in the host's order: init, the bid structure, the project information, then every
// unit in tree order into a fresh model of the job template, its file written once it is
// imported; the project's file last.
Phases importTender(const QString& path, const TKVHostTemplates& templates,
    const TKVHostRegion& region, const NUXTemplate& jobTemplate, const QString& workFolder,
    const QString& outputFolder, bool writing)
{
    Phases phases;
    const NUXModel project = templates.createProjectModel(region.name);
    const NUXTable bidNodes = project.findTable(TKVTableNames::BusinessDB, TKVTableNames::BidNode);
    QJsonObject request;
    request.insert(TKVRequestKeys::JobTplTypeID, region.templateIds.value(0));
    request.insert(TKVRequestKeys::FilePath, QDir::toNativeSeparators(path));
    request.insert(TKVRequestKeys::EBiddingType, 0);
    request.insert(TKVRequestKeys::FileType, 0);
    request.insert(TKVRequestKeys::RegionPath, exePath() + QStringLiteral("../Regions/ZheJiang/"));
    request.insert(TKVRequestKeys::WorkPath, workFolder + QLatin1Char('/'));

    // What the command-line host answers, every function switched on so that every path of the
    // importers runs, and no console output.
    TKVHostAnswers host(templates, {});
    host.setEveryFunctionEnabled(true);
    std::unique_ptr<ITKVTenderIntakeFacade> facade(getTenderIntakeFacade());
    QElapsedTimer timer;
    timer.start();
    facade->setCallback(&host);
    facade->init(project, QJsonDocument(request));
    phases.load = seconds(timer);
    if (facade->initBidNodeTbl(bidNodes))
        fail(QStringLiteral("no importer for %1").arg(region.name));
    facade->importProjectInfo(project);
    phases.import = seconds(timer);
    for (const NUXRecord& row : unitRowsInTreeOrder(bidNodes)) {
        timer.restart();
        const NUXModel job = jobTemplate.createModel();
        (facade.get()->*unitImportOf(row.asInteger(TKVFieldNames::NodeType)).operation)(job, row);
        phases.import += seconds(timer);
        phases.billItems
            += job.findTable(TKVTableNames::BusinessDB, TKVTableNames::FBFXBQItem).recordCount();
        if (writing)
            phases.write
                += writeModel(job, outputFolder + QStringLiteral("/unit-%1.NUX").arg(row.id()));
    }
    facade->setCallback(nullptr);
    if (writing)
        phases.write += writeModel(project, outputFolder + QStringLiteral("/project.NUX"));
    return phases;
}

// Child mode: one file, in this process only; prints one line of key=value figures. The first
// import and write come first, on a fresh heap, for the figures of a first import and the memory;
// then the repetitions, of which the best counts and the scans' median is taken.
int measure(const QString& path, TenderFormat format, int repetitions, const QStringList& phases)
{
    const qint64 baseKb = statusKb("VmRSS:");
    const TKVHostTemplates templates;
    const TKVHostRegion region = templates.findRegion(TenderGenerator::formatName(format));
    if (region.isNull())
        fail(QStringLiteral("the host templates have no region %1")
                 .arg(TenderGenerator::formatName(format)));
    const NUXTemplate jobTemplate = templates.jobTemplate(region.name);
    QTemporaryDir work;
    QTemporaryDir output;

    const bool importing = phases.contains(QLatin1String("import"));
    const bool writing = phases.contains(QLatin1String("write"));
    Phases first;
    double scan = 0, load = 0, import = 0, write = 0;
    std::vector<double> scans;
    qint64 peakKb = 0;
    const auto best
        = [](double& best, double value) { best = best == 0 ? value : std::min(best, value); };
    for (int round = 0; round <= repetitions; ++round) {
        if (importing) {
            const Phases run = importTender(
                path, templates, region, jobTemplate, work.path(), output.path(), writing);
            if (round == 0) {
                first = run;
                peakKb = statusKb("VmHWM:") - baseKb;
                continue; // the first import is not a repetition
            }
            best(import, run.import);
            best(write, run.write);
        } else if (round == 0) {
            peakKb = statusKb("VmHWM:") - baseKb;
            continue;
        }
        if (phases.contains(QLatin1String("scan"))) {
            scans.push_back(scanSeconds(path));
            best(scan, scans.back());
        }
        if (phases.contains(QLatin1String("load")))
            best(load, loadSeconds(path));
    }
    std::printf("first_load=%.6f first_import=%.6f first_write=%.6f scan=%.6f scan_median=%.6f "
                "load=%.6f import=%.6f write=%.6f peak_kb=%lld base_kb=%lld bills=%d\n",
        first.load, first.import, first.write, scan, median(scans), load, import, write, peakKb,
        baseKb, first.billItems);
    return 0;
}

// ---- The table of all files

struct Figures
{
    QString format;
    QString encoding;
    int sizeMb = 0;
    qint64 bytes = 0;
    TenderShape shape;
    CommandFigures command;
    double firstLoad = 0, firstImport = 0, firstWrite = 0;
    double scan = 0, scanMedian = 0, load = 0, import = 0, write = 0;
    double peakMb = 0;
    int billItems = 0;

    double fileMb() const { return static_cast<double>(bytes) / MB; }
};

QMap<QString, QString> runMeasureChild(
    const QString& path, const QString& format, int repetitions, const QString& phases)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--measure"), path, QStringLiteral("--format"), format,
            QStringLiteral("--repetitions"), QString::number(repetitions),
            QStringLiteral("--phases"), phases});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        fail(QStringLiteral("the measurement of %1 failed").arg(path));
    QMap<QString, QString> values;
    for (const QString& pair : QString::fromLocal8Bit(child.readAllStandardOutput())
                                   .simplified()
                                   .split(QLatin1Char(' '))) {
        const int equals = pair.indexOf(QLatin1Char('='));
        values.insert(pair.left(equals), pair.mid(equals + 1));
    }
    return values;
}

// The first import of `processes` fresh processes (medians: a single first import varies by a
// fifth from process to process here), and the repetitions in the first of them.
void measureInChildren(
    const QString& path, const QString& format, int repetitions, int processes, Figures& figures)
{
    const QMap<QString, QString> values
        = runMeasureChild(path, format, repetitions, QStringLiteral("scan,load,import,write"));
    const auto value
        = [&values](const char* key) { return values.value(QLatin1String(key)).toDouble(); };
    std::vector<double> loads {value("first_load")}, imports {value("first_import")},
        writes {value("first_write")};
    for (int process = 1; process < processes; ++process) {
        const QMap<QString, QString> first
            = runMeasureChild(path, format, 0, QStringLiteral("import,write"));
        loads.push_back(first.value(QStringLiteral("first_load")).toDouble());
        imports.push_back(first.value(QStringLiteral("first_import")).toDouble());
        writes.push_back(first.value(QStringLiteral("first_write")).toDouble());
    }
    figures.firstLoad = median(loads);
    figures.firstImport = median(imports);
    figures.firstWrite = median(writes);
    figures.scan = value("scan");
    figures.scanMedian = value("scan_median");
    figures.load = value("load");
    figures.import = value("import");
    figures.write = value("write");
    figures.peakMb = value("peak_kb") / 1024;
    figures.billItems = values.value(QStringLiteral("bills")).toInt();
}

QString mark(double value, double target)
{
    return value <= target ? QString() : QStringLiteral(" (missed)");
}

QStringList listOption(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    return parser.value(option).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Each figure of the 100 MB file over that of the 50 MB file of the same kind and encoding.
void printDoubling(const QList<Figures>& all, const QString& format)
{
    bool header = false;
    for (const Figures& big : all) {
        if (big.sizeMb != 100 || big.format != format)
            continue;
        const auto half = std::find_if(all.begin(), all.end(), [&big](const Figures& f) {
            return f.sizeMb == 50 && f.format == big.format && f.encoding == big.encoding;
        });
        if (half == all.end())
            continue;
        if (!header) {
            std::printf("\n| encoding | size 100 / 50 | scan | command | command peak |\n");
            std::printf("|---|---|---|---|---|\n");
            header = true;
        }
        const double size = static_cast<double>(big.bytes) / static_cast<double>(half->bytes);
        const double command = big.command.command / half->command.command;
        std::printf("| %s | %.2f | %.2f | %.2f%s | %.2f |\n", qPrintable(big.encoding), size,
            big.command.scan / half->command.scan, command, qPrintable(mark(command, 2.1)),
            big.command.peakMb / half->command.peakMb);
    }
}

void printCommandTables(const QList<Figures>& all)
{
    QStringList formats;
    for (const Figures& f : all) {
        if (!formats.contains(f.format))
            formats.append(f.format);
    }
    for (const QString& format : formats) {
        std::printf("\n%s: the whole command against the scanning process (the median of the "
                    "pairs' ratios):\n\n",
            qPrintable(format));
        std::printf("| encoding | file MB | units | bill items | scan s | command s | "
                    "command / scan | pairs from .. to | peak MB | peak / file |\n");
        std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
        for (const Figures& f : all) {
            if (f.format != format)
                continue;
            const bool target = f.sizeMb == 50;
            const double peak = f.command.peakMb / f.fileMb();
            std::printf("| %s | %.1f | %d | %d | %.3f | %.3f | %.2f%s | %.2f .. %.2f | %.0f | "
                        "%.2f%s |\n",
                qPrintable(f.encoding), f.fileMb(), f.shape.units, f.billItems, f.command.scan,
                f.command.command, f.command.ratio,
                qPrintable(target ? mark(f.command.ratio, 3) : QString()), f.command.lowest,
                f.command.highest, f.command.peakMb, peak,
                qPrintable(target ? mark(peak, 4) : QString()));
        }
        printDoubling(all, format);
    }
}

void printPhaseTables(const QList<Figures>& all)
{
    std::printf(
        "\nThe first import in a fresh process (medians of the processes), against the median scan "
        "in the first of them:\n\n");
    std::printf("| format | encoding | file MB | scan s | XML load s | import s | write s | "
                "load / scan | import / scan | write / import |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Figures& f : all) {
        const bool target = f.sizeMb == 50;
        const double import = f.firstImport / f.scanMedian;
        const double write = f.firstWrite / f.firstImport;
        std::printf("| %s | %s | %.1f | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f%s | %.2f%s |\n",
            qPrintable(f.format), qPrintable(f.encoding), f.fileMb(), f.scanMedian, f.firstLoad,
            f.firstImport, f.firstWrite, f.firstLoad / f.scanMedian, import,
            qPrintable(target ? mark(import, 2) : QString()), write,
            qPrintable(target ? mark(write, 0.5) : QString()));
    }

    std::printf("\nThe best of the repetitions in that process (the XML load on its own):\n\n");
    std::printf("| format | encoding | file MB | scan s | XML load s | import s | write s | "
                "peak MB | load / scan | import / scan | write / import |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Figures& f : all) {
        std::printf("| %s | %s | %.1f | %.3f | %.3f | %.3f | %.3f | %.0f | %.2f | %.2f | %.2f |\n",
            qPrintable(f.format), qPrintable(f.encoding), f.fileMb(), f.scan, f.load, f.import,
            f.write, f.peakMb, f.load / f.scan, f.import / f.scan, f.write / f.import);
    }
}

// Every example of the repository: examples/<Region>/*.xml, imported as the region its folder
// names.
QStringList repositoryExamples()
{
    QStringList found;
    const QDir top(QStringLiteral(TENDERINTAKE_EXAMPLES_DIR));
    for (const QString& region : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir folder(top.filePath(region));
        for (const QString& name :
            folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
            found.append(folder.filePath(name) + QLatin1Char(':') + region);
    }
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Import benchmark on generated tenders."));
    parser.addHelpOption();
    const QCommandLineOption sizes(QStringLiteral("sizes"), QStringLiteral("File sizes in MB."),
        QStringLiteral("list"), QStringLiteral("1,10,50,100"));
    QStringList formatNames;
    for (TenderFormat tenderFormat : TenderGenerator::formats())
        formatNames.append(TenderGenerator::formatName(tenderFormat));
    const QCommandLineOption formats(QStringLiteral("formats"),
        QStringLiteral("Tender formats, one of each kind."), QStringLiteral("list"),
        formatNames.join(QLatin1Char(',')));
    const QCommandLineOption encodings(QStringLiteral("encodings"),
        QStringLiteral("File encodings."), QStringLiteral("list"), QStringLiteral("UTF-8,GB18030"));
    const QCommandLineOption repetitions(QStringLiteral("repetitions"),
        QStringLiteral("Timed runs per file in its process after the first (the best counts)."),
        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption pairs(QStringLiteral("pairs"),
        QStringLiteral("Runs of the command and of the scanning process per file."),
        QStringLiteral("n"), QStringLiteral("11"));
    const QCommandLineOption fresh(QStringLiteral("fresh"),
        QStringLiteral("Fresh processes per file for the figures of the first import (medians); "
                       "0 for none."),
        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption files(QStringLiteral("files"),
        QStringLiteral(
            "Folder of the generated files, kept and reused (default: a temporary one)."),
        QStringLiteral("dir"));
    const QCommandLineOption examples(QStringLiteral("examples"),
        QStringLiteral("Small tenders run as commands beside their scan (FILE:REGION, ...); "
                       "\"none\" for none (default: every example of the repository)."),
        QStringLiteral("list"));
    const QCommandLineOption generateOnly(
        QStringLiteral("generate-only"), QStringLiteral("Write the files into --files and stop."));
    const QCommandLineOption measureFile(QStringLiteral("measure"),
        QStringLiteral("Measure this one file in this process."), QStringLiteral("file"));
    const QCommandLineOption format(QStringLiteral("format"),
        QStringLiteral("The format of the --measure file."), QStringLiteral("name"));
    const QCommandLineOption phases(QStringLiteral("phases"),
        QStringLiteral("What --measure runs: scan, load, import, write."), QStringLiteral("list"),
        QStringLiteral("scan,load,import,write"));
    parser.addOptions({sizes, formats, encodings, repetitions, pairs, fresh, files, examples,
        generateOnly, measureFile, format, phases});
    parser.process(application);
    const int rounds = qMax(1, parser.value(repetitions).toInt());
    const int pairCount = qMax(1, parser.value(pairs).toInt());
    const int freshCount = qMax(0, parser.value(fresh).toInt());

    if (parser.isSet(measureFile)) {
        TenderFormat tenderFormat;
        if (!TenderGenerator::formatFromName(parser.value(format), &tenderFormat))
            fail(QStringLiteral("unknown format \"%1\"").arg(parser.value(format)));
        try {
            // 0 repetitions: the first import alone.
            return measure(parser.value(measureFile), tenderFormat,
                qMax(0, parser.value(repetitions).toInt()), listOption(parser, phases));
        } catch (const MRWException& e) {
            fail(e.message());
        }
    }

    QList<TenderFormat> tenderFormats;
    for (const QString& name : listOption(parser, formats)) {
        TenderFormat tenderFormat;
        if (!TenderGenerator::formatFromName(name, &tenderFormat))
            fail(QStringLiteral("unknown format \"%1\"").arg(name));
        tenderFormats.append(tenderFormat);
    }
    QList<TenderEncoding> tenderEncodings;
    for (const QString& name : listOption(parser, encodings)) {
        TenderEncoding encoding;
        if (!TenderGenerator::encodingFromName(name, &encoding))
            fail(QStringLiteral("unknown encoding \"%1\"").arg(name));
        tenderEncodings.append(encoding);
    }
    QList<int> sizesMb;
    for (const QString& size : listOption(parser, sizes))
        sizesMb.append(qMax(1, size.toInt()));

    QTemporaryDir temporary;
    const QString folder = parser.isSet(files) ? parser.value(files) : temporary.path();
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot make %1").arg(folder));
    QTemporaryDir scratch;

    QList<Figures> all;
    for (TenderFormat tenderFormat : tenderFormats) {
        for (TenderEncoding encoding : tenderEncodings) {
            for (int sizeMb : sizesMb) {
                Figures figures;
                figures.format = TenderGenerator::formatName(tenderFormat);
                figures.encoding = TenderGenerator::encodingName(encoding);
                figures.sizeMb = sizeMb;
                figures.shape = TenderGenerator::shapeForSize(
                    tenderFormat, encoding, static_cast<qint64>(sizeMb * MB));
                const QString path
                    = QDir(folder).filePath(QStringLiteral("%1-%2-%3MB.xml")
                                                .arg(figures.format, figures.encoding)
                                                .arg(sizeMb));
                const TenderGenerator generator(tenderFormat, figures.shape, encoding);
                figures.bytes = QFileInfo(path).size();
                if (!QFileInfo::exists(path) || figures.bytes != generator.byteSize()) {
                    std::fprintf(stderr, "writing %s\n", qPrintable(path));
                    figures.bytes = generator.writeFile(path);
                    if (figures.bytes < 0)
                        fail(QStringLiteral("cannot write %1").arg(path));
                }
                if (parser.isSet(generateOnly))
                    continue;
                std::fprintf(stderr, "measuring %s\n", qPrintable(path));
                figures.command = runCommandPairs(path, figures.format, pairCount, scratch.path());
                if (freshCount == 0) {
                    // The bill items are still counted, by a first import alone.
                    figures.billItems
                        = runMeasureChild(path, figures.format, 0, QStringLiteral("import"))
                              .value(QStringLiteral("bills"))
                              .toInt();
                } else {
                    measureInChildren(path, figures.format, rounds, freshCount, figures);
                }
                if (figures.billItems != figures.shape.billItems())
                    fail(QStringLiteral("%1: %2 bill items imported, %3 in the file")
                             .arg(path)
                             .arg(figures.billItems)
                             .arg(figures.shape.billItems()));
                all.append(figures);
            }
        }
    }
    if (parser.isSet(generateOnly))
        return 0;
    printCommandTables(all);
    if (freshCount > 0)
        printPhaseTables(all);

    const QStringList exampleList
        = parser.isSet(examples) ? listOption(parser, examples) : repositoryExamples();
    if (exampleList != QStringList {QStringLiteral("none")} && !exampleList.isEmpty()) {
        std::printf("\nSmall examples: the command against a Qt process that only scans the file "
                    "(the median of the pairs' ratios):\n\n");
        std::printf("| example | region | KB | scan process s | command s | command / scan | "
                    "pairs from .. to |\n");
        std::printf("|---|---|---|---|---|---|---|\n");
        for (const QString& example : exampleList) {
            const int colon = example.lastIndexOf(QLatin1Char(':'));
            const QString path = example.left(colon);
            const QString region = example.mid(colon + 1);
            if (colon < 0 || !QFileInfo::exists(path))
                fail(QStringLiteral("no example %1").arg(example));
            std::fprintf(stderr, "measuring %s\n", qPrintable(path));
            // Small processes vary more: three times the pairs.
            const CommandFigures f = runCommandPairs(path, region, 3 * pairCount, scratch.path());
            const double ratio = f.ratio;
            std::printf("| %s | %s | %.1f | %.4f | %.4f | %.2f%s | %.2f .. %.2f |\n",
                qPrintable(QFileInfo(path).fileName()), qPrintable(region),
                static_cast<double>(QFileInfo(path).size()) / 1024, f.scan, f.command, ratio,
                qPrintable(mark(ratio, 4)), f.lowest, f.highest);
        }
    }
    return 0;
}
