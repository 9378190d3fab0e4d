/*
 * Imports the project-level part of a tender and checks what reaches the host's tables: project
 * information, parties, options and materials. Values set in the host tables before the import
 * make it visible whether a field was reset, cleared or left alone. Where regions differ, the
 * expectation depends on flags of the test parameter. The recorded host calls show that
 * projectInfoReady is reported once per import, even when the project element is missing.
 */
#include "ShaoXingFixture.h"

#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

using namespace ShaoXingTests;
namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

// The helpers fetch their row anew on each call, so the same expression serves for setting up
// before an import and for checking after it. option() and bidOption() index row 0 and therefore
// need a table that is not empty.
class ProjectInfo : public ShaoXingImport
{
protected:
    NUXRecord option() const { return hostTable(T::Option)[0]; }
    NUXRecord bidOption() const { return hostTable(T::BidOption)[0]; }
    // The 1 goes with the project's own entries; those of the parties are read with 2.
    QString description(const QString& key) const { return projectInfo(F::Description, key, 1); }
};

} // namespace

TEST_P(ProjectInfo, WritesTheProjectAndItsPartiesAndNothingElse)
{
    // Set to true so that the false expected after the import proves a reset and not just a
    // default.
    option().setAsBoolean(O::InTJFactor, true);
    const NUXRecord preface = hostTable(T::Preface)[0];
    // A text that either survives or is cleared, depending on the region. An empty preface could
    // not show the difference.
    preface.setAsString(F::Content, QStringLiteral("模板说明"));
    const QList<NUXRecord> before = rowsOf(project, T::ProjectInfo);
    // The result is false even though the import goes through, as the values checked below show.
    // False must not be read as "nothing was imported".
    EXPECT_FALSE(importer->importProjectInfo(project));

    // These entries keep their value in the Code field, whereas the next group keeps it in
    // Description. A value looked up in the wrong field would not be found.
    const QList<QPair<QString, QString>> codes = {
        {QStringLiteral("BidCode"), QStringLiteral("SX-2026-001")},
        {QStringLiteral("BidName"), QStringLiteral("新昌测试项目")},
        {QStringLiteral("FloorArea"), QStringLiteral("5600.5")},
    };
    for (const auto& entry : codes)
        EXPECT_EQ(projectInfo(F::Code, entry.first, 1), entry.second) << qPrintable(entry.first);
    const QList<QPair<QString, QString>> descriptions = {
        {QStringLiteral("工程县区"), QStringLiteral("新昌县")},
        {QStringLiteral("工程地市"), QStringLiteral("绍兴市")},
        {QStringLiteral("工程地点"), QStringLiteral("南明街道")},
        {QStringLiteral("投资类型"), QStringLiteral("国有投资")},
        {QStringLiteral("清单类型"), QStringLiteral("13清单")},
        {QStringLiteral("计价依据"), QStringLiteral("18定额")},
        {QStringLiteral("文件类型"), QStringLiteral("投标报价")},
        {QStringLiteral("工程类别"), QStringLiteral("市政")},
        {QStringLiteral("工程类型"), QStringLiteral("工业建筑")},
        {QStringLiteral("工程分类"), QStringLiteral("厂房")},
        {QStringLiteral("结构类型"), QStringLiteral("排架")},
        {QStringLiteral("工程特征"), QStringLiteral("排架结构")},
        {QStringLiteral("地区级别"), QStringLiteral("市区")},
    };
    for (const auto& entry : descriptions)
        EXPECT_EQ(description(entry.first), entry.second) << qPrintable(entry.first);
    const QList<QPair<QString, QString>> parties = {
        {QStringLiteral("TenderPerson"), QStringLiteral("新昌城投")},
        {QStringLiteral("TenderLegal"), QStringLiteral("张三")},
        {QStringLiteral("TenderCostConsultant"), QStringLiteral("某咨询公司")},
        {QStringLiteral("TenderCostfictitiousPerson"), QStringLiteral("李四")},
        {QStringLiteral("TenderEstablishPerson"), QStringLiteral("王五")},
        {QStringLiteral("TenderEstablishDate"), QStringLiteral("2026-11-01")},
        {QStringLiteral("TenderCheckPerson"), QStringLiteral("赵六")},
        {QStringLiteral("TenderCheckDate"), QStringLiteral("2026-11-02")},
    };
    for (const auto& party : parties)
        EXPECT_EQ(projectInfo(F::Code, party.first, 2), party.second) << qPrintable(party.first);
    // The parties' amounts are not part of this format; nor is the preface, unless the region
    // reads the project's description (of which this tender has none).
    EXPECT_EQ(description(QStringLiteral("暂列金")), QString());
    EXPECT_EQ(description(QStringLiteral("暂定项目金")), QString());
    // Only Content depends on the region. Where writesProjectDescription is set it ends empty, as
    // the tender has no description; elsewhere it keeps 模板说明. The other two fields are empty
    // either way.
    for (const QString& field : {F::Content, F::FormatContent, F::PreviewContent})
        EXPECT_EQ(preface.asString(field),
            field == F::Content && !GetParam().writesProjectDescription ? QStringLiteral("模板说明")
                                                                        : QString())
            << qPrintable(field);
    // The import fills rows that already exist and adds none, so the template has to bring a row
    // for each key.
    EXPECT_EQ(rowsOf(project, T::ProjectInfo).size(), before.size());

    EXPECT_TRUE(option().asBoolean(O::IsOwner));
    EXPECT_FALSE(option().asBoolean(O::InTJFactor));
    for (const QString& flag : {O::IsImportBidFile, O::BidStruLocked, O::OwnerLocked})
        EXPECT_TRUE(bidOption().asBoolean(flag)) << qPrintable(flag);
    // Compares the whole list of calls, so a second notification or any other recorded call fails
    // the test too.
    EXPECT_EQ(host.callNames(), QStringList {QStringLiteral("projectInfoReady")});
}

