// What JinHuaHengDian reads otherwise than TaiZhou: its decode option, the project information
// without a word to the host, its agent rows, its organisational title items, its fee types and
// its dotted other-item kinds. What it shares with TaiZhou runs in TaiZhou's suites.

#include "TaiZhou/TaiZhouKindFixture.h"

#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

using namespace TaiZhouKind;
namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

// Builds small tenders as XML text and imports them, so each test shows just the elements it is
// about. The importer, the host and the host's model come from KindTest.
class JinHuaHengDianDifferences : public KindTest
{
protected:
    // A tender of one unit with these attributes on its document element and these sections.
    QString unitTender(const QByteArray& projectAttributes, const QByteArray& sections)
    {
        // Both parts are spliced in as they are, so callers must pass well-formed XML with its
        // escapes already in place. The unit is named U, and the imports below look it up by that
        // name.
        return writeTender("<招标文件 " + projectAttributes
            + "><项目管理 名称=\"P\"><单位工程 名称=\"B\"><专业工程 名称=\"U\" 编号=\"1\">"
            + sections + "</专业工程></单位工程></项目管理></招标文件>");
    }
    NUXModel importSections(const QByteArray& sections)
    {
        // The project goes first, because the unit is then imported by name from what this step
        // has set up.
        initProject(unitTender("项目名称=\"P\"", sections));
        return importUnit(QStringLiteral("U"));
    }
    QString projectInfo(const char* code) const
    {
        // A ProjectInfo row is known by its Code, and its value stands in Content.
        return rowWith(hostTable(T::ProjectInfo), F::Code, QLatin1String(code))
            .asString(F::Content);
    }
};

// The other items, over a job that has an OtherItem row of every type with a kind code.
class DottedOtherItems : public JinHuaHengDianDifferences
{
protected:
    NUXModel importOtherItems(const QByteArray& elements)
    {
        // The job is built by hand here instead of through importSections, because rows have to be
        // added to it before the unit is imported.
        initProject(unitTender("项目名称=\"P\"", "<其他项目>" + elements + "</其他项目>"));
        const NUXModel job = newJobModel();
        const NUXTable items = jobTable(job, T::OtherItem);
        // The template lacks the rows of the provisional-sum kinds and one without a code.
        for (const int type : {11, 12, 13, 1}) {
            // The rows must be there before the import, since the importer fills the OtherItem
            // rows it finds. A kind without a row would leave nothing to check.
            const NUXRecord row = items.newRecord();
            row.setAsInteger(F::OtherItemTitleID, 1);
            row.setAsInteger(F::OtherItemTypeID, type);
            items.append(row);
        }
        // The expected answer is false, and the tests go on to read the filled job after it.
        EXPECT_FALSE(importer->importJobModelInfo(job, bidRowNamed(QStringLiteral("U"), 2)));
        return job;
    }
    // The type alone identifies a row here, which holds as long as the job has one row of each
    // type.
    static NUXRecord otherItem(const NUXModel& job, int type)
    {
        return rowWith(jobTable(job, T::OtherItem), F::OtherItemTypeID, type);
    }
    // The import writes an element's 其他项目ID into OwnerGUID, so the ids in the XML serve to trace
    // each element to its row.
    static NUXRecord detail(const NUXModel& job, const QString& table, const char* owner)
    {
        return rowWith(jobTable(job, table), F::OwnerGUID, QLatin1String(owner));
    }
};

} // namespace

TEST_P(JinHuaHengDianDifferences, DecodesTheTenderByTheProjectsOptionAlone)
{
    // All four combinations are tried. The name follows the second column alone: BidOption
    // switched on by itself gives the same result as both switched off.
    const struct
    {
        bool bidOption;
        bool option;
        const char* name;
    } cases[] = {{true, false, "A&amp;B"}, {false, true, "A&B"}, {true, true, "A&B"},
        {false, false, "A&amp;B"}};
    for (const auto& c : cases) {
        // Both options are written before the tender is read, so the reading and the import after
        // it see the same setting.
        NUXPropTable(hostTable(T::BidOption)).setAsBoolean(O::XMLDecodeOpiton, c.bidOption);
        NUXPropTable(hostTable(T::Option)).setAsBoolean(O::XMLDecodeOpiton, c.option);
        // The ampersand is escaped twice. Reading the XML takes off one layer and leaves A&amp;B;
        // the decode option takes off the second and gives A&B.
        initTree(unitTender("项目名称=\"A&amp;amp;B\"", QByteArray()));
        importer->importProjectInfo(hostModel);
        EXPECT_EQ(projectInfo("BidName"), QLatin1String(c.name))
            << "BidOption " << c.bidOption << ", Option " << c.option;
    }
}

