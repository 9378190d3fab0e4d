/*
 * Imports single units of a tender into job models and checks the rows written there, the calls
 * the host receives and the lines left in the log. The fixture first reads tender.xml into the bid
 * tree and imports the project info; a test then names a unit, imports it and inspects the job
 * model it gets back. Tests that need another tender, host option or data file put it in place
 * before the import, because the import is what reads it. A unit can be imported once from a tree,
 * so a repeated import must be preceded by filling the tree again.
 */
#include "HangZhouTestSupport.h"

#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"
#include "NUXTemplate.h"

#include <QDir>
#include <QFile>

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// Unit names as tender.xml spells them. The tests find a unit's bid row, of node type 2, by this
// text, so a change in the fixture has to be made here too.
const QString Building = QStringLiteral("教学楼建筑工程");
const QString Installation = QStringLiteral("教学楼安装工程");

// The rows of a table whose field holds the value, in table order.
QList<NUXRecord> rowsWhere(const NUXTable& table, const QString& field, const QVariant& value)
{
    // Scans the whole table instead of using locate, which gives back a single record. The callers
    // check the length of the list, and so notice a row written twice as well as one that is
    // absent. No match gives an empty list.
    QList<NUXRecord> rows;
    for (int i = 0; i < table.recordCount(); ++i) {
        if (table.record(i).asVariant(field) == value)
            rows.append(table.record(i));
    }
    return rows;
}

// A value that no row holds has to come back as a null record: the safety detail test relies on
// this to show that a template row is gone.
NUXRecord rowWith(const NUXTable& table, const QString& field, const QString& value)
{
    return table.locate(field, value);
}

} // namespace

// Gives the tests a bid tree filled from tender.xml, a project already imported and an empty list
// of host calls, so that what a test observes comes from its own unit import.
class UnitTest : public HangZhouTest
{
protected:
    void SetUp() override
    {
        HangZhouTest::SetUp();
        // Set on the host before a unit is imported, since the import copies the host's options
        // into the job model, where a later test looks for this name.
        NUXPropTable(hostTable(T::Option))
            .setAsString(TKVOptionNames::JobTplName, QStringLiteral("杭州市建设工程计价模板"));
        initTree(fixture(QStringLiteral("tender.xml")));
        importer->importProjectInfo(hostModel);
        // Calls recorded while the tree and the project were read are dropped. The tests that
        // compare the exact list of calls would otherwise see them in front of those of the unit.
        host.clearCalls();
    }

    // A td_CostRate file beside the work folder's units.
    void writeOtherFile(const QString& path) const
    {
        // One row with two pairs of limits: HJBH from 2 to 12 and GLF from 8 to 25. None of the
        // four equals the 10 that the tests expect where no file is applied, so the value found in
        // a limit tells whether the file was read.
        const QByteArray schema = R"({"tables": [{"name": "td_CostRate", "fields": [
            {"name": "cora_HJBHHyper", "type": "float"}, {"name": "cora_HJBHUnder", "type": "float"},
            {"name": "cora_GLFHyper", "type": "float"}, {"name": "cora_GLFUnder", "type": "float"}],
            "rows": [{"cora_HJBHHyper": 12, "cora_HJBHUnder": 2, "cora_GLFHyper": 25, "cora_GLFUnder": 8}]}]})";
        // createModel is given a path, so the schema goes to disk as JSON first; the model built
        // from it is then saved to the path that the import will look for.
        const NUXModel file
            = NUXTemplate::createModel(writeFile(QStringLiteral("other-schema.json"), schema));
        NUXModelPersistent(file).saveToFile(path);
    }

    // The limits are kept per measure item type. The tests read type 1, which takes the file's
    // HJBH pair, and type 10, which takes the entries of the ratio list.
    NUXRecord limit(const NUXModel& job, int type) const
    {
        return jobTable(job, T::AWHLLimit).locate(F::MeasureItemTypeID, type);
    }
};

