// The organisational measures and the fee summary of a WenZhouRuiAn unit.

#include "WenZhouRuiAnTestSupport.h"

#include "Vocabulary/TKVVocabulary.h"

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// Both fixtures here wrap a few elements in a minimal unit, import it, and look up the resulting
// rows. For a measure the rate takes a detour: the item writes it to the ZJCostRatios row of its
// type, and the formula rows restored from the template read it back from there. Items of one type
// therefore share one rate. Fee items write their rate to a Summary row and to the regional rate
// row of the same number.
class Measures : public WenZhouRuiAnTest
{
protected:
    // The unit's measures of these organisational items, imported into a fresh job model.
    NUXModel importItems(const QByteArray& items, const NUXModel& job = NUXModel())
    {
        initProject(unitTender("<Csxm><Csxm1>" + items + "</Csxm1></Csxm>"));
        // A null model means a fresh one. A model passed in shares its data with the caller's, so
        // a test may ignore the return value and read its own job afterwards.
        const NUXModel model = job.isNull() ? newJobModel() : job;
        EXPECT_FALSE(importer->importJobModelInfo(model, bidRowNamed(QStringLiteral("U"))));
        return model;
    }
    // A job model whose template has no organisational items: nothing is remembered.
    NUXModel jobWithoutTemplateItems() const
    {
        const NUXModel job = newJobModel();
        // The empty filter selects every row, which leaves the importer no formula values to
        // remember by type.
        job.batchRemoveRecord(jobTable(job, T::CSXMMeasureItem).createRecordList(QString()));
        return job;
    }
    static NUXRecord title(const NUXModel& job)
    {
        // The section is found by its type, not by its row id, since the two need not agree.
        return rowWith(jobTable(job, T::CSXMMeasureItemTitle), F::MeasureItemTitleTypeID, 1);
    }
    static QList<NUXRecord> items(const NUXModel& job)
    {
        return rowsOf(jobTable(job, T::CSXMMeasureItem), F::MeasureItemTitleID, title(job).id());
    }
    static NUXRecord item(const NUXModel& job, const QString& code)
    {
        // The tender's Xh arrives as the item's Code, so tests find an item by the number they
        // wrote.
        return rowWith(jobTable(job, T::CSXMMeasureItem), F::Code, code);
    }
    static NUXRecord formulaOf(const NUXModel& job, const NUXRecord& item)
    {
        return rowWith(jobTable(job, T::CSXMFormulaEstiItem), F::MeasureItemID, item.id());
    }
    static NUXRecord rateRow(const NUXModel& job, const char* costId)
    {
        // CostID is text and holds the item type as a number, so type 6 has its rate in row "6".
        return rowWith(jobTable(job, T::ZJCostRatios), F::CostID, QLatin1String(costId));
    }
};

// The fixture puts fee items into Zyfywj and reads back the Summary row by its GrossRateTypeID,
// 800 or 900, together with the rate row whose CostID is the same number as text.
class FeeSummary : public WenZhouRuiAnTest
{
protected:
    NUXModel importFees(const QByteArray& fees, const NUXModel& job = NUXModel())
    {
        initProject(unitTender("<Zyfywj>" + fees + "</Zyfywj>"));
        // As with the measures, a job prepared by the test can be passed in to start from altered
        // rates or missing rate rows.
        const NUXModel model = job.isNull() ? newJobModel() : job;
        EXPECT_FALSE(importer->importJobModelInfo(model, bidRowNamed(QStringLiteral("U"))));
        return model;
    }
    static NUXRecord summary(const NUXModel& job, int type)
    {
        return rowWith(jobTable(job, T::Summary), F::GrossRateTypeID, type);
    }
    static NUXRecord rateRow(const NUXModel& job, const char* costId)
    {
        return rowWith(jobTable(job, T::ZJCostRatios), F::CostID, QLatin1String(costId));
    }
};

} // namespace

