/*
 * Takes a command line from raw bytes to an exit status. runHostCommand decodes the arguments,
 * picks the command by the first one and turns what the commands throw into lines on standard
 * error and a status. A command reads its arguments through parseCommand and throws TKVUsageError
 * for a bad one. The import settles its settings first, then sets up the signal handling, runs
 * into a report object and writes that report; when memory runs out on the way, the same object
 * tells what is in place.
 */
#include "TKVHostCommands.h"

#include "TKVConsole.h"
#include "TKVEarlierOutput.h"
#include "TKVImportCommand.h"
#include "TKVInterruption.h"
#include "TKVOutputFolder.h"
#include "TKVPlugin.h"
#include "TKVShowCommand.h"
#include "TKVSummary.h"

#include "GCommon.h"
#include "MRWException.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>

#include <cstdio>
#include <new>

namespace {

// Printed as it stands, line breaks included. The statuses listed here have to agree with
// TKVExitStatus.
const char mainHelp[] = R"(Usage: tender-intake COMMAND [ARGUMENTS]

Imports the electronic tenders of Zhejiang's regions through the TenderIntake plug-in.

Commands:
  import TENDER.xml   import a tender and write its models as .NUX files
  regions             list the regions with their function and template ids
  show FILE.NUX       print a model file's tables, or one table's rows

  -h, --help          show this help ("tender-intake help COMMAND" or "tender-intake
                      COMMAND --help" describes a command)
  --version           show the version

Exit status: 0 success; 1 the import (or reading a file, or writing standard output) failed;
2 bad usage; 3 imported with errors (error lines in the plug-in's log, or no unit project);
4 imported, then cut short: the output is in place, and a signal or a failure came after it.
)";

// runImport works out the defaults of --out and --region-data, so a change there needs one here,
// as does a new option.
const char importHelp[]
    = R"(Usage: tender-intake import TENDER.xml (--region NAME | --template ID) [OPTIONS]

Imports the tender into a project model and one model per unit, and writes them as .NUX
files (SQLite) into the output folder: all of them, or nothing when the import fails or finds
no unit project.

  --region NAME         the tender's region ("tender-intake regions" lists them)
  --template ID         a host template id; the region that serves it imports
  --out DIR             the output folder (default: TENDER.import beside the tender); an
                        earlier import's output there is replaced once the new one is complete
  --into DIR            import into the models of an earlier output of the same region (an
                        amended tender): each unit into the model of the earlier unit it
                        matches, a new one into a fresh model; the result is a new output,
                        which replaces DIR unless --out names another folder
  --json                print a machine-readable report instead of the summary
  --quiet               print only the outcome line and the errors; no progress
  --plugin PATH         the plug-in (default: libTenderIntake.so beside tender-intake)
  --work DIR            the project's working folder (default: a fresh temporary folder)
  --region-data DIR     the region's data folder (default: ../Regions/ZheJiang/ beside
                        tender-intake)
  --enable FUNCTION_ID  switch a host function on for the importers (repeatable)
  --max-units N         refuse a tender of more than N units (unit projects and editor
                        units, each a model file of about 200 KB; default 2000)
  -h, --help            show this help

A path handed to the plug-in (the tender, --work, --region-data) may hold no backslash: the
plug-in reads one as a folder separator. An argument that does not read in the locale's
encoding is refused.

Progress goes to standard error; the plug-in's log lies where its settings say. Ctrl-C or
SIGTERM end the import within a second: before its output is in place as the signal does
(status 130 or 143 in a shell), leaving no partial output; once it is, with status 4.
Exit status: 0 imported; 1 failed: nothing written, an earlier output stays as it was (also
when standard output cannot be written before the output is in place); 2 bad usage;
3 imported with errors (the summary says which); 4 imported, then cut short: the new import
is in place in the output folder, and a signal, a standard output that cannot be written or
too little memory for the report came after it (the message says which).
)";

const char regionsHelp[] = R"(Usage: tender-intake regions

Lists the regions the plug-in imports, in its registry order, with the plug-in's function id
and the host template ids each one serves.
)";

