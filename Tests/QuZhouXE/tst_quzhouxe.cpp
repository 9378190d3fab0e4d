// What QuZhouXE reads otherwise than TaiZhou: its project code, the line of each unit row, the
// organisational type 120 and the title of its other items. What it shares with TaiZhou runs in
// TaiZhou's suites.

#include "TaiZhou/TaiZhouKindFixture.h"

#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"

using namespace TaiZhouKind;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// Runs on the fixture shared with TaiZhou and adds a builder for small tenders, so that each test
// shows just the attributes or sections it is about.
class QuZhouXEDifferences : public KindTest
{
protected:
    // A tender of one unit with these attributes on its document element and these sections.
    QString unitTender(const QByteArray& projectAttributes, const QByteArray& sections)
    {
        // The frame is fixed: project P, building B and in it the unit U with the ID U-GUID, the
        // name importUnit is given below. Empty sections leave a unit without content.
        return writeTender("<招标文件 " + projectAttributes
            + "><项目管理 名称=\"P\"><单位工程 名称=\"B\"><专业工程 名称=\"U\" 编号=\"1\" "
              "专业工程ID=\"U-GUID\">"
            + sections + "</专业工程></单位工程></项目管理></招标文件>");
    }
};

NUXRecord projectInfoRow(const NUXTable& projectInfo, const char* code)
{
    // Gives a null record when no row has this code, which the check after the row's removal
    // relies on.
    return rowWith(projectInfo, F::Code, QLatin1String(code));
}

} // namespace

TEST_P(QuZhouXEDifferences, EmptiesTheProjectCodeWhateverTheTenderSays)
{
    const NUXTable projectInfo = hostTable(T::ProjectInfo);
    for (const QByteArray& attributes :
        {QByteArray("项目编号=\"QZ-2026-01\" 项目名称=\"衢州工程\""),
            QByteArray("项目名称=\"衢州工程\"")}) {
        // An old value goes in first, because an import that left the row alone would otherwise
        // pass for one that empties it.
        projectInfoRow(projectInfo, "BidCode").setAsString(F::Content, QStringLiteral("旧编号"));
        initTree(unitTender(attributes, QByteArray()));
        importer->importProjectInfo(hostModel);
        // The empty text, as TaiZhou stores an empty 项目编号, not NULL.
        const NUXRecord code = projectInfoRow(projectInfo, "BidCode");
        EXPECT_EQ(code.asString(F::Content), QString()) << attributes.constData();
        EXPECT_FALSE(code.isNull(F::Content)) << attributes.constData();
        EXPECT_EQ(projectInfoRow(projectInfo, "BidName").asString(F::Content),
            QStringLiteral("衢州工程"));
    }
    // Without a BidCode row nothing is written for it.
    hostModel.batchRemoveRecord(projectInfo.createRecordList(QStringLiteral("Code = 'BidCode'")));
    // The project name differs from the earlier rounds, so the BidName check proves that this
    // import ran in spite of the missing BidCode row.
    initTree(unitTender("项目编号=\"QZ-2026-01\" 项目名称=\"衢州工程二\"", QByteArray()));
    importer->importProjectInfo(hostModel);
    EXPECT_TRUE(projectInfoRow(projectInfo, "BidCode").isNull());
    EXPECT_EQ(
        projectInfoRow(projectInfo, "BidName").asString(F::Content), QStringLiteral("衢州工程二"));
}

TEST_P(QuZhouXEDifferences, TellsOfEachUnitRowOnceItIsInItsTableWithItsOwner)
{
    initTree(fixture());
    for (const char* unit : {"综合楼建筑工程", "综合楼安装工程", "门卫室建筑工程"})
        EXPECT_EQ(
            logLinesWith(QStringLiteral("创建完成单位节点 ： ") + QString::fromUtf8(unit)).count(),
            1)
            << unit;
    // The wording without 完成 would announce a row before it is complete, and must not appear.
    EXPECT_TRUE(logLinesWith(QStringLiteral("创建单位节点 ： ")).isEmpty());

    // A unit row that cannot take its owner is not told of.
    hostModel.setChangeHook([](const NUXChange& change) {
        // Refuses exactly one write: the owner of a BidNode row whose NodeType is already 2. The
        // change carries a field index, so the owner field is looked up in the same record and
        // compared by index.
        if (change.kind == NUXChange::FieldWritten && change.record.table().fullName() == T::BidNode
            && change.record.asInteger(F::NodeType) == 2
            && change.record.findField(F::OwnerGUID).fieldSchema().fieldIndex()
                == change.fieldIndex)
            throw MRWException(QStringLiteral("the project model refuses the owner"));
    });
    initWith(unitTender("项目名称=\"P\"", QByteArray()));
    markLog();
    EXPECT_THROW(importer->initBidNodeTbl(hostTable(T::BidNode)), MRWException);
    // The hook comes off before the checks, or it would go on refusing owners in later writes.
    hostModel.setChangeHook(nullptr);
    EXPECT_TRUE(logLinesWith(QStringLiteral("创建完成单位节点 ： U")).isEmpty());
    EXPECT_EQ(logLinesWith(QStringLiteral("初始化标段结构模型发生异常！")).count(), 1);
}

