// A unit project of the TaiZhou kind: its sections, their rows and the steps after them.

#include "TaiZhouKindFixture.h"

#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"

using namespace TaiZhouKind;
namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

const QString Building = QStringLiteral("综合楼建筑工程");
const QString Installation = QStringLiteral("综合楼安装工程");

class Units : public KindTest
{
protected:
    void SetUp() override
    {
        KindTest::SetUp();
        NUXPropTable(hostTable(T::Option))
            .setAsString(O::JobTplName, QStringLiteral("台州市建设工程计价模板"));
        initProject(fixture());
    }

    static NUXRecord measureTitle(const NUXModel& job, int type)
    {
        return rowWith(jobTable(job, T::CSXMMeasureItemTitle), F::MeasureItemTitleTypeID, type);
    }
    static NUXRecord formulaOf(const NUXModel& job, const NUXRecord& item)
    {
        return rowWith(jobTable(job, T::CSXMFormulaEstiItem), F::MeasureItemID, item.id());
    }
    // A tender of one building with one unit of these sections; its tree replaces the fixture's.
    void initUnit(const QByteArray& name, const QByteArray& sections)
    {
        initProject(
            writeTender("<招标文件 项目名称=\"P\"><项目管理 名称=\"P\"><单位工程 名称=\"B\">"
                        "<专业工程 名称=\""
                + name + "\" 编号=\"09\">" + sections
                + "</专业工程></单位工程></项目管理></招标文件>"));
    }
};

} // namespace

TEST_P(Units, ImportsTheBillTitlesAndItems)
{
    const NUXModel job = importUnit(Building);
    const NUXTable titles = jobTable(job, T::FBFXBQItemTitle);
    // The root and four titles; a title's Code is its 编号.
    ASSERT_EQ(titles.recordCount(), 5);
    const NUXRecord root = titles.record(0);
    const NUXRecord earthworks = rowWith(titles, F::Code, QStringLiteral("0101"));
    const NUXRecord masonry = rowWith(titles, F::Code, QStringLiteral("0104"));
    const NUXRecord brick = rowWith(titles, F::Code, QStringLiteral("010401"));
    EXPECT_EQ(earthworks.asString(F::Description), QStringLiteral("土石方工程"));
    EXPECT_EQ(earthworks.asString(F::Remark), QStringLiteral("场内"));
    EXPECT_EQ(earthworks.asString(F::OwnerGUID), QStringLiteral("TZ-FB-1"));
    EXPECT_TRUE(earthworks.asBoolean(F::IsOwnerNode));
    EXPECT_EQ(earthworks.asInteger(F::PID), root.id());
    EXPECT_EQ(brick.asInteger(F::PID), masonry.id());

    const NUXTable items = jobTable(job, T::FBFXBQItem);
    // The item beside the nested title is not read.
    ASSERT_EQ(items.recordCount(), 4);
    const NUXRecord site = rowWith(items, F::Code, QStringLiteral("010101001001"));
    EXPECT_EQ(site.asInteger(F::BQItemTitleID), earthworks.id());
    EXPECT_EQ(site.asString(F::Description), QStringLiteral("平整场地"));
    EXPECT_EQ(site.asString(F::Spec), QStringLiteral("三类土"));
    EXPECT_EQ(site.asString(F::Unit), QStringLiteral("m2"));
    EXPECT_EQ(site.asString(F::Order), QStringLiteral("1"));
    EXPECT_EQ(site.asString(F::WorkScope), QStringLiteral("场地找平"));
    EXPECT_EQ(site.asString(F::OwnerGUID), QStringLiteral("TZ-QD-1"));
    EXPECT_TRUE(site.asBoolean(F::PrimaryBQItem));
    EXPECT_TRUE(site.asBoolean(F::IsOwnerNode));
    EXPECT_DOUBLE_EQ(site.asFloat(F::Quantity), 1250.5);
    // The tender's limits stand as they are.
    EXPECT_DOUBLE_EQ(site.asFloat(F::LimitingRate), 2.5);
    EXPECT_DOUBLE_EQ(site.asFloat(F::UpperRate), 3.1);
    EXPECT_DOUBLE_EQ(site.asFloat(F::LowerRate), 2.2);
    EXPECT_FALSE(site.asBoolean(F::IsProvisional));
    EXPECT_FALSE(
        site.findField(F::IsQuantifiableBill).isValid() && site.asBoolean(F::IsQuantifiableBill));

    // An empty 序号 writes no Order; zero, empty and non-numeric prices leave their fields NULL;
    // a provisional price of 0 is none.
    const NUXRecord pit = rowWith(items, F::Code, QStringLiteral("010101004001"));
    EXPECT_TRUE(pit.isNull(F::Order));
    EXPECT_TRUE(pit.isNull(F::LimitingRate));
    EXPECT_TRUE(pit.isNull(F::UpperRate));
    EXPECT_TRUE(pit.isNull(F::LowerRate));
    EXPECT_FALSE(pit.asBoolean(F::IsProvisional));
    EXPECT_TRUE(pit.isNull(F::LockedBQRate));

    // A normal item gets no rate limits of the project's floats.
    const NUXRecord wall = rowWith(items, F::Code, QStringLiteral("010401003001"));
    EXPECT_EQ(wall.asInteger(F::BQItemTitleID), brick.id());
    EXPECT_DOUBLE_EQ(wall.asFloat(F::LimitingRate), 5200);
    EXPECT_TRUE(wall.isNull(F::UpperRate));
    EXPECT_TRUE(wall.isNull(F::LowerRate));
    EXPECT_DOUBLE_EQ(wall.asFloat(F::Quantity), 12.5);

    // A provisional item is handed to the host and locked.
    const NUXRecord windows = rowWith(items, F::Code, QStringLiteral("010802001001"));
    EXPECT_TRUE(windows.asBoolean(F::IsProvisional));
    EXPECT_DOUBLE_EQ(windows.asFloat(F::LockedBQRate), 720);
    EXPECT_TRUE(windows.asBoolean(F::BQRateLocked));
    EXPECT_TRUE(windows.asBoolean(F::BQEstiLocked));

    // Every other item has its blank norm row; the provisional one has the host's.
    const NUXTable norms = jobTable(job, T::FBFXNormItem);
    for (const NUXRecord& item : {site, pit, wall}) {
        const QList<NUXRecord> rows = rowsOf(norms, F::BQItemID, item.id());
        ASSERT_EQ(rows.count(), 1) << item.asString(F::Code).toStdString();
        EXPECT_TRUE(rows.first().isNull(F::Code));
    }
    const QList<NUXRecord> hostNorms = rowsOf(norms, F::BQItemID, windows.id());
    ASSERT_EQ(hostNorms.count(), 1);
    EXPECT_FALSE(hostNorms.first().isNull(F::Code));
}

