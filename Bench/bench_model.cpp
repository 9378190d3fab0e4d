// Appending rows to a table with hash indexes and looking each one up through an index: the
// data model's two hot paths during an import. Prints the time per row; the goal is under one
// microsecond per row for append plus lookup.

#include "NUXModel.h"
#include "NUXTemplate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// PID points back at Item itself, so the rows form a tree. PID and Code carry the two indexes that
// an append has to keep up to date; Value is stored without one.
const char* const benchTemplate = R"({"tables": [{"name": "Item", "fields": [
    {"name": "PID", "type": "integer", "index": true, "foreignKey": {"table": "Item", "cascade": true}},
    {"name": "Code", "type": "text", "index": true},
    {"name": "Value", "type": "float"}]}]})";

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("bench.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(benchTemplate) < 0) {
        std::fprintf(stderr, "cannot write the template\n");
        return 1;
    }
    file.close();
    const NUXModel model = NUXTemplate::createModel(file.fileName());
    const NUXTable items = model.findTable(QStringLiteral("BusinessDB"), QStringLiteral("Item"));
    // The keys are built before the clock starts, so formatting the strings does not count as
    // append time.
    std::vector<QString> codes;
    codes.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i)
        codes.push_back(QStringLiteral("C%1").arg(i));
    const QString code = QStringLiteral("Code");
    const QString value = QStringLiteral("Value");
    const QString pid = QStringLiteral("PID");

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rows; ++i) {
        const NUXRecord row = items.newRecord();
        row.setAsString(code, codes[size_t(i)]);
        row.setAsFloat(value, i);
        // Row 27 gets parent 27 - 7 + 1 = 21, which is the id of row 20 as long as ids run from 1
        // in order of creation. Rows 0, 10, 20 and so on leave PID unset, and a parent is always
        // appended before the rows that point to it.
        if (i % 10 != 0)
            row.setAsInteger(pid, i - i % 10 + 1); // ten rows per parent
        items.append(row);
    }
    const qint64 appendNs = timer.nsecsElapsed();

    timer.restart();
    // Fetched once for the whole loop, so the figure per row reflects records() and not the search
    // for the index by field name.
    const NUXIndexFile index = items.indexFiles().find(code);
    qint64 found = 0;
    for (int i = 0; i < rows; ++i)
        found += index.records(codes[size_t(i)]).count();
    const qint64 lookupNs = timer.nsecsElapsed();

    // Samples the ids in steps of 97: a million rows give 10310 lookups, which matches the divisor
    // rows / 97 + 1 used for the printout.
    timer.restart();
    for (int i = 1; i <= rows; i += 97)
        found += items.findByID(i).isNull() ? 0 : 1;
    const qint64 idNs = timer.nsecsElapsed();

    if (found < rows) {
        std::fprintf(
            stderr, "lookups missed rows: %lld of %d\n", static_cast<long long>(found), rows);
        return 1;
    }
    const double append = double(appendNs) / rows;
    const double lookup = double(lookupNs) / rows;
    std::printf("rows: %d\n", rows);
    std::printf("append (3 field writes, 2 indexes): %.0f ns per row\n", append);
    std::printf("indexed lookup (records(key)):      %.0f ns per row\n", lookup);
    std::printf(
        "lookup by id:                       %.0f ns per row\n", double(idNs) / (rows / 97 + 1));
    std::printf("append + indexed lookup:            %.0f ns per row (goal: under 1000)\n",
        append + lookup);
    return 0;
}
