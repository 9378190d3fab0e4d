// What a WenZhouRuiAn unit does once its sections are read: the template options and the material
// merges in one update of both models, the host's jobReady, the provisional items, the provisional
// materials marked once more, the blank norm rows.

#include "WenZhouRuiAnTestSupport.h"

#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"

namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

const QString Building = QStringLiteral("教学楼建筑工程");
const QString ProvisionalMaterial = QStringLiteral("暂估清单");

class AfterImport : public WenZhouRuiAnTest
{
protected:
    void SetUp() override
    {
        WenZhouRuiAnTest::SetUp();
        NUXPropTable options(hostTable(T::Option));
        options.setAsString(O::JobTplName, QStringLiteral("瑞安市建设工程计价模板"));
        options.setAsBoolean(O::InTJFactor, true);
        initProject(fixture());
    }

    static bool isTable(const NUXRecord& row, const QString& name)
    {
        return row.table().fullName().compare(name, Qt::CaseInsensitive) == 0;
    }
};

} // namespace

TEST_F(AfterImport, TheHostHasTheUnitBeforeItsProvisionalItemsAndBlankNormRows)
{
    const NUXModel job = newJobModel();
    int normRowsAtReady = -1;
    int materialsAtReady = -1;
    host.onJobReady = [&](int, const NUXModel& model) {
        normRowsAtReady = jobTable(model, T::FBFXNormItem).recordCount()
            + jobTable(model, T::CSXMNormItem).recordCount();
        materialsAtReady = hostTable(T::TentativeMaterial).recordCount();
        const NUXPropTable options(jobTable(model, T::Option));
        EXPECT_EQ(options.asString(O::JobTplName), QStringLiteral("瑞安市建设工程计价模板"));
        EXPECT_TRUE(options.asBoolean(O::BQLocked));
        EXPECT_TRUE(options.asBoolean(O::IsOwner));
        EXPECT_EQ(options.asInteger(O::SyncQuantityCalcRule), 3);
        // The host may make an item provisional; the plug-in never does.
        const NUXRecord pit
            = rowWith(jobTable(model, T::FBFXBQItem), F::Code, QStringLiteral("010101004001"));
        EXPECT_FALSE(pit.asBoolean(F::IsProvisional));
        pit.setAsBoolean(F::IsProvisional, true);
        pit.setAsFloat(F::LockedBQRate, 88);
    };
    // A provisional material that appears once the provisional pass has marked its own: only
    // the second marking reaches it.
    NUXRecord late;
    job.setChangeHook([&](const NUXChange& change) {
        if (!late.isNull() || change.kind != NUXChange::FieldWritten
            || !isTable(change.record, T::Resource))
            return;
        const QString code = change.record.asString(F::Code);
        if (!code.startsWith(ProvisionalMaterial) || code == ProvisionalMaterial)
            return;
        const NUXTable resources = jobTable(job, T::Resource);
        late = resources.newRecord();
        late.setAsString(F::Code, ProvisionalMaterial);
        resources.append(late);
    });
    EXPECT_FALSE(importer->importJobModelInfo(job, bidRowNamed(Building)));
    job.setChangeHook(nullptr);

    QStringList calls = host.callNames();
    calls.removeAll(QStringLiteral("syncBQDBInfo"));
    EXPECT_EQ(
        calls, (QStringList {QStringLiteral("jobReady"), QStringLiteral("dealProvisionalBQ")}));
    EXPECT_EQ(
        host.callsNamed(QStringLiteral("jobReady")).first().bidNodeId, bidRowNamed(Building).id());
    EXPECT_EQ(normRowsAtReady, 0);
    EXPECT_EQ(materialsAtReady, 2) << "the merge came first";
    EXPECT_FALSE(NUXPropTable(hostTable(T::Option)).asBoolean(O::InTJFactor));

    // The host's provisional material was marked by the pass, the late one by the second
    // marking, next in the count.
    QList<NUXRecord> marked;
    for (const NUXRecord& row : rowsOf(jobTable(job, T::Resource))) {
        if (row.asString(F::Code).startsWith(ProvisionalMaterial))
            marked.append(row);
    }
    ASSERT_EQ(marked.count(), 2);
    ASSERT_FALSE(late.isNull());
    const int first = marked.first().asString(F::Code).mid(ProvisionalMaterial.size()).toInt();
    EXPECT_EQ(late.asString(F::Code), ProvisionalMaterial + QString::number(first + 1));
    EXPECT_TRUE(late.asBoolean(F::MarketRateLocked));

    // Blank norm rows for every item but the provisional one, which has the host's.
    const NUXTable items = jobTable(job, T::FBFXBQItem);
    const NUXTable norms = jobTable(job, T::FBFXNormItem);
    for (const NUXRecord& item : rowsOf(items)) {
        const QList<NUXRecord> rows = rowsOf(norms, F::BQItemID, item.id());
        ASSERT_EQ(rows.count(), 1) << item.asString(F::Code).toStdString();
        EXPECT_EQ(rows.first().isNull(F::Code), !item.asBoolean(F::IsProvisional))
            << item.asString(F::Code).toStdString();
    }
}

// The merges write the project model inside the update that also holds the job's options: a
// merge that fails takes the project's new materials back with it, and the host hears nothing.
TEST_F(AfterImport, TheMergesLandWithTheJobsUpdateOrNotAtAll)
{
    const NUXModel job = newJobModel();
    QList<int> levels;
    hostModel.setChangeHook([&](const NUXChange& change) {
        if (change.kind != NUXChange::Appended)
            return;
        levels << hostModel.updateLevel() << job.updateLevel();
        if (isTable(change.record, T::ZJOSMMaterial))
            throw MRWException(QStringLiteral("项目材料表已满"), -1);
    });
    markLog();
    EXPECT_EQ(failedImport(job, Building), QStringLiteral("项目材料表已满"));
    hostModel.setChangeHook(nullptr);

    // Two tentative materials and the owner-supplied one, each inside an update of both models.
    ASSERT_EQ(levels.count(), 6);
    for (const int level : levels)
        EXPECT_GE(level, 1);
    EXPECT_EQ(hostTable(T::TentativeMaterial).recordCount(), 0);
    EXPECT_EQ(hostTable(T::ZJOSMMaterial).recordCount(), 0);
    EXPECT_EQ(hostModel.updateLevel(), 0);
    EXPECT_EQ(job.updateLevel(), 0);
    EXPECT_FALSE(host.callNames().contains(QStringLiteral("jobReady")));
    EXPECT_EQ(
        logLinesWith(QStringLiteral("导入单位工程【教学楼建筑工程】异常： 项目材料表已满")).count(),
        1);
}