TEST_P(Units, ImportsTheTechnicalMeasuresAfterTheBillWhateverTheFilesOrder)
{
    const NUXModel job = importUnit(Building);
    const NUXRecord technical = measureTitle(job, 2);
    EXPECT_EQ(technical.asString(F::OwnerGUID), QStringLiteral("TZ-JS-1"));
    EXPECT_TRUE(technical.asBoolean(F::IsOwnerNode));
    const NUXTable titles = jobTable(job, T::CSXMMeasureItemTitle);
    // A technical title's Code is its 编码.
    const NUXRecord scaffolding = rowWith(titles, F::Code, QStringLiteral("011701"));
    EXPECT_EQ(scaffolding.asString(F::Description), QStringLiteral("脚手架工程"));
    EXPECT_EQ(scaffolding.asInteger(F::PID), technical.id());
    EXPECT_TRUE(rowWith(titles, F::Code, QStringLiteral("B1")).isNull());

    const NUXRecord item
        = rowWith(jobTable(job, T::CSXMMeasureItem), F::Code, QStringLiteral("011701001001"));
    EXPECT_EQ(item.asInteger(F::MeasureItemTitleID), scaffolding.id());
    EXPECT_TRUE(item.asBoolean(F::IsQuantifiableBill));
    EXPECT_EQ(item.asInteger(F::EstiStyle), 2);
    EXPECT_EQ(item.asString(F::Order), QStringLiteral("1"));
    EXPECT_EQ(item.asString(F::WorkScope), QStringLiteral("搭设、拆除"));
    EXPECT_DOUBLE_EQ(item.asFloat(F::Quantity), 3600);
    EXPECT_DOUBLE_EQ(item.asFloat(F::UpperRate), 28.75);
    EXPECT_TRUE(item.isNull(F::LowerRate));
    EXPECT_EQ(rowsOf(jobTable(job, T::CSXMNormItem), F::MeasureItemID, item.id()).count(), 1);

    // The file holds 技术措施 before 分部分项; the bill items reach the host first.
    QStringList synced;
    for (const RecordingHost::Call& call : host.callsNamed(QStringLiteral("syncBQDBInfo")))
        synced.append(call.record.asString(F::Code));
    EXPECT_EQ(synced,
        (QStringList {QStringLiteral("010101001001"), QStringLiteral("010101004001"),
            QStringLiteral("010401003001"), QStringLiteral("010802001001"),
            QStringLiteral("011701001001")}));
}