TEST_F(UnitTest, ImportsBillTitlesAndItems)
{
    const NUXModel job = importUnit(Building);
    const NUXTable titles = jobTable(job, T::FBFXBQItemTitle);
    ASSERT_EQ(titles.recordCount(), 5);
    // The root title is the first row and counts among the five. The checks below follow two
    // depths: earthworks hangs directly under the root, brick under masonry.
    const NUXRecord root = titles.record(0);
    const NUXRecord earthworks = rowWith(titles, F::Description, QStringLiteral("土石方工程"));
    const NUXRecord masonry = rowWith(titles, F::Description, QStringLiteral("砌筑工程"));
    const NUXRecord brick = rowWith(titles, F::Description, QStringLiteral("砖砌体"));
    EXPECT_EQ(earthworks.asInteger(F::PID), root.id());
    EXPECT_EQ(earthworks.asString(F::OwnerGUID), QStringLiteral("FB-0101-1"));
    EXPECT_TRUE(earthworks.asBoolean(F::IsOwnerNode));
    EXPECT_EQ(brick.asInteger(F::PID), masonry.id());

    const NUXTable items = jobTable(job, T::FBFXBQItem);
    // The item beside the nested title is not read.
    ASSERT_EQ(items.recordCount(), 4);
    const NUXRecord site = rowWith(items, F::Code, QStringLiteral("010101001001"));
    EXPECT_EQ(site.asInteger(F::BQItemTitleID), earthworks.id());
    EXPECT_EQ(site.asString(F::Description), QStringLiteral("平整场地"));
    EXPECT_EQ(site.asString(F::Spec), QStringLiteral("三类土"));
    EXPECT_EQ(site.asString(F::OwnerGUID), QStringLiteral("QD-0101-1"));
    EXPECT_TRUE(site.asBoolean(F::PrimaryBQItem));
    EXPECT_EQ(site.expression(F::QuantityExpr), QStringLiteral("1250.5"));
    EXPECT_DOUBLE_EQ(site.asFloat(F::Quantity), 1250.5);
    EXPECT_FALSE(site.asBoolean(F::IsProvisional));
    // The bill item table has no such field at all, unlike the measure item table, so the test
    // asks for the field itself and not for its value.
    EXPECT_FALSE(site.findField(F::IsQuantifiableBill).isValid());

    // A zero price leaves the limiting price and the limits empty.
    const NUXRecord pit = rowWith(items, F::Code, QStringLiteral("010101004001"));
    EXPECT_TRUE(pit.isNull(F::LimitingRate));
    EXPECT_TRUE(pit.isNull(F::UpperRate));

    // A normal item gets the limits of the project's floats (15 per cent each), not the tender's.
    const NUXRecord wall = rowWith(items, F::Code, QStringLiteral("010401003001"));
    EXPECT_EQ(wall.asInteger(F::BQItemTitleID), brick.id());
    EXPECT_DOUBLE_EQ(wall.asFloat(F::LimitingRate), 5200);
    // Both limits follow from the limiting price: 5200 × 1.15 = 5980 and 5200 × 0.85 = 4420.
    EXPECT_DOUBLE_EQ(wall.asFloat(F::UpperRate), 5980);
    EXPECT_DOUBLE_EQ(wall.asFloat(F::LowerRate), 4420);
    // Its unit carries a number: the quantity expression is scaled, the quantity stays.
    EXPECT_DOUBLE_EQ(wall.asFloat(F::Quantity), 12.5);

    // A provisional item keeps the tender's limits and is locked by the provisional pass.
    const NUXRecord windows = rowWith(items, F::Code, QStringLiteral("010802001001"));
    EXPECT_TRUE(windows.asBoolean(F::IsProvisional));
    EXPECT_DOUBLE_EQ(windows.asFloat(F::UpperRate), 800);
    EXPECT_DOUBLE_EQ(windows.asFloat(F::LowerRate), 500);
    EXPECT_TRUE(windows.asBoolean(F::BQRateLocked));
    EXPECT_TRUE(windows.asBoolean(F::BQEstiLocked));

    // Every non-provisional item has its blank norm row; the provisional one has the host's.
    const NUXTable norms = jobTable(job, T::FBFXNormItem);
    for (const NUXRecord& item : {site, pit, wall}) {
        const QList<NUXRecord> rows = rowsWhere(norms, F::BQItemID, item.id());
        // Exactly one row is asked for, so a blank norm added twice fails here, and the assertion
        // also guards the call to first() on the next line.
        ASSERT_EQ(rows.count(), 1);
        EXPECT_TRUE(rows.first().isNull(F::Code));
    }
    const QList<NUXRecord> provisionalNorms = rowsWhere(norms, F::BQItemID, windows.id());
    // A single row shows that no blank norm was put beside the host's.
    ASSERT_EQ(provisionalNorms.count(), 1);
    EXPECT_FALSE(provisionalNorms.first().isNull(F::Code));
}

