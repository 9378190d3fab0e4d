/*
 * Reads a whole model file into memory, tells from its bytes whether it is a model, loads it and
 * prints to the console. Without a table name it lists the databases and their tables with row
 * counts; with one it prints that table as tab-separated lines under a header. A wrong argument
 * ends in a usage error that says what was expected, a file that cannot be read in an
 * MRWException.
 */
#include "TKVShowCommand.h"

#include "TKVConsole.h"
#include "TKVFolderHandle.h"
#include "TKVTextLayout.h"

#include "NUXModel.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <limits>

namespace {

// One cell per value: tabs and line breaks inside a text would break the columns, and control
// characters would reach the terminal. A backslash is doubled, so that an escape tells itself
// from the text.
QString cellText(const NUXField& field)
{
    // An expression is shown as its text even when the field counts as null, so the kind is asked
    // along with isNull().
    if (field.isNull() && field.fieldKind() != nfkExpression)
        return QStringLiteral("NULL");
    QString text = field.fieldKind() == nfkExpression ? field.expression() : field.asString();
    // The doubling has to come before terminalText(), or the backslashes of its escapes would be
    // doubled too. A text a\b is handed on as a\\b.
    return terminalText(text.replace(QLatin1Char('\\'), QLatin1String("\\\\")));
}

QStringList tableNames(const NUXModel& model)
{
    QStringList names;
    for (int d = 0; d < model.databaseCount(); ++d) {
        const NUXTables tables = model.database(d).tables();
        for (int t = 0; t < tables.count(); ++t)
            names.append(tables[t].fullName());
    }
    return names;
}

// The databases are searched in the model's order and the first match wins. A null table means
// that none has the name, which the caller must test before it reads rows.
NUXTable findTable(const NUXModel& model, const QString& name)
{
    for (int d = 0; d < model.databaseCount(); ++d) {
        const NUXTable table = model.database(d).findTable(name);
        if (!table.isNull())
            return table;
    }
    return NUXTable();
}

void printRows(const NUXTable& table)
{
    const NUXTableSchema schema = table.tableSchema();
    QStringList header;
    for (int f = 0; f < schema.fieldCount(); ++f)
        header.append(terminalText(schema.field(f).fieldName()));
    QTextStream& out = consoleOut();
    out << header.join(QLatin1Char('\t')) << '\n';
    for (int r = 0; r < table.recordCount(); ++r) {
        // A reader that went away ends the listing, not its end.
        if (out.status() != QTextStream::Ok)
            flushConsoleOut();
        const NUXRecord record = table[r];
        QStringList cells;
        for (int f = 0; f < record.fieldCount(); ++f)
            cells.append(cellText(record.field(f)));
        out << cells.join(QLatin1Char('\t')) << '\n';
    }
}

} // namespace

void showModelFile(const QString& path, const QString& table)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo file(path);
    // Asked first because a folder also exists: it would pass the next test and fail only at the
    // read, without the hint at which file to give.
    if (file.isDir())
        throw TKVUsageError(QStringLiteral("show"),
            QStringLiteral("%1 is a folder; give a model file (an import's project.NUX or "
                           "unit-<BidNodeID>.NUX)")
                .arg(shown));
    if (!file.exists())
        throw MRWException(QStringLiteral("the file %1 does not exist").arg(shown));
    // Read as the path names it (a backslash is part of a name), and without blocking on a pipe.
    QByteArray bytes;
    QString reason;
    // The limit is the largest qint64, so in effect the file's size is bounded only by memory.
    if (!TKVFolderHandle::readPath(path, std::numeric_limits<qint64>::max(), bytes, &reason))
        throw MRWException(QStringLiteral("cannot read %1: %2").arg(shown, reason));
    // Only a model leaves this switch; the other kinds throw, so the load below gets bytes already
    // recognised.
    switch (nuxBytesKind(bytes)) {
    case NUXFileKind::Unreadable:
    case NUXFileKind::NotSQLite:
        throw TKVUsageError(QStringLiteral("show"),
            QStringLiteral("%1 is not a model file (it is no SQLite database)").arg(shown));
    case NUXFileKind::OtherSQLite:
        throw TKVUsageError(QStringLiteral("show"),
            QStringLiteral("%1 is a SQLite database, but not a model file: it lacks the tables "
                           "that describe a model (sqlite3 opens it)")
                .arg(shown));
    case NUXFileKind::Model:
        break;
    }
    const NUXModel model
        = nuxEngine(QString()).createModel(false, nuxEngine(QString()).defaultHWOEngine());
    // Takes the bytes that were examined above, so the check and the load concern the same content
    // even if the file is replaced meanwhile.
    NUXModelPersistent(model).loadFromBytes(bytes, path);

    QTextStream& out = consoleOut();
    // An empty name asks for the listing: a line for each database, then its tables indented by
    // four spaces, each with a tab and its row count.
    if (table.isEmpty()) {
        for (int d = 0; d < model.databaseCount(); ++d) {
            const NUXDatabase database = model.database(d);
            out << "database " << terminalText(database.name()) << '\n';
            const NUXTables tables = database.tables();
            for (int t = 0; t < tables.count(); ++t)
                out << "    " << terminalText(tables[t].fullName()) << '\t'
                    << tables[t].recordCount() << '\n';
        }
        return;
    }
    const NUXTable found = findTable(model, table);
    // The message names the tables of all databases, as findTable() searched them all.
    if (found.isNull())
        throw TKVUsageError(QStringLiteral("show"),
            QStringLiteral("%1 has no table \"%2\"; its tables: %3")
                .arg(QDir::toNativeSeparators(path), table,
                    tableNames(model).join(QStringLiteral(", "))));
    printRows(found);
}