TEST_P(Units, ReplacesTheOrganisationalItemsAndRestoresTheTemplatesFormulaValues)
{
    const NUXModel job = importUnit(Building);
    const NUXRecord title = measureTitle(job, 1);
    // The organisational title is not row 1: the items are filed under its id.
    ASSERT_NE(title.id(), 1);
    EXPECT_EQ(title.asString(F::OwnerGUID), QStringLiteral("TZ-ZZ-1"));
    EXPECT_TRUE(title.asBoolean(F::IsOwnerNode));

    const NUXTable items = jobTable(job, T::CSXMMeasureItem);
    const QList<NUXRecord> organisational = rowsOf(items, F::MeasureItemTitleID, title.id());
    // The template's three items gave way to the tender's five; the child of 组措标题 is read
    // only where items nest.
    const bool nests = traits().nestsOrganisationalItems;
    ASSERT_EQ(organisational.count(), nests ? 6 : 5);
    EXPECT_EQ(rowWith(items, F::Code, QStringLiteral("2.1")).isNull(), !nests);
    const struct
    {
        const char* code;
        int type; // 0: none written
        int estiStyle;
    } expected[] = {{"1", 5, 1}, {"2", 4, 5}, {"3", 6, 1}, {"4", 2, 1}, {"5", 0, 1}};
    for (const auto& e : expected) {
        const NUXRecord row = rowWith(items, F::Code, QLatin1String(e.code));
        ASSERT_FALSE(row.isNull()) << e.code;
        EXPECT_EQ(row.asInteger(F::MeasureItemTitleID), title.id()) << e.code;
        if (e.type)
            EXPECT_EQ(row.asInteger(F::MeasureItemTypeID), e.type) << e.code;
        else
            EXPECT_TRUE(row.isNull(F::MeasureItemTypeID)) << e.code;
        EXPECT_EQ(row.asInteger(F::EstiStyle), e.estiStyle) << e.code;
        EXPECT_TRUE(row.isNull(F::PID)) << e.code;
        EXPECT_TRUE(row.asBoolean(F::IsOwnerNode)) << e.code;
        EXPECT_EQ(row.asString(F::OwnerGUID), QStringLiteral("TZ-ZZ-1-") + QLatin1String(e.code));
    }
    EXPECT_EQ(
        rowWith(items, F::Code, QStringLiteral("1")).asString(F::Remark), QStringLiteral("基本费"));

    // The template's items of types 6 and 2 left their formula values to the new items of those
    // types; type 5 was not in the template.
    const NUXRecord early = formulaOf(job, rowWith(items, F::Code, QStringLiteral("3")));
    EXPECT_DOUBLE_EQ(early.asFloat(F::CostRatio), 0.5);
    EXPECT_EQ(early.expression(F::BaseAmount), QStringLiteral("1000"));
    EXPECT_EQ(early.asString(F::BaseAmountRemark), QStringLiteral("人工费+机械费"));
    EXPECT_DOUBLE_EQ(
        formulaOf(job, rowWith(items, F::Code, QStringLiteral("4"))).asFloat(F::CostRatio), 0.1);
    const NUXRecord safety = formulaOf(job, rowWith(items, F::Code, QStringLiteral("1")));
    ASSERT_FALSE(safety.isNull());
    EXPECT_TRUE(safety.isNull(F::CostRatio));
}