// The template's items give way to the tender's; each new item's formula row takes the values
// its type had in the template and the rate its type has now.
TEST_F(Measures, ReplaceTheTemplatesItemsAndRestoreTheirFormulaValuesByType)
{
    // Category 2 is type 6, so the second and third items share a type and compete for the same
    // rate row, while the first has type 1.
    const NUXModel job
        = importItems("<M Xh=\"1\" Mc=\"安全文明施工基本费\" Xmlb=\"1\" Fl=\"7.5\"/>"
                      "<M Xh=\"2\" Mc=\"提前竣工增加费\" Xmlb=\"2\" Fl=\"0.6\"/>"
                      "<M Xh=\"3\" Mc=\"提前竣工增加费（二）\" Xmlb=\"2\" Fl=\"0.7\"/>");
    const NUXRecord section = title(job);
    // The organisational title is not row 1: the items are filed under its id.
    ASSERT_NE(section.id(), 1);
    EXPECT_TRUE(section.asBoolean(F::IsOwnerNode));
    EXPECT_TRUE(isGuidText(section.asString(F::OwnerGUID)));

    const QList<NUXRecord> rows = items(job);
    ASSERT_EQ(rows.count(), 3);
    QStringList guids;
    for (const NUXRecord& row : rows) {
        EXPECT_EQ(row.asInteger(F::EstiStyle), 1);
        EXPECT_TRUE(row.isNull(F::PID));
        EXPECT_TRUE(row.asBoolean(F::IsOwnerNode));
        EXPECT_TRUE(isGuidText(row.asString(F::OwnerGUID)));
        guids.append(row.asString(F::OwnerGUID));
    }
    // Owner GUIDs must differ between items; three left after removing duplicates means that none
    // was reused.
    guids.removeDuplicates();
    EXPECT_EQ(guids.count(), 3);
    EXPECT_EQ(rows.at(0).asString(F::Description), QStringLiteral("安全文明施工基本费"));

    // Both items of type 6 get the template's values; the rate is the tender's, through
    // ZJCostRatios (the later of the two).
    for (const char* code : {"2", "3"}) {
        const NUXRecord row = item(job, QLatin1String(code));
        EXPECT_EQ(row.asInteger(F::MeasureItemTypeID), 6) << code;
        const NUXRecord formula = formulaOf(job, row);
        // The tender carries neither a base amount nor a remark, so these values can only come
        // from the template's item of type 6.
        EXPECT_EQ(formula.expression(F::BaseAmount), QStringLiteral("1000")) << code;
        EXPECT_EQ(formula.asString(F::BaseAmountRemark), QStringLiteral("人工费+机械费")) << code;
        // Item 2 was written with 0.6 but shows 0.7: item 3 overwrote rate row "6", and the
        // restored formula rows take what that row holds in the end.
        EXPECT_DOUBLE_EQ(formula.asFloat(F::CostRatio), 0.7) << code;
    }
    EXPECT_DOUBLE_EQ(rateRow(job, "6").asFloat(F::Value), 0.7);
    EXPECT_DOUBLE_EQ(rateRow(job, "6").asFloat(F::OldValue), 0.7);
    EXPECT_DOUBLE_EQ(formulaOf(job, item(job, QStringLiteral("1"))).asFloat(F::CostRatio), 7.5);
}

TEST_F(Measures, TheCategoryGivesTheItemsType)
{
    const struct
    {
        const char* xmlb; // nullptr: no attribute
        // Categories and types are numbered differently: 10 gives type 9 and 11 gives type 5. A
        // category outside the mapping, an empty one, text or a missing attribute falls back to
        // type 1.
        int type;
    } cases[] = {{"2", 6}, {"3", 7}, {"5", 2}, {"6", 8}, {"10", 9}, {"11", 5}, {"0", 1}, {"1", 1},
        {"4", 1}, {"7", 1}, {"12", 1}, {"", 1}, {"abc", 1}, {nullptr, 1}};
    QByteArray elements;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // The index makes the code unique, so a result can be traced to its case: "10" stands at
        // index 4, is written as C4 and must come back with type 9.
        elements += "<M Xh=\"C" + QByteArray::number(i) + "\"";
        // A null pointer leaves the attribute out, whereas an empty string writes Xmlb="", so both
        // forms are covered.
        if (cases[i].xmlb)
            elements += QByteArray(" Xmlb=\"") + cases[i].xmlb + "\"";
        elements += " Fl=\"1\"/>";
    }
    const NUXModel job = importItems(elements);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(
            item(job, QStringLiteral("C%1").arg(i)).asInteger(F::MeasureItemTypeID), cases[i].type)
            << (cases[i].xmlb ? cases[i].xmlb : "(none)");
}

