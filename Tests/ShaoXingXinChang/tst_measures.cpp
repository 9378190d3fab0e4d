#include "ShaoXingFixture.h"

#include "ShaoXingXinChang/TKVShaoXingXinChangEbiddingDataNodeMeasures.h"
#include "Vocabulary/TKVVocabulary.h"

using namespace ShaoXingTests;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

class Measures : public ShaoXingUnit
{
protected:
    NUXRecord orgTitle() const
    {
        return table(T::CSXMMeasureItemTitle).locate(F::MeasureItemTitleTypeID, 1);
    }
    QList<NUXRecord> orgItems() const
    {
        return rows(T::CSXMMeasureItem, F::MeasureItemTitleID, orgTitle().id());
    }
    NUXRecord costRatio(const QString& costId) const
    {
        return row(T::ZJCostRatios, F::CostID, costId);
    }
    // An organisational item of the template with its formula row (the host makes it).
    NUXRecord addOrgItem(const QString& code, int type, const QVariant& parent = QVariant())
    {
        const NUXRecord item = table(T::CSXMMeasureItem).newRecord();
        item.setAsInteger(F::MeasureItemTitleID, orgTitle().id());
        item.setAsString(F::Code, code);
        item.setAsInteger(F::MeasureItemTypeID, type);
        if (parent.isValid())
            item.setAsInteger(F::PID, parent.toInt());
        table(T::CSXMMeasureItem).append(item);
        return item;
    }
};

} // namespace

TEST_P(Measures, ItemsTheirTypesRatesRemarksAndParents)
{
    ASSERT_NE(orgTitle().id(), 1); // the items are filed under the title row's own id
    // The user's base amount of the type-1 item, remembered across the import.
    formulaOf(row(T::CSXMMeasureItem, F::MeasureItemTypeID, 1))
        .setExpression(F::BaseAmount, QStringLiteral("1500"));
    ASSERT_FALSE(importUnit(QStringLiteral("ZY-01")));

    struct Expected
    {
        QString code;
        QVariant type;
        QString remark; // empty: none
        QString parent; // empty: top level
        int estiStyle;
        QVariant rate; // invalid: no formula row
        QString baseAmount;
    };
    const QList<Expected> expected = {
        {QStringLiteral("1"), 5, QString(), QString(), 5, QVariant(), QString()},
        {QStringLiteral("1.1"), 1, QString(), QStringLiteral("1"), 1, 1.8, QStringLiteral("1500")},
        {QStringLiteral("1.2"), 8, QStringLiteral("参考费率：0.3"), QStringLiteral("1"), 1, 0.3,
            QStringLiteral("1000")},
        {QStringLiteral("2"), 6, QStringLiteral("参考费率：2.5"), QString(), 1, 2.5,
            QStringLiteral("1000")},
        {QStringLiteral("3"), 7, QStringLiteral("参考费率：0.5"), QString(), 1, 0.5,
            QStringLiteral("1000")},
        // Of type 9 the template's values (in LiShui its code makes it a type-1 item, which
        // takes the remembered ones of that type).
        {QStringLiteral("4"), GetParam().typeOfOtherCodes, QStringLiteral("参考费率：1"), QString(),
            1, 1.0,
            GetParam().typeOfOtherCodes == 1 ? QStringLiteral("1500") : QStringLiteral("1000")},
        // An item of a type the template has no values of takes the first formula row's base
        // amount; without a rate it gets no reference rate.
        {QStringLiteral("5"), QVariant(), QString(), QString(), 1, QVariant(),
            QStringLiteral("1500")},
    };
    const QList<NUXRecord> items = orgItems();
    ASSERT_EQ(items.size(), expected.size());
    const auto idOf = [&items](const QString& code) {
        for (const NUXRecord& item : items) {
            if (item.asString(F::Code) == code)
                return QVariant(item.id());
        }
        return QVariant();
    };
    for (int i = 0; i < items.size(); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(qPrintable(e.code));
        const NUXRecord& item = items[i];
        EXPECT_EQ(item.asString(F::Code), e.code);
        EXPECT_EQ(item.asVariant(F::MeasureItemTypeID), e.type);
        EXPECT_EQ(
            item.asString(F::Remark), GetParam().writesReferenceRateRemark ? e.remark : QString());
        EXPECT_EQ(item.asVariant(F::PID), e.parent.isEmpty() ? QVariant() : idOf(e.parent));
        EXPECT_EQ(item.asInteger(F::EstiStyle), e.estiStyle);
        EXPECT_TRUE(item.asBoolean(F::IsOwnerNode));
        EXPECT_TRUE(item.asString(F::GUID).startsWith(QLatin1Char('{')));
        const NUXRecord formula = formulaOf(item);
        if (!e.rate.isValid() && e.baseAmount.isEmpty()) {
            EXPECT_TRUE(formula.isNull());
            continue;
        }
        ASSERT_FALSE(formula.isNull());
        EXPECT_EQ(formula.asVariant(F::CostRatio), e.rate);
        EXPECT_EQ(formula.expression(F::BaseAmount), e.baseAmount);
    }
    EXPECT_EQ(items[0].asString(F::BianMa), QStringLiteral("041109001"));
    EXPECT_EQ(items[0].asString(F::Description), QStringLiteral("安全文明施工费"));
    EXPECT_EQ(formulaOf(items[1]).asString(F::BaseAmountRemark), QStringLiteral("人工费+机械费"));
    // The template's items are gone.
    for (int id = 1; id <= 7; ++id)
        EXPECT_TRUE(table(T::CSXMMeasureItem).findByID(id).isNull()) << id;

    // The items' rates are in the cost ratios: a type-1 item as cost id 5 (item 4 of type 1
    // after item 1.1); item 1, summed from its items, gives none.
    const bool fourIsTypeOne = GetParam().typeOfOtherCodes == 1;
    const QList<QPair<QString, double>> ratios = {{QStringLiteral("5"), fourIsTypeOne ? 1.0 : 1.8},
        {QStringLiteral("6"), 2.5}, {QStringLiteral("7"), 0.5}, {QStringLiteral("8"), 0.3},
        {QStringLiteral("9"), fourIsTypeOne ? 0.0 : 1.0}};
    for (const auto& ratio : ratios)
        EXPECT_DOUBLE_EQ(costRatio(ratio.first).asFloat(F::Value), ratio.second)
            << qPrintable(ratio.first);
}

