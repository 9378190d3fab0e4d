/*
 * Tests importProjectInfo, which spreads a tender's project-level data over several host tables
 * (information rows found by code, options, the preface, the required materials) and reports
 * projectInfoReady to the host. Each case reads a tender with initTree before it imports. The
 * later cases cover a second run, a tender with parts missing and a run without a host callback.
 */
#include "HangZhouTestSupport.h"

#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

namespace F = TKVFieldNames;
namespace C = TKVProjectInfoCodes;

class ProjectInfoTest : public HangZhouTest
{
protected:
    // Looks the row up at each call, so it shows the current text after a second import too.
    QString content(const QString& code) const
    {
        return hostTable(TKVTableNames::ProjectInfo).locate(F::Code, code).asString(F::Content);
    }
};

TEST_F(ProjectInfoTest, WritesProjectInformationOptionsPrefaceAndMaterials)
{
    initTree(fixture(QStringLiteral("tender.xml")));
    // Leaves only the calls of the import itself for the comparison at the end.
    host.clearCalls();
    // False means success, as with the job imports.
    EXPECT_FALSE(importer->importProjectInfo(hostModel));

    // Two tables are involved: IsOwner belongs to Option, while the locks and the tender's GUID
    // and version go to BidOption.
    const NUXPropTable options(hostTable(TKVTableNames::Option));
    EXPECT_TRUE(options.asBoolean(TKVOptionNames::IsOwner));
    const NUXPropTable bidOptions(hostTable(TKVTableNames::BidOption));
    EXPECT_TRUE(bidOptions.asBoolean(TKVOptionNames::IsImportBidFile));
    EXPECT_TRUE(bidOptions.asBoolean(TKVOptionNames::BidStruLocked));
    EXPECT_TRUE(bidOptions.asBoolean(TKVOptionNames::OwnerLocked));
    EXPECT_EQ(bidOptions.asString(TKVOptionNames::GUID), QStringLiteral("B7E1C0A2-0001"));
    EXPECT_EQ(bidOptions.asString(TKVOptionNames::Version), QStringLiteral("3.0"));

    EXPECT_EQ(content(C::BidCode), QStringLiteral("HZ-ZB-2026-017"));
    EXPECT_EQ(content(C::BidName), QStringLiteral("杭州测试学校扩建工程"));
    EXPECT_EQ(content(C::TenderPerson), QStringLiteral("杭州市测试教育发展中心"));
    EXPECT_EQ(content(C::TenderLegal), QStringLiteral("张明"));
    EXPECT_EQ(content(C::TenderAgent), QStringLiteral("浙江测试工程咨询有限公司"));
    EXPECT_EQ(content(C::TenderAgentLegal), QStringLiteral("李华"));
    EXPECT_EQ(content(C::DurationRequirement), QStringLiteral("365日历天"));
    EXPECT_EQ(content(C::QualityGradeStandard), QStringLiteral("合格"));

    // The description is Base64 of GB18030 bytes.
    const NUXRecord preface = hostTable(TKVTableNames::Preface).record(0);
    const QString description
        = QStringLiteral("一、工程概况：测试用教学楼工程。\n二、编制依据：招标文件。");
    // The decoded text goes into all three fields alike, its line break included.
    for (const QString& field : {F::Content, F::FormatContent, F::PreviewContent})
        EXPECT_EQ(preface.asString(field), description) << qPrintable(field);

    const NUXTable materials = hostTable(TKVTableNames::ProvideRateMaterial);
    ASSERT_EQ(materials.recordCount(), 2);
    const NUXRecord steel = materials.record(0);
    EXPECT_EQ(steel.asString(F::GUID), QStringLiteral("MAT-0001"));
    EXPECT_EQ(steel.asString(F::Code), QStringLiteral("01010101"));
    EXPECT_EQ(steel.asString(F::Description), QStringLiteral("热轧带肋钢筋"));
    EXPECT_EQ(steel.asString(F::Spec), QStringLiteral("HRB400 Φ12"));
    EXPECT_EQ(steel.asString(F::Brand), QStringLiteral("杭钢"));
    EXPECT_EQ(steel.asString(F::Unit), QStringLiteral("t"));
    EXPECT_DOUBLE_EQ(steel.asFloat(F::LimitingRate), 4200.5);
    EXPECT_EQ(steel.asInteger(F::CostTypeID), 2);
    EXPECT_EQ(steel.asString(F::Remark), QStringLiteral("甲供"));
    EXPECT_TRUE(steel.asBoolean(F::IsPrimary));
    EXPECT_FALSE(materials.record(1).asBoolean(F::IsPrimary));
    // No parent is set, so the material does not hang below another row.
    EXPECT_TRUE(materials.record(1).isNull(F::PID));

    EXPECT_EQ(host.callNames(), QStringList {QStringLiteral("projectInfoReady")});
    EXPECT_TRUE(logHas(QStringLiteral("填充项目信息")));
}