TEST_F(Measures, AnItemOfType5GoesUnderTheFirstItemOfType1)
{
    // Two items of type 1 stand before the sub-item, so the test can tell the first from the
    // nearest one.
    const NUXModel job
        = importItems("<M Xh=\"1\" Xmlb=\"1\" Fl=\"7\"/><M Xh=\"2\" Xmlb=\"1\" Fl=\"7\"/>"
                      "<M Xh=\"1.1\" Xmlb=\"11\" Fl=\"1.5\"/>");
    const NUXRecord first = item(job, QStringLiteral("1"));
    const NUXRecord sub = item(job, QStringLiteral("1.1"));
    EXPECT_EQ(sub.asInteger(F::MeasureItemTypeID), 5);
    EXPECT_EQ(sub.asInteger(F::PID), first.id());
    // Gaining a child changes the parent's EstiStyle from 1 to 5; the other item of type 1 has no
    // child and keeps 1.
    EXPECT_EQ(first.asInteger(F::EstiStyle), 5);
    EXPECT_EQ(item(job, QStringLiteral("2")).asInteger(F::EstiStyle), 1);
    EXPECT_TRUE(item(job, QStringLiteral("2")).isNull(F::PID));
}

// Type 9 writes its rate into the rate row "9", while its formula row reads the row "0".
TEST_F(Measures, Type9WritesOneRateRowAndReadsAnother)
{
    const NUXModel job = importItems("<M Xh=\"9\" Mc=\"其他\" Xmlb=\"10\" Fl=\"0.45\"/>");
    EXPECT_DOUBLE_EQ(rateRow(job, "9").asFloat(F::Value), 0.45);
    // Row "0" keeps the template's 0.3, and that is what the formula row shows below instead of
    // the tender's 0.45.
    EXPECT_DOUBLE_EQ(rateRow(job, "0").asFloat(F::Value), 0.3);
    const NUXRecord formula = formulaOf(job, item(job, QStringLiteral("9")));
    EXPECT_DOUBLE_EQ(formula.asFloat(F::CostRatio), 0.3);
    EXPECT_EQ(formula.expression(F::BaseAmount), QStringLiteral("1000"));
}

// Without template values the formula row the host made for the new item keeps what the item
// gave it: its rate, unless that is written 100.
TEST_F(Measures, ARateOf100LeavesTheFormulaRowsRateButNotTheRegionalRate)
{
    const struct
    {
        const char* rate;
        bool formulaTakesIt;
        double regional;
    } cases[] = {{"100", false, 100}, {"100.0", true, 100}, {"2.5", true, 2.5}, {"", true, 0}};
    for (const auto& c : cases) {
        // The template's items have to be gone. Otherwise the remembered formula values would be
        // restored and the rate read back from the rate row, hiding what the item itself wrote.
        const NUXModel job = importItems(
            QByteArray("<M Xh=\"1\" Mc=\"基本费\" Xmlb=\"1\" Fl=\"") + c.rate + "\"/>",
            jobWithoutTemplateItems());
        const NUXRecord formula = formulaOf(job, item(job, QStringLiteral("1")));
        // The row must exist before its rate is judged, or a missing row could pass for one
        // without a rate.
        ASSERT_FALSE(formula.isNull()) << c.rate;
        if (c.formulaTakesIt) {
            EXPECT_DOUBLE_EQ(formula.asFloat(F::CostRatio), c.regional) << c.rate;
        } else {
            EXPECT_TRUE(formula.isNull(F::CostRatio)) << c.rate;
        }
        EXPECT_DOUBLE_EQ(rateRow(job, "1").asFloat(F::Value), c.regional) << c.rate;
    }
}