TEST_F(UnitTest, ImportsTechnicalMeasures)
{
    const NUXModel job = importUnit(Building);
    const NUXTable titles = jobTable(job, T::CSXMMeasureItemTitle);
    // The sections are found by their type and not by their text: 2 is the technical section, 1
    // the organisational one. Both must carry the owner mark after the import.
    const NUXRecord technical = titles.locate(F::MeasureItemTitleTypeID, 2);
    EXPECT_EQ(technical.asString(F::OwnerGUID), QStringLiteral("JS-0101"));
    EXPECT_TRUE(technical.asBoolean(F::IsOwnerNode));
    EXPECT_TRUE(titles.locate(F::MeasureItemTitleTypeID, 1).asBoolean(F::IsOwnerNode));
    const NUXRecord scaffolding = rowWith(titles, F::Description, QStringLiteral("脚手架工程"));
    EXPECT_EQ(scaffolding.asInteger(F::PID), technical.id());

    const NUXRecord item
        = rowWith(jobTable(job, T::CSXMMeasureItem), F::Code, QStringLiteral("011701001001"));
    EXPECT_EQ(item.asInteger(F::MeasureItemTitleID), scaffolding.id());
    EXPECT_TRUE(item.asBoolean(F::IsQuantifiableBill));
    // A measure with a real quantity gets style 2, whereas the organisational items of the next
    // test get 1 or 5.
    EXPECT_EQ(item.asInteger(F::EstiStyle), 2);
    EXPECT_DOUBLE_EQ(item.asFloat(F::Quantity), 3600);
    EXPECT_DOUBLE_EQ(item.asFloat(F::UpperRate), 28.75);
    // A quantifiable measure gets its blank norm row too.
    EXPECT_EQ(rowsWhere(jobTable(job, T::CSXMNormItem), F::MeasureItemID, item.id()).count(), 1);
}

TEST_F(UnitTest, ImportsOrganisationalMeasuresOverTheTemplateValues)
{
    const NUXModel job = importUnit(Building);
    const int titleId
        = jobTable(job, T::CSXMMeasureItemTitle).locate(F::MeasureItemTitleTypeID, 1).id();
    // The section has type 1, so its id must be another number. If both were 1, items hung under
    // the type instead of the id would pass the checks below unnoticed.
    ASSERT_NE(titleId, 1);
    EXPECT_EQ(jobTable(job, T::CSXMMeasureItemTitle).findByID(titleId).asString(F::OwnerGUID),
        QStringLiteral("ZZ-0101"));

    const NUXTable items = jobTable(job, T::CSXMMeasureItem);
    const QList<NUXRecord> organisational = rowsWhere(items, F::MeasureItemTitleID, titleId);
    // The template's three items gave way to the tender's four.
    ASSERT_EQ(organisational.count(), 4);
    // Item 2 is a group with style 5, and 2.1 and 2.2 hang under it through PID. All four still
    // name the section in MeasureItemTitleID, so nesting shows in PID alone. Order in this table
    // does not matter, as each row is looked up by its code.
    const struct
    {
        const char* code;
        int type;
        int estiStyle;
        bool nested;
    } expected[]
        = {{"1", 1, 1, false}, {"2", 9, 5, false}, {"2.1", 6, 1, true}, {"2.2", 2, 1, true}};
    for (const auto& e : expected) {
        const NUXRecord row = rowWith(items, F::Code, QString::fromLatin1(e.code));
        ASSERT_FALSE(row.isNull()) << e.code;
        EXPECT_EQ(row.asInteger(F::MeasureItemTitleID), titleId) << e.code;
        EXPECT_EQ(row.asInteger(F::MeasureItemTypeID), e.type) << e.code;
        EXPECT_EQ(row.asInteger(F::EstiStyle), e.estiStyle) << e.code;
        EXPECT_EQ(row.expression(F::QuantityExpr), QStringLiteral("1")) << e.code;
        // A nested row is followed up to its parent, whose code must be 2. A row at the top has a
        // null PID and does not point at the section title.
        if (e.nested)
            EXPECT_EQ(
                row.masterRecord(QStringLiteral("~PID")).asString(F::Code), QStringLiteral("2"));
        else
            EXPECT_TRUE(row.isNull(F::PID)) << e.code;
    }

    // The template's formula values return by item type; a type the template lacked gets none.
    const NUXTable formulas = jobTable(job, T::CSXMFormulaEstiItem);
    // Goes from the tender's code to the id of the new item and from there to its formula row. The
    // template's items were replaced, so their ids cannot be used for this.
    const auto formulaOf = [&](const char* code) {
        return formulas.locate(
            F::MeasureItemID, rowWith(items, F::Code, QString::fromLatin1(code)).id());
    };
    // Items 1, 2.1 and 2.2 have the types 1, 6 and 2, which the template had too, and get back
    // 7.04, 0.5 and 0.1. Item 2 has type 9, unknown to the template, so its ratio stays null.
    EXPECT_DOUBLE_EQ(formulaOf("1").asFloat(F::CostRatio), 7.04);
    EXPECT_EQ(formulaOf("1").expression(F::BaseAmount), QStringLiteral("1000"));
    EXPECT_EQ(formulaOf("1").asString(F::BaseAmountRemark), QStringLiteral("人工费+机械费"));
    EXPECT_DOUBLE_EQ(formulaOf("2.1").asFloat(F::CostRatio), 0.5);
    EXPECT_DOUBLE_EQ(formulaOf("2.2").asFloat(F::CostRatio), 0.1);
    EXPECT_TRUE(formulaOf("2").isNull(F::CostRatio));

    // The lower limit of the safe and civilised construction fee comes from the item.
    EXPECT_DOUBLE_EQ(limit(job, 1).asFloat(F::LowerCostRatio), 1.5);
    // The item sets the lower limit only; the upper one keeps the 10 it has in a unit without such
    // an item.
    EXPECT_DOUBLE_EQ(limit(job, 1).asFloat(F::UpperCostRatio), 10);
}

