// The gallery of broken tender files (Tests/fixtures/broken): every file gives the outcome that
// cases.json writes beside it, and whatever fails leaves its model as it was.

#include "ReliabilitySupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

namespace {

// Paths in cases.json are relative to the broken folder, so an entry reaches the sound fixtures
// beside it with "../".
QString galleryPath(const QString& relative)
{
    return fixturePath(QStringLiteral("broken/") + relative);
}

struct GalleryCase
{
    std::string id; // for the test's name
    QString region;
    QJsonObject spec;
};

// gtest finds this by argument lookup and prints the id instead of the raw bytes of the struct.
void PrintTo(const GalleryCase& c, std::ostream* out) { *out << c.id; }

// gtest takes only ASCII letters, digits and underscores in a parameter's name, so "YiWu_no-units"
// becomes "YiWu_no_units". Names must also be unique within the suite: two files that differ only
// in replaced characters would clash.
std::string identifier(const QString& text)
{
    std::string id;
    for (const QChar c : text)
        id += c.isLetterOrNumber() && c.unicode() < 128 ? char(c.unicode()) : '_';
    return id;
}

// One case per entry and region.
std::vector<GalleryCase> galleryCases()
{
    // This runs while gtest registers the tests, outside a test body, so an unreadable list gives
    // no cases rather than an assertion.
    QFile file(galleryPath(QStringLiteral("cases.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList everyRegion;
    for (const TKVHostRegion& region : hostTemplates().regions())
        everyRegion.append(region.name);
    std::vector<GalleryCase> cases;
    const QJsonArray entries
        = QJsonDocument::fromJson(file.readAll()).object()[QLatin1String("cases")].toArray();
    for (const QJsonValue& entry : entries) {
        const QJsonObject spec = entry.toObject();
        QStringList regions;
        for (const QJsonValue& region : spec[QLatin1String("regions")].toArray())
            regions.append(region.toString());
        // Only a list holding "*" alone stands for all regions; beside other names it would be
        // taken as a region's name. An entry without regions makes no case.
        if (regions == QStringList {QStringLiteral("*")})
            regions = everyRegion;
        for (const QString& region : regions) {
            const QString file = spec[QLatin1String("file")].toString();
            QString name = file;
            // For region YiWu, "../HangZhou/tender.xml" loses "../" and the four characters of
            // ".xml", and the id becomes "YiWu_HangZhou_tender".
            name.remove(QStringLiteral("../")).chop(QFileInfo(file).suffix().size() + 1);
            const std::string id = identifier(region + QLatin1Char('_') + name);
            cases.push_back({id, region, spec});
        }
    }
    return cases;
}

// A missing key or a value that is not an array gives an empty list, so optional keys need no
// check by the caller.
QStringList texts(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& text : value.toArray())
        list.append(text.toString());
    return list;
}

// With no parts this is true, so a case that gives no message accepts whatever the error says.
bool holdsAll(const QString& message, const QStringList& parts)
{
    for (const QString& part : parts) {
        if (!message.contains(part))
            return false;
    }
    return true;
}

// What a case's "generate" puts in place of its placeholder.
QByteArray generated(const QJsonObject& generate)
{
    // A byte count takes precedence: the other keys are then ignored and the filling is a plain
    // run of "x".
    if (generate.contains(QLatin1String("bytes")))
        return QByteArray(generate[QLatin1String("bytes")].toInt(), 'x');
    const QByteArray text = generate[QLatin1String("text")].toString().toUtf8();
    const QStringList digits = texts(generate[QLatin1String("digits")]);
    const int places = generate[QLatin1String("places")].toInt();
    QByteArray out;
    for (int n = 0; n < generate[QLatin1String("count")].toInt(); ++n) {
        QByteArray number;
        if (digits.isEmpty()) {
            number = QByteArray::number(n);
        } else {
            // Writes n in base digits.size(), lowest place first, padded to the full number of
            // places. With digits "a" and "b" and three places, 1 gives "baa" and 6 gives "abb".
            // Numbers repeat once n reaches digits.size() to the power of places, here 8, so a
            // larger count no longer gives distinct texts.
            for (int place = 0, rest = n; place < places; ++place, rest /= digits.size())
                number += digits.at(rest % digits.size()).toUtf8();
        }
        // The replacement works in place, so each round needs a copy of the text with its "{n}"
        // intact.
        out += QByteArray(text).replace("{n}", number);
    }
    return out;
}

class Gallery : public ImportTest, public ::testing::WithParamInterface<GalleryCase>
{
protected:
    // The case's tender file, or a copy with its placeholder filled.
    QString tenderFile(const QJsonObject& spec) const
    {
        // Without a "generate" object the fixture itself is imported, not a copy.
        const QString path = galleryPath(spec[QLatin1String("file")].toString());
        const QJsonObject generate = spec[QLatin1String("generate")].toObject();
        if (generate.isEmpty())
            return path;
        QFile in(path);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray content = in.readAll();
        // Every occurrence of the placeholder is filled, each with the same content.
        content.replace(
            generate[QLatin1String("placeholder")].toString().toUtf8(), generated(generate));
        // The filled copy keeps the fixture's file name but lies in the test's work folder, so the
        // fixture stays unwritten.
        const QString copy = workDir.filePath(QFileInfo(path).fileName());
        QFile out(copy);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_EQ(out.write(content), content.size());
        return copy;
    }

    // The ASSERT macros return from this function only: after a fatal failure here the test still
    // goes on to the next unit.
    void checkUnit(const TKVImportRunResult& result, const QJsonObject& expected)
    {
        const QString name = expected[QLatin1String("name")].toString();
        const int nodeType = expected[QLatin1String("nodeType")].toInt(-1);
        const TKVUnitRun* unit = nullptr;
        for (const TKVUnitRun& candidate : result.units) {
            // A node type of 0 or more decides alone and the name is ignored; without one, -1
            // selects the comparison by name. The loop does not stop at a match, so the last
            // matching unit is the one checked.
            if (nodeType >= 0 ? candidate.nodeType == nodeType : candidate.name == name)
                unit = &candidate;
        }
        ASSERT_NE(unit, nullptr) << "no unit " << qPrintable(name);
        SCOPED_TRACE(qPrintable(unit->name));
        const QString outcome = expected[QLatin1String("outcome")].toString();
        if (outcome == QLatin1String("failed")) {
            ASSERT_TRUE(unit->failed());
            const QStringList message = texts(expected[QLatin1String("message")]);
            EXPECT_TRUE(holdsAll(unit->error, message)) << qPrintable(unit->error);
            // The plug-in's error line names the unit with the cause.
            EXPECT_TRUE(logHas(QStringList(message) << QStringLiteral("error - ") << unit->name));
            return;
        }
        ASSERT_FALSE(unit->failed()) << qPrintable(unit->error);
        // The facade answers false either way; the plug-in's log tells a unit it found no node
        // for.
        const bool noNode = outcome == QLatin1String("no node");
        // Checked both ways: the line must be there for "no node" and must be absent for a unit
        // that imported.
        EXPECT_EQ(logHas({QStringLiteral("对应的节点没找到"), unit->name}), noNode);
        const QJsonObject rows = expected[QLatin1String("rows")].toObject();
        // Only the tables that the case lists are compared; rows in other tables go unnoticed
        // here.
        for (auto it = rows.begin(); it != rows.end(); ++it)
            EXPECT_EQ(unit->model[0].findTable(it.key()).recordCount(), it.value().toInt())
                << qPrintable(it.key());
        for (const QJsonValue& value : expected[QLatin1String("texts")].toArray()) {
            const QJsonObject text = value.toObject();
            const NUXTable table
                = unit->model[0].findTable(text[QLatin1String("table")].toString());
            ASSERT_GT(table.recordCount(), 0);
            // The length counts UTF-16 units of the first record's text, so a Chinese character of
            // the basic plane counts as one, not as its three UTF-8 bytes.
            EXPECT_EQ(table.record(0).asString(text[QLatin1String("field")].toString()).size(),
                text[QLatin1String("length")].toInt());
        }
        if (noNode || expected[QLatin1String("unchanged")].toBool()) {
            // A new job model of the same region is the measure of "unchanged", since such a model
            // may hold rows before an import.
            TKVImportRun run(hostTemplates(), GetParam().region);
            EXPECT_EQ(rowCounts(unit->model), rowCounts(run.createJobModel()));
            for (const RecordingHost::Call& call : host.callsNamed(QStringLiteral("jobReady")))
                EXPECT_NE(call.bidNodeId, unit->bidNodeId);
        }
    }
};

TEST_P(Gallery, givesItsOutcomeAndLeavesNoHalfWrittenModel)
{
    const GalleryCase& c = GetParam();
    const QString tender = tenderFile(c.spec);
    const int times = c.spec[QLatin1String("times")].toInt(1);
    // All repeats go through one facade, so state that one import leaves in it would show in the
    // next one's result.
    const std::unique_ptr<ITKVTenderIntakeFacade> facade(getTenderIntakeFacade());
    QList<TKVImportRunResult> results;
    for (int i = 0; i < times; ++i) {
        results.append(import(c.region, tender, facade.get()));
        host.clearCalls();
    }
    const TKVImportRunResult& result = results.first();
    for (const TKVImportRunResult& each : results)
        EXPECT_EQ(each.faults(), QString());

    // A case without "fails" gives an empty string, which is also what failedStep holds when no
    // step failed.
    const QString step = c.spec[QLatin1String("fails")].toString();
    EXPECT_EQ(result.failedStep, step) << qPrintable(result.error);
    // Each entry is a list of texts that must meet in one log line; different entries may be met
    // by different lines.
    for (const QJsonValue& line : c.spec[QLatin1String("logged")].toArray())
        EXPECT_TRUE(logHas(texts(line))) << qPrintable(texts(line).join(QLatin1Char(' ')));
    if (!step.isEmpty()) {
        const QStringList message = texts(c.spec[QLatin1String("message")]);
        EXPECT_TRUE(holdsAll(result.error, message)) << qPrintable(result.error);
        // A failed step is expected to leave no unit results, so the checks by unit below do not
        // apply.
        EXPECT_TRUE(result.units.isEmpty());
        return;
    }
    QStringList listed;
    for (const QJsonValue& unit : c.spec[QLatin1String("units")].toArray()) {
        checkUnit(result, unit.toObject());
        // The name is noted even where checkUnit chose the unit by node type. An entry for a
        // failing unit therefore needs the unit's real name too, or the loop below reports that
        // unit as an unexpected failure.
        listed.append(unit.toObject()[QLatin1String("name")].toString());
    }
    for (const TKVUnitRun& unit : result.units) {
        if (!listed.contains(unit.name)) {
            EXPECT_FALSE(unit.failed())
                << qPrintable(unit.name + QStringLiteral(": ") + unit.error);
        }
    }
    // The same file imported again gives the same tables, unit by unit.
    for (const TKVImportRunResult& again : results) {
        EXPECT_EQ(rowCounts(again.project), rowCounts(result.project));
        // This must stop the test on a mismatch, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(again.units.size(), result.units.size());
        for (int i = 0; i < result.units.size(); ++i)
            EXPECT_EQ(rowCounts(again.units.at(i).model), rowCounts(result.units.at(i).model))
                << qPrintable(result.units.at(i).name);
    }
}

// The id becomes the last part of the test's name, so a gtest filter can pick a single file and
// region.
INSTANTIATE_TEST_SUITE_P(Broken, Gallery, ::testing::ValuesIn(galleryCases()),
    [](const ::testing::TestParamInfo<GalleryCase>& info) { return info.param.id; });

} // namespace