TEST_P(Measures, OfTwoTemplateItemsOfATypeTheLaterOnesValuesComeBack)
{
    const NUXRecord later = addOrgItem(QStringLiteral("9"), 6);
    formulaOf(later).setExpression(F::BaseAmount, QStringLiteral("3000"));
    formulaOf(later).setAsString(F::BaseAmountRemark, QStringLiteral("后者"));
    importUnit(QStringLiteral("ZY-01"));
    const NUXRecord early = row(T::CSXMMeasureItem, F::MeasureItemTypeID, 6);
    ASSERT_EQ(early.asString(F::Code), QStringLiteral("2"));
    EXPECT_EQ(formulaOf(early).expression(F::BaseAmount), QStringLiteral("3000"));
    EXPECT_EQ(formulaOf(early).asString(F::BaseAmountRemark), QStringLiteral("后者"));
}

TEST_P(Measures, ParentsAreFoundAmongTheSectionsOwnItems)
{
    loadTenderText(QStringLiteral(
        "<r><建设项目信息表/><项目数据信息><整体工程信息表><单位工程信息表 单位工程代码=\"D\">"
        "<专业工程信息表 专业工程代码=\"U\"/></单位工程信息表></整体工程信息表>"
        "<单位工程列表><专业工程列表 专业工程代码=\"U\">"
        "<技术措施项目清单表><技术措施项目清单表标题 名称=\"T\">"
        "<技术措施项目清单表记录 项目编码=\"3\" 工程数量=\"1\"/></技术措施项目清单表标题>"
        "</技术措施项目清单表><组织措施项目清单表>"
        "<x 序号=\"3.1\" 数据类型=\"2\" 费率=\"1\"/><x 序号=\"7\" 数据类型=\"3\" 费率=\"2\"/>"
        "<x 序号=\"7.1\" 数据类型=\"6\" 费率=\"3\"/><x 序号=\"7.1.1\" 数据类型=\"5\"/>"
        "</组织措施项目清单表></专业工程列表></单位工程列表></项目数据信息></r>"));
    importer->initBidNodeTbl(bidNodes());
    ASSERT_FALSE(importUnit(QStringLiteral("U")));
    const NUXRecord technical = row(T::CSXMMeasureItem, F::Code, QStringLiteral("3"));
    ASSERT_FALSE(technical.isNull());
    EXPECT_NE(technical.asInteger(F::MeasureItemTitleID), orgTitle().id());
    const auto item
        = [this](const QString& code) { return row(T::CSXMMeasureItem, F::Code, code); };
    // A technical measure coded "3" is no parent of an organisational item.
    EXPECT_TRUE(item(QStringLiteral("3.1")).isNull(F::PID));
    EXPECT_EQ(item(QStringLiteral("7.1")).asInteger(F::PID), item(QStringLiteral("7")).id());
    EXPECT_EQ(item(QStringLiteral("7.1.1")).asInteger(F::PID), item(QStringLiteral("7.1")).id());
    // Only a top item with items under it is summed from them.
    EXPECT_EQ(item(QStringLiteral("7")).asInteger(F::EstiStyle), 5);
    EXPECT_TRUE(formulaOf(item(QStringLiteral("7"))).isNull());
    EXPECT_FALSE(formulaOf(item(QStringLiteral("7.1"))).isNull());
    EXPECT_EQ(item(QStringLiteral("3.1")).asInteger(F::EstiStyle), 1);
    EXPECT_FALSE(formulaOf(item(QStringLiteral("3.1"))).isNull());
}

