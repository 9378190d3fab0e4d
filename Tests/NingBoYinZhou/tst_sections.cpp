#include "NingBoYinZhouFixture.h"

#include "Vocabulary/TKVVocabulary.h"

#include <QRegularExpression>

using namespace NingBoYinZhouTests;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

class Sections : public UnitImport
{
protected:
    // Imports the unit YZ-01 of a tender whose content list holds the text.
    bool importContent(const QString& content)
    {
        loadTenderText(tenderWithUnitContent(content));
        importer->initBidNodeTbl(bidNodes());
        return importUnit(QStringLiteral("YZ-01"), job, true);
    }
    NUXRecord summaryRow(int grossRateType) const
    {
        return row(T::Summary, F::GrossRateTypeID, grossRateType);
    }
};

// A bill section of one title whose items carry these attributes, coded C0, C1, ...
QString billItems(const QStringList& attributes)
{
    QString items;
    for (int i = 0; i < attributes.size(); ++i)
        items += QStringLiteral("<分部分项工程量清单表记录 项目编码=\"C%1\" 计量单位=\"m\" "
                                "工程数量=\"1\" %2/>")
                     .arg(i)
                     .arg(attributes[i]);
    return QStringLiteral("<分部分项工程量清单表><分部分项工程量清单表标题 名称=\"T\">%1"
                          "</分部分项工程量清单表标题></分部分项工程量清单表>")
        .arg(items);
}

// A fee summary of one element with these attributes.
QString summary(const QString& attributes)
{
    return QStringLiteral("<工程项目费用汇总表><费用 %1/></工程项目费用汇总表>").arg(attributes);
}

} // namespace

TEST_F(Sections, BillItemsTakeTheirBudgetAndNoLimitingRate)
{
    ASSERT_FALSE(importUnit(QStringLiteral("YZ-01"), job));
    const NUXRecord level = row(T::FBFXBQItem, F::Code, QStringLiteral("010101001001"));
    ASSERT_FALSE(level.isNull());
    EXPECT_DOUBLE_EQ(level.asFloat(F::BidingBudget), 125.5);
    EXPECT_DOUBLE_EQ(level.asFloat(F::UpperRate), 150);
    EXPECT_DOUBLE_EQ(level.asFloat(F::LowerRate), 100);
    EXPECT_TRUE(level.asBoolean(F::PrimaryBQItem));
    EXPECT_DOUBLE_EQ(level.asFloat(F::Quantity), 1200);
    const NUXRecord dig = row(T::FBFXBQItem, F::Code, QStringLiteral("010101002001"));
    EXPECT_TRUE(dig.isNull(F::UpperRate));
    EXPECT_TRUE(dig.isNull(F::LowerRate));
    // 数据类型 "4" marks nothing in this format; the provisional price does.
    EXPECT_FALSE(dig.asBoolean(F::IsProvisional));
    for (const NUXRecord& item : rows(T::FBFXBQItem))
        EXPECT_TRUE(item.isNull(F::LimitingRate)) << qPrintable(item.asString(F::Code));

    const NUXRecord scaffold = row(T::CSXMMeasureItem, F::Code, QStringLiteral("011701001001"));
    ASSERT_FALSE(scaffold.isNull());
    EXPECT_DOUBLE_EQ(scaffold.asFloat(F::BidingBudget), 18.2);
    EXPECT_EQ(scaffold.asInteger(F::EstiStyle), 2);
    EXPECT_TRUE(scaffold.asBoolean(F::IsQuantifiableBill));
    EXPECT_TRUE(scaffold.isNull(F::LimitingRate));
}

// The budget is the number of 综合单价, written unless it is 0 in single precision; a text that
// is no number reads as 0.
TEST_F(Sections, BidBudgetsThatAreNone)
{
    const QList<QPair<QString, QVariant>> cases = {
        {QStringLiteral("125.5"), 125.5},
        {QStringLiteral("0"), QVariant()},
        {QStringLiteral("abc"), QVariant()},
        {QStringLiteral("1,000"), QVariant()},
        {QString(), QVariant()},
        {QStringLiteral("0.0000001"), QVariant()},
    };
    QStringList attributes;
    for (const auto& c : cases)
        attributes.append(QStringLiteral("综合单价=\"%1\"").arg(c.first));
    ASSERT_FALSE(importContent(billItems(attributes)));
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(qPrintable(cases[i].first));
        const NUXRecord item = row(T::FBFXBQItem, F::Code, QStringLiteral("C%1").arg(i));
        ASSERT_FALSE(item.isNull());
        if (cases[i].second.isValid())
            EXPECT_DOUBLE_EQ(item.asFloat(F::BidingBudget), cases[i].second.toDouble());
        else
            EXPECT_TRUE(item.isNull(F::BidingBudget));
    }
}