TEST_F(Measures, AnItemWithoutItsRateRowIsLoggedAndTheImportGoesOn)
{
    const NUXModel job = newJobModel();
    // Category 3 becomes type 7, so the first item below finds no row for its rate, while the
    // second, of type 1, still has its own.
    job.batchRemoveRecord(
        jobTable(job, T::ZJCostRatios).createRecordList(QStringLiteral("CostID = '7'")));
    markLog();
    importItems(
        "<M Xh=\"1\" Mc=\"二次搬运费\" Xmlb=\"3\" Fl=\"0.2\"/><M Xh=\"2\" Xmlb=\"1\" Fl=\"7\"/>",
        job);
    const QStringList lines = logLinesWith(QStringLiteral("反刷费率[二次搬运费]失败！"));
    ASSERT_EQ(lines.count(), 1);
    EXPECT_TRUE(lines.first().startsWith(QLatin1String("error - ")));
    EXPECT_TRUE(lines.first().contains(QLatin1String(" TKVZZCSItemNode::syncCostRatio ]")));
    // The item whose rate could not be stored is kept all the same, and the one after it is
    // processed normally.
    EXPECT_EQ(items(job).count(), 2);
    EXPECT_DOUBLE_EQ(rateRow(job, "1").asFloat(F::Value), 7);
}

TEST_F(Measures, WithoutCsxm1TheTemplatesItemsStay)
{
    // Csxm is present but holds only Csxm2, so it is the missing Csxm1 that decides. The
    // template's seven items survive and the title is not marked as the owner's.
    initProject(unitTender("<Csxm><Csxm2/></Csxm>"));
    const NUXModel job = importUnit(QStringLiteral("U"));
    EXPECT_EQ(items(job).count(), 7);
    EXPECT_FALSE(title(job).asBoolean(F::IsOwnerNode));
    EXPECT_TRUE(title(job).isNull(F::OwnerGUID));
}

// Fee items of categories 4 and 5 fill the Summary rows of 800 and 900 and their regional rates;
// others are passed over with one warning each.
TEST_F(FeeSummary, TheCategoryChoosesTheSummaryRow)
{
    const struct
    {
        const char* category;
        int type; // 0: none
    } cases[] = {{"4", 800}, {"5", 900}, {"1", 0}, {"", 0}, {"04", 0}, {" 4", 0}, {"800", 0}};
    // The category is compared as exact text: "04" and " 4" are not 4, and the target number 800
    // is not accepted as a category either.
    for (const auto& c : cases) {
        markLog();
        const NUXModel job = importFees(QByteArray("<F Fyxlb=\"") + c.category + "\" Fl=\"3.5\"/>");
        // Both rows are checked in every case, so a rate that lands in the wrong row or in both is
        // noticed.
        for (const int type : {800, 900}) {
            const NUXRecord row = summary(job, type);
            const bool chosen = type == c.type;
            EXPECT_EQ(row.isNull(F::CostRatio), !chosen) << c.category << " " << type;
            EXPECT_EQ(row.asBoolean(F::IsOwnerNode), chosen) << c.category << " " << type;
            EXPECT_DOUBLE_EQ(
                rateRow(job, type == 800 ? "800" : "900").asFloat(F::Value), chosen ? 3.5 : 0)
                << c.category << " " << type;
            if (chosen) {
                EXPECT_TRUE(isGuidText(row.asString(F::OwnerGUID)));
            }
        }
        const QStringList warnings = logLinesWith(QStringLiteral("TKVSummaryNode::addChildNodes"));
        ASSERT_EQ(warnings.count(), c.type == 0 ? 1 : 0) << c.category;
        if (c.type == 0) {
            EXPECT_TRUE(warnings.first().startsWith(QLatin1String("warn - ")));
            // The warning quotes the category as written, including an empty one or a leading
            // space, together with the rate that was dropped.
            EXPECT_TRUE(warnings.first().contains(
                QStringLiteral("费用类别【%1】（费率【3.5】）没有对应的汇总记录，未导入")
                    .arg(QLatin1String(c.category))))
                << warnings.first().toStdString();
        }
        EXPECT_TRUE(logLinesWith(QStringLiteral("获取表为空")).isEmpty()) << c.category;
    }
}