TEST_P(JinHuaHengDianDifferences, TellsTheHostNothingOfTheProjectInformation)
{
    initTree(fixture());
    // Reading the tender may call the host as well, so the record is cleared to leave the calls of
    // importProjectInfo alone.
    host.clearCalls();
    importer->importProjectInfo(hostModel);
    EXPECT_TRUE(host.callNames().isEmpty()) << host.callNames().join(' ').toStdString();
    // Without a host there is nothing to miss either.
    TKVRunContext::instance().setCallback(nullptr);
    // Starts a new stretch of the log, so lines from the first import do not count below.
    markLog();
    importer->importProjectInfo(hostModel);
    // The text looked for says that there is no host callback. It must not appear, because this
    // import has nothing to tell a host in the first place.
    EXPECT_TRUE(logLinesWith(QStringLiteral("没有宿主回调")).isEmpty());
    EXPECT_EQ(projectInfo("BidName"), QStringLiteral("台州市测试中学综合楼工程"));
}

TEST_P(JinHuaHengDianDifferences, WritesTheAgentIntoTheCostConsultantsRowsAlone)
{
    // The two agent rows get a text of their own before the import. If they were left empty, an
    // import that cleared them would look the same as one that left them alone.
    const NUXTable rows = hostTable(T::ProjectInfo);
    rowWith(rows, F::Code, QStringLiteral("TenderAgent"))
        .setAsString(F::Content, QStringLiteral("原代理人"));
    rowWith(rows, F::Code, QStringLiteral("TenderAgentLegal"))
        .setAsString(F::Content, QStringLiteral("原法人"));
    initProject(fixture());
    // The agent of the fixture ends up in the consultant's rows, the company in one and the person
    // in the other.
    EXPECT_EQ(projectInfo("TenderCostConsultant"), QStringLiteral("台州测试工程咨询有限公司"));
    EXPECT_EQ(projectInfo("TenderCostfictitiousPerson"), QStringLiteral("陈丽"));
    EXPECT_EQ(projectInfo("TenderAgent"), QStringLiteral("原代理人"));
    EXPECT_EQ(projectInfo("TenderAgentLegal"), QStringLiteral("原法人"));
}

TEST_P(JinHuaHengDianDifferences, TakesType11AsTheFirstTypeForATitleItemAlone)
{
    // T11 and R11 carry the same 组措类型 "11", one as a title and one as a record inside it, so a
    // difference in their result can come from the kind of element alone.
    const NUXModel job = importSections(
        "<组织措施>"
        "<组措标题 编号=\"T11\" 组措类型=\"11\"><组措记录 编号=\"R11\" 组措类型=\"11\"/></组措标题>"
        "<组措标题 编号=\"T\"/>"
        "<组措记录 编号=\"R120\" 组措类型=\"120\"/>"
        "<组措标题 编号=\"T16\" 组措类型=\"16\"/>"
        "</组织措施>");
    const struct
    {
        const char* code;
        int type; // 0: none written
        int estiStyle;
    } cases[] = {{"T11", 1, 5}, {"R11", 5, 1}, {"T", 0, 5}, {"R120", 4, 1}, {"T16", 9, 5}};
    // Type 11 becomes 1 for the title but 5 for the record. T has no type and gets none written,
    // yet still gets its EstiStyle. That style is 5 for the titles and 1 for the records, whatever
    // the type.
    for (const auto& c : cases) {
        const NUXRecord row
            = rowWith(jobTable(job, T::CSXMMeasureItem), F::Code, QLatin1String(c.code));
        // Stops before a missing row is read, since a missing row could pass for one without a
        // type.
        ASSERT_FALSE(row.isNull()) << c.code;
        if (c.type)
            EXPECT_EQ(row.asInteger(F::MeasureItemTypeID), c.type) << c.code;
        else
            EXPECT_TRUE(row.isNull(F::MeasureItemTypeID)) << c.code;
        EXPECT_EQ(row.asInteger(F::EstiStyle), c.estiStyle) << c.code;
    }
}