const char showHelp[] = R"(Usage: tender-intake show FILE.NUX [TABLE]

Without TABLE: the databases and tables of the model file with their row counts.
With TABLE ("BidNode", "FBFX:BQItem"): its rows, one per line, fields separated by tabs;
an expression field shows its expression, a NULL value shows NULL.
)";

// Any other name, the empty one included, gives the general help; runHelp and a bare --help count
// on that. The texts are read as Latin-1, so they have to stay plain ASCII: a UTF-8 character of
// two bytes would come out as two characters.
QString helpText(const QString& command)
{
    if (command == QLatin1String("import"))
        return QLatin1String(importHelp);
    if (command == QLatin1String("regions"))
        return QLatin1String(regionsHelp);
    if (command == QLatin1String("show"))
        return QLatin1String(showHelp);
    return QLatin1String(mainHelp);
}

// A parser for one command; `--help` is an option like any other, so that a usage error is
// never an exit of the parser's own.
QStringList parseCommand(
    QCommandLineParser& parser, const QString& command, const QStringList& arguments)
{
    // A word after a single dash is then a long option: -json reads as --json, not as the letters
    // j, s, o and n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList {QStringLiteral("h"), QStringLiteral("help")}));
    // parse takes the first entry for the program's name and skips it, so one is put in front;
    // without it the first real argument would be lost. Unlike process, parse returns false on an
    // error and does not end the program.
    if (!parser.parse(QStringList(QStringLiteral("tender-intake")) + arguments))
        throw TKVUsageError(command, parser.errorText());
    return parser.positionalArguments();
}

// Printable ASCII as it is, any other byte as \xNN.
QString bytesShown(const QByteArray& bytes)
{
    QString shown;
    for (const char c : bytes) {
        // A char may be signed, which would make the byte E4 negative; as an unsigned char it is
        // 228 and shows as \xE4. A tab shows as \x09, padded to two digits. The backslash is
        // itself shown as \x5C, so that a backslash in the result always begins an escaped byte.
        const auto byte = static_cast<unsigned char>(c);
        shown += byte >= 0x20 && byte < 0x7F && byte != '\\'
            ? QString(QLatin1Char(c))
            : QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, '0');
    }
    return shown;
}

// The plug-in reads a backslash in the paths it is given as a folder separator, as on Windows:
// such a path would name another file.
void requireNoBackslash(const QString& command, const QString& what, const QString& path)
{
    if (!path.contains(QLatin1Char('\\')))
        return;
    throw TKVUsageError(command,
        QStringLiteral("%1 %2 holds a backslash, which the plug-in reads as a folder separator "
                       "(as on Windows), so that it would name another file or folder; rename it")
            .arg(what, QDir::toNativeSeparators(path)));
}

// Works on the text alone: in the folder /a/b, ../c/./t.xml becomes /a/c/t.xml. The file need not
// exist, and links stay unresolved.
QString absoluteClean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString existingFolder(const QString& command, const QString& option, const QString& path)
{
    const QString folder = absoluteClean(path);
    // isDir follows links, so a link to a folder will do; a plain file is refused like a missing
    // folder.
    if (!QFileInfo(folder).isDir())
        throw TKVUsageError(command,
            QStringLiteral("%1: the folder %2 does not exist")
                .arg(option, QDir::toNativeSeparators(folder)));
    return folder;
}

QString regionChoices(const TKVHostTemplates& templates)
{
    QStringList names;
    for (const TKVHostRegion& region : templates.regions())
        names.append(region.name);
    return names.join(QStringLiteral(", "));
}