// The limits are the tender's texts; one that is no number leaves its field empty, says so, and
// the unit still imports.
TEST_F(Sections, RateLimitsThatAreNoNumbersAreLeftEmpty)
{
    const TestLogReader log;
    ASSERT_FALSE(importContent(billItems({QStringLiteral("最高限价=\"abc\" 最低限价=\"12.5\"")})));
    const NUXRecord item = row(T::FBFXBQItem, F::Code, QStringLiteral("C0"));
    ASSERT_FALSE(item.isNull());
    EXPECT_TRUE(item.isNull(F::UpperRate));
    EXPECT_DOUBLE_EQ(item.asFloat(F::LowerRate), 12.5);
    bool warned = false;
    for (const QString& line : log.linesSinceMark())
        warned = warned
            || (line.startsWith(QLatin1String("warn - "))
                && line.contains(QLatin1String("UpperRate"))
                && line.contains(QLatin1String("abc")));
    EXPECT_TRUE(warned);
}

namespace {

struct ProvisionalCase
{
    bool noProvisionalItems; // host function 354
    QString rate; // 暂定综合单价
    bool provisional;
    QVariant lockedRate;
};

void PrintTo(const ProvisionalCase& c, std::ostream* out)
{
    *out << (c.noProvisionalItems ? "354 " : "") << c.rate.toStdString();
}

class ProvisionalItems : public Sections, public ::testing::WithParamInterface<ProvisionalCase>
{ };

} // namespace

// The provisional unit price makes an item provisional with that locked rate, unless it is empty
// or 0 (within 1e-12), or the host keeps every item out of it (function 354).
TEST_P(ProvisionalItems, FollowTheProvisionalUnitPrice)
{
    const ProvisionalCase& c = GetParam();
    if (c.noProvisionalItems)
        host.enabledFunctions.insert(354);
    ASSERT_FALSE(importContent(billItems({QStringLiteral("暂定综合单价=\"%1\"").arg(c.rate)})));
    const NUXRecord item = row(T::FBFXBQItem, F::Code, QStringLiteral("C0"));
    ASSERT_FALSE(item.isNull());
    EXPECT_EQ(item.asBoolean(F::IsProvisional), c.provisional);
    if (c.lockedRate.isValid())
        EXPECT_DOUBLE_EQ(item.asFloat(F::LockedBQRate), c.lockedRate.toDouble());
    else
        EXPECT_TRUE(item.isNull(F::LockedBQRate));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProvisionalItems,
    ::testing::Values(ProvisionalCase {true, QStringLiteral("88"), false, QVariant()},
        ProvisionalCase {false, QStringLiteral("88"), true, 88.0},
        ProvisionalCase {false, QStringLiteral("0"), false, QVariant()},
        ProvisionalCase {false, QStringLiteral("1e-13"), false, QVariant()},
        ProvisionalCase {false, QString(), false, QVariant()},
        ProvisionalCase {false, QStringLiteral("abc"), false, QVariant()}),
    [](const auto& info) {
        std::string name = info.param.noProvisionalItems ? "function354_rate_" : "rate_";
        if (info.param.rate.isEmpty())
            return name + "empty";
        for (const QChar c : info.param.rate)
            name += c.isLetterOrNumber() ? char(c.toLatin1()) : '_';
        return name;
    });