TEST_P(JinHuaHengDianDifferences, KnowsTheFeeTypesFourAndFiveAloneAndSkipsTheRestWithAWarning)
{
    const struct
    {
        const char* feeType;
        int grossRateType; // 0: skipped
    } cases[] = {{"4", 800}, {"5", 900}, {"6", 0}, {"04", 0}, {" 4", 0}, {"", 0}};
    // The text has to match exactly: "04" and " 4" are skipped although both would read as the
    // number 4.
    for (const auto& c : cases) {
        // Every case uses the same fee id FY, so the log has to be marked anew or the warnings of
        // earlier cases would be counted again.
        markLog();
        const NUXModel job = importSections("<其他费用><费用记录 费用类型=\""
            + QByteArray(c.feeType) + "\" 费率=\"7.5\" 费用ID=\"FY\"/></其他费用>");
        const NUXTable summary = jobTable(job, T::Summary);
        // The importer fills a row the template already has and adds none, so the count must equal
        // that of an untouched job.
        EXPECT_EQ(summary.recordCount(), jobTable(newJobModel(), T::Summary).recordCount());
        const NUXRecord written = rowWith(summary, F::OwnerGUID, QStringLiteral("FY"));
        const QStringList skipped = logLinesWith(QStringLiteral("费用【FY】"));
        if (c.grossRateType) {
            EXPECT_EQ(written.asInteger(F::GrossRateTypeID), c.grossRateType) << c.feeType;
            EXPECT_DOUBLE_EQ(written.asFloat(F::CostRatio), 7.5) << c.feeType;
            EXPECT_TRUE(skipped.isEmpty()) << c.feeType;
            continue;
        }
        EXPECT_TRUE(written.isNull()) << '"' << c.feeType << '"';
        // A skipped fee must not end up in either of the two known rows under another id.
        for (const int type : {800, 900})
            EXPECT_TRUE(rowWith(summary, F::GrossRateTypeID, type).isNull(F::CostRatio))
                << c.feeType;
        // first() below needs an entry, so a missing warning ends the test here. More than one is
        // a failure too.
        ASSERT_EQ(skipped.count(), 1) << c.feeType;
        EXPECT_TRUE(skipped.first().startsWith(QLatin1String("warn - ")));
        // The line names the source file and the method that wrote it. Renaming
        // TKVSummaryNode::addChildNodes therefore means changing this test as well.
        EXPECT_TRUE(skipped.first().contains(QStringLiteral("[ ") + nodeFile()))
            << skipped.first().toStdString();
        EXPECT_TRUE(skipped.first().contains(QStringLiteral(" TKVSummaryNode::addChildNodes ]")))
            << skipped.first().toStdString();
        // An unknown type must be dropped with its own warning and not lead to a second message
        // about an empty table.
        EXPECT_TRUE(logLinesWith(QStringLiteral("获取表为空")).isEmpty()) << c.feeType;
    }
}

TEST_P(JinHuaHengDianDifferences, SkipsAFeeItemWhoseSummaryRowTheJobLacks)
{
    initProject(unitTender("项目名称=\"P\"",
        "<其他费用><费用记录 费用类型=\"4\" 费率=\"30\" 费用ID=\"FY\"/></其他费用>"));
    const NUXModel job = newJobModel();
    const NUXTable summary = jobTable(job, T::Summary);
    // Type 4 fills the row with GrossRateTypeID 800. With that row gone, a known fee type has no
    // place to go.
    job.batchRemoveRecord(summary.createRecordList(QStringLiteral("GrossRateTypeID = 800")));
    // Counted after the removal, so a row the importer added in its place would show below.
    const int rows = summary.recordCount();
    markLog();
    ASSERT_FALSE(importer->importJobModelInfo(job, bidRowNamed(QStringLiteral("U"), 2)));
    EXPECT_EQ(summary.recordCount(), rows);
    EXPECT_TRUE(rowWith(summary, F::OwnerGUID, QStringLiteral("FY")).isNull());
    // Nothing may be written in part either: the rate of 30 must not reach the cost ratio 800
    // while its summary row is missing.
    EXPECT_DOUBLE_EQ(
        rowWith(jobTable(job, T::ZJCostRatios), F::CostID, QStringLiteral("800")).asFloat(F::Value),
        0);
    EXPECT_EQ(logLinesWith(QStringLiteral("费用【FY】")).count(), 1);
    EXPECT_TRUE(logLinesWith(QStringLiteral("获取表为空")).isEmpty());
}

