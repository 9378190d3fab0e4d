// The import benchmark: generated tenders of 1 to 100 MB in every format and encoding, each
// measured in a fresh process against the floor of any strict parser on this machine, a bare
// QXmlStreamReader scan of the same file.
//
//   bench_import [--sizes 1,10,50,100] [--formats HangZhou,TaiZhouLinHai]
//                [--encodings UTF-8,GB18030] [--repetitions 3] [--files DIR]
//   bench_import --measure FILE --format NAME [--repetitions N] [--phases scan,load,import,write]
//
// Per file: the scan, the XML load, the full import through the facade into the host's template
// models (the XML load included, no file written), the writing of the .NUX files, and the peak
// resident memory of the process over what it held before. Times are the best of the
// repetitions; the memory is that of the first import and write. Targets, on the 50 MB files:
// load / scan <= 1.5, import / scan <= 3, peak / file <= 6, time(100 MB) / time(50 MB) <= 2.2.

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

namespace {

constexpr double MB = 1024.0 * 1024.0;

double seconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void fail(const QString& message)
{
    std::fprintf(stderr, "bench_import: %s\n", qPrintable(message));
    std::exit(1);
}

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

struct Import
{
    NUXModel project;
    QList<NUXModel> units;
    double seconds = 0;
    int billItems = 0;
};

// One import in the host's order: init, the bid structure, the project information, then every
// unit in tree order into a fresh model of the job template.
Import importTender(const QString& path, const TKVHostTemplates& templates,
    const TKVHostRegion& region, const NUXTemplate& jobTemplate, const QString& workFolder)
{
    Import import;
    import.project = templates.createProjectModel(region.name);
    const NUXTable bidNodes
        = import.project.findTable(TKVTableNames::BusinessDB, TKVTableNames::BidNode);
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
    facade->init(import.project, QJsonDocument(request));
    if (facade->initBidNodeTbl(bidNodes))
        fail(QStringLiteral("no importer for %1").arg(region.name));
    facade->importProjectInfo(import.project);
    for (const NUXRecord& row : unitRowsInTreeOrder(bidNodes)) {
        const NUXModel job = jobTemplate.createModel();
        (facade.get()->*unitImportOf(row.asInteger(TKVFieldNames::NodeType)).operation)(job, row);
        import.units.append(job);
    }
    import.seconds = seconds(timer);
    facade->setCallback(nullptr);
    for (const NUXModel& unit : import.units)
        import.billItems
            += unit.findTable(TKVTableNames::BusinessDB, TKVTableNames::FBFXBQItem).recordCount();
    return import;
}

double writeSeconds(const Import& import, const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    NUXModelPersistent(import.project).saveToFile(folder + QStringLiteral("/project.NUX"));
    for (int i = 0; i < import.units.size(); ++i)
        NUXModelPersistent(import.units.at(i))
            .saveToFile(folder + QStringLiteral("/unit-%1.NUX").arg(i + 1));
    return seconds(timer);
}

// Child mode: one file, in this process only; prints one line of key=value figures.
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
    double scan = 0, load = 0, import = 0, write = 0;
    qint64 peakKb = 0;
    int billItems = 0;
    const auto best
        = [](double& best, double value) { best = best == 0 ? value : std::min(best, value); };
    for (int round = 0; round < repetitions; ++round) {
        // The first round's import and write come first, on a fresh heap, for the memory figure.
        if (importing) {
            Import run = importTender(path, templates, region, jobTemplate, work.path());
            best(import, run.seconds);
            billItems = run.billItems;
            if (writing)
                best(write, writeSeconds(run, output.path()));
            if (round == 0)
                peakKb = statusKb("VmHWM:") - baseKb;
        }
        if (phases.contains(QLatin1String("scan")))
            best(scan, scanSeconds(path));
        if (phases.contains(QLatin1String("load")))
            best(load, loadSeconds(path));
        if (round == 0 && !importing)
            peakKb = statusKb("VmHWM:") - baseKb;
    }
    std::printf("scan=%.6f load=%.6f import=%.6f write=%.6f peak_kb=%lld base_kb=%lld bills=%d\n",
        scan, load, import, write, peakKb, baseKb, billItems);
    return 0;
}

struct Figures
{
    QString format;
    QString encoding;
    int sizeMb = 0;
    qint64 bytes = 0;
    TenderShape shape;
    double scan = 0, load = 0, import = 0, write = 0;
    double peakMb = 0;
    int billItems = 0;
};

Figures runChild(const QString& path, const QString& format, int repetitions)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--measure"), path, QStringLiteral("--format"), format,
            QStringLiteral("--repetitions"), QString::number(repetitions)});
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
    Figures figures;
    figures.scan = values.value(QStringLiteral("scan")).toDouble();
    figures.load = values.value(QStringLiteral("load")).toDouble();
    figures.import = values.value(QStringLiteral("import")).toDouble();
    figures.write = values.value(QStringLiteral("write")).toDouble();
    figures.peakMb = values.value(QStringLiteral("peak_kb")).toDouble() / 1024;
    figures.billItems = values.value(QStringLiteral("bills")).toInt();
    return figures;
}

