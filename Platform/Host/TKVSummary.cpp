/*
 * Turns an import report into text for a person, either a full summary or a quiet one with the
 * outcome and the errors. SummaryWriter collects finished lines in the order its methods are
 * called, so the calls in importSummary() are the layout. While it prints the bid tree it
 * remembers which nodes were shown, so one writer prints the tree once. It keeps a reference to
 * the report and pointers to its units, so the report must outlive the writer and stay unchanged
 * meanwhile.
 */
#include "TKVSummary.h"

#include "TKVOutputFolder.h"
#include "TKVTextLayout.h"

#include <QDir>
#include <QHash>
#include <QSet>

namespace {

const QString step = QStringLiteral("  "); // one level of the bid tree
const QString countsIndent = QStringLiteral("    "); // the rows under a node, past its indent

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString counted(int count, const char* singular, const char* plural)
{
    // Only 1 takes the singular: "1 error", but "0 errors" and "2 errors".
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? singular : plural));
}

// What a node of the bid tree is called.
QString nodeLabel(int nodeType)
{
    switch (nodeType) {
    case 0:
        return QStringLiteral("项目");
    case 1:
        return QStringLiteral("单项工程");
    case 2:
        return QStringLiteral("单位工程");
    default:
        return unitKindName(nodeType);
    }
}

// A node of type 2 named A with code 01 reads "单位工程 A (01)". A node of type 0 goes without its
// code; the heading has a place for the project's code.
QString nodeText(const TKVBidNode& node)
{
    QString text = nodeLabel(node.nodeType);
    if (!node.name.isEmpty())
        text += QLatin1Char(' ') + node.name;
    if (!node.code.isEmpty() && node.nodeType != 0)
        text += QStringLiteral(" (%1)").arg(node.code);
    return text;
}

// Tables without rows are left out. A table T with 3 rows reads "T (title) 3", or "T 3" when it
// has no title. If nothing is left, the one item "(no rows)" keeps the list from being empty.
QStringList countItems(const TKVTableCounts& counts, const TKVTableTitles& titles)
{
    QStringList items;
    for (const TKVTableCount& count : counts) {
        if (count.rows <= 0)
            continue;
        const QString title = titles.of(count.table);
        items.append(title.isEmpty()
                ? QStringLiteral("%1 %2").arg(count.table).arg(count.rows)
                : QStringLiteral("%1 (%2) %3").arg(count.table, title).arg(count.rows));
    }
    if (items.isEmpty())
        items.append(QStringLiteral("(no rows)"));
    return items;
}

int rowsOf(const TKVTableCounts& counts)
{
    int rows = 0;
    for (const TKVTableCount& count : counts)
        rows += count.rows;
    return rows;
}

// A log line as a person reads it: the message, then where the plug-in wrote it. The plug-in
// writes "warn - [time] [ where ] [ message ]"; a line of another shape is shown past its level.
QString logLineText(const QString& line)
{
    const QLatin1String open("] [ ");
    const QLatin1String between(" ] [ ");
    const QLatin1String close(" ]");
    for (const QLatin1String level : {QLatin1String("warn - ["), QLatin1String("error - [")}) {
        if (!line.startsWith(level))
            continue;
        const int stamp = line.indexOf(QLatin1Char(']'), level.size());
        // A line that has the level but not the shape leaves the loop for the plain form at the
        // end.
        if (stamp < 0 || QStringView(line).mid(stamp, open.size()) != open || !line.endsWith(close))
            break;
        const int where = stamp + open.size();
        const int message = line.indexOf(between, where) + between.size();
        // When the separator is not found, indexOf() gives -1 and `message` is 4, less than the
        // separator's 5. The second test catches a line ending in " ] [ ]", where the separator
        // and the closing bracket share a space and the length would be negative.
        if (message < between.size() || message + close.size() > line.size())
            break;
        return QStringLiteral("%1  (%2)")
            .arg(line.mid(message, line.size() - close.size() - message).trimmed(),
                line.mid(where, message - between.size() - where));
    }
    // Cuts at the first " - " only, so "warn - a - b" gives "a - b".
    return line.section(QStringLiteral(" - "), 1);
}

class SummaryWriter
{
public:
    explicit SummaryWriter(const TKVImportReport& report)
        : m_report(report)
    {
        // The hash points into the report's own list. If two units had the same id, the later one
        // would be found.
        for (const TKVUnitReport& unit : report.units)
            m_units.insert(unit.bidNodeId, &unit);
    }

    void addLines(const QStringList& lines) { m_lines += lines; }
    void add(const QString& text, const QString& indent = QString(),
        const QString& restIndent = QString())
    {
        m_lines += wrapText(text, summaryWidth, indent, restIndent);
    }
    void blank() { m_lines.append(QString()); }