// Estimates of category "1" nest as the file nests them, those of "2" go under the total row of
// SpecialTechnicalMeasuresDetail without their children, any other category is skipped.
TEST_F(Sections, ProvisionalEstimatesByCategory)
{
    ASSERT_FALSE(importUnit(QStringLiteral("YZ-01"), job));
    const QList<NUXRecord> works = rows(T::ProjectProvisionalResDetail);
    ASSERT_EQ(works.size(), 3);
    EXPECT_EQ(works[1].asString(F::SequenceNo), QStringLiteral("1"));
    EXPECT_EQ(works[1].asInteger(F::PID), works[0].id());
    EXPECT_EQ(works[1].asString(F::ResDetailContent), QStringLiteral("钢结构"));
    EXPECT_DOUBLE_EQ(works[1].asFloat(F::Rate), 300000);
    EXPECT_DOUBLE_EQ(works[1].asFloat(F::Quantity), 1);
    EXPECT_EQ(works[2].asString(F::SequenceNo), QStringLiteral("1.1"));
    EXPECT_EQ(works[2].asInteger(F::PID), works[1].id());

    const QList<NUXRecord> measures = rows(T::SpecialTechnicalMeasuresDetail);
    ASSERT_EQ(measures.size(), 2);
    const NUXRecord& support = measures[1];
    EXPECT_EQ(support.asString(F::SequenceNo), QStringLiteral("2"));
    EXPECT_EQ(support.asInteger(F::PID), measures[0].id());
    EXPECT_EQ(support.asString(F::Description), QStringLiteral("深基坑支护"));
    EXPECT_EQ(support.asString(F::Content), QStringLiteral("支护"));
    EXPECT_DOUBLE_EQ(support.asFloat(F::Rate), 150000);
    EXPECT_DOUBLE_EQ(support.asFloat(F::Quantity), 1);
    EXPECT_TRUE(support.asBoolean(F::IsOwnerNode));

    // A second import replaces both kinds.
    importer->initBidNodeTbl(bidNodes());
    ASSERT_FALSE(importUnit(QStringLiteral("YZ-01"), job, true));
    EXPECT_EQ(rows(T::ProjectProvisionalResDetail).size(), 3);
    EXPECT_EQ(rows(T::SpecialTechnicalMeasuresDetail).size(), 2);
}

TEST_F(Sections, WithoutTheTechnicalEstimatesRootOnlyTheSpecialtyWorksComeIn)
{
    table(T::SpecialTechnicalMeasuresDetail)[0].Delete();
    const TestLogReader log;
    ASSERT_FALSE(importUnit(QStringLiteral("YZ-01"), job));
    EXPECT_EQ(rows(T::ProjectProvisionalResDetail).size(), 3);
    EXPECT_TRUE(rows(T::SpecialTechnicalMeasuresDetail).isEmpty());
    const QStringList warnings = log.linesSinceMark().filter(QStringLiteral("技术措施暂估价"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QLatin1String("warn - ")));
    // It names the estimates it skips by their numbers and names.
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("跳过 1 条技术措施暂估价：2 深基坑支护")))
        << qPrintable(warnings[0]);
    // Under the class the estimates' root has, not the one that only tells the categories apart.
    EXPECT_TRUE(warnings[0].contains(QLatin1String("[ TKVNingBoYinZhouEbiddingDataNode.cpp "
                                                   "TKVZGJRootNode::read ]")))
        << qPrintable(warnings[0]);
}

TEST_F(Sections, FeeSummaryFillsTheRowsOfItsCategories)
{
    ASSERT_FALSE(importUnit(QStringLiteral("YZ-01"), job));
    // 14 and 15 are the fees and the tax, 16 the bill, 121 and 1322 their shares.
    EXPECT_TRUE(summaryRow(800).isNull(F::CostRatio)); // 100
    EXPECT_EQ(summaryRow(800).asString(F::Remark), QStringLiteral("按费率计取")); // "0"
    EXPECT_DOUBLE_EQ(summaryRow(900).asFloat(F::CostRatio), 9);
    EXPECT_EQ(summaryRow(900).asString(F::Remark), QStringLiteral("税率9%"));
    EXPECT_TRUE(summaryRow(1).isNull(F::CostRatio)); // 0
    EXPECT_EQ(summaryRow(1).expression(F::BaseAmount), QString()); // not the waste fee
    EXPECT_DOUBLE_EQ(summaryRow(1212).asFloat(F::CostRatio), 1.5);
    EXPECT_EQ(summaryRow(1212).expression(F::BaseAmount), QStringLiteral("FBFX"));
    const NUXRecord waste = summaryRow(1308);
    EXPECT_DOUBLE_EQ(waste.asFloat(F::CostRatio), 3.2);
    EXPECT_EQ(waste.expression(F::BaseAmount), QStringLiteral("12000"));
    EXPECT_EQ(waste.asString(F::Remark), QStringLiteral("按实"));
    // Category 99 stands for 0, and no row has it: no row takes its values.
    EXPECT_TRUE(row(T::Summary, F::Remark, QStringLiteral("无对应行")).isNull());
    EXPECT_EQ(rows(T::Summary).size(), newJobModel()[0].findTable(T::Summary).recordCount());
}