TEST_P(Units, WritesTheFeeRatesIntoTheSummaryAndTheRegionalRates)
{
    const NUXModel job = importUnit(Building);
    const NUXTable summary = jobTable(job, T::Summary);
    const NUXRecord fees = rowWith(summary, F::GrossRateTypeID, 800);
    EXPECT_DOUBLE_EQ(fees.asFloat(F::CostRatio), 30.63);
    EXPECT_EQ(fees.asString(F::OwnerGUID), QStringLiteral("TZ-FY-1"));
    EXPECT_TRUE(fees.asBoolean(F::IsOwnerNode));
    // The fee item's name is not taken: the row keeps the template's.
    EXPECT_EQ(fees.asString(F::Description), QStringLiteral("规费"));
    const NUXRecord tax = rowWith(summary, F::GrossRateTypeID, 900);
    EXPECT_DOUBLE_EQ(tax.asFloat(F::CostRatio), 9);
    EXPECT_EQ(tax.asString(F::Description), QStringLiteral("税金"));
    EXPECT_EQ(summary.recordCount(), 5);
    const NUXTable ratios = jobTable(job, T::ZJCostRatios);
    for (const auto& [costId, rate] : {std::pair {"800", 30.63}, std::pair {"900", 9.0}}) {
        const NUXRecord ratio = rowWith(ratios, F::CostID, QLatin1String(costId));
        EXPECT_DOUBLE_EQ(ratio.asFloat(F::Value), rate) << costId;
        EXPECT_DOUBLE_EQ(ratio.asFloat(F::OldValue), rate) << costId;
    }
}

// What every region of the kind does alike in a unit, whatever its sections read: the steps
// around them and the failures that cost the unit or a section.
class UnitSteps : public Units
{ };

// The fee items of the regions in which any 费用类型 but "4" is the Summary row of type 900.
class FeeItems : public Units
{ };

// The fee items of the regions in which a fee item whose row is missing still gets its node.
class MissingSummaryRows : public Units
{ };

TEST_P(FeeItems, ChooseTheSummaryRowByTheWholeFeeTypeText)
{
    const struct
    {
        const char* feeType;
        int grossRateType;
    } cases[] = {{"4", 800}, {"5", 900}, {"04", 900}, {" 4", 900}, {"", 900}, {"x", 900}};
    for (const auto& c : cases) {
        initUnit("U",
            "<其他费用><费用记录 费用类型=\"" + QByteArray(c.feeType)
                + "\" 费率=\"7.5\" 费用ID=\"FY\"/></其他费用>");
        const NUXModel job = importUnit(QStringLiteral("U"));
        const NUXTable summary = jobTable(job, T::Summary);
        const NUXRecord chosen = rowWith(summary, F::GrossRateTypeID, c.grossRateType);
        EXPECT_DOUBLE_EQ(chosen.asFloat(F::CostRatio), 7.5) << '"' << c.feeType << '"';
        EXPECT_EQ(chosen.asString(F::OwnerGUID), QStringLiteral("FY")) << c.feeType;
        EXPECT_DOUBLE_EQ(
            rowWith(jobTable(job, T::ZJCostRatios), F::CostID, QString::number(c.grossRateType))
                .asFloat(F::Value),
            7.5)
            << c.feeType;
        const int other = c.grossRateType == 800 ? 900 : 800;
        EXPECT_TRUE(rowWith(summary, F::GrossRateTypeID, other).isNull(F::CostRatio)) << c.feeType;
    }
    // A rate that is no number is 0, in the row and in the regional rate.
    const NUXModel job = [&] {
        initProject(fixture());
        return importUnit(Installation);
    }();
    EXPECT_DOUBLE_EQ(
        rowWith(jobTable(job, T::Summary), F::GrossRateTypeID, 900).asFloat(F::CostRatio), 0);
    EXPECT_FALSE(rowWith(jobTable(job, T::Summary), F::GrossRateTypeID, 900).isNull(F::CostRatio));
}

TEST_P(MissingSummaryRows, WithoutTheirSummaryRowWriteNothing)
{
    initUnit("U", "<其他费用><费用记录 费用类型=\"5\" 费率=\"9\" 费用ID=\"FY\"/></其他费用>");
    const NUXModel job = newJobModel();
    const NUXTable summary = jobTable(job, T::Summary);
    job.batchRemoveRecord(summary.createRecordList(QStringLiteral("GrossRateTypeID = 900")));
    markLog();
    ASSERT_FALSE(importer->importJobModelInfo(job, bidRowNamed(QStringLiteral("U"), 2)));
    EXPECT_EQ(summary.recordCount(), 4);
    EXPECT_TRUE(rowWith(summary, F::OwnerGUID, QStringLiteral("FY")).isNull());
    EXPECT_DOUBLE_EQ(
        rowWith(jobTable(job, T::ZJCostRatios), F::CostID, QStringLiteral("900")).asFloat(F::Value),
        0);
    const QStringList logged = logLinesWith(QStringLiteral("类型为：【26】 获取表为空"));
    ASSERT_EQ(logged.count(), 1);
    EXPECT_TRUE(logged.first().startsWith(QLatin1String("error - ")));
    EXPECT_TRUE(logged.first().contains(QStringLiteral(" TKVEbiddingDataNode::createRecord ]")))
        << logged.first().toStdString();
}