    void heading()
    {
        const TKVImportReport& r = m_report;
        QString title = r.projectName.isEmpty() ? QStringLiteral("(the tender names no project)")
                                                : r.projectName;
        if (!r.projectCode.isEmpty())
            title += QStringLiteral("  %1").arg(r.projectCode);
        add(title);
        blank();
        labelled(QStringLiteral("tender"), native(r.tender));
        labelled(QStringLiteral("region"),
            QStringLiteral("%1 (function %2, template %3)")
                .arg(r.region.name)
                .arg(r.region.functionId)
                .arg(r.templateId));
        labelled(QStringLiteral("output"),
            r.output.isEmpty() ? QStringLiteral("nothing written") : native(r.output));
        if (!r.into.isEmpty()) {
            int carried = 0;
            // An earlierBidNodeId of 0 marks a unit that was not imported into an earlier model.
            for (const TKVUnitReport& unit : r.units)
                carried += unit.earlierBidNodeId != 0 ? 1 : 0;
            labelled(QStringLiteral("into"),
                QStringLiteral("%1 (the earlier output: %2 of the %3 units imported into its "
                               "models)")
                    .arg(native(r.into))
                    .arg(carried)
                    .arg(r.units.size()));
        }
    }

    // "label    value", or the label and, on the next line, the value when it does not fit (a
    // long path).
    void labelled(const QString& label, const QString& unescaped)
    {
        // Escaped before it is measured, since escapes change the width. displayWidth() is used
        // and not the length because a Chinese character takes two columns.
        const QString value = terminalText(unescaped);
        // Pads to 9 columns so that the values line up: "tender" gets three spaces, "log" six. A
        // label of 9 or more characters would touch its value.
        const QString start = label.leftJustified(9, QLatin1Char(' '));
        if (displayWidth(start + value) <= summaryWidth) {
            m_lines.append(start + value);
            return;
        }
        m_lines.append(label);
        add(value, countsIndent, countsIndent);
    }

    // If nodes 5 and 6 name each other as parent, neither is a root. The second loop then starts
    // at 5, prints 6 under it and skips 6 when it comes to it. A node that is its own parent is
    // also picked up there.
    void tree()
    {
        QSet<int> ids;
        for (const TKVBidNode& node : m_report.bidTree)
            ids.insert(node.bidNodeId);
        // Roots are rows without a parent among the rows; a cycle's rows follow at the top.
        for (const TKVBidNode& node : m_report.bidTree) {
            if (!ids.contains(node.parentId))
                branch(node, 0);
        }
        for (const TKVBidNode& node : m_report.bidTree) {
            if (!m_shown.contains(node.bidNodeId))
                branch(node, 0);
        }
    }

    void totals()
    {
        int buildings = 0;
        int unitProjects = 0;
        for (const TKVBidNode& node : m_report.bidTree) {
            buildings += node.nodeType == 1 ? 1 : 0;
            unitProjects += node.nodeType == 2 ? 1 : 0;
        }
        // Counts on each node of type 2 having its own entry among the units: 5 units and 2 such
        // nodes make 3 editor units.
        const int editors = int(m_report.units.size()) - unitProjects;
        int rows = rowsOf(m_report.projectTables);
        for (const TKVUnitReport& unit : m_report.units)
            rows += rowsOf(unit.tables);
        // One more than the units, for the project's own model.
        const int models = int(m_report.units.size()) + 1;
        // Speaks of models and not of model files when nothing was written. Wrapped lines are
        // indented by 9 spaces, the width of the label column.
        add(QStringLiteral("total    %1 单项工程, %2 单位工程, %3; %4 of %5")
                .arg(buildings)
                .arg(unitProjects)
                .arg(counted(editors, "editor unit", "editor units"),
                    counted(models, m_report.output.isEmpty() ? "model" : "model file",
                        m_report.output.isEmpty() ? "models" : "model files"),
                    counted(rows, "row", "rows")),
            QString(), QStringLiteral("         "));
    }

    void log() { labelled(QStringLiteral("log"), native(m_report.logFile)); }

    // Joins the report's own problems of this level with the lines from the plug-in's log, so the
    // number in the title covers both, as the tally in outcomeLine() does. Without any, not even
    // the title is printed.
    void problems(TKVProblem::Level level)
    {
        const TKVImportReport& r = m_report;
        QStringList texts;
        for (const TKVProblem& problem : r.problems) {
            if (problem.level == level)
                texts.append(problem.message);
        }
        for (const QString& line : level == TKVProblem::Error ? r.errors : r.warnings)
            texts.append(logLineText(line));
        if (texts.isEmpty())
            return;
        add(QStringLiteral("%1 (%2)")
                .arg(level == TKVProblem::Error ? QStringLiteral("errors")
                                                : QStringLiteral("warnings"))
                .arg(texts.size()));
        for (const QString& text : texts)
            add(text, QStringLiteral("  - "), QStringLiteral("    "));
    }

