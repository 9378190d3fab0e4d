// The bills and technical measures of a WenZhouRuiAn unit.

#include "WenZhouRuiAnTestSupport.h"

#include "Vocabulary/TKVVocabulary.h"

#include <QSet>

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

const QString Building = QStringLiteral("教学楼建筑工程");

class Bills : public WenZhouRuiAnTest
{
protected:
    void SetUp() override
    {
        WenZhouRuiAnTest::SetUp();
        initProject(fixture());
    }

    static NUXRecord technicalTitle(const NUXModel& job)
    {
        return rowWith(jobTable(job, T::CSXMMeasureItemTitle), F::MeasureItemTitleTypeID, 2);
    }
    // The measure items outside the organisational title: those of the technical measures.
    static QList<NUXRecord> technicalItems(const NUXModel& job)
    {
        const NUXRecord organisational
            = rowWith(jobTable(job, T::CSXMMeasureItemTitle), F::MeasureItemTitleTypeID, 1);
        QList<NUXRecord> items;
        for (const NUXRecord& item : rowsOf(jobTable(job, T::CSXMMeasureItem))) {
            if (item.asInteger(F::MeasureItemTitleID) != organisational.id())
                items.append(item);
        }
        return items;
    }
};

} // namespace

TEST_F(Bills, TitlesAndItemsOfTheBill)
{
    const NUXModel job = importUnit(Building);
    const NUXTable titles = jobTable(job, T::FBFXBQItemTitle);
    const NUXRecord root = titles.record(0);
    // The root and the two QdBt; the QdBt inside a QdBt is not read.
    ASSERT_EQ(titles.recordCount(), 3);
    const NUXRecord earthworks = titles.record(1);
    EXPECT_EQ(earthworks.asString(F::SequenceNo), QStringLiteral("1"));
    EXPECT_EQ(earthworks.asString(F::Description), QStringLiteral("土石方工程"));
    EXPECT_EQ(earthworks.asString(F::Remark), QStringLiteral("场内"));
    EXPECT_TRUE(earthworks.asBoolean(F::IsOwnerNode));
    EXPECT_EQ(earthworks.asInteger(F::PID), root.id());
    EXPECT_TRUE(earthworks.isNull(F::Code));
    EXPECT_TRUE(earthworks.isNull(F::OwnerGUID));
    EXPECT_EQ(titles.record(2).asInteger(F::PID), root.id());

    const NUXTable items = jobTable(job, T::FBFXBQItem);
    // Neither the item outside a title, nor the measure item in a bill title, nor the item of
    // the nested title is read.
    ASSERT_EQ(items.recordCount(), 3);
    const NUXRecord site = rowWith(items, F::Code, QStringLiteral("010101001001"));
    EXPECT_EQ(site.asInteger(F::BQItemTitleID), earthworks.id());
    EXPECT_EQ(site.asString(F::SequenceNo), QStringLiteral("1"));
    EXPECT_EQ(site.asString(F::Description), QStringLiteral("平整场地"));
    EXPECT_EQ(site.asString(F::Spec), QStringLiteral("三类土"));
    EXPECT_EQ(site.asString(F::WorkScope), QStringLiteral("场地找平"));
    EXPECT_EQ(site.asString(F::QuantityCalcRule), QStringLiteral("按首层建筑面积计算"));
    EXPECT_EQ(site.asString(F::Unit), QStringLiteral("m2"));
    EXPECT_EQ(site.asString(F::Remark), QStringLiteral("机械"));
    EXPECT_EQ(site.expression(F::QuantityExpr), QStringLiteral("1250.5"));
    EXPECT_DOUBLE_EQ(site.asFloat(F::Quantity), 1250.5);
    EXPECT_TRUE(site.asBoolean(F::IsOwnerNode));
    // A bill item keeps its Qdbm beside an Xmbm and takes none of the measure flags; nothing
    // makes it provisional or limits its price.
    const NUXRecord pit = rowWith(items, F::Code, QStringLiteral("010101004001"));
    ASSERT_FALSE(pit.isNull());
    for (const NUXRecord& item : {site, pit}) {
        EXPECT_FALSE(item.asBoolean(F::IsProvisional));
        for (const QString& field : {F::LimitingRate, F::UpperRate, F::LowerRate})
            EXPECT_TRUE(item.isNull(field)) << field.toStdString();
    }
    EXPECT_EQ(rowWith(items, F::Code, QStringLiteral("010401004001")).asInteger(F::BQItemTitleID),
        titles.record(2).id());

    // Each item reached the host's bill library, in the file's order.
    QStringList synced;
    for (const RecordingHost::Call& call : host.callsNamed(QStringLiteral("syncBQDBInfo")))
        synced.append(call.record.asString(F::Code));
    EXPECT_EQ(synced.mid(0, 3),
        (QStringList {QStringLiteral("010101001001"), QStringLiteral("010101004001"),
            QStringLiteral("010401004001")}));
}