TEST_F(Sections, WithoutSummaryRowsTheFeeSummaryIsSkipped)
{
    const NUXTable summaries = table(T::Summary);
    while (summaries.recordCount() > 0)
        summaries[0].Delete();
    const TestLogReader log;
    ASSERT_FALSE(importUnit(QStringLiteral("YZ-01"), job));
    EXPECT_EQ(summaries.recordCount(), 0);
    EXPECT_TRUE(log.has(QStringLiteral("[ TKVNingBoYinZhouEbiddingDataNode.cpp:")));
    EXPECT_TRUE(log.has(QStringLiteral(
        "TKVSummaryNode::read ] [ 工程项目费用汇总表 模板中没有费用汇总记录，跳过 ]")));
    // The other sections still come in.
    EXPECT_EQ(rows(T::FBFXBQItem).size(), 2);
}

TEST_F(Sections, RatesAndRemarksThatAreNone)
{
    const QList<QPair<QString, QVariant>> rates = {
        {QStringLiteral("0"), QVariant()},
        {QStringLiteral("100"), QVariant()},
        {QStringLiteral("100.0000000000001"), QVariant()},
        {QString(), QVariant()},
        {QStringLiteral("abc"), QVariant()},
        {QStringLiteral("100.5"), 100.5},
        {QStringLiteral("3.2"), 3.2},
    };
    for (const auto& rate : rates) {
        SCOPED_TRACE(qPrintable(rate.first));
        job = newJobModel();
        ASSERT_FALSE(
            importContent(summary(QStringLiteral("费用类别=\"14\" 费率=\"%1\"").arg(rate.first))));
        if (rate.second.isValid())
            EXPECT_DOUBLE_EQ(summaryRow(800).asFloat(F::CostRatio), rate.second.toDouble());
        else
            EXPECT_TRUE(summaryRow(800).isNull(F::CostRatio));
    }
    const QList<QPair<QString, QString>> remarks = {
        {QStringLiteral("0"), QStringLiteral("按费率计取")},
        {QString(), QStringLiteral("按费率计取")},
        {QStringLiteral("00"), QStringLiteral("00")},
        {QStringLiteral("另计"), QStringLiteral("另计")},
    };
    for (const auto& remark : remarks) {
        SCOPED_TRACE(qPrintable(remark.first));
        job = newJobModel();
        ASSERT_FALSE(importContent(
            summary(QStringLiteral("费用类别=\"14\" 备注=\"%1\"").arg(remark.first))));
        EXPECT_EQ(summaryRow(800).asString(F::Remark), remark.second);
    }
    // Only the construction-waste fee takes its amount.
    job = newJobModel();
    ASSERT_FALSE(importContent(
        summary(QStringLiteral("费用类别=\"14\" 费用名称=\"建筑渣土处置费 \" 金额=\"5\""))));
    EXPECT_EQ(summaryRow(800).expression(F::BaseAmount), QStringLiteral("FBFX+CSXM"));
}