// Each dotted kind fills the row of its code: a table of one import per text.
TEST_P(DottedOtherItems, FillTheRowOfTheKindTheirDottedTextStandsFor)
{
    const struct
    {
        const char* dotted; // nullptr: no attribute
        // 0 is a marker of this test, used for 3.1 to 3.3, which fill no OtherItem row at all.
        // Texts outside the table, such as "01", " 1" or "-1", fill row 2 just as "1" does, and so
        // does a missing attribute.
        int rowType; // the OtherItemTypeID of the row it fills; 0: none
    } cases[] = {{"1", 2}, {"1.1", 11}, {"1.2", 12}, {"1.3", 2}, {"2", 8}, {"2.1", 9}, {"2.2", 3},
        {"2.3", 10}, {"3", 5}, {"3.1", 0}, {"3.2", 0}, {"3.3", 0}, {"4", 4}, {"4.1", 4}, {"4.2", 4},
        {"5", 2}, {"01", 2}, {" 1", 2}, {"", 2}, {nullptr, 2}, {"-1", 2}};
    for (const auto& c : cases) {
        QByteArray element = "<项 其他项目ID=\"E\" 合价=\"5\"";
        if (c.dotted)
            element += " 其他项目类型=\"" + QByteArray(c.dotted) + "\"";
        // Each text gets a job of its own, so a row filled by one case cannot be mistaken for the
        // result of another.
        const NUXModel job = importOtherItems(element + "/>");
        const char* label = c.dotted ? c.dotted : "(none)";
        // Collects every row that took the id E, so an element that filled its own row and a
        // second one would fail as well.
        QList<int> filled;
        for (const NUXRecord& row :
            rowsOf(jobTable(job, T::OtherItem), F::OwnerGUID, QStringLiteral("E")))
            filled.append(row.asInteger(F::OtherItemTypeID));
        EXPECT_EQ(filled, c.rowType ? QList<int> {c.rowType} : QList<int>()) << label;
    }
}

TEST_P(DottedOtherItems, TakeTheFirstElementWhoseTextGivesTheCode)
{
    // "1.3", and a text outside the table, stand for the provisional sums as "1" does.
    for (const QByteArray& first :
        {QByteArray("其他项目类型=\"1.3\""), QByteArray("其他项目类型=\"x\""), QByteArray()}) {
        // Both elements stand for row 2. The first in the tender takes it, and the second, with
        // the amount 2, must not overwrite it.
        const NUXModel job = importOtherItems("<项 " + first + " 其他项目ID=\"FIRST\" 合价=\"1\"/>"
            + "<项 其他项目类型=\"1\" 其他项目ID=\"SUMS\" 合价=\"2\"/>");
        EXPECT_EQ(otherItem(job, 2).asString(F::OwnerGUID), QStringLiteral("FIRST"))
            << first.constData();
        EXPECT_EQ(otherItem(job, 2).expression(F::BaseAmount), QStringLiteral("1"));
    }
    // A row of a type without a code matches no element.
    const NUXModel job = importOtherItems("<项 其他项目类型=\"-1\" 其他项目ID=\"MINUS\"/>");
    // "-1" is outside the table and goes to row 2 like other such texts, so the row of type 1
    // stays without an owner.
    EXPECT_TRUE(otherItem(job, 1).asString(F::OwnerGUID).isEmpty());
}