// The code is matched whole: 11 gives 5 although 111, 112 and 113 begin alike and give 2, 8 and 6.
// The unknown "abc" ends up at 4, the type that 12 has too.
TEST_P(QuZhouXEDifferences, TakesOrganisationalType120ForTheFirstType)
{
    const struct
    {
        const char* code;
        int type;
    } cases[] = {{"120", 1}, {"11", 5}, {"16", 9}, {"18", 7}, {"111", 2}, {"112", 8}, {"113", 6},
        {"12", 4}, {"abc", 4}};
    // The code also serves as the item's number, which is how the loop at the end finds each row
    // again.
    QByteArray items;
    for (const auto& c : cases)
        items += "<组措记录 编号=\"" + QByteArray(c.code) + "\" 组措类型=\"" + c.code + "\"/>";
    initProject(unitTender("项目名称=\"P\"", "<组织措施>" + items + "</组织措施>"));
    const NUXModel job = importUnit(QStringLiteral("U"));
    for (const auto& c : cases)
        EXPECT_EQ(rowWith(jobTable(job, T::CSXMMeasureItem), F::Code, QLatin1String(c.code))
                      .asInteger(F::MeasureItemTypeID),
            c.type)
            << c.code;
}

TEST_P(QuZhouXEDifferences, TellsTheOtherItemsTitleOnTheDebugOutputAndMatchesItLikeAnyElement)
{
    // Title and record share kind 2 but differ in ID and in amount, 7 against 9, so the row shows
    // which of them it was filled from.
    const QByteArray items
        = "<其他项目标题 名称=\"其他项目清单\" 其他项目类型=\"2\" 其他项目ID=\"TITLE\" 合价=\"7\"/>"
          "<其他项目记录 其他项目类型=\"2\" 其他项目ID=\"SUMS\" 合价=\"9\"/>";
    initProject(unitTender("项目名称=\"P\"", "<其他项目>" + items + "</其他项目>"));
    NUXModel job;
    {
        // The inner block ends this capture before the next import; job is declared outside so
        // that its tables can be read afterwards.
        const DebugOutput debug;
        job = importUnit(QStringLiteral("U"));
        EXPECT_EQ(debug.messages(), QStringList {QStringLiteral("其他项目清单")});
    }
    // The title stands first among the elements of kind 2.
    const NUXRecord sums = rowWith(jobTable(job, T::OtherItem), F::OtherItemTypeID, 2);
    EXPECT_EQ(sums.asString(F::OwnerGUID), QStringLiteral("TITLE"));
    EXPECT_EQ(sums.expression(F::BaseAmount), QStringLiteral("7"));

    // Without a title the debug output stays silent.
    initProject(unitTender("项目名称=\"P\"",
        "<其他项目><其他项目记录 其他项目类型=\"2\" 其他项目ID=\"SUMS\"/></其他项目>"));
    const DebugOutput debug;
    job = importUnit(QStringLiteral("U"));
    EXPECT_TRUE(debug.messages().isEmpty()) << debug.messages().join(' ').toStdString();
    // With the title gone, the record is the first element of kind 2 and gives the row its ID.
    EXPECT_EQ(rowWith(jobTable(job, T::OtherItem), F::OtherItemTypeID, 2).asString(F::OwnerGUID),
        QStringLiteral("SUMS"));
}

// The TEST_P bodies above run only through this line, once for each region that kindRegionNamed
// returns for QuZhouXE.
INSTANTIATE_TEST_SUITE_P(
    Region, QuZhouXEDifferences, testing::ValuesIn(kindRegionNamed("QuZhouXE")), regionName);