// A category outside the table is 0, a number like any other: it finds a row of GrossRateTypeID
// 0, never one without. A category that is no number is no category 0: it writes nothing, and
// says so.
TEST_F(Sections, AnUnknownCategoryFindsOnlyARowOfTypeZeroAndOneThatIsNoNumberNone)
{
    for (const char* category : {"77", "abc", ""}) {
        SCOPED_TRACE(category);
        job = newJobModel();
        const NUXTable summaries = table(T::Summary);
        NUXRecord untyped = summaries.newRecord();
        untyped.setAsString(F::Description, QStringLiteral("无类型"));
        summaries.append(untyped);
        NUXRecord zero = summaries.newRecord();
        zero.setAsString(F::Description, QStringLiteral("类型零"));
        zero.setAsInteger(F::GrossRateTypeID, 0);
        summaries.append(zero);
        const TestLogReader log;
        ASSERT_FALSE(importContent(summary(QStringLiteral("费用类别=\"%1\" 费率=\"4\" 备注=\"零\"")
                                               .arg(QLatin1String(category)))));
        EXPECT_TRUE(untyped.isNull(F::CostRatio));
        EXPECT_TRUE(untyped.isNull(F::Remark));
        const bool number = QLatin1String(category) == QLatin1String("77");
        EXPECT_EQ(zero.isNull(F::CostRatio), !number);
        EXPECT_EQ(zero.asString(F::Remark), number ? QStringLiteral("零") : QString());
        const QStringList warnings = log.linesSinceMark().filter(
            QStringLiteral("费用汇总的费用类别【%1】（费率【4】）没有对应的汇总记录，未导入")
                .arg(QLatin1String(category)));
        EXPECT_EQ(warnings.size(), number ? 0 : 1);
    }
}

namespace {

class Row685 : public Sections, public ::testing::WithParamInterface<bool>
{ };

} // namespace

// With function 340 the summary row 685 goes, and the rows whose base amounts cited its cost code
// no longer do, without a "?" left; without it the row and the references stay.
TEST_P(Row685, GoesWithItsReferencesUnderFunction340)
{
    const bool drop = GetParam();
    if (drop)
        host.enabledFunctions.insert(340);
    ASSERT_FALSE(importUnit(QStringLiteral("YZ-01"), job));
    EXPECT_EQ(summaryRow(685).isNull(), drop);
    if (drop) {
        EXPECT_EQ(summaryRow(900).expression(F::BaseAmount), QStringLiteral("FBFX+CSXM+QTXM+GF"));
        EXPECT_EQ(summaryRow(1100).expression(F::BaseAmount),
            QStringLiteral("FBFX + CSXM + QTXM + GF  + SJ"));
        for (const NUXRecord& summaryLine : rows(T::Summary))
            EXPECT_FALSE(summaryLine.expression(F::BaseAmount).contains(QLatin1Char('?')))
                << qPrintable(summaryLine.asString(F::Description));
    } else {
        EXPECT_EQ(
            summaryRow(900).expression(F::BaseAmount), QStringLiteral("FBFX+CSXM+QTXM+GF+YWBX"));
    }
    // The rows the row's code does not touch keep their amounts.
    EXPECT_EQ(summaryRow(800).expression(F::BaseAmount), QStringLiteral("FBFX+CSXM"));
}

INSTANTIATE_TEST_SUITE_P(HostFunction, Row685, ::testing::Bool(),
    [](const auto& info) { return info.param ? "On" : "Off"; });