TEST_F(UnitTest, ImportsSafetyDetailsOverTheTemplateValues)
{
    const NUXModel job = importUnit(Building);
    const NUXTable details = jobTable(job, T::AWHLDetail);
    // The root row survives the exchange of the details and is counted with them: 1 root and 3
    // details of the tender make the 4 expected below.
    const NUXRecord root = details.record(0);
    // The template's two details gave way to the tender's three.
    ASSERT_EQ(details.recordCount(), 4);
    const NUXRecord environment = rowWith(details, F::OwnerGUID, QStringLiteral("AWHL-HJBH"));
    EXPECT_EQ(environment.asInteger(F::PID), root.id());
    EXPECT_EQ(environment.asString(F::Description), QStringLiteral("环境保护"));
    EXPECT_EQ(environment.asInteger(F::CostType), 3);
    // Unit, rate and quantity are the template's where the detail was in it.
    EXPECT_EQ(environment.asString(F::Unit), QStringLiteral("项"));
    const NUXRecord group = rowWith(details, F::OwnerGUID, QStringLiteral("AW-0101-2"));
    // A detail that only groups others has neither a cost type nor a rate, and both must be null.
    EXPECT_TRUE(group.isNull(F::CostType));
    EXPECT_TRUE(group.isNull(F::Rate));
    const NUXRecord edge = rowWith(details, F::OwnerGUID, QStringLiteral("AW-0101-2-1"));
    EXPECT_EQ(edge.asInteger(F::PID), group.id());
    EXPECT_EQ(edge.asInteger(F::CostType), 2);
    EXPECT_DOUBLE_EQ(edge.asFloat(F::Quantity), 120);
    EXPECT_DOUBLE_EQ(edge.asFloat(F::Rate), 0);
    // The leaf has a rate of 0 that was really written, in contrast to the null rate of its group,
    // so the value and the null state are checked separately.
    EXPECT_FALSE(edge.isNull(F::Rate));
    // A template detail that the tender does not have is removed, not kept with emptied fields.
    EXPECT_TRUE(rowWith(details, F::OwnerGUID, QStringLiteral("AWHL-LBFH")).isNull());
}

TEST_F(UnitTest, ImportsSummaryRatesAndFeeRatiosAndCopiesTheOptions)
{
    const NUXModel job = importUnit(Building);
    const NUXTable summary = jobTable(job, T::Summary);
    const NUXRecord fees = summary.locate(F::GrossRateTypeID, 800);
    EXPECT_DOUBLE_EQ(fees.asFloat(F::CostRatio), 30.63);
    EXPECT_EQ(fees.asString(F::Description), QStringLiteral("规费"));
    EXPECT_EQ(fees.asString(F::OwnerGUID), QStringLiteral("FY-0101-1"));
    EXPECT_TRUE(fees.asBoolean(F::IsOwnerNode));
    EXPECT_DOUBLE_EQ(summary.locate(F::GrossRateTypeID, 900).asFloat(F::CostRatio), 9);
    EXPECT_EQ(summary.recordCount(), 5);
    const NUXTable ratios = jobTable(job, T::ZJCostRatios);
    // The ratio table keys its rows by text, so the summary's type number 800 is looked up here as
    // a string. The same 30.63 has to arrive in the summary row and in both Value and OldValue.
    EXPECT_DOUBLE_EQ(ratios.locate(F::CostID, QStringLiteral("800")).asFloat(F::Value), 30.63);
    EXPECT_DOUBLE_EQ(ratios.locate(F::CostID, QStringLiteral("800")).asFloat(F::OldValue), 30.63);
    EXPECT_DOUBLE_EQ(ratios.locate(F::CostID, QStringLiteral("900")).asFloat(F::Value), 9);

    const NUXPropTable options(jobTable(job, T::Option));
    EXPECT_EQ(
        options.asString(TKVOptionNames::JobTplName), QStringLiteral("杭州市建设工程计价模板"));
    EXPECT_TRUE(options.asBoolean(TKVOptionNames::BQLocked));
    EXPECT_TRUE(options.asBoolean(TKVOptionNames::IsOwner));
}