TEST_P(DottedOtherItems, OrderAndTypeTheProvisionalSumLinesByTheirDottedText)
{
    // The lines are deliberately out of order, and two of them share type 14 by different routes:
    // L-none has no text and L-9 an unknown one.
    const NUXModel job
        = importOtherItems("<暂列金额 其他项目类型=\"1\">"
                           "<行 其他项目类型=\"1\" 其他项目ID=\"L-1\" 编号=\"1\" 合价=\"1\"/>"
                           "<行 其他项目类型=\"1.2\" 其他项目ID=\"L-1.2\" 编号=\"1\" 合价=\"2\"/>"
                           "<行 其他项目ID=\"L-none\" 编号=\"2\" 合价=\"3\"/>"
                           "<行 其他项目类型=\"1.1\" 其他项目ID=\"L-1.1\" 编号=\"1\" 合价=\"4\"/>"
                           "<行 其他项目类型=\"1.3\" 其他项目ID=\"L-1.3\" 编号=\"3\" 合价=\"5\"/>"
                           "<行 其他项目类型=\"9\" 其他项目ID=\"L-9\" 编号=\"4\" 合价=\"6\"/>"
                           "</暂列金额>");
    const QList<NUXRecord> rows = rowsOf(jobTable(job, T::ProvisionalAmountDetail));
    // One total row and six lines make seven. The test stops on another count because the rows are
    // read by index below.
    ASSERT_EQ(rows.count(), 7);
    EXPECT_EQ(rows[0].asString(F::Description), QStringLiteral("暂列金额合计"));
    // Keys 11.1, 12.1, 14.1, 14.2, 14.3, 14.4: every text outside the table is "14" and 14.
    const struct
    {
        const char* owner;
        int type;
    } expected[]
        = {{"L-1.1", 11}, {"L-1.2", 12}, {"L-1", 14}, {"L-none", 14}, {"L-1.3", 14}, {"L-9", 14}};
    // Row 0 is the total, so the lines start at 1. A key is made of the type and 编号: L-1.1 has
    // type 11 and number 1, hence 11.1, and comes first although it stands fourth in the tender.
    for (int i = 0; i < int(std::size(expected)); ++i) {
        EXPECT_EQ(rows[i + 1].asString(F::OwnerGUID), QLatin1String(expected[i].owner)) << i;
        EXPECT_EQ(rows[i + 1].asInteger(F::OtherItemTypeID), expected[i].type) << expected[i].owner;
        // Every line hangs below the total row.
        EXPECT_EQ(rows[i + 1].asInteger(F::PID), rows[0].id()) << expected[i].owner;
    }
}

TEST_P(DottedOtherItems, TypeTheDayWorkCategoriesByTheirDottedText)
{
    const NUXModel job = importOtherItems("<计日工 其他项目类型=\"3\">"
                                          "<类 其他项目类型=\"3.1\" 其他项目ID=\"C1\"><项 "
                                          "其他项目ID=\"C1-1\" 单价=\"150\" 数量=\"2\"/></类>"
                                          "<类 其他项目类型=\"3.2\" 其他项目ID=\"C2\"/>"
                                          "<类 其他项目类型=\"3.3\" 其他项目ID=\"C3\"/>"
                                          "<类 其他项目类型=\"3\" 其他项目ID=\"C-DAYWORK\"/>"
                                          "<类 其他项目类型=\"12\" 其他项目ID=\"C-OUTSIDE\"/>"
                                          "</计日工>");
    const struct
    {
        const char* owner;
        // A plain "3" and a text outside the table still make a category, with the cost types -9
        // and -8 in place of 1 to 3.
        int costType;
    } cases[] = {{"C1", 1}, {"C2", 2}, {"C3", 3}, {"C-DAYWORK", -9}, {"C-OUTSIDE", -8}};
    for (const auto& c : cases) {
        const NUXRecord row = detail(job, T::DayWorkItemTitle, c.owner);
        ASSERT_FALSE(row.isNull()) << c.owner;
        EXPECT_EQ(row.asInteger(F::CostTypeID), c.costType) << c.owner;
        // The template id is one less than the cost type: 1 gives 0, and -9 gives -10.
        EXPECT_EQ(row.asInteger(F::DayWorkGrossRateTempletID), c.costType - 1) << c.owner;
    }
    const NUXRecord labour = detail(job, T::DayWorkItem, "C1-1");
    // The item is tied to its category by the id of the row, not by the text of the tender.
    EXPECT_EQ(labour.asInteger(F::DayWorkItemTitleID), detail(job, T::DayWorkItemTitle, "C1").id());
    EXPECT_DOUBLE_EQ(labour.asFloat(F::Rate), 150);
    // The 计日工 element carries no 其他项目ID, so row 5 has no owner to show.
    EXPECT_EQ(otherItem(job, 5).asString(F::OwnerGUID), QString());
}