TEST_P(Units, AUnitWithoutSectionsRemovesOnlyTheEarlierTechnicalTitles)
{
    initUnit("空单位", QByteArray());
    const NUXModel job = newJobModel();
    const NUXRecord billRoot = jobTable(job, T::FBFXBQItemTitle).record(0);
    const NUXTable measureTitles = jobTable(job, T::CSXMMeasureItemTitle);
    const NUXRecord oldBill = jobTable(job, T::FBFXBQItemTitle).newRecord();
    oldBill.setAsInteger(F::PID, billRoot.id());
    oldBill.setAsString(F::Description, QStringLiteral("旧分部"));
    jobTable(job, T::FBFXBQItemTitle).append(oldBill);
    const NUXRecord oldTechnical = measureTitles.newRecord();
    oldTechnical.setAsInteger(F::PID, measureTitle(job, 2).id());
    oldTechnical.setAsString(F::Description, QStringLiteral("旧技措"));
    measureTitles.append(oldTechnical);
    markLog();

    ASSERT_FALSE(importer->importJobModelInfo(job, bidRowNamed(QStringLiteral("空单位"), 2)));
    EXPECT_FALSE(
        rowWith(jobTable(job, T::FBFXBQItemTitle), F::Description, QStringLiteral("旧分部"))
            .isNull());
    EXPECT_TRUE(rowWith(measureTitles, F::Description, QStringLiteral("旧技措")).isNull());
    // The measure title rows stay the template's; the template's organisational items stay.
    EXPECT_FALSE(measureTitle(job, 2).asBoolean(F::IsOwnerNode));
    EXPECT_FALSE(measureTitle(job, 1).asBoolean(F::IsOwnerNode));
    EXPECT_EQ(
        rowsOf(jobTable(job, T::CSXMMeasureItem), F::MeasureItemTitleID, measureTitle(job, 1).id())
            .count(),
        3);
    for (const char* section : {"分部分项", "技术措施"}) {
        const QStringList logged
            = logLinesWith(QString::fromUtf8(section) + QStringLiteral(" 节点为空"));
        ASSERT_EQ(logged.count(), 1) << section;
        EXPECT_TRUE(logged.first().startsWith(QLatin1String("warn - ")));
        EXPECT_TRUE(logged.first().contains(QStringLiteral("[ ") + nodeFile() + QLatin1Char(' ')))
            << logged.first().toStdString();
        EXPECT_TRUE(logged.first().contains(QString::fromUtf8(
            section == QByteArray("分部分项") ? " TKVFBFXNode::read ]" : " TKVJSCSNode::read ]")))
            << logged.first().toStdString();
    }
    // The unit is still reported ready.
    EXPECT_EQ(host.callNames().count(QStringLiteral("jobReady")), 1);
}

TEST_P(UnitSteps, WithoutTheTechnicalTitleRowTheTechnicalMeasuresAreSkipped)
{
    const NUXModel job = newJobModel();
    job.batchRemoveRecord(jobTable(job, T::CSXMMeasureItemTitle)
                              .createRecordList(QStringLiteral("MeasureItemTitleTypeID = 2")));
    markLog();
    ASSERT_FALSE(importer->importJobModelInfo(job, bidRowNamed(Building, 2)));
    EXPECT_TRUE(rowWith(jobTable(job, T::CSXMMeasureItem), F::Code, QStringLiteral("011701001001"))
                    .isNull());
    EXPECT_TRUE(rowWith(
        jobTable(job, T::CSXMMeasureItemTitle), F::Description, QStringLiteral("脚手架工程"))
                    .isNull());
    EXPECT_EQ(logLinesWith(QStringLiteral("【技术措施】 没有对应的模板记录，跳过导入")).count(), 1);
    // The other sections import as ever.
    EXPECT_EQ(jobTable(job, T::FBFXBQItem).recordCount(), 4);
}