// Returns the status that fits what could be written. The failure and its log lines go to standard
// error before standard output is touched, so they are out even when the latter fails. The report
// may be changed here, when writing it is itself the late failure.
int writeReportLines(TKVImportReport& report, bool json, bool quiet)
{
    if (report.failed) {
        reportLine(QStringLiteral("error: ") + report.failureMessage);
        if (!report.errors.isEmpty()) {
            reportLine(QStringLiteral("the plug-in's log %1 says:")
                           .arg(QDir::toNativeSeparators(report.logFile)));
            for (const QString& error : report.errors)
                reportLine(QStringLiteral("    ") + error);
        }
    } else if (json && report.outcome() != TKVOutcome::Imported) {
        // The report's reader may not look at it: the outcome is said where a person sees it.
        reportLine(outcomeLine(report));
    }
    try {
        // Without --json a failed import puts nothing on standard output, as its message has gone
        // to standard error above.
        if (json)
            writeConsoleDocument(
                QString::fromUtf8(QJsonDocument(report.toJson()).toJson(QJsonDocument::Indented)));
        else if (!report.failed)
            consoleOut() << (quiet ? quietSummary(report) : importSummary(report));
        // The summary may still lie in the stream's buffer; a full disk or closed pipe shows when
        // it is flushed, and the exception is then caught below.
        flushConsoleOut();
    } catch (const TKVOutputError& e) {
        reportLine(QStringLiteral("error: cannot write standard output: ") + e.reason());
        // An import that had failed before stays a plain failure, whatever became of its report.
        if (report.failed)
            return ExitFailure;
        // Recorded just when the output is in place and no earlier late failure is: the first one
        // is kept, as it is what cut the import short.
        if (report.outputInPlace && report.lateFailureStage.isEmpty())
            report.failAfterOutput(QStringLiteral("report"),
                QStringLiteral("cannot write standard output: ") + e.reason());
        // Comes after failAfterOutput, so that the line and the exit code are taken from the
        // report as it now stands.
        reportLine(outcomeLine(report));
        return report.outputInPlace ? report.exitCode() : ExitFailure;
    }
    return report.exitCode();
}

// The report is a step a signal waits for: it comes whole, or (when standard output does not take
// it in time) the signal says that it was cut short.
int writeReport(TKVImportReport& report, bool json, bool quiet)
{
    // Lives until the function returns, so claiming standard output, writing and setReported all
    // fall within the one step.
    const TKVInterruption::Step step;
    TKVInterruption::claimStandardOutput();
    const int status = writeReportLines(report, json, quiet);
    TKVInterruption::setReported(status);
    return status;
}

// Too little memory for the import or its report: said as plainly as the memory left allows,
// with what the output folder holds (the new import once it is in place, else what it held).
int reportOutOfMemory(TKVImportReport& report, bool json)
{
    // Covers the whole of this report, as in writeReport.
    const TKVInterruption::Step step;
    TKVInterruption::claimStandardOutput();
    const bool inPlace = report.outputInPlace;
    const int status = inPlace ? ExitImportedThenFailed : ExitFailure;
    // Set before any text is built, where writeReport sets it last: the status depends on inPlace
    // alone, 4 or 1, and building the message may run out of memory again.
    TKVInterruption::setReported(status);
    try {
        const QString output = QDir::toNativeSeparators(report.outputFolder);
        const QString message = inPlace
            ? QStringLiteral("out of memory while reporting the import: the new import is in "
                             "place in %1")
                  .arg(output)
            : QStringLiteral("out of memory: the import needs more memory than this process may "
                             "use; nothing was written")
                + (report.outputExisted
                        ? QStringLiteral(", the earlier output in %1 is left as it was").arg(output)
                        : QString());
        // A report that has begun to go out is not followed by another.
        if (json && !consoleDocumentWritten()) {
            // A few fixed keys rather than the full report.toJson, so that little memory is
            // needed.
            QJsonObject failure;
            failure.insert(QStringLiteral("stage"), QStringLiteral("memory"));
            failure.insert(QStringLiteral("message"), message);
            QJsonObject brief;
            brief.insert(QStringLiteral("status"),
                inPlace ? QStringLiteral("importedThenFailed") : QStringLiteral("failed"));
            brief.insert(QStringLiteral("exitCode"), status);
            // With nothing in place the key is still there, with the value null.
            brief.insert(
                QStringLiteral("output"), inPlace ? QJsonValue(report.output) : QJsonValue());
            brief.insert(QStringLiteral("failure"), failure);
            writeConsoleDocument(
                QString::fromUtf8(QJsonDocument(brief).toJson(QJsonDocument::Indented)));
        }
        // When the document above cannot be built or written, this line is skipped and the catch
        // below prints its fixed sentence, which needs no QString.
        reportLine(QStringLiteral("error: ") + message);
    } catch (...) {
        // Standard error may take the bare sentence still.
        std::fputs(inPlace ? "tender-intake: error: out of memory while reporting the import; "
                             "its output is in place\n"
                           : "tender-intake: error: out of memory; nothing was written\n",
            stderr);
    }
    return status;
}