// Every form in which a base amount can cite the dropped code is rewritten by the data model and
// then checked: a "?" beside an operator goes with it, one that stays is told once, with the
// row's description; a code that only begins like the dropped one is no reference to it.
TEST_F(Sections, Row685IsCheckedInEveryFormThatCitesIt)
{
    const struct
    {
        const char* description;
        const char* before;
        const char* after;
        bool told;
    } forms[] = {
        {"代码本身", "YWBX", "", false},
        {"开头加", "YWBX+FBFX", "FBFX", false},
        {"中间减", "FBFX-YWBX+CSXM", "FBFX+CSXM", false},
        {"末尾乘", "FBFX*YWBX", "FBFX", false},
        {"末尾除", "FBFX / YWBX", "FBFX ", false},
        {"括号里", "(YWBX)", "(?)", true},
        {"函数里", "fRound(YWBX,2)+FBFX", "fRound(?,2)+FBFX", true},
        {"两次", "YWBX+YWBX", "", false},
        // The operator before the "?" goes first, as the rewrite always takes it.
        {"小写", "fbfx+ywbx*2", "fbfx*2", false},
        {"更长代码的开头", "YWBX2+FBFX", "YWBX2+FBFX", false},
        {"括号里乘", "FBFX+(YWBX)*2", "FBFX+(?)*2", true},
    };
    const NUXTable summaries = table(T::Summary);
    QList<NUXRecord> citing;
    for (const auto& form : forms) {
        NUXRecord row = summaries.newRecord();
        row.setAsString(F::Description, QString::fromUtf8(form.description));
        row.setExpression(F::BaseAmount, QString::fromUtf8(form.before));
        summaries.append(row);
        citing.append(row);
    }
    host.enabledFunctions.insert(340);
    const TestLogReader log;
    ASSERT_FALSE(importUnit(QStringLiteral("YZ-01"), job));
    ASSERT_TRUE(summaryRow(685).isNull());
    const QStringList warnings
        = log.linesSinceMark().filter(QStringLiteral("仍引用已删除的费用代码"));
    for (int i = 0; i < citing.size(); ++i) {
        const auto& form = forms[i];
        SCOPED_TRACE(form.before);
        const NUXRecord& row = citing[i];
        EXPECT_EQ(row.expression(F::BaseAmount), QString::fromUtf8(form.after));
        // An emptied expression is the empty text, not NULL.
        EXPECT_FALSE(row.isNull(F::BaseAmount));
        const QStringList told
            = warnings.filter(QStringLiteral("[%1]的计算基数[%2]")
                                  .arg(QString::fromUtf8(form.description), form.after));
        ASSERT_EQ(told.size(), form.told ? 1 : 0) << qPrintable(warnings.join(QLatin1Char('\n')));
        if (form.told) {
            EXPECT_TRUE(told[0].startsWith(QLatin1String("warn - ")));
            EXPECT_TRUE(told[0].contains(QRegularExpression(QStringLiteral(
                "\\[ TKVNingBoYinZhouEbiddingDataNode\\.cpp:\\d+ TKVSummaryItemNode::read \\]"))))
                << qPrintable(told[0]);
        }
    }
    EXPECT_EQ(warnings.size(), 3);
}

TEST_F(Sections, WithoutSummaryItemsRow685Stays)
{
    host.enabledFunctions.insert(340);
    ASSERT_FALSE(importContent(summary(QStringLiteral("费用类别=\"77\""))));
    EXPECT_FALSE(summaryRow(685).isNull());
}

// Categories "0", "1" and "2" set value and old value of the rates 800, 900 and 5; any other text
// changes nothing. (Without a fee summary, whose rates would follow after the import.)
TEST_F(Sections, StandardFeeRatesOfTheThreeCategories)
{
    const NUXModel fresh = newJobModel();
    ASSERT_FALSE(importContent(
        QStringLiteral("<标准费率表><费率 类别=\"0\" 费率=\"10.5\"/><费率 类别=\"1\" 费率=\"abc\"/>"
                       "<费率 类别=\"2\" 费率=\"2.25\"/><费率 类别=\"3\" 费率=\"7\"/><费率 类别=\" "
                       "0\" 费率=\"8\"/>"
                       "<费率 类别=\"\" 费率=\"6\"/></标准费率表>")));
    const auto ratio = [this](const char* costId) {
        return row(T::ZJCostRatios, F::CostID, QString::fromLatin1(costId));
    };
    const QList<QPair<const char*, double>> written = {{"800", 10.5}, {"900", 0}, {"5", 2.25}};
    for (const auto& rate : written) {
        SCOPED_TRACE(rate.first);
        EXPECT_DOUBLE_EQ(ratio(rate.first).asFloat(F::Value), rate.second);
        EXPECT_DOUBLE_EQ(ratio(rate.first).asFloat(F::OldValue), rate.second);
        EXPECT_TRUE(ratio(rate.first).isNull(F::OrignalValue));
    }
    // Every other row is as the template made it, and none was added.
    const NUXTable before = fresh[0].findTable(T::ZJCostRatios);
    ASSERT_EQ(table(T::ZJCostRatios).recordCount(), before.recordCount());
    for (int i = 0; i < before.recordCount(); ++i) {
        const QString costId = before[i].asString(F::CostID);
        if (costId == QLatin1String("800") || costId == QLatin1String("900")
            || costId == QLatin1String("5"))
            continue;
        SCOPED_TRACE(qPrintable(costId));
        EXPECT_EQ(ratio(costId.toLatin1().constData()).asVariant(F::Value),
            before[i].asVariant(F::Value));
    }
}