TEST_P(Measures, AnEmptyListRemovesTheOldItemsAMissingOneKeepsThem)
{
    const int templateItems = orgItems().size();
    ASSERT_GT(templateItems, 0);
    // ZY-02 has an empty 组织措施项目清单表.
    ASSERT_FALSE(importUnit(QStringLiteral("ZY-02")));
    EXPECT_TRUE(orgItems().isEmpty());

    job = newJobModel();
    loadTenderText(QStringLiteral(
        "<r><建设项目信息表/><项目数据信息><整体工程信息表><单位工程信息表 单位工程代码=\"D\">"
        "<专业工程信息表 专业工程代码=\"U\"/></单位工程信息表></整体工程信息表>"
        "<单位工程列表><专业工程列表 专业工程代码=\"U\"/></单位工程列表></项目数据信息></r>"));
    importer->initBidNodeTbl(bidNodes());
    ASSERT_FALSE(importUnit(QStringLiteral("U")));
    EXPECT_EQ(orgItems().size(), templateItems);
}

TEST_P(Measures, ATypeOneItemWithItemsUnderItGivesNoRate)
{
    for (const NUXRecord& item : orgItems())
        item.Delete();
    const NUXRecord parent = addOrgItem(QStringLiteral("A"), 1);
    const NUXRecord child = addOrgItem(QStringLiteral("A.1"), 6, parent.id());
    formulaOf(parent).setAsFloat(F::CostRatio, 4);
    formulaOf(child).setAsFloat(F::CostRatio, 2);
    costRatio(QStringLiteral("5")).setAsFloat(F::Value, 99);
    ShaoXingXinChang::TKVZZCSNode::applyZZCSCostRatios(job);
    EXPECT_DOUBLE_EQ(costRatio(QStringLiteral("5")).asFloat(F::Value), 99);
    EXPECT_DOUBLE_EQ(costRatio(QStringLiteral("6")).asFloat(F::Value), 2);
    child.setIsNull(F::PID, true);
    ShaoXingXinChang::TKVZZCSNode::applyZZCSCostRatios(job);
    EXPECT_DOUBLE_EQ(costRatio(QStringLiteral("5")).asFloat(F::Value), 4);
}

