// One tender imported through every region of the ShaoXing kind that reads ShaoXingXinChang's
// format as it stands: the models differ from ShaoXingXinChang's exactly where the regions do.

#include "ShaoXingFixture.h"

#include "LiShui/TKVLiShuiEbiddingDataNode.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "TKVHostTemplates.h"

#include <QJsonObject>
#include <QRegularExpression>

using namespace ShaoXingTests;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

struct Imported
{
    NUXModel project;
    NUXModel job;
};

// The fixture's project and its one unit, imported as the host does, into models from the
// region's templates. The unit's template has the user's base amount 1500 on its type-1 item and
// a civil grading factor of 0.8.
Imported importAs(const Region& region)
{
    RecordingHost host;
    host.templateIds.insert(region.functionId, TemplateId);
    TKVRunContext& context = TKVRunContext::instance();
    context.setCallback(&host);
    const TKVHostTemplates templates;
    Imported models {templates.createProjectModel(QLatin1String(region.name)),
        templates.createJobModel(QLatin1String(region.name))};
    context.setModel(models.project);
    QJsonObject request;
    request.insert(TKVRequestKeys::JobTplTypeID, TemplateId);
    request.insert(TKVRequestKeys::FilePath, fixturePath(QStringLiteral("variants.xml")));
    context.setRequest(request);

    const NUXTable jobItems = models.job[0].findTable(T::CSXMMeasureItem);
    const NUXRecord typeOne = jobItems.locate(F::MeasureItemTypeID, 1);
    models.job[0]
        .findTable(T::CSXMFormulaEstiItem)
        .locate(F::MeasureItemID, typeOne.id())
        .setExpression(F::BaseAmount, QStringLiteral("1500"));
    models.job[0]
        .findTable(T::ZJCostRatios)
        .locate(F::Description, QStringLiteral("土建分档系数"))
        .setAsFloat(F::Value, 0.8);

    const std::unique_ptr<TaiZhouLinHai::TKVImportData> importer = region.make();
    importer->init();
    const NUXTable bidNodes = models.project[0].findTable(T::BidNode);
    importer->initBidNodeTbl(bidNodes);
    importer->importProjectInfo(models.project);
    const NUXRecord unit = bidNodes.locate(F::NodeCode, QStringLiteral("ZY"));
    EXPECT_FALSE(importer->importJobModelInfo(models.job, unit)) << region.name;
    context.setCallback(nullptr);
    context.setModel(NUXModel());
    context.setRequest({});
    return models;
}

QString shown(const NUXField& field)
{
    if (field.fieldKind() == nfkExpression)
        return field.expression();
    if (field.isNull())
        return QStringLiteral("NULL");
    if (field.fieldKind() == nfkDataNull && field.dataIsNull())
        return QStringLiteral("data-null");
    return field.asString();
}

// What names a row in a difference: its cost id, code or the code of its measure item.
QString keyOf(const NUXRecord& row)
{
    for (const QString& field : {F::CostID, F::Code}) {
        if (row.findField(field).isValid() && !row.asString(field).isEmpty())
            return row.asString(field);
    }
    if (row.findField(F::MeasureItemID).isValid())
        return QStringLiteral("item ")
            + row.masterRecord(QStringLiteral("~") + F::MeasureItemID).asString(F::Code);
    return QStringLiteral("#%1").arg(row.id());
}

bool isFreshGuid(const QString& text)
{
    static const QRegularExpression guid(QStringLiteral("^\\{?[0-9A-Fa-f-]{32,36}\\}?$"));
    return guid.match(text).hasMatch();
}