TEST_P(ProjectInfo, CodesOfAnotherProject)
{
    // This tender has no 清单类型 attribute. The row of that name is expected to follow 计价依据, whose
    // code 0 stands for both 08清单 and 10定额.
    loadTenderText(
        QStringLiteral("<r><建设项目信息表 计价依据=\"0\" 地区级别=\"01\" 投资类型=\"1\" "
                       "工程地市=\"11\" 工程类型=\"7\"/></r>"));
    importer->importProjectInfo(project);
    EXPECT_EQ(description(QStringLiteral("清单类型")), QStringLiteral("08清单"));
    EXPECT_EQ(description(QStringLiteral("计价依据")), QStringLiteral("10定额"));
    EXPECT_EQ(description(QStringLiteral("地区级别")), QStringLiteral("非市区"));
    EXPECT_EQ(description(QStringLiteral("投资类型")), QStringLiteral("非国有投资"));
    EXPECT_EQ(description(QStringLiteral("工程地市")), QStringLiteral("浙江"));
    // Code 7 has no text for 工程类型, and the entry is expected to be empty rather than to show the
    // raw code.
    EXPECT_EQ(description(QStringLiteral("工程类型")), QString());
    EXPECT_EQ(description(QStringLiteral("工程类别")), QStringLiteral("建筑"));
    EXPECT_EQ(description(QStringLiteral("结构类型")), QStringLiteral("框架"));
    // A missing attribute writes the empty text.
    EXPECT_EQ(projectInfo(F::Code, QStringLiteral("BidName"), 1), QString());
}

// The options are written only along with the project element, while the parties and the
// notification do not depend on it.
TEST_P(ProjectInfo, WithoutTheProjectElementTheOptionsStayAsTheyAre)
{
    // The opposite of the usual reset: with the project element absent, this true has to survive
    // the import.
    option().setAsBoolean(O::InTJFactor, true);
    loadTenderText(QStringLiteral("<r><建设项目招标信息表 招标人=\"甲\"/></r>"));
    importer->importProjectInfo(project);
    EXPECT_TRUE(option().asBoolean(O::InTJFactor));
    EXPECT_FALSE(option().asBoolean(O::IsOwner));
    EXPECT_FALSE(bidOption().asBoolean(O::IsImportBidFile));
    EXPECT_EQ(projectInfo(F::Code, QStringLiteral("BidCode"), 1), QString());
    EXPECT_EQ(projectInfo(F::Code, QStringLiteral("TenderPerson"), 2), QStringLiteral("甲"));
    EXPECT_EQ(host.callNames(), QStringList {QStringLiteral("projectInfoReady")});
}