TEST_F(ProjectInfoTest, SecondImportOverwritesTheInformationAndAppendsTheMaterialsAgain)
{
    initTree(fixture(QStringLiteral("tender.xml")));
    importer->importProjectInfo(hostModel);
    // Changed by hand, so that only a real overwrite by the second import can bring the tender's
    // name back.
    hostTable(TKVTableNames::ProjectInfo)
        .locate(F::Code, C::BidName)
        .setAsString(F::Content, QStringLiteral("改过"));
    host.clearCalls();
    importer->importProjectInfo(hostModel);
    EXPECT_EQ(content(C::BidName), QStringLiteral("杭州测试学校扩建工程"));
    // The information rows are updated in place, but materials are not matched with those already
    // there: 2 + 2 = 4.
    EXPECT_EQ(hostTable(TKVTableNames::ProvideRateMaterial).recordCount(), 4);
    EXPECT_EQ(host.callNames(), QStringList {QStringLiteral("projectInfoReady")});
}

TEST_F(ProjectInfoTest, MissingPartsLeaveTheRestWritten)
{
    // No description, no material list, a material without its optional attributes.
    hostTable(TKVTableNames::ProjectInfo).locate(F::Code, C::TenderAgentLegal).Delete();
    // 招标代理人法人 has a value here although its information row was deleted above. The import fills
    // rows that exist and creates none, so 丢弃 ends up nowhere.
    initTree(writeTender(QStringLiteral("bare.xml"),
        "<招标文件 项目名称=\"只有名称\" 招标代理人法人=\"丢弃\"><项目管理 "
        "名称=\"p\"/></招标文件>"));
    markLog();
    importer->importProjectInfo(hostModel);
    EXPECT_EQ(content(C::BidName), QStringLiteral("只有名称"));
    // An attribute the tender lacks leaves its information row with empty text and does not stop
    // the others from being written.
    EXPECT_EQ(content(C::BidCode), QString());
    EXPECT_TRUE(
        hostTable(TKVTableNames::ProjectInfo).locate(F::Code, C::TenderAgentLegal).isNull());
    EXPECT_EQ(hostTable(TKVTableNames::Preface).record(0).asString(F::Content), QString());
    // Without a material list the table stays empty, and the log line checked next is the only
    // trace of it.
    EXPECT_EQ(hostTable(TKVTableNames::ProvideRateMaterial).recordCount(), 0);
    EXPECT_TRUE(logHas(QStringLiteral("没有 【招标要求材料】 节点")));
}

TEST_F(ProjectInfoTest, WithoutHostCallbackTheNoticeIsSkippedAndLogged)
{
    initTree(fixture(QStringLiteral("tender.xml")));
    // Taken away only after the tree is read, so just the project import runs without it.
    TKVRunContext::instance().setCallback(nullptr);
    host.clearCalls();
    markLog();
    // Still false: a missing callback costs the notice but does not make the import fail.
    EXPECT_FALSE(importer->importProjectInfo(hostModel));
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(logHas(QStringLiteral("error - ")));
}