// A tender's organisational items give the unit's cost ratios the rates they carry and nothing
// else: an item without a rate leaves its type's cost ratio as the template (or the user) had
// it, and neither the items' order nor the framework's write-back after the unit changes what a
// cost ratio ends with. Before the import, row 5 holds a user's 7, row 6 the template's 0.3 and
// row 7 0.2.
TEST_P(Measures, CostRatiosEndWithTheTendersRatesWhateverTheOrderAndTheWriteBack)
{
    const auto item = [](const char* code, const char* dataType, const char* rate) {
        return QStringLiteral("<组织措施 序号=\"%1\" 名称=\"N%1\" 数据类型=\"%2\"%3/>")
            .arg(QLatin1String(code), QLatin1String(dataType),
                rate ? QStringLiteral(" 费率=\"%1\"").arg(QLatin1String(rate)) : QString());
    };
    const struct
    {
        const char* name;
        QString items;
        QList<QPair<QString, double>> ratios;
    } cases[] = {
        {"1 then 1.1", item("1", "0", "") + item("1.1", "0", "6.85"),
            {{"5", 6.85}, {"6", 0.3}, {"7", 0.2}}},
        {"1.1 then 1", item("1.1", "0", "6.85") + item("1", "0", ""),
            {{"5", 6.85}, {"6", 0.3}, {"7", 0.2}}},
        // Summed from its item, the parent gives no rate of its own, wherever it stands.
        {"a parent with a rate before its item", item("1", "0", "9.9") + item("1.1", "0", "6.85"),
            {{"5", 6.85}}},
        {"a parent with a rate after its item", item("1.1", "0", "6.85") + item("1", "0", "9.9"),
            {{"5", 6.85}}},
        {"a trailing item without a rate", item("3", "3", "0.5") + item("6", "3", nullptr),
            {{"5", 7}, {"7", 0.5}}},
        {"a blank 提前竣工增加费", item("2", "2", ""), {{"5", 7}, {"6", 0.3}}},
        {"a safety fee without a rate", item("1", "0", "") + item("2", "2", "2.5"),
            {{"5", 7}, {"6", 2.5}}},
        {"a rate that is no number", item("2", "2", "abc"), {{"6", 0.3}}},
    };
    for (const auto& c : cases) {
        for (const bool writeBack : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, %2")
                             .arg(QString::fromUtf8(c.name),
                                 writeBack ? QStringLiteral("with the write-back")
                                           : QStringLiteral("without the write-back"))
                             .toStdString());
            if (writeBack)
                host.templateIds.insert(322, TemplateId);
            else
                host.templateIds.remove(322);
            job = newJobModel();
            costRatio(QStringLiteral("5")).setAsFloat(F::Value, 7);
            costRatio(QStringLiteral("6")).setAsFloat(F::Value, 0.3);
            costRatio(QStringLiteral("7")).setAsFloat(F::Value, 0.2);
            loadTenderText(QStringLiteral(
                "<r><建设项目信息表/><项目数据信息><整体工程信息表><单位工程信息表 "
                "单位工程代码=\"D\"><专业工程信息表 专业工程代码=\"U\"/></单位工程信息表>"
                "</整体工程信息表><单位工程列表><专业工程列表 专业工程代码=\"U\">"
                "<组织措施项目清单表>%1</组织措施项目清单表></专业工程列表></单位工程列表>"
                "</项目数据信息></r>")
                               .arg(c.items));
            importer->initBidNodeTbl(bidNodes());
            ASSERT_FALSE(importUnit(QStringLiteral("U")));
            for (const auto& ratio : c.ratios)
                EXPECT_DOUBLE_EQ(costRatio(ratio.first).asFloat(F::Value), ratio.second)
                    << qPrintable(ratio.first);
            // No item is given a reference rate it does not have.
            for (const NUXRecord& organisational : orgItems())
                EXPECT_NE(organisational.asString(F::Remark), QStringLiteral("参考费率：0"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShaoXingKind, Measures, ::testing::ValuesIn(regions()), regionName);
