#include "NingBoYinZhouFixture.h"

#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

using namespace NingBoYinZhouTests;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// Notes, in order, the writes of the standard rates' values and the host's job callback, with
// the update level of the job model at each.
class Timeline
{
public:
    void note(const QString& event, int level)
    {
        events.append(QStringLiteral("%1 @%2").arg(event).arg(level));
    }
    QStringList events;
};

class ObservingHost : public RecordingHost
{
public:
    explicit ObservingHost(Timeline& timeline)
        : m_timeline(timeline)
    { }
    void jobReady(int bidNodeId, NUXModel jobModel) override
    {
        m_timeline.note(QStringLiteral("jobReady"), jobModel.updateLevel());
        RecordingHost::jobReady(bidNodeId, jobModel);
    }

private:
    Timeline& m_timeline;
};

class AfterImport : public UnitImport
{
protected:
    void TearDown() override
    {
        TKVRunContext::instance().setCallback(&host);
        UnitImport::TearDown();
    }
    NUXRecord ratio(const char* costId) const
    {
        return row(T::ZJCostRatios, F::CostID, QString::fromLatin1(costId));
    }
    int blankNormRowsOf(const QString& normTable, const QString& key, const NUXRecord& item) const
    {
        int blank = 0;
        for (const NUXRecord& norm : rows(normTable, key, item.id()))
            blank += norm.isNull(F::Code) ? 1 : 0;
        return blank;
    }
};

} // namespace

// The standard rates come with the sections; the summary's rates follow them in the after-import
// update (a rate the summary lacks leaves the standard one), and only then is the host told, both
// updates closed inside the unit's own bracket.
TEST_F(AfterImport, SummaryRatesGoToTheCostRatiosBeforeTheHostHearsOfTheUnit)
{
    Timeline timeline;
    ObservingHost observer(timeline);
    TKVRunContext::instance().setCallback(&observer);
    const int valueField = table(T::ZJCostRatios).tableSchema().findField(F::Value).fieldIndex();
    job.setChangeHook([&timeline, valueField](const NUXChange& change) {
        if (change.kind != NUXChange::FieldWritten || change.fieldIndex != valueField
            || !change.record.table().isSelfName(T::ZJCostRatios))
            return;
        timeline.note(QStringLiteral("%1=%2").arg(
                          change.record.asString(F::CostID), change.record.asString(F::Value)),
            change.record.table().model().updateLevel());
    });
    ASSERT_FALSE(importUnit(QStringLiteral("YZ-01"), job));
    job.setChangeHook(nullptr);

    EXPECT_EQ(timeline.events,
        (QStringList {QStringLiteral("800=10.5 @2"), QStringLiteral("900=0 @2"),
            QStringLiteral("5=2.25 @2"), QStringLiteral("5=1.5 @2"), QStringLiteral("900=9 @2"),
            QStringLiteral("jobReady @1")}));
    // The fees' rate of 100 in the summary is none: the standard rate stays.
    EXPECT_DOUBLE_EQ(ratio("800").asFloat(F::Value), 10.5);
    EXPECT_DOUBLE_EQ(ratio("800").asFloat(F::OldValue), 10.5);
    EXPECT_DOUBLE_EQ(ratio("5").asFloat(F::OldValue), 2.25);
}

// After the host's callback: the provisional items are locked, whatever their rate, and every
// other item gets its blank norm row.
TEST_F(AfterImport, ProvisionalItemsAreLockedAndTheOthersGetBlankNormRows)
{
    ASSERT_FALSE(importUnit(QStringLiteral("YZ-01"), job));
    EXPECT_EQ(unitCalls(),
        (QStringList {QStringLiteral("jobReady"), QStringLiteral("dealProvisionalBQ")}));
    const QList<RecordingHost::Call> provisional
        = host.callsNamed(QStringLiteral("dealProvisionalBQ"));
    ASSERT_EQ(provisional.size(), 1);
    const NUXRecord level = row(T::FBFXBQItem, F::Code, QStringLiteral("010101001001"));
    EXPECT_EQ(provisional[0].record, level);
    EXPECT_DOUBLE_EQ(provisional[0].price, 88);
    EXPECT_EQ(provisional[0].bidNodeId, bidRow(2, QStringLiteral("YZ-01")).id());
    EXPECT_TRUE(level.asBoolean(F::BQRateLocked));
    EXPECT_TRUE(level.asBoolean(F::BQEstiLocked));
    EXPECT_DOUBLE_EQ(level.asFloat(F::LockedBQRate), 88);
    EXPECT_EQ(blankNormRowsOf(T::FBFXNormItem, F::BQItemID, level), 0);

    const NUXRecord dig = row(T::FBFXBQItem, F::Code, QStringLiteral("010101002001"));
    EXPECT_EQ(blankNormRowsOf(T::FBFXNormItem, F::BQItemID, dig), 1);
    const NUXRecord scaffold = row(T::CSXMMeasureItem, F::Code, QStringLiteral("011701001001"));
    EXPECT_EQ(blankNormRowsOf(T::CSXMNormItem, F::MeasureItemID, scaffold), 1);
}