    QString text() const { return m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

private:
    // Prints a node and then its children, depth first and in the report's order. Each call goes
    // through the whole list for children, so 200 nodes cost about 40,000 comparisons.
    void branch(const TKVBidNode& node, int depth)
    {
        if (m_shown.contains(node.bidNodeId))
            return;
        // Marked before the recursion: in a cycle the walk comes back to this node and must find
        // it shown, or it would not end.
        m_shown.insert(node.bidNodeId);
        const QString indent = step.repeated(depth);
        const TKVUnitReport* unit = m_units.value(node.bidNodeId);
        // Only the first top-level node of type 0 gets the project's file and row counts. A
        // further one is looked up among the units like other nodes.
        const bool isProject = node.nodeType == 0 && depth == 0 && !m_projectShown;
        QString file;
        const TKVTableCounts* counts = nullptr;
        if (isProject) {
            m_projectShown = true;
            file = m_report.projectFile;
            counts = &m_report.projectTables;
        } else if (unit) {
            file = unit->file;
            // The earlier name is added only to a file name, so a unit without a file does not
            // read "(was ...)" alone.
            if (!file.isEmpty() && unit->earlierBidNodeId != 0)
                file += QStringLiteral(" (was %1)")
                            .arg(TKVOutputFolder::unitFileName(unit->earlierBidNodeId));
            counts = &unit->tables;
        }
        addLines(alignedPair(nodeText(node), file, summaryWidth, indent, indent + countsIndent));
        // A node that is neither the project nor a unit has no counts and gets just its name line.
        if (counts)
            addLines(wrapItems(countItems(*counts, m_report.tableTitles), summaryWidth,
                indent + countsIndent, indent + countsIndent));
        for (const TKVBidNode& child : m_report.bidTree) {
            if (child.parentId == node.bidNodeId && child.bidNodeId != node.bidNodeId)
                branch(child, depth + 1);
        }
    }

    const TKVImportReport& m_report;
    QHash<int, const TKVUnitReport*> m_units;
    QSet<int> m_shown;
    bool m_projectShown = false;
    QStringList m_lines;
};

} // namespace

// The tally adds the plug-in's log lines to the report's own problems. One is added to the units
// for the project's model file, so 4 units read "5 model files".
QString outcomeLine(const TKVImportReport& report)
{
    const QString tally = QStringLiteral("%1, %2").arg(
        counted(
            int(report.errors.size()) + report.problemCount(TKVProblem::Error), "error", "errors"),
        counted(int(report.warnings.size()) + report.problemCount(TKVProblem::Warning), "warning",
            "warnings"));
    QString written = QStringLiteral("nothing written");
    if (!report.output.isEmpty())
        written = QStringLiteral("%1 in %2")
                      .arg(counted(int(report.units.size()) + 1, "model file", "model files"),
                          native(report.output));
    else if (report.outputExisted)
        written += QStringLiteral(", the earlier output in %1 is left as it was")
                       .arg(native(report.outputFolder));
    switch (report.outcome()) {
    case TKVOutcome::Imported:
        return QStringLiteral("imported: %1 (%2)").arg(written, tally);
    case TKVOutcome::ImportedWithErrors:
        return QStringLiteral("imported with errors: %1 (%2)").arg(written, tally);
    case TKVOutcome::ImportedThenFailed:
        return QStringLiteral("imported, then failed: %1 (%2); %3")
            .arg(written, tally, report.lateFailureMessage);
    // A failed import leaves the switch and gives its failure message alone, without files or
    // tally.
    case TKVOutcome::Failed:
        break;
    }
    return QStringLiteral("failed: ") + report.failureMessage;
}

// The outcome comes last, below the errors and warnings, where it is still in view after a long
// listing.
QString importSummary(const TKVImportReport& report)
{
    SummaryWriter writer(report);
    writer.heading();
    writer.blank();
    writer.tree();
    writer.blank();
    writer.totals();
    writer.log();
    writer.problems(TKVProblem::Error);
    writer.problems(TKVProblem::Warning);
    writer.blank();
    writer.add(outcomeLine(report));
    return writer.text();
}

// Here the outcome comes first and the errors follow. Warnings are not listed; unless the import
// failed, the outcome line gives their number.
QString quietSummary(const TKVImportReport& report)
{
    SummaryWriter writer(report);
    writer.add(outcomeLine(report));
    writer.problems(TKVProblem::Error);
    return writer.text();
}