// Every field in which the models' rows differ, "Table[key].Field: a -> b"; fresh GUIDs, which
// differ in every import, are no difference.
QStringList differences(const NUXModel& a, const NUXModel& b)
{
    QStringList found;
    const NUXTables tablesA = a[0].tables();
    for (int t = 0; t < tablesA.count(); ++t) {
        const NUXTable ta = tablesA[t];
        const NUXTable tb = b[0].findTable(ta.fullName());
        if (tb.isNull() || tb.recordCount() != ta.recordCount()) {
            found.append(QStringLiteral("%1: %2 rows -> %3")
                             .arg(ta.fullName())
                             .arg(ta.recordCount())
                             .arg(tb.isNull() ? -1 : tb.recordCount()));
            continue;
        }
        for (int r = 0; r < ta.recordCount(); ++r) {
            const NUXRecord ra = ta[r];
            const NUXRecord rb = tb[r];
            for (int f = 0; f < ra.fieldCount(); ++f) {
                const QString va = shown(ra.field(f));
                const QString vb = shown(rb.findField(ra.field(f).fieldName()));
                if (va == vb || (isFreshGuid(va) && isFreshGuid(vb)))
                    continue;
                found.append(QStringLiteral("%1[%2].%3: %4 -> %5")
                                 .arg(ta.fullName(), keyOf(ra), ra.field(f).fieldName(), va, vb));
            }
        }
    }
    found.sort();
    return found;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

TEST(ShaoXingDifferences, OneTenderThroughEveryRegionDiffersOnlyWhereTheRegionsDo)
{
    const Imported reference = importAs(region("ShaoXingXinChang"));

    // ShaoXingXinChang alone gives items of types other than 1 and 5 their reference rate.
    QStringList remarks;
    const QList<QPair<QString, QString>> remarked = {{"1", "2.5"}, {"3", "0.5"}, {"4", "0.2"},
        {"5", "0.3"}, {"6", "0.7"}, {"8", "0.12"}, {"9", "0.03"}, {"11", "0.6"}, {"12", "2.4"}};
    for (const auto& item : remarked)
        remarks.append(QStringLiteral("CSXM:MeasureItem[%1].Remark: 参考费率：%2 -> NULL")
                           .arg(item.first, item.second));

    // In LiShui the codes 12, -3 and 4 (items 8, 9 and 12) give type 1 instead of 9: those items
    // take the template's type-1 values in place of its type-9 ones, and the rate of the last,
    // item 12, goes to cost id 5 through the civil grading factor (2.4 / 0.8), where
    // ShaoXingXinChang has it at cost id 9 and its cost id 5 from item 10, the last item of type
    // 1 there (0.9 / 0.8). Codes 10 and 11 give 9 and 5 in both.
    QStringList liShui = remarks;
    for (const char* code : {"8", "9", "12"}) {
        liShui
            << QStringLiteral("CSXM:MeasureItem[%1].MeasureItemTypeID: 9 -> 1").arg(code)
            << QStringLiteral("CSXM:FormulaEstiItem[item %1].BaseAmount: 1000 -> 1500").arg(code);
    }
    liShui << QStringLiteral("ZJCostRatios[5].Value: 1.125 -> 3")
           << QStringLiteral("ZJCostRatios[9].Value: 2.4 -> 0.7");

    const struct
    {
        const char* region;
        QStringList job;
    } cases[] = {
        {"ShaoXingShengZhou", remarks},
        {"YiWu", remarks},
        {"LiShui", liShui},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region);
        const Imported imported = importAs(region(c.region));
        EXPECT_EQ(differences(reference.project, imported.project), QStringList());
        EXPECT_EQ(differences(reference.job, imported.job), sorted(c.job));
    }

    // The types themselves, in both tables.
    const auto type = [](const Imported& models, const QString& code) {
        return models.job[0]
            .findTable(T::CSXMMeasureItem)
            .locate(F::Code, code)
            .asVariant(F::MeasureItemTypeID);
    };
    const Imported liShuiModels = importAs(region("LiShui"));
    const QList<QPair<QString, QPair<QVariant, QVariant>>> types = {{"1", {6, 6}}, {"2", {1, 1}},
        {"3", {7, 7}}, {"4", {2, 2}}, {"5", {8, 8}}, {"6", {9, 9}}, {"7", {5, 5}}, {"8", {9, 1}},
        {"9", {9, 1}}, {"10", {1, 1}}, {"11", {QVariant(), QVariant()}}, {"12", {9, 1}}};
    for (const auto& expected : types) {
        EXPECT_EQ(type(reference, expected.first), expected.second.first)
            << qPrintable(expected.first);
        EXPECT_EQ(type(liShuiModels, expected.first), expected.second.second)
            << qPrintable(expected.first);
    }
}

TEST(ShaoXingDifferences, LiShuisTypesGiveOneForEveryCodeNoTypeIsNamedFor)
{
    const QList<QPair<int, int>> types = {{-3, 1}, {-1, 1}, {0, 1}, {1, 1}, {2, 6}, {3, 7}, {4, 1},
        {5, 2}, {6, 8}, {7, 1}, {8, 1}, {9, 1}, {10, 9}, {11, 5}, {12, 1}, {99, 1}};
    for (const auto& type : types)
        EXPECT_EQ(LiShui::TKVZZCSItemNode::measureItemTypeFromCode(type.first), type.second)
            << type.first;
}