QString mark(double value, double target)
{
    return value <= target ? QString() : QStringLiteral(" (missed)");
}

QStringList listOption(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    return parser.value(option).split(QLatin1Char(','), Qt::SkipEmptyParts);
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
    const QCommandLineOption formats(QStringLiteral("formats"), QStringLiteral("Tender formats."),
        QStringLiteral("list"), QStringLiteral("HangZhou,TaiZhouLinHai"));
    const QCommandLineOption encodings(QStringLiteral("encodings"),
        QStringLiteral("File encodings."), QStringLiteral("list"), QStringLiteral("UTF-8,GB18030"));
    const QCommandLineOption repetitions(QStringLiteral("repetitions"),
        QStringLiteral("Timed runs per file (the best counts)."), QStringLiteral("n"),
        QStringLiteral("3"));
    const QCommandLineOption files(QStringLiteral("files"),
        QStringLiteral(
            "Folder of the generated files, kept and reused (default: a temporary one)."),
        QStringLiteral("dir"));
    const QCommandLineOption generateOnly(
        QStringLiteral("generate-only"), QStringLiteral("Write the files into --files and stop."));
    const QCommandLineOption measureFile(QStringLiteral("measure"),
        QStringLiteral("Measure this one file in this process."), QStringLiteral("file"));
    const QCommandLineOption format(QStringLiteral("format"),
        QStringLiteral("The format of the --measure file."), QStringLiteral("name"));
    const QCommandLineOption phases(QStringLiteral("phases"),
        QStringLiteral("What --measure runs: scan, load, import, write."), QStringLiteral("list"),
        QStringLiteral("scan,load,import,write"));
    parser.addOptions(
        {sizes, formats, encodings, repetitions, files, generateOnly, measureFile, format, phases});
    parser.process(application);
    const int rounds = qMax(1, parser.value(repetitions).toInt());

    if (parser.isSet(measureFile)) {
        TenderFormat tenderFormat;
        if (!TenderGenerator::formatFromName(parser.value(format), &tenderFormat))
            fail(QStringLiteral("unknown format \"%1\"").arg(parser.value(format)));
        try {
            return measure(
                parser.value(measureFile), tenderFormat, rounds, listOption(parser, phases));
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
                const Figures measured = runChild(path, figures.format, rounds);
                if (measured.billItems != figures.shape.billItems())
                    fail(QStringLiteral("%1: %2 bill items imported, %3 in the file")
                             .arg(path)
                             .arg(measured.billItems)
                             .arg(figures.shape.billItems()));
                figures.scan = measured.scan;
                figures.load = measured.load;
                figures.import = measured.import;
                figures.write = measured.write;
                figures.peakMb = measured.peakMb;
                figures.billItems = measured.billItems;
                all.append(figures);
            }
        }
    }
    if (parser.isSet(generateOnly))
        return 0;

    std::printf(
        "| format | encoding | file MB | units | bill items | scan s | XML load s | import s "
        "| write s | peak MB | load / scan | import / scan | peak / file |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Figures& f : all) {
        const double fileMb = static_cast<double>(f.bytes) / MB;
        const bool target = f.sizeMb == 50;
        std::printf("| %s | %s | %.1f | %d | %d | %.3f | %.3f | %.3f | %.3f | %.0f | %.2f%s | "
                    "%.2f%s | %.2f%s |\n",
            qPrintable(f.format), qPrintable(f.encoding), fileMb, f.shape.units, f.billItems,
            f.scan, f.load, f.import, f.write, f.peakMb, f.load / f.scan,
            qPrintable(target ? mark(f.load / f.scan, 1.5) : QString()), f.import / f.scan,
            qPrintable(target ? mark(f.import / f.scan, 3) : QString()), f.peakMb / fileMb,
            qPrintable(target ? mark(f.peakMb / fileMb, 6) : QString()));
    }

    // Doubling: each time of the 100 MB file over that of the 50 MB file.
    bool doublingHeader = false;
    for (const Figures& big : all) {
        if (big.sizeMb != 100)
            continue;
        const auto half = std::find_if(all.begin(), all.end(), [&big](const Figures& f) {
            return f.sizeMb == 50 && f.format == big.format && f.encoding == big.encoding;
        });
        if (half == all.end())
            continue;
        if (!doublingHeader) {
            std::printf(
                "\n| format | encoding | size 100 / 50 | scan | XML load | import | write |\n");
            std::printf("|---|---|---|---|---|---|---|\n");
            doublingHeader = true;
        }
        const double size = static_cast<double>(big.bytes) / static_cast<double>(half->bytes);
        std::printf("| %s | %s | %.2f | %.2f | %.2f | %.2f%s | %.2f |\n", qPrintable(big.format),
            qPrintable(big.encoding), size, big.scan / half->scan, big.load / half->load,
            big.import / half->import, qPrintable(mark(big.import / half->import, 2.2)),
            big.write / half->write);
    }
    return 0;
}