TEST_P(DottedOtherItems, RefillTheEstimatesByTheirDottedText)
{
    const NUXModel job = importOtherItems(
        "<暂估价 其他项目类型=\"2\" 其他项目ID=\"EST\">"
        "<项 其他项目类型=\"2.2\" 其他项目ID=\"E-2.2\"><明细 其他项目ID=\"E-2.2-1\" "
        "单价=\"260000\"/></项>"
        "<项 其他项目类型=\"2.1\" 其他项目ID=\"E-2.1\"><明细 其他项目ID=\"E-2.1-1\"/></项>"
        "<项 其他项目类型=\"2.3\" 其他项目ID=\"E-2.3\" 数量=\"4\"/>"
        "</暂估价>"
        "<总承包服务费 其他项目类型=\"4\" 其他项目ID=\"FEE\">"
        "<服务 其他项目ID=\"F-1\" 名称=\"发包人提供材料\" 数量=\"0.01\" 单价=\"1000\"/>"
        "</总承包服务费>");
    EXPECT_EQ(otherItem(job, 8).asString(F::OwnerGUID), QStringLiteral("EST"));
    // 2.2 with lines: its row and ProjectProvisionalResDetail.
    EXPECT_EQ(otherItem(job, 3).asString(F::OwnerGUID), QStringLiteral("E-2.2"));
    const NUXTable resources = jobTable(job, T::ProjectProvisionalResDetail);
    // One total row and the one line E-2.2-1.
    ASSERT_EQ(resources.recordCount(), 2);
    EXPECT_EQ(resources.record(0).asString(F::Description), QStringLiteral("专业工程暂估价合计"));
    EXPECT_DOUBLE_EQ(
        detail(job, T::ProjectProvisionalResDetail, "E-2.2-1").asFloat(F::Rate), 260000);
    // 2.1 with lines refills nothing; 2.3 without lines refills its row and empties its table.
    EXPECT_TRUE(otherItem(job, 9).asString(F::OwnerGUID).isEmpty());
    EXPECT_EQ(otherItem(job, 10).asString(F::OwnerGUID), QStringLiteral("E-2.3"));
    EXPECT_DOUBLE_EQ(otherItem(job, 10).asFloat(F::Quantity), 4);
    EXPECT_EQ(jobTable(job, T::SpecialTechnicalMeasuresDetail).recordCount(), 1);
    // 4 is the service fee.
    EXPECT_EQ(otherItem(job, 4).asString(F::OwnerGUID), QStringLiteral("FEE"));
    // The quantity 0.01 is a fraction and the ratio a percentage: 0.01 * 100 = 1.
    EXPECT_DOUBLE_EQ(detail(job, T::OverallServiceCost, "F-1").asFloat(F::CostRatio), 1);
    EXPECT_EQ(detail(job, T::OverallServiceCost, "F-1").asInteger(F::OtherItemTypeID), 16);

    // 2.1 without lines refills the row of type 9.
    const NUXModel second = importOtherItems("<暂估价 其他项目类型=\"2\"><项 其他项目类型=\"2.1\" "
                                             "其他项目ID=\"E-2.1\" 数量=\"3\"/></暂估价>");
    // This is a new job, so nothing is left from the first import. The element has no 明细 lines
    // this time, and that is what lets it reach the row of type 9.
    EXPECT_EQ(otherItem(second, 9).asString(F::OwnerGUID), QStringLiteral("E-2.1"));
    EXPECT_DOUBLE_EQ(otherItem(second, 9).asFloat(F::Quantity), 3);
}

// A TEST_P body runs just for the parameters given here, and this list holds the one region
// JinHuaHengDian.
INSTANTIATE_TEST_SUITE_P(Region, JinHuaHengDianDifferences,
    testing::ValuesIn(kindRegionNamed("JinHuaHengDian")), regionName);
// The derived fixture is a suite of its own. The instantiation of its base class does not cover
// it, so it needs this second one.
INSTANTIATE_TEST_SUITE_P(
    Region, DottedOtherItems, testing::ValuesIn(kindRegionNamed("JinHuaHengDian")), regionName);