TEST_P(UnitSteps, TellsTheHostOnceBothUpdatesAreDoneThenHandsItTheProvisionalItems)
{
    struct AtReady
    {
        int bidNodeId = 0;
        int updateLevel = -1;
        QString templateName;
        int normRows = -1;
    } atReady;
    host.onJobReady = [&](int bidNodeId, const NUXModel& job) {
        atReady.bidNodeId = bidNodeId;
        atReady.updateLevel = job.updateLevel();
        atReady.templateName = NUXPropTable(jobTable(job, T::Option)).asString(O::JobTplName);
        atReady.normRows = jobTable(job, T::FBFXNormItem).recordCount();
    };
    const NUXModel job = importUnit(Building);
    QStringList calls = host.callNames();
    calls.removeAll(QStringLiteral("syncBQDBInfo"));
    EXPECT_EQ(
        calls, (QStringList {QStringLiteral("jobReady"), QStringLiteral("dealProvisionalBQ")}));
    EXPECT_EQ(atReady.bidNodeId, bidRowNamed(Building, 2).id());
    // Both updates have closed; the unit's own bracket lands it once its import returns.
    EXPECT_EQ(atReady.updateLevel, 1);
    EXPECT_EQ(atReady.templateName, QStringLiteral("台州市建设工程计价模板"));
    // The blank norm rows come after the host has heard of the unit.
    EXPECT_EQ(atReady.normRows, 0);
    EXPECT_GT(jobTable(job, T::FBFXNormItem).recordCount(), 0);
    const RecordingHost::Call provisional
        = host.callsNamed(QStringLiteral("dealProvisionalBQ")).first();
    EXPECT_EQ(provisional.bidNodeId, atReady.bidNodeId);
    EXPECT_EQ(provisional.record.asString(F::Code), QStringLiteral("010802001001"));
    EXPECT_DOUBLE_EQ(provisional.price, 720);

    const NUXPropTable options(jobTable(job, T::Option));
    EXPECT_TRUE(options.asBoolean(O::BQLocked));
    EXPECT_TRUE(options.asBoolean(O::IsOwner));
}

TEST_P(UnitSteps, ABadQuantityFailsTheUnitAndLeavesItsModelAsItWas)
{
    initUnit("坏单位",
        "<组织措施 组措ID=\"Z\"><组措记录 编号=\"1\" 名称=\"安全文明施工费\" "
        "组措类型=\"11\"/></组织措施>"
        "<其他费用><费用记录 费用类型=\"4\" 费率=\"30\"/></其他费用>"
        "<分部分项><分部 名称=\"土石方工程\">"
        "<清单 编号=\"010101001001\" 名称=\"平整场地\" 单位=\"m2\" 工程量=\"10\"/>"
        "<清单 编号=\"010101002001\" 名称=\"挖土\" 单位=\"m3\" 工程量=\"1,5\"/>"
        "</分部></分部分项>");
    const NUXRecord unit = bidRowNamed(QStringLiteral("坏单位"), 2);
    const NUXModel job = newJobModel();
    markLog();
    try {
        importer->importJobModelInfo(job, unit);
        FAIL() << "no exception";
    } catch (const MRWException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("[010101002001]清单工程量值非法: [1,5]"));
    }
    QString difference;
    EXPECT_TRUE(nuxModelsEqual(job, newJobModel(), &difference)) << difference.toStdString();
    EXPECT_FALSE(host.callNames().contains(QStringLiteral("jobReady")));
    const QStringList logged = logLinesWith(QStringLiteral("导入单位工程【坏单位】异常： "));
    ASSERT_EQ(logged.count(), 1);
    EXPECT_TRUE(logged.first().contains(
        importerFile() + QStringLiteral(" TKVImportData::importJobModelInfo ]")))
        << logged.first().toStdString();
    // The unit keeps its node, so the host may import it again.
    EXPECT_NE(importer->findNodeByRecord(unit), nullptr);
}

// HangZhouYuanLin's units read their bills, organisational items and fee items otherwise; its
// folder tests them.
INSTANTIATE_TEST_SUITE_P(
    Kind, Units, testing::ValuesIn(kindRegionsExcept({"HangZhouYuanLin"})), regionName);
INSTANTIATE_TEST_SUITE_P(Kind, UnitSteps, testing::ValuesIn(kindRegions()), regionName);
// JinHuaHengDian knows the fee types "4" and "5" alone and makes no node for any other;
// HangZhouYuanLin reads the fee type as a number.
INSTANTIATE_TEST_SUITE_P(Kind, FeeItems,
    testing::ValuesIn(kindRegionsExcept({"JinHuaHengDian", "HangZhouYuanLin"})), regionName);
INSTANTIATE_TEST_SUITE_P(
    Kind, MissingSummaryRows, testing::ValuesIn(kindRegionsExcept({"JinHuaHengDian"})), regionName);