// The technical measures stand before the bills in the file; they are read after them.
TEST_F(Bills, TheTechnicalMeasuresAfterTheBillWhateverTheFilesOrder)
{
    const NUXModel job = importUnit(Building);
    const NUXRecord section = technicalTitle(job);
    EXPECT_TRUE(section.asBoolean(F::IsOwnerNode));
    EXPECT_TRUE(isGuidText(section.asString(F::OwnerGUID)));

    const QList<NUXRecord> titles
        = rowsOf(jobTable(job, T::CSXMMeasureItemTitle), F::PID, section.id());
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.first().asString(F::Description), QStringLiteral("脚手架工程"));
    EXPECT_EQ(titles.first().asString(F::Remark), QStringLiteral("双排"));

    // The Csxm2Mx outside a title and the Qdmx inside one are not read.
    const QList<NUXRecord> items = technicalItems(job);
    ASSERT_EQ(items.count(), 1);
    const NUXRecord scaffolding = items.first();
    EXPECT_EQ(scaffolding.asString(F::Code), QStringLiteral("011701001001")) << "Xmbm, not Qdbm";
    EXPECT_EQ(scaffolding.asInteger(F::MeasureItemTitleID), titles.first().id());
    EXPECT_TRUE(scaffolding.asBoolean(F::IsQuantifiableBill));
    EXPECT_EQ(scaffolding.asInteger(F::EstiStyle), 2);
    EXPECT_EQ(scaffolding.asString(F::QuantityCalcRule), QStringLiteral("按建筑面积计算"));
    EXPECT_DOUBLE_EQ(scaffolding.asFloat(F::Quantity), 3600);
    // Not provisional and quantifiable: it has its blank norm row.
    EXPECT_EQ(
        rowsOf(jobTable(job, T::CSXMNormItem), F::MeasureItemID, scaffolding.id()).count(), 1);

    const QList<RecordingHost::Call> synced = host.callsNamed(QStringLiteral("syncBQDBInfo"));
    ASSERT_EQ(synced.count(), 4);
    EXPECT_EQ(synced.last().record.asString(F::Code), QStringLiteral("011701001001"));
}

TEST_F(Bills, EveryItemAndTheTechnicalSectionTakeAnOwnerGuidOfTheirOwn)
{
    const NUXModel job = importUnit(Building);
    QSet<QString> guids {technicalTitle(job).asString(F::OwnerGUID)};
    for (const NUXRecord& item : rowsOf(jobTable(job, T::FBFXBQItem)) + technicalItems(job)) {
        const QString guid = item.asString(F::OwnerGUID);
        EXPECT_TRUE(isGuidText(guid)) << item.asString(F::Code).toStdString();
        guids.insert(guid);
    }
    EXPECT_EQ(guids.count(), 5);
}

// A second tree over the same job model: the titles directly under the two section rows give
// way to the tender's, their items with them; without Csxm2 the technical titles just go.
TEST_F(Bills, ImportingAgainReplacesTheTitlesOfBothSections)
{
    const NUXModel job = importUnit(Building);
    initProject(unitTender("<Qdxm><QdBt Mc=\"新标题\"><Qdmx Qdbm=\"N1\" Sl=\"2\"/></QdBt></Qdxm>"));
    markLog();
    EXPECT_FALSE(importer->importJobModelInfo(job, bidRowNamed(QStringLiteral("U"))));

    const NUXTable titles = jobTable(job, T::FBFXBQItemTitle);
    ASSERT_EQ(titles.recordCount(), 2);
    EXPECT_EQ(titles.record(1).asString(F::Description), QStringLiteral("新标题"));
    const NUXTable items = jobTable(job, T::FBFXBQItem);
    ASSERT_EQ(items.recordCount(), 1);
    EXPECT_EQ(items.record(0).asString(F::Code), QStringLiteral("N1"));

    EXPECT_TRUE(
        rowsOf(jobTable(job, T::CSXMMeasureItemTitle), F::PID, technicalTitle(job).id()).isEmpty());
    EXPECT_TRUE(technicalItems(job).isEmpty());
    const QStringList warnings = logLinesWith(QStringLiteral("技术措施 节点为空"));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.first().startsWith(QLatin1String("warn - ")));
    EXPECT_TRUE(warnings.first().contains(QLatin1String(" TKVJSCSNode::read ]")));
}

TEST_F(Bills, WithoutQdxmTheBillStays)
{
    const NUXModel job = importUnit(Building);
    initProject(unitTender(""));
    markLog();
    EXPECT_FALSE(importer->importJobModelInfo(job, bidRowNamed(QStringLiteral("U"))));
    EXPECT_EQ(jobTable(job, T::FBFXBQItemTitle).recordCount(), 3);
    EXPECT_EQ(jobTable(job, T::FBFXBQItem).recordCount(), 3);
    EXPECT_EQ(logLinesWith(QStringLiteral("分部分项 节点为空")).count(), 1);
}

// A job template without the bill root or the technical title: the section is skipped with a
// warning, and nothing lands anywhere else.
TEST_F(Bills, ASectionWithoutItsTemplateRowIsSkipped)
{
    const struct
    {
        const char* section;
        QString table;
        const char* filter;
        QString itemTable;
    } cases[] = {
        {"分部分项", T::FBFXBQItemTitle, "ID = 1", T::FBFXBQItem},
        {"技术措施", T::CSXMMeasureItemTitle, "MeasureItemTitleTypeID = 2", T::CSXMMeasureItem},
    };
    for (const auto& c : cases) {
        initProject(fixture());
        const NUXModel job = newJobModel();
        job.batchRemoveRecord(jobTable(job, c.table).createRecordList(QLatin1String(c.filter)));
        const int titles = jobTable(job, c.table).recordCount();
        const int items = jobTable(job, c.itemTable).recordCount();
        const int bidNodes = hostTable(T::BidNode).recordCount();
        markLog();
        EXPECT_FALSE(importer->importJobModelInfo(job, bidRowNamed(Building))) << c.section;
        EXPECT_EQ(jobTable(job, c.table).recordCount(), titles) << c.section;
        EXPECT_EQ(jobTable(job, c.itemTable).recordCount(), items) << c.section;
        EXPECT_EQ(hostTable(T::BidNode).recordCount(), bidNodes) << c.section;
        EXPECT_EQ(logLinesWith(QStringLiteral("【%1】 没有对应的模板记录，跳过导入")
                                   .arg(QString::fromUtf8(c.section)))
                      .count(),
            1)
            << c.section;
    }
}