// The status of a material decides which of three tables it enters, and it must match exactly: "
// 1" with its leading blank is not taken as "1".
TEST_P(ProjectInfo, MaterialsByTheirExactStatus)
{
    importer->importProjectInfo(project);
    // These table objects are used again after the second import, where recordCount() must give
    // the new number of rows.
    const NUXTable tentative = hostTable(T::TentativeMaterial);
    const NUXTable assigned = hostTable(T::AssignMaterial);
    const NUXTable provided = hostTable(T::ProvideRateMaterial);
    // " 1", "0" and "" make no row.
    ASSERT_EQ(tentative.recordCount(), 1);
    ASSERT_EQ(assigned.recordCount(), 1);
    ASSERT_EQ(provided.recordCount(), 1);

    const NUXRecord steel = tentative[0];
    EXPECT_EQ(steel.asString(F::GUID), QStringLiteral("M-1"));
    EXPECT_EQ(steel.asString(F::Code), QStringLiteral("0101"));
    EXPECT_EQ(steel.asString(F::Description), QStringLiteral("钢筋"));
    EXPECT_EQ(steel.asString(F::Spec), QStringLiteral("HRB400"));
    EXPECT_EQ(steel.asString(F::Unit), QStringLiteral("t"));
    // The tender's one price of 4200 goes into all three market price fields.
    for (const QString& price : {F::MarketTaxRate, F::MarketPreTaxRate, F::MarketRate})
        EXPECT_DOUBLE_EQ(steel.asFloat(price), 4200) << qPrintable(price);
    EXPECT_EQ(steel.asInteger(F::CostTypeID), 2);
    EXPECT_TRUE(steel.asBoolean(F::IsPrimary));

    const NUXRecord cement = assigned[0];
    EXPECT_EQ(cement.asString(F::GUID), QStringLiteral("M-2"));
    EXPECT_DOUBLE_EQ(cement.asFloat(F::MarketRate), 450);
    EXPECT_EQ(cement.asInteger(F::CostTypeID), 5);
    EXPECT_FALSE(cement.asBoolean(F::IsPrimary));

    // A price to quote takes no price, but its primary flag.
    const NUXRecord concrete = provided[0];
    EXPECT_EQ(concrete.asString(F::GUID), QStringLiteral("M-3"));
    EXPECT_EQ(concrete.asInteger(F::CostTypeID), 4);
    EXPECT_TRUE(concrete.asBoolean(F::IsPrimary));
    for (const QString& price : {F::MarketTaxRate, F::MarketPreTaxRate, F::MarketRate})
        EXPECT_TRUE(concrete.isNull(price)) << qPrintable(price);
    // A price to quote never takes a budget price; the others where the region reads it.
    EXPECT_TRUE(concrete.isNull(F::BudgetRate));
    // Both regional outcomes are checked, so a region that does not read the budget price must
    // leave the field null, not zero.
    if (GetParam().materialsTakeBudgetRate) {
        EXPECT_DOUBLE_EQ(steel.asFloat(F::BudgetRate), 4000);
        EXPECT_DOUBLE_EQ(cement.asFloat(F::BudgetRate), 430);
    } else {
        EXPECT_TRUE(steel.isNull(F::BudgetRate));
        EXPECT_TRUE(cement.isNull(F::BudgetRate));
    }

    // A second import appends them again (H5).
    importer->importProjectInfo(project);
    // Nothing is cleared or matched by GUID between imports: M-1, M-2 and M-3 each appear twice
    // now.
    EXPECT_EQ(tentative.recordCount(), 2);
    EXPECT_EQ(assigned.recordCount(), 2);
    EXPECT_EQ(provided.recordCount(), 2);
    EXPECT_EQ(host.callNames().count(QStringLiteral("projectInfoReady")), 2);
}

// The region passed in here is what GetParam() returns, so the branches on
// writesProjectDescription and materialsTakeBudgetRate are exercised only as far as regions()
// contains both settings.
INSTANTIATE_TEST_SUITE_P(ShaoXingKind, ProjectInfo, ::testing::ValuesIn(regions()), regionName);
