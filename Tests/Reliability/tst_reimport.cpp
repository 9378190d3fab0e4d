// A cost engineer takes in an amended tender (补遗) by importing it again into the models of the
// first import. In every region that re-import gives what a fresh import of the amended tender
// gives into the same template, table by table, GUIDs and row order aside, except for the tables
// that Tests/fixtures/amended/cases.json lists as keeping the earlier import's rows on purpose.

#include "ReliabilitySupport.h"

#include "Support/AmendedTenders.h"

#include "GCommon.h"
#include "Vocabulary/TKVVocabulary.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <vector>

namespace {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

// A formula of the test's job template, on a row whose shipped template carries none.
const QString templateFormula = QStringLiteral("FBFXHJ*0.05+500");

// The host functions that switch paths of the importers on: provisional items, rate limits, the
// cost-ratio templates, NingBoYinZhou's materials by status and its summary row 685. Not 354,
// which switches NingBoYinZhou's provisional items off.
const QSet<int> switchedOnFunctions = {100, 204, 262, 266, 322, 335, 340};

// The other-item row of the type, the first in table order.
NUXRecord otherItemOfType(const NUXModel& job, int type)
{
    const NUXTable items = job[0].findTable(T::OtherItem);
    for (int i = 0; !items.isNull() && i < items.recordCount(); ++i) {
        if (!items[i].isNull(F::OtherItemTypeID) && items[i].asInteger(F::OtherItemTypeID) == type)
            return items[i];
    }
    return NUXRecord();
}

// The job template of the test: the region's (as the host hands it out) with a formula on the
// other-item row of the type (a row of its own when the template has none of that type).
void prepareJobModel(const NUXModel& job, int formulaItemType)
{
    NUXRecord item = otherItemOfType(job, formulaItemType);
    if (item.isNull()) {
        const NUXTable items = job[0].findTable(T::OtherItem);
        const NUXTable titles = job[0].findTable(T::OtherItemTitle);
        ASSERT_FALSE(items.isNull());
        ASSERT_FALSE(titles.isNull());
        if (titles.recordCount() == 0)
            titles.append(titles.newRecord());
        item = items.newRecord();
        item.setAsInteger(F::OtherItemTitleID, titles[0].id());
        item.setAsInteger(F::OtherItemTypeID, formulaItemType);
        item.setAsString(F::Description, QStringLiteral("模板公式项"));
        items.append(item);
    }
    item.setExpression(F::BaseAmount, templateFormula);
}

// The template's formula stands on every other-item row of its type that the import left, in
// at least one unit (a unit whose tender lists no item of the type keeps no row of it).
void expectTemplateFormula(const TKVImportRunResult& result, int type, const char* import)
{
    int rows = 0;
    for (const TKVUnitRun& unit : result.units) {
        const NUXTable items = unit.model[0].findTable(T::OtherItem);
        for (int i = 0; !items.isNull() && i < items.recordCount(); ++i) {
            if (items[i].isNull(F::OtherItemTypeID)
                || items[i].asInteger(F::OtherItemTypeID) != type)
                continue;
            ++rows;
            EXPECT_EQ(items[i].expression(F::BaseAmount), templateFormula)
                << import << ", " << qPrintable(unit.name);
        }
    }
    EXPECT_GT(rows, 0) << import << ": no other-item row of type " << type;
}

const TKVUnitRun* unitAt(const TKVImportRunResult& result, const QString& place)
{
    for (const TKVUnitRun& unit : result.units) {
        if (unit.place == place)
            return &unit;
    }
    return nullptr;
}

using TemplateRows = std::function<void(const NUXModel&)>;

// Imports a tender of the region through a fresh facade, with the test's job template (and rows
// of the test's own on it), into fresh models or, given an earlier run, into its models.
TKVImportRunResult importTender(const AmendedTender& t, const QString& tender,
    const QString& workPath, const TKVImportRunResult* earlier,
    const TemplateRows& templateRows = {})
{
    TKVImportRun run(hostTemplates(), t.region);
    run.setCheckProjectModel(false);
    run.setJobModelPreparation([&](const NUXModel& job) {
        prepareJobModel(job, t.formulaItemType);
        if (templateRows)
            templateRows(job);
    });
    const QJsonObject request = run.request(tender, workPath, regionPath());
    TKVTemplateHost templateHost(hostTemplates(), switchedOnFunctions);
    const std::unique_ptr<ITKVTenderIntakeFacade> facade(getTenderIntakeFacade());
    return earlier ? run.reimport(*facade, &templateHost, request, *earlier)
                   : run.run(*facade, &templateHost, request);
}

class AmendedTenderReimport : public ImportTest, public ::testing::WithParamInterface<AmendedTender>
{
protected:
    TKVImportRunResult importInto(const QString& tender, const TKVImportRunResult* earlier)
    {
        return importTender(GetParam(), tender, workDir.path(), earlier);
    }
};

TEST_P(AmendedTenderReimport, givesWhatAFreshImportOfTheAmendedTenderGives)
{
    const AmendedTender& t = GetParam();
    const TKVImportRunResult first = importInto(t.tender, nullptr);
    ASSERT_FALSE(first.failed()) << qPrintable(first.failedStep + QLatin1Char(' ') + first.error);
    ASSERT_FALSE(first.units.isEmpty());
    QHash<QString, NUXModel> earlier;
    for (const TKVUnitRun& unit : first.units)
        earlier.insert(unit.place, copyOfModel(unit.model));

    const TKVImportRunResult reimported = importInto(t.amended, &first);
    ASSERT_FALSE(reimported.failed())
        << qPrintable(reimported.failedStep + QLatin1Char(' ') + reimported.error);
    const TKVImportRunResult fresh = importInto(t.amended, nullptr);
    ASSERT_FALSE(fresh.failed()) << qPrintable(fresh.failedStep + QLatin1Char(' ') + fresh.error);
    expectTemplateFormula(first, t.formulaItemType, "first import");
    expectTemplateFormula(reimported, t.formulaItemType, "re-import");
    // The amended copy changes what a unit holds.
    bool amended = false;
    for (const TKVUnitRun& unit : fresh.units) {
        const TKVUnitRun* before = unitAt(first, unit.place);
        amended = amended || !before
            || !importDifference(earlier.value(unit.place), unit.model).isEmpty();
    }
    EXPECT_TRUE(amended) << "the amended copy imports as the tender does";

    EXPECT_EQ(importDifference(fresh.project, reimported.project,
                  amendedComparison(t.region, ImportedModel::Project, first.project)),
        QString())
        << "project model";
    ASSERT_EQ(reimported.units.size(), fresh.units.size());
    for (const TKVUnitRun& unit : fresh.units) {
        SCOPED_TRACE(qPrintable(unit.name + QStringLiteral(" at ") + unit.place));
        const TKVUnitRun* again = unitAt(reimported, unit.place);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(importDifference(unit.model, again->model,
                      amendedComparison(t.region, ImportedModel::Job, earlier.value(unit.place))),
            QString());
    }
}

// The test's template holds a detail row of its own below the first row of the kind that the
// amended copy leaves out. A first import of the amended copy leaves it where it is: what goes
// for want of the kind is only ever what an earlier import wrote.
TEST_P(AmendedTenderReimport, leavesTheTemplatesOwnDetailRowsOfAKindTheTenderLacks)
{
    const AmendedTender& t = GetParam();
    const QString description = QStringLiteral("模板自带明细");
    const TKVImportRunResult result
        = importTender(t, t.amended, workDir.path(), nullptr, [&](const NUXModel& job) {
              const NUXTable details = job[0].findTable(t.removedKindTable);
              ASSERT_GT(details.recordCount(), 0) << qPrintable(t.removedKindTable);
              const NUXRecord row = details.newRecord();
              row.setAsInteger(F::PID, details[0].id());
              row.setAsString(F::SequenceNo, QStringLiteral("9"));
              row.setAsString(F::Description, description);
              details.append(row);
          });
    ASSERT_FALSE(result.failed()) << qPrintable(
        result.failedStep + QLatin1Char(' ') + result.error);
    for (const TKVUnitRun& unit : result.units) {
        const NUXTable details = unit.model[0].findTable(t.removedKindTable);
        EXPECT_FALSE(details.locate(F::Description, description).isNull()) << qPrintable(unit.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, AmendedTenderReimport, ::testing::ValuesIn(amendedTenders()),
    [](const ::testing::TestParamInfo<AmendedTender>& info) {
        return info.param.region.toStdString();
    });

} // namespace

namespace {

// The comparison of two imports, on rows written by hand: row order and GUIDs aside, a changed
// value, another parent and a row too many count, and rows kept from the earlier import only
// where the comparison is told so.
TEST(ImportComparison, comparesRowsByTheirValuesAndTheirParents)
{
    const NUXTemplate job = hostTemplates().jobTemplate(QStringLiteral("HangZhou"));
    const auto withRows = [&job](const QStringList& names) {
        const NUXModel model = job.createModel();
        const NUXTable sums = model[0].findTable(T::ProvisionalAmountDetail);
        for (const QString& name : names) {
            const NUXRecord row = sums.newRecord();
            row.setAsInteger(F::PID, sums[0].id());
            row.setAsString(F::Description, name);
            row.setAsString(F::OwnerGUID, createGuidString());
            row.setExpression(F::BaseAmount, QStringLiteral("10"));
            sums.append(row);
        }
        return model;
    };
    const NUXModel expected = withRows({QStringLiteral("甲"), QStringLiteral("乙")});
    const NUXModel actual = withRows({QStringLiteral("乙"), QStringLiteral("甲")});
    EXPECT_EQ(importDifference(expected, actual), QString());

    const NUXTable sums = actual[0].findTable(T::ProvisionalAmountDetail);
    const NUXRecord first = sums.locate(F::Description, QStringLiteral("甲"));
    first.setExpression(F::BaseAmount, QStringLiteral("11"));
    const QString changed = importDifference(expected, actual);
    EXPECT_TRUE(
        changed.startsWith(QStringLiteral("table [ProvisionalAmountDetail]: 3 rows against 3")))
        << qPrintable(changed);
    EXPECT_TRUE(changed.contains(QStringLiteral("BaseAmount==11"))) << qPrintable(changed);
    first.setExpression(F::BaseAmount, QStringLiteral("10"));
    first.setAsInteger(F::PID, sums.locate(F::Description, QStringLiteral("乙")).id());
    EXPECT_FALSE(importDifference(expected, actual).isEmpty());
    first.setAsInteger(F::PID, sums[0].id());

    const NUXModel earlier = withRows({QStringLiteral("丙")});
    const NUXRecord kept = sums.newRecord();
    kept.setAsInteger(F::PID, sums[0].id());
    kept.setAsString(F::Description, QStringLiteral("丙"));
    kept.setAsString(F::OwnerGUID, createGuidString());
    kept.setExpression(F::BaseAmount, QStringLiteral("10"));
    sums.append(kept);
    EXPECT_TRUE(importDifference(expected, actual).contains(QStringLiteral("丙")));
    ImportComparison comparison;
    comparison.earlier = earlier;
    comparison.keptEarlierRows.append({T::ProvisionalAmountDetail, {}, false});
    EXPECT_EQ(importDifference(expected, actual, comparison), QString());
}

// The amended tenders of the formats whose unit keeps its bill when its file has no bill list.
std::vector<AmendedTender> tendersKeepingTheirBill()
{
    std::vector<AmendedTender> tenders;
    for (const AmendedTender& t : amendedTenders()) {
        QFile file(t.tender);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("<分部分项工程量清单表>"))
            tenders.push_back(t);
    }
    return tenders;
}

// The norm rows of a bill item that hold a provisional material.
int provisionalNormRows(const NUXRecord& item)
{
    int rows = 0;
    const NUXRecordList norms
        = item.detailRecords(T::FBFXNormItem, QStringLiteral("~") + F::BQItemID, true);
    for (int i = 0; i < norms.count(); ++i) {
        const NUXRecordList details
            = norms[i].detailRecords(T::FBFXLMMDetail, QStringLiteral("~") + F::NormItemID, true);
        for (int d = 0; d < details.count(); ++d) {
            const NUXRecord resource = details[d].masterRecord(QStringLiteral("~") + F::ResID);
            if (!resource.isNull()
                && resource.asString(F::Code).startsWith(QStringLiteral("暂估清单"))) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

class KeptBill : public ImportTest, public ::testing::WithParamInterface<AmendedTender>
{ };

// A unit file without its bill list keeps the bill of the earlier import; its provisional items
// keep their one provisional norm row and are not handed to the host again.
TEST_P(KeptBill, keepsOneProvisionalNormRowPerProvisionalItem)
{
    const AmendedTender& t = GetParam();
    const TKVImportRunResult first = importTender(t, t.tender, workDir.path(), nullptr);
    ASSERT_FALSE(first.failed()) << qPrintable(first.error);
    QFile in(t.tender);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    static const QRegularExpression bills(
        QStringLiteral("<分部分项工程量清单表>.*?</分部分项工程量清单表>"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString withoutBills = QString::fromUtf8(in.readAll()).remove(bills);
    const QString copy = workDir.filePath(QStringLiteral("without-bills.xml"));
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(withoutBills.toUtf8());
    out.close();

    const TKVImportRunResult again = importTender(t, copy, workDir.path(), &first);
    ASSERT_FALSE(again.failed()) << qPrintable(again.error);
    int kept = 0;
    for (const TKVUnitRun& unit : again.units) {
        const NUXTable items = unit.model[0].findTable(T::FBFXBQItem);
        for (int i = 0; i < items.recordCount(); ++i) {
            if (!items[i].asBoolean(F::IsProvisional))
                continue;
            ++kept;
            EXPECT_EQ(provisionalNormRows(items[i]), 1)
                << qPrintable(unit.name + QLatin1Char(' ') + items[i].asString(F::Code));
        }
    }
    EXPECT_GT(kept, 0) << "no provisional bill item was kept";
}

INSTANTIATE_TEST_SUITE_P(Regions, KeptBill, ::testing::ValuesIn(tendersKeepingTheirBill()),
    [](const ::testing::TestParamInfo<AmendedTender>& info) {
        return info.param.region.toStdString();
    });

} // namespace