TEST_F(FeeSummary, RatesGoIntoTheRowAndTheRegionalRateButARateOf100IsNone)
{
    const NUXModel template_ = newJobModel();
    // Starting from 9 instead of 0 makes an untouched regional rate recognisable later.
    rateRow(template_, "900").setAsFloat(F::Value, 9);
    const NUXModel job = importFees("<F Fyxlb=\"4\" Fl=\"25\"/><F Fyxlb=\"4\" Fl=\"30.63\"/>"
                                    "<F Fyxlb=\"5\" Fl=\"100\"/>",
        template_);
    // The later of the two items of category 4 wins.
    EXPECT_DOUBLE_EQ(summary(job, 800).asFloat(F::CostRatio), 30.63);
    EXPECT_DOUBLE_EQ(rateRow(job, "800").asFloat(F::Value), 30.63);
    EXPECT_DOUBLE_EQ(rateRow(job, "800").asFloat(F::OldValue), 30.63);
    EXPECT_TRUE(summary(job, 900).dataIsNull(F::CostRatio));
    // Here a fee differs from a measure: a rate written 100 is kept out of the regional row too,
    // whereas a measure's 100 still reaches it.
    EXPECT_DOUBLE_EQ(rateRow(job, "900").asFloat(F::Value), 9);

    // 100.0 is a rate like any other.
    const NUXModel another = importFees("<F Fyxlb=\"5\" Fl=\"100.0\"/>");
    EXPECT_DOUBLE_EQ(summary(another, 900).asFloat(F::CostRatio), 100);
    EXPECT_DOUBLE_EQ(rateRow(another, "900").asFloat(F::Value), 100);
}

TEST_F(FeeSummary, AFeeWithoutItsRateRowIsLoggedAndTheImportGoesOn)
{
    const NUXModel job = newJobModel();
    // Without row 800 the regional rate of the first fee has nowhere to go; row 900 remains for
    // the second.
    job.batchRemoveRecord(
        jobTable(job, T::ZJCostRatios).createRecordList(QStringLiteral("CostID = '800'")));
    markLog();
    importFees("<F Fyxlb=\"4\" Fl=\"30\"/><F Fyxlb=\"5\" Fl=\"9\"/>", job);
    const QStringList lines = logLinesWith(QStringLiteral("反刷费率[规费]失败！"));
    ASSERT_EQ(lines.count(), 1);
    EXPECT_TRUE(lines.first().startsWith(QLatin1String("error - ")));
    // The Summary row still takes its rate of 30, because only the write to the regional row
    // failed.
    EXPECT_DOUBLE_EQ(summary(job, 800).asFloat(F::CostRatio), 30);
    EXPECT_DOUBLE_EQ(rateRow(job, "900").asFloat(F::Value), 9);
}

// The fee summary stands last in the file and is read first.
TEST_F(FeeSummary, IsReadBeforeTheBills)
{
    // The fees are placed after the bills on purpose: reading in document order would change
    // FBFXBQItem first.
    initProject(unitTender("<Qdxm><QdBt Mc=\"T\"><Qdmx Qdbm=\"Q1\" Sl=\"1\"/></QdBt></Qdxm>"
                           "<Zyfywj><F Fyxlb=\"4\" Fl=\"30\"/></Zyfywj>"));
    const NUXModel job = newJobModel();
    QStringList order;
    job.setChangeHook([&](const NUXChange& change) {
        const QString table = change.record.table().fullName();
        // Each table is noted at its first change only, so the list shows which one the import
        // reached first.
        if ((table == T::Summary || table == T::FBFXBQItem) && !order.contains(table))
            order.append(table);
    });
    EXPECT_FALSE(importer->importJobModelInfo(job, bidRowNamed(QStringLiteral("U"))));
    // The hook refers to the local list, which is destroyed before the job, so it is removed while
    // both still exist.
    job.setChangeHook(nullptr);
    EXPECT_EQ(order, (QStringList {T::Summary, T::FBFXBQItem}));
}