// Bad arguments are thrown as TKVUsageError before the import starts, so they cost no import work
// and leave the report object out of it.
int runImport(const QStringList& arguments)
{
    const QString command = QStringLiteral("import");
    QCommandLineParser parser;
    // The empty text is the option's description, not needed because importHelp is printed
    // instead. The third argument makes the option take a value; json and quiet have none and are
    // plain switches.
    const QCommandLineOption region(QStringLiteral("region"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption templateId(
        QStringLiteral("template"), QString(), QStringLiteral("ID"));
    const QCommandLineOption out(QStringLiteral("out"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption into(QStringLiteral("into"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption quiet(QStringLiteral("quiet"));
    const QCommandLineOption plugin(QStringLiteral("plugin"), QString(), QStringLiteral("PATH"));
    const QCommandLineOption work(QStringLiteral("work"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption regionData(
        QStringLiteral("region-data"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption enable(
        QStringLiteral("enable"), QString(), QStringLiteral("FUNCTION_ID"));
    const QCommandLineOption maxUnits(QStringLiteral("max-units"), QString(), QStringLiteral("N"));
    parser.addOptions(
        {region, templateId, out, into, json, quiet, plugin, work, regionData, enable, maxUnits});
    const QStringList positional = parseCommand(parser, command, arguments);
    // Asked before the tender and the region are required, so that "import --help" works without
    // them. An unknown option beside it is still an error, as parseCommand has thrown by then.
    if (parser.isSet(QStringLiteral("help"))) {
        consoleOut() << helpText(command);
        return ExitSuccess;
    }
    if (positional.size() != 1)
        throw TKVUsageError(command,
            positional.isEmpty() ? QStringLiteral("no tender file given")
                                 : QStringLiteral("one tender file at a time"));
    // Equal when neither is set and when both are, so exactly one of the two has to be given.
    if (parser.isSet(region) == parser.isSet(templateId))
        throw TKVUsageError(command, QStringLiteral("give either --region or --template"));
    for (const QCommandLineOption& single :
        {region, templateId, out, into, plugin, work, regionData, maxUnits}) {
        // value() would quietly take the last of several. --enable is missing from the list
        // because it may be repeated, and the switches because they carry no value.
        if (parser.values(single).size() > 1)
            throw TKVUsageError(command,
                QStringLiteral("--%1 is given more than once").arg(single.names().constFirst()));
    }

    const TKVHostTemplates templates;
    TKVImportSettings settings;
    settings.tender = absoluteClean(positional.constFirst());
    if (parser.isSet(region)) {
        settings.region = templates.findRegion(parser.value(region));
        if (settings.region.isNull())
            throw TKVUsageError(command,
                QStringLiteral("no region is named \"%1\"; the regions: %2")
                    .arg(parser.value(region), regionChoices(templates)));
        // The first template id stands for the region; constFirst needs the list to hold at least
        // one.
        settings.templateId = settings.region.templateIds.constFirst();
    } else {
        // Here the id comes first and the region follows from it, so the id given is the one used,
        // even when the region serves several.
        settings.templateId = parser.value(templateId);
        settings.region = templates.regionOfTemplate(settings.templateId);
        if (settings.region.isNull())
            throw TKVUsageError(command,
                QStringLiteral("no region serves the template id \"%1\" (\"tender-intake "
                               "regions\" lists the template ids of each region)")
                    .arg(settings.templateId));
    }

    // Checked on the absolute path, so a backslash in the name of the current folder counts too.
    requireNoBackslash(command, QStringLiteral("the tender's path"), settings.tender);
    const QFileInfo tender(settings.tender);
    // A missing file passes here, since isDir is false for it as well.
    if (tender.isDir())
        throw TKVUsageError(command,
            QStringLiteral("the tender %1 is a folder; give the tender's XML file")
                .arg(QDir::toNativeSeparators(settings.tender)));
    if (parser.isSet(into)) {
        // One object does the checking here and the reading later, so both go through the same
        // open folder, which stays open while the settings hold the pointer.
        const auto earlier = std::make_shared<const TKVEarlierOutput>(
            existingFolder(command, QStringLiteral("--into"), parser.value(into)));
        const QString problem = earlier->unusableReason(settings.region.name);
        if (!problem.isEmpty())
            throw TKVUsageError(command, QStringLiteral("--into: ") + problem);
        settings.into = earlier;
    }
    // --out wins, then the --into folder, then a folder beside the tender. completeBaseName cuts
    // just the last suffix, so /a/b.v2.xml gives /a/b.v2.import.
    if (parser.isSet(out))
        settings.output = absoluteClean(parser.value(out));
    else if (settings.into)
        settings.output = settings.into->path();
    else
        settings.output = tender.absolutePath() + QLatin1Char('/') + tender.completeBaseName()
            + QStringLiteral(".import");
    // The call is also given outputAtStart to fill. When the output is the --into folder, that
    // handle is compared with the one opened above: equal paths do not prove one folder, as
    // another may have taken the name between the two openings.
    const QString unusable
        = TKVOutputFolder::unusableReason(settings.output, &settings.outputAtStart);
    if (!unusable.isEmpty())
        throw TKVUsageError(command,
            (settings.into && !parser.isSet(out)
                    ? QStringLiteral("--into: the new output takes the place of %1 (--out names "
                                     "another folder): ")
                          .arg(QDir::toNativeSeparators(settings.output))
                    : QStringLiteral("--out: "))
                + unusable);
    // The folder read from is the folder replaced.
    if (settings.into && settings.output == settings.into->path()
        && !(settings.outputAtStart
            && settings.outputAtStart->isSameFolder(settings.into->folder())))
        throw TKVUsageError(command,
            QStringLiteral("--into: %1 changed while it was looked at")
                .arg(QDir::toNativeSeparators(settings.output)));

    settings.plugin
        = parser.isSet(plugin) ? absoluteClean(parser.value(plugin)) : TKVPlugin::defaultPath();
    if (parser.isSet(work))
        settings.workFolder = existingFolder(command, QStringLiteral("--work"), parser.value(work));
    requireNoBackslash(command, QStringLiteral("--work:"), settings.workFolder);
    // The text is added without a slash in front, so exePath() has to end in one: /opt/bin/ leads
    // to /opt/Regions/ZheJiang. A folder given by option has to exist; the default is not looked
    // at here.
    settings.regionData = parser.isSet(regionData)
        ? existingFolder(command, QStringLiteral("--region-data"), parser.value(regionData))
        : absoluteClean(exePath() + QStringLiteral("../Regions/ZheJiang"));
    requireNoBackslash(command, QStringLiteral("--region-data:"), settings.regionData);
    for (const QString& value : parser.values(enable)) {
        bool ok = false;
        const int functionId = value.toInt(&ok);
        // toInt clears ok for a text such as 12x or an empty one; -3 converts, so it needs the
        // second test.
        if (!ok || functionId < 0)
            throw TKVUsageError(
                command, QStringLiteral("--enable: \"%1\" is not a function id").arg(value));
        settings.enabledFunctions.insert(functionId);
    }
    // Without the option maxUnits keeps the value the settings start with. A 0 converts but is
    // below 1, and a number too large for an int clears ok.
    if (parser.isSet(maxUnits)) {
        bool ok = false;
        settings.maxUnits = parser.value(maxUnits).toInt(&ok);
        if (!ok || settings.maxUnits < 1)
            throw TKVUsageError(command,
                QStringLiteral("--max-units: \"%1\" is not a number of units")
                    .arg(parser.value(maxUnits)));
    }
    settings.json = parser.isSet(json);
    // Silences reportProgress alone; reportLine still prints errors and outcomes.
    setProgressShown(!parser.isSet(quiet));

    // Stands before the run, so that a signal during the import finds the handling in place.
    TKVInterruption::install();
    // Declared outside the try, so that after std::bad_alloc it still tells how far the import
    // came: outputInPlace then decides between status 4 and 1.
    TKVImportReport report;
    int status = ExitFailure;
    try {
        // An import that fails may come back with report.failed set, and writeReport handles that
        // like any other result.
        TKVImportCommand(templates, settings).run(report);
        status = writeReport(report, settings.json, parser.isSet(quiet));
    } catch (const std::bad_alloc&) {
        status = reportOutOfMemory(report, settings.json);
    }
    return status;
}

int runRegions(const QStringList& arguments)
{
    const QString command = QStringLiteral("regions");
    QCommandLineParser parser;
    const QStringList positional = parseCommand(parser, command, arguments);
    if (parser.isSet(QStringLiteral("help"))) {
        consoleOut() << helpText(command);
        return ExitSuccess;
    }
    if (!positional.isEmpty())
        throw TKVUsageError(command, QStringLiteral("takes no arguments"));
    const TKVHostTemplates templates;
    QTextStream& out = consoleOut();
    // A negative width pads on the right: -20 turns a name of 3 letters into 3 letters and 17
    // spaces. Longer texts are not cut, they push the next column on.
    out << QStringLiteral("%1 %2 %3\n")
               .arg(QStringLiteral("region"), -20)
               .arg(QStringLiteral("function"), -9)
               .arg(QStringLiteral("templates"));
    // The widths, 20 and 9, are those of the heading above; change them together or the columns no
    // longer line up.
    for (const TKVHostRegion& region : templates.regions())
        out << QStringLiteral("%1 %2 %3\n")
                   .arg(region.name, -20)
                   .arg(region.functionId, -9)
                   .arg(region.templateIds.join(QLatin1Char(',')));
    return ExitSuccess;
}

int runShow(const QStringList& arguments)
{
    const QString command = QStringLiteral("show");
    QCommandLineParser parser;
    const QStringList positional = parseCommand(parser, command, arguments);
    if (parser.isSet(QStringLiteral("help"))) {
        consoleOut() << helpText(command);
        return ExitSuccess;
    }
    if (positional.isEmpty() || positional.size() > 2)
        throw TKVUsageError(command, QStringLiteral("give a model file and at most one table"));
    // at(0) is in range because an empty list was refused above. value(1) gives an empty text when
    // no table is named, where at(1) would be out of range.
    showModelFile(positional.at(0), positional.value(1));
    return ExitSuccess;
}

// "help" alone, or "help COMMAND": that command's help.
int runHelp(const QStringList& arguments)
{
    if (arguments.size() > 1)
        throw TKVUsageError(QString(), QStringLiteral("help takes one command at most"));
    // A bare "help" gives an empty text here, which passes the check below and selects the general
    // help.
    const QString command = arguments.value(0);
    if (!command.isEmpty() && command != QLatin1String("import")
        && command != QLatin1String("regions") && command != QLatin1String("show"))
        throw TKVUsageError(QString(),
            QStringLiteral("no help on \"%1\": the commands are import, regions and show")
                .arg(command));
    consoleOut() << helpText(command);
    return ExitSuccess;
}

} // namespace

// The first entry is taken as the command, so the list has to come without the program's name.
int runHostCommand(const QList<QByteArray>& rawArguments)
{
    QStringList arguments;
    QByteArray undecodable;
    for (const QByteArray& raw : rawArguments) {
        // An argument is sound when encoding the decoded text gives its bytes back. In a UTF-8
        // locale a lone byte E4 decodes to the replacement character, which encodes as EF BF BD,
        // so it is caught. The first such argument is kept for the message, and decoding goes on
        // so that --json is still found among the rest.
        arguments.append(QFile::decodeName(raw));
        if (undecodable.isEmpty() && QFile::encodeName(arguments.last()) != raw)
            undecodable = raw;
    }
    const QString command = arguments.value(0);
    int status = ExitUsage;
    try {
        // Thrown inside the try, so it ends like any other usage error. Import alone is passed on
        // as the command, which lets the handler below write the JSON report for it.
        if (!undecodable.isEmpty())
            throw TKVUsageError(command == QLatin1String("import") ? command : QString(),
                QStringLiteral("the argument \"%1\" does not read in the locale's encoding (%2): "
                               "decoded, it would name another file or folder; rename it, or run "
                               "tender-intake in a locale of its encoding")
                    .arg(bytesShown(undecodable),
                        QString::fromLatin1(QTextCodec::codecForLocale()->name())));
        if (command == QLatin1String("import"))
            status = runImport(arguments.mid(1));
        else if (command == QLatin1String("regions"))
            status = runRegions(arguments.mid(1));
        else if (command == QLatin1String("show"))
            status = runShow(arguments.mid(1));
        else if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
            // Reached when --help is the first argument; after a command it goes to that command's
            // parser.
            consoleOut() << helpText(QString());
            status = ExitSuccess;
        } else if (command == QLatin1String("help")) {
            status = runHelp(arguments.mid(1));
        } else if (command == QLatin1String("--version")) {
            consoleOut()
                << QStringLiteral("tender-intake %1\n").arg(QLatin1String(TENDERINTAKE_VERSION));
            status = ExitSuccess;
        } else if (command.isEmpty())
            throw TKVUsageError(QString(), QStringLiteral("no command given"));
        else
            throw TKVUsageError(QString(), QStringLiteral("unknown command \"%1\"").arg(command));
    } catch (const TKVUsageError& e) {
        // A script that asked for the report gets one for this failure too.
        if (e.command() == QLatin1String("import") && arguments.contains(QLatin1String("--json"))) {
            // --json is looked for in the argument list itself, because the command's parser is
            // gone by now and may have failed before reaching it. The keys have the same names as
            // in reportOutOfMemory.
            QJsonObject failure;
            failure.insert(QStringLiteral("stage"), QStringLiteral("usage"));
            failure.insert(QStringLiteral("message"), e.message());
            QJsonObject report;
            report.insert(QStringLiteral("status"), QStringLiteral("usage"));
            report.insert(QStringLiteral("exitCode"), ExitUsage);
            report.insert(QStringLiteral("failure"), failure);
            // The stream reads a QByteArray as UTF-8, which is what toJson gives, and writes it in
            // its own encoding.
            consoleOut() << QJsonDocument(report).toJson(QJsonDocument::Indented);
        }
        // Goes to standard error with --json as well, so that standard output holds nothing but
        // the document.
        reportLine(e.message());
        const QString help = e.command().isEmpty()
            ? QStringLiteral("tender-intake --help")
            : QStringLiteral("tender-intake %1 --help").arg(e.command());
        reportLine(QStringLiteral("try \"%1\"").arg(help));
        status = ExitUsage;
    } catch (const MRWException& e) {
        // No help is offered here, as the failure is not one of usage.
        reportLine(QStringLiteral("error: ") + e.message());
        status = ExitFailure;
    } catch (const TKVOutputError& e) {
        // Whoever threw this has already turned the stream to a device that drops its text, so the
        // flush below does not fail a second time.
        reportLine(QStringLiteral("error: cannot write standard output: ") + e.reason());
        status = ExitFailure;
    } catch (const std::bad_alloc&) {
        // A file can hold a text larger than the process may take (a model file with a text of
        // hundreds of megabytes).
        reportLine(QStringLiteral("error: out of memory: what the %1 command reads does not fit "
                                  "in the memory this process may use")
                       .arg(command));
        status = ExitFailure;
    }
    try {
        // The stream is never destroyed and so does not flush itself at the end: help texts and
        // tables still in its buffer would be lost without this. A failure here makes the status
        // 1, whatever it was before.
        flushConsoleOut();
    } catch (const TKVOutputError& e) {
        reportLine(QStringLiteral("error: cannot write standard output: ") + e.reason());
        status = ExitFailure;
    }
    consoleErr().flush();
    return status;
}
