#include "TaiZhouLinHaiFixture.h"

#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

using namespace TaiZhouLinHaiTests;
namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

// The editor units of every region of the kind. The floating rates exist only in the templates
// of the regions that read them.
class EditorUnits : public KindFixture
{
protected:
    void SetUp() override
    {
        KindFixture::SetUp();
        hostOption().setAsString(O::JobTplName, QStringLiteral("临海房建模板"));
        if (hasRates(hostOption())) {
            hostOption().setAsFloat(O::BQItemRateHyper, 3.7);
            hostOption().setAsFloat(O::BQItemRateLower, -5);
        }
    }
    NUXRecord hostOption() const { return hostTable(T::Option)[0]; }
    static NUXRecord jobOption(const NUXModel& job) { return job[0].findTable(T::Option)[0]; }
    static bool hasRates(const NUXRecord& option)
    {
        return option.findField(O::BQItemRateHyper).isValid();
    }
};

} // namespace

TEST_P(EditorUnits, CopyTheTemplateOptionsAndNothingElse)
{
    importer->initBidNodeTbl(bidNodes());
    for (int nodeType : {3, 4}) {
        SCOPED_TRACE(nodeType);
        const NUXModel job = newJobModel();
        const NUXModel untouched = newJobModel();
        const NUXRecord row = bidRow(nodeType);
        EXPECT_FALSE(nodeType == 3 ? importer->importBidEditorModelInfo(job, row)
                                   : importer->importBuildingEditorModelInfo(job, row));
        const NUXRecord option = jobOption(job);
        EXPECT_EQ(option.asString(O::JobTplName), QStringLiteral("临海房建模板"));
        EXPECT_TRUE(option.asBoolean(O::BQLocked));
        EXPECT_TRUE(option.asBoolean(O::IsOwner));
        if (hasRates(option)) {
            // The host keeps the rates in single precision.
            EXPECT_DOUBLE_EQ(option.asFloat(O::BQItemRateHyper), double(3.7f));
            EXPECT_DOUBLE_EQ(option.asFloat(O::BQItemRateLower), 5);
        }
        // Everything but the options is as the template made it.
        jobOption(untouched).setAsString(O::JobTplName, option.asString(O::JobTplName));
        for (const QString& field :
            {O::BQLocked, O::IsOwner, O::BQItemRateHyper, O::BQItemRateLower}) {
            if (option.findField(field).isValid())
                jobOption(untouched).setAsVariant(field, option.asVariant(field));
        }
        QString difference;
        EXPECT_TRUE(nuxModelsEqual(job, untouched, &difference)) << qPrintable(difference);
    }
    EXPECT_EQ(bidRow(3).asInteger(F::Trade), 1);
    EXPECT_EQ(bidRow(3).asInteger(F::TradeTypeID), 1);
    EXPECT_TRUE(host.callNames().isEmpty()); // no jobReady for editor units
    // Editor imports leave the tree as it was.
    EXPECT_NE(importer->findNodeByRecord(bidRow(3)), nullptr);
    EXPECT_NE(importer->findNodeByRecord(bidRow(4)), nullptr);
}

TEST_P(EditorUnits, WithoutTheTreeTheyAnswerNotFound)
{
    const TestLogReader log;
    const NUXModel job = newJobModel();
    NUXRecord bidEditor = bidRow(3);
    bidEditor.setAsInteger(F::Trade, 7);
    EXPECT_TRUE(importer->importBidEditorModelInfo(job, bidEditor));
    EXPECT_EQ(bidEditor.asInteger(F::Trade), 1); // set whatever follows
    EXPECT_TRUE(log.has(QStringLiteral("标段整体 【")));
    EXPECT_TRUE(log.has(QStringLiteral("】对应的节点没找到！")));
    // Under the host's operation, not the importer's helper.
    EXPECT_TRUE(
        log.has(QStringLiteral("[ TKV%1ImportData.cpp TKVImportData::importBidEditorModelInfo ]")
                    .arg(GetParam().name)));
    EXPECT_NE(jobOption(job).asString(O::JobTplName), QStringLiteral("临海房建模板"));
}

INSTANTIATE_TEST_SUITE_P(Regions, EditorUnits, regionsOfTheKind(), regionName);