TEST_F(UnitTest, TheSecondUnitImportsIntoItsOwnModel)
{
    // The first import is there to leave its traces in the importer. Anything carried over would
    // show in the second unit: 4 bill items instead of 2, a lower limit of 1.5 instead of 1.2, or
    // a fee ratio of 30.63 instead of 28.5.
    importUnit(Building);
    const NUXModel job = importUnit(Installation);
    const NUXTable items = jobTable(job, T::FBFXBQItem);
    ASSERT_EQ(items.recordCount(), 2);
    const NUXRecord conduit = rowWith(items, F::Code, QStringLiteral("030411001001"));
    EXPECT_TRUE(conduit.asBoolean(F::IsProvisional));
    EXPECT_DOUBLE_EQ(conduit.asFloat(F::Quantity), 15.2);
    EXPECT_DOUBLE_EQ(limit(job, 1).asFloat(F::LowerCostRatio), 1.2);
    EXPECT_DOUBLE_EQ(
        jobTable(job, T::Summary).locate(F::GrossRateTypeID, 800).asFloat(F::CostRatio), 28.5);
    // A unit without technical measures keeps the section as the template had it.
    EXPECT_EQ(rowsWhere(jobTable(job, T::CSXMMeasureItemTitle), F::PID, 1).count(), 0);
}

TEST_F(UnitTest, HostHearsOfTheUnitThenOfEachProvisionalItem)
{
    importUnit(Installation);
    QStringList names = host.callNames();
    // The bill library hears of each item as it is read, before the unit is ready.
    EXPECT_EQ(names.count(QStringLiteral("syncBQDBInfo")), 2);
    // With the library calls taken out, the rest can be compared as an exact list: one jobReady,
    // followed by one dealProvisionalBQ for the unit's only provisional item.
    names.removeAll(QStringLiteral("syncBQDBInfo"));
    EXPECT_EQ(
        names, (QStringList {QStringLiteral("jobReady"), QStringLiteral("dealProvisionalBQ")}));
    const int unitId = bidRowNamed(Installation, 2).id();
    EXPECT_EQ(host.callsNamed(QStringLiteral("jobReady")).first().bidNodeId, unitId);
    const RecordingHost::Call provisional
        = host.callsNamed(QStringLiteral("dealProvisionalBQ")).first();
    EXPECT_EQ(provisional.bidNodeId, unitId);
    EXPECT_EQ(provisional.record.asString(F::Code), QStringLiteral("030411001001"));
    // The price of an item whose unit carries a number is the all-in price: 900 per 100m.
    EXPECT_DOUBLE_EQ(provisional.price, 90000);
    // This needs the unfiltered list, so it is fetched again. The two library calls stand at 0 and
    // 1, which puts jobReady at 1 + 1 = 2, directly behind them.
    EXPECT_EQ(host.callNames().indexOf(QStringLiteral("jobReady")),
        host.callNames().lastIndexOf(QStringLiteral("syncBQDBInfo")) + 1);
}

TEST_F(UnitTest, ReimportLeavesOneSetOfRowsAndRestoresWhatTheUserChanged)
{
    const NUXRecord unitRow = bidRowNamed(Building, 2);
    const NUXModel job = newJobModel();
    giveNewMeasureItemsFormulaRows(job);
    // The return value tells whether the unit's node was not found, so false means that the import
    // went through. The second call below gets true for the same row.
    ASSERT_FALSE(importer->importJobModelInfo(job, unitRow));
    // A unit is imported once per tree.
    markLog();
    EXPECT_TRUE(importer->importJobModelInfo(job, unitRow));
    EXPECT_TRUE(logHas(QStringLiteral("单位工程【教学楼建筑工程】对应的节点没找到！")));

    // The row counts after the first import are the measure for the second: a table that grew has
    // kept old rows beside the new ones, one that shrank has lost some.
    QMap<QString, int> counts;
    const QStringList tables = {T::FBFXBQItemTitle, T::FBFXBQItem, T::FBFXNormItem,
        T::CSXMMeasureItemTitle, T::CSXMMeasureItem, T::CSXMFormulaEstiItem, T::CSXMNormItem,
        T::AWHLDetail, T::Summary, T::ZJCostRatios, T::AWHLLimit};
    for (const QString& table : tables)
        counts.insert(table, jobTable(job, table).recordCount());
    // What a user changes between two imports.
    const NUXTable items = jobTable(job, T::CSXMMeasureItem);
    const NUXTable formulas = jobTable(job, T::CSXMFormulaEstiItem);
    // 8.5 replaces the 7.04 that came from the template, so finding 8.5 later cannot be the
    // template's value returning.
    formulas.locate(F::MeasureItemID, rowWith(items, F::Code, QStringLiteral("1")).id())
        .setAsFloat(F::CostRatio, 8.5);
    const NUXTable details = jobTable(job, T::AWHLDetail);
    rowWith(details, F::OwnerGUID, QStringLiteral("AWHL-HJBH")).setAsFloat(F::Rate, 350);
    rowWith(details, F::OwnerGUID, QStringLiteral("AW-0101-2-1"))
        .setAsString(F::Unit, QStringLiteral("米"));

    // A new tree over the same tender, and the unit once more into the same model.
    importer->initBidNodeTbl(hostTable(T::BidNode));
    // The row is taken from the table just filled again, because unitRow was fetched before that.
    ASSERT_FALSE(importer->importJobModelInfo(job, bidRows(2).at(2)));
    for (const QString& table : tables)
        EXPECT_EQ(jobTable(job, table).recordCount(), counts.value(table)) << qPrintable(table);
    // The item is located by its code once more, since its id may have changed with the re-import.
    // The table handles taken before it are still used and must show the new rows.
    EXPECT_DOUBLE_EQ(
        formulas.locate(F::MeasureItemID, rowWith(items, F::Code, QStringLiteral("1")).id())
            .asFloat(F::CostRatio),
        8.5);
    EXPECT_DOUBLE_EQ(
        rowWith(details, F::OwnerGUID, QStringLiteral("AWHL-HJBH")).asFloat(F::Rate), 350);
    EXPECT_EQ(rowWith(details, F::OwnerGUID, QStringLiteral("AW-0101-2-1")).asString(F::Unit),
        QStringLiteral("米"));
}

TEST_F(UnitTest, InvalidQuantityCancelsTheWholeUnit)
{
    // Read inside a block of its own so that the file is closed before the altered copy is written
    // and loaded.
    QByteArray tender;
    {
        QFile file(fixture(QStringLiteral("tender.xml")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        tender = file.readAll();
    }
    // Only the decimal point of one quantity becomes a comma. replace() does not report a text it
    // could not find; in that case the tender stays valid and the FAIL below makes it known.
    tender.replace("工程量=\"12.5\"", "工程量=\"12,5\"");
    initTree(writeFile(QStringLiteral("bad-quantity.xml"), tender));
    host.clearCalls();
    const NUXModel job = newJobModel();
    // A second fresh model that no import touches, kept as the state that job must be back in
    // after the exception.
    const NUXModel untouched = newJobModel();
    markLog();
    try {
        importer->importJobModelInfo(job, bidRowNamed(Building, 2));
        FAIL() << "no exception";
    } catch (const MRWException& e) {
        // The message names the item by its code and repeats the text of the quantity as the
        // tender had it.
        EXPECT_EQ(e.message(), QStringLiteral("[010401003001]清单工程量值非法: [12,5]"));
    }
    QString difference;
    // Rows written before the bad quantity was met have to be gone as well, so the whole model is
    // compared and not just the bill items. The first difference text ends up in the failure
    // message.
    EXPECT_TRUE(nuxModelsEqual(job, untouched, &difference)) << qPrintable(difference);
    EXPECT_TRUE(logHas(QStringLiteral(
        "导入单位工程【教学楼建筑工程】异常： [010401003001]清单工程量值非法: [12,5]")));
    // The host must not be told of a unit whose rows were taken back.
    EXPECT_FALSE(host.callNames().contains(QStringLiteral("jobReady")));
}

TEST_F(UnitTest, OtherDataFileIsAppliedAndDeletedAndTheRatioListOverridesIt)
{
    // The file's name is the unit's OwnerGUID followed by a fixed ending, so this one belongs to
    // the unit UNIT-0101 and to no other.
    const QString path = workPath + QStringLiteral("UNIT-0101OtherFile.nux");
    writeOtherFile(path);
    // Entries are separated by semicolons, and each key is an OwnerGUID followed by Upper or
    // Lower. The first entry belongs to another unit: if keys were not matched by their GUID, its
    // 1 could turn up as the upper limit.
    NUXPropTable(hostTable(T::Option))
        .setAsString(TKVOptionNames::GLFRatioList,
            QStringLiteral("UNIT-0102Upper=1;UNIT-0101Upper=12.5;UNIT-0101Lower=3"));
    const NUXModel job = importUnit(Building);
    EXPECT_FALSE(fileExists(path));
    // The file's limits win over the lower limit the tender's item wrote.
    EXPECT_DOUBLE_EQ(limit(job, 1).asFloat(F::UpperCostRatio), 12);
    // Without the file this limit would be the item's 1.5.
    EXPECT_DOUBLE_EQ(limit(job, 1).asFloat(F::LowerCostRatio), 2);
    // The file gives this type 25 and 8, but the list is applied after it and leaves 12.5 and 3.
    EXPECT_DOUBLE_EQ(limit(job, 10).asFloat(F::UpperCostRatio), 12.5);
    EXPECT_DOUBLE_EQ(limit(job, 10).asFloat(F::LowerCostRatio), 3);
}

TEST_F(UnitTest, RatioListEntryWithoutAValueGivesZero)
{
    NUXPropTable(hostTable(T::Option))
        .setAsString(TKVOptionNames::GLFRatioList, QStringLiteral("UNIT-0101Upper="));
    const NUXModel job = importUnit(Building);
    EXPECT_DOUBLE_EQ(limit(job, 10).asFloat(F::UpperCostRatio), 0);
    // The list has no entry for the lower limit, so that one keeps its 10: an entry changes just
    // the limit it names.
    EXPECT_DOUBLE_EQ(limit(job, 10).asFloat(F::LowerCostRatio), 10);
}

TEST_F(UnitTest, OwnerGuidThatLeavesTheWorkFolderReachesNoFile)
{
    // Files a crafted OwnerGUID would name: one beside the work folder, one in a sub-folder.
    QDir().mkpath(workPath + QStringLiteral("sub"));
    const QString outside = workPath + QStringLiteral("../outsideOtherFile.nux");
    const QString below = workPath + QStringLiteral("sub/xOtherFile.nux");
    writeOtherFile(outside);
    writeOtherFile(below);
    // The last literal holds two backslashes between sub and x once the compiler has resolved the
    // escapes, so both kinds of separator are tried.
    for (const QByteArray& guid :
        {QByteArray("../outside"), QByteArray("sub/x"), QByteArray("sub\\\\x")}) {
        QByteArray tender = "<招标文件><项目管理 名称=\"p\"><单位工程 名称=\"b\"><专业工程 "
                            "名称=\"u\" 专业工程ID=\""
            + guid + "\"/></单位工程></项目管理></招标文件>";
        // The tree is built anew for each GUID, which also gives each round a unit that has not
        // been imported yet.
        initTree(writeTender(QStringLiteral("crafted.xml"), tender));
        markLog();
        const NUXModel job = newJobModel();
        // Skipping the data file does not stop the unit: it is still found and imported, and the
        // log carries a warning.
        EXPECT_FALSE(importer->importJobModelInfo(job, bidRows(2).last()));
        EXPECT_DOUBLE_EQ(limit(job, 1).asFloat(F::UpperCostRatio), 10) << guid.constData();
        EXPECT_TRUE(logHas(QStringLiteral("warn - "))) << guid.constData();
    }
    // An applied file is deleted, so its presence is a second sign, next to the limit of 10
    // instead of 12, that it was not used.
    EXPECT_TRUE(fileExists(outside));
    EXPECT_TRUE(fileExists(below));
    // This file lies beside the work folder, so the test removes it itself.
    QFile::remove(outside);
}

// Without an OwnerGUID the path would name a file directly in the work folder: a unit project
// skips the step with a warning, an editor unit (which never has one) skips it quietly.
TEST_F(UnitTest, UnitWithoutOwnerGuidSkipsTheOtherDataFileWithAWarning)
{
    const QString unnamed = workPath + TKVFileNames::OtherFile;
    writeOtherFile(unnamed);
    initTree(writeTender(QStringLiteral("no-guid.xml"),
        "<招标文件><项目管理 名称=\"p\"><单位工程 名称=\"b\"><专业工程 名称=\"u\" "
        "专业工程ID=\"\"/></单位工程></项目管理></招标文件>"));
    const QString skipped = QStringLiteral("跳过单位工程费率限值文件：OwnerGUID 为空");

    markLog();
    const NUXModel editor = newJobModel();
    EXPECT_FALSE(importer->importBuildingEditorModelInfo(editor, bidRows(4).last()));
    EXPECT_FALSE(logHas(skipped));

    // Marking the log again separates the two halves, so that a warning found below can only come
    // from the unit project.
    markLog();
    const NUXModel job = newJobModel();
    const NUXRecord unit = bidRows(2).last();
    ASSERT_EQ(unit.asString(F::OwnerGUID), QString());
    EXPECT_FALSE(importer->importJobModelInfo(job, unit));
    EXPECT_TRUE(logHas(QStringLiteral("warn - ")));
    EXPECT_TRUE(logHas(skipped));
    // The file at hand would have set 12 and been deleted; the limit of 10 and the file still in
    // place show that neither happened.
    EXPECT_DOUBLE_EQ(limit(job, 1).asFloat(F::UpperCostRatio), 10);
    EXPECT_TRUE(fileExists(unnamed));
}

// A price that is no number leaves its field empty, and a provisional price that is none reads as
// none, each with a warning naming the item; an item outside the titles is left out with one.
TEST_F(UnitTest, PricesThatAreNoPricesLeaveTheirFieldsEmpty)
{
    const struct
    {
        const char* price;
        const char* provisional;
        bool limiting; // LimitingRate written
        bool isProvisional;
    } cases[] = {{"0.000", "", false, false}, {"abc", "0", false, false}, {"", "abc", false, false},
        {"12.5", "0.00", true, false}, {"12.5", "12.5", true, true}};
    QByteArray items;
    // Codes count up from 1 in the order of the cases, so row i of the table belongs to cases[i],
    // and the codes 2 and 3 in the expected warnings are the second and third case.
    int code = 1;
    for (const auto& c : cases)
        items += QByteArray("<清单 编号=\"") + QByteArray::number(code++)
            + "\" 单位=\"m\" 工程量=\"1\" 预算价=\"" + c.price + "\" 投标单价上限=\"20\" 暂定价=\""
            + c.provisional + "\"/>";
    initTree(writeTender(QStringLiteral("prices.xml"),
        "<招标文件><项目管理 名称=\"p\"><单位工程 名称=\"b\"><专业工程 名称=\"u\"><分部分项>"
        "<清单 编号=\"direct\" 工程量=\"1\"/><分部 名称=\"t\">"
            + items + "</分部></分部分项></专业工程></单位工程></项目管理></招标文件>"));
    markLog();
    const NUXModel job = importUnit(QStringLiteral("u"));
    const NUXTable table = jobTable(job, T::FBFXBQItem);
    // An item directly under the section is not read.
    ASSERT_EQ(table.recordCount(), int(std::size(cases)));
    // Other lines may be logged during the import, so only the two kinds of warning under test are
    // collected, in the order they were written.
    QStringList warnings;
    for (const QString& line : logLinesSinceMark()) {
        if (line.contains(QStringLiteral("未导入"))
            || line.contains(QStringLiteral("的值不是数字")))
            warnings.append(line);
    }
    // The item outside the titles comes first because it stands first in the tender. The zero
    // price of case 1 empties the field without a warning, as 0.000 is a number.
    const QStringList expected = {
        QStringLiteral("清单【direct】不在任何分部之下，未导入"),
        QStringLiteral("字段【FBFX:BQItem.LimitingRate】的值不是数字，已置空：[abc]（编码【2】）"),
        QStringLiteral(
            "字段【FBFX:BQItem.LockedBQRate】的值不是数字，按 0 读取：[abc]（编码【3】）"),
    };
    // The count is asserted first, because the loop below uses the same index for both lists.
    ASSERT_EQ(warnings.count(), expected.count()) << warnings.join('\n').toStdString();
    for (int i = 0; i < expected.count(); ++i)
        EXPECT_TRUE(warnings[i].contains(expected[i])) << warnings[i].toStdString();
    for (int i = 0; i < table.recordCount(); ++i) {
        const NUXRecord item = table.record(i);
        // For case 4 the limit is 12.5 × 1.15 = 14.375, expected as 14.38 with two decimals. Case
        // 5 has the same price but is provisional, so the tender's 20 remains.
        EXPECT_EQ(!item.isNull(F::LimitingRate), cases[i].limiting) << i;
        EXPECT_EQ(item.asBoolean(F::IsProvisional), cases[i].isProvisional) << i;
        // The tender's upper limit stays on provisional items only.
        if (cases[i].isProvisional)
            EXPECT_DOUBLE_EQ(item.asFloat(F::UpperRate), 20) << i;
        else if (cases[i].limiting)
            EXPECT_DOUBLE_EQ(item.asFloat(F::UpperRate), 14.38) << i;
        else
            EXPECT_TRUE(item.isNull(F::UpperRate)) << i;
    }
}
