// The provisional sums, provisional estimates, day work and service fees of a WenZhouRuiAn unit,
// each under the section row of its own detail table.

#include "WenZhouRuiAnTestSupport.h"

#include "Vocabulary/TKVVocabulary.h"

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// Each test writes a tender with just the sections it is about and imports its only unit, "U".
// Rows are then found by their Xh, which is why the tenders never repeat an Xh within a section.
class Details : public WenZhouRuiAnTest
{
protected:
    // Builds the host's tree for the new tender first, since the unit's row must exist before
    // bidRowNamed() can find it. The default null model asks for a new job model; a caller that
    // passes its own can fill it beforehand and see what the import replaces.
    NUXModel importSections(const QByteArray& sections, const NUXModel& job = NUXModel())
    {
        initProject(unitTender(sections));
        const NUXModel model = job.isNull() ? newJobModel() : job;
        EXPECT_FALSE(importer->importJobModelInfo(model, bidRowNamed(QStringLiteral("U"))));
        return model;
    }
    // Relies on the template's section row being the first record, so it suits only tables that
    // still have that row.
    static NUXRecord sectionRow(const NUXModel& job, const QString& table)
    {
        return jobTable(job, table).record(0);
    }
    // Gives a null record when no row has the number, so callers that walk a list of expected rows
    // assert on that before reading fields.
    static NUXRecord rowOf(const NUXModel& job, const QString& table, const char* sequenceNo)
    {
        return rowWith(jobTable(job, table), F::SequenceNo, QLatin1String(sequenceNo));
    }
};

} // namespace

TEST_F(Details, ProvisionalSumsByTheirCategory)
{
    // Lb 1, 2 and 3 become types 11, 12 and 14, while a missing or unreadable Lb leaves the type
    // empty. Sums 3.1 and 3.2 have no usable Lb and land under sum 3, the first of type 14. Sum 4
    // is of type 14 too, but stays directly below the section row and keeps its amount.
    const NUXModel job
        = importSections("<Zlje>"
                         "<R Xh=\"1\" Mc=\"漏项\" Dw=\"项\" Zdje=\"200000\" Bz=\"备\" Lb=\"1\"/>"
                         "<R Xh=\"2\" Mc=\"风险\" Zdje=\"0\" Lb=\"2\"/>"
                         "<R Xh=\"3\" Mc=\"其他\" Zdje=\"0.00\" Lb=\"3\"/>"
                         "<R Xh=\"3.1\" Mc=\"景观\" Zdje=\"50000\"/>"
                         "<R Xh=\"3.2\" Mc=\"雕塑\" Zdje=\"8000\" Lb=\"x\"/>"
                         "<R Xh=\"4\" Mc=\"第二个三类\" Zdje=\"12\" Lb=\"3\"/>"
                         "</Zlje>");
    const QString table = T::ProvisionalAmountDetail;
    const NUXRecord section = sectionRow(job, table);
    EXPECT_TRUE(section.asBoolean(F::IsOwnerNode));
    const NUXRecord whole = rowOf(job, table, "3");
    const struct
    {
        const char* sequenceNo;
        int type; // 0: data-null
        const char* amount; // nullptr: data-null
        bool underWhole;
    } expected[] = {{"1", 11, "200000", false}, {"2", 12, "0", false}, {"3", 14, nullptr, false},
        {"3.1", 0, "50000", true}, {"3.2", 0, "8000", true}, {"4", 14, "12", false}};
    // The section row plus six sums, seven rows in all, so a duplicate or stray row fails here
    // even if the lookups below succeed.
    ASSERT_EQ(jobTable(job, table).recordCount(), 1 + int(std::size(expected)));
    for (const auto& e : expected) {
        const NUXRecord row = rowOf(job, table, e.sequenceNo);
        ASSERT_FALSE(row.isNull()) << e.sequenceNo;
        if (e.type) {
            // An empty type is tested with dataIsNull() and not as zero, because a written 0 would
            // be a value and not the absence of one.
            EXPECT_EQ(row.asInteger(F::OtherItemTypeID), e.type) << e.sequenceNo;
        } else {
            EXPECT_TRUE(row.dataIsNull(F::OtherItemTypeID)) << e.sequenceNo;
        }
        // The first sum of type 14 stands for its parts: its amount is gone.
        if (e.amount) {
            // Compares the expression's text, not its number: the "0" of sum 2 must be stored as a
            // real amount, unlike the cleared one of sum 3, whose tender value was "0.00".
            EXPECT_EQ(row.expression(F::BaseAmount), QLatin1String(e.amount)) << e.sequenceNo;
        } else {
            EXPECT_TRUE(row.dataIsNull(F::BaseAmount)) << e.sequenceNo;
        }
        EXPECT_EQ(row.asInteger(F::PID), e.underWhole ? whole.id() : section.id()) << e.sequenceNo;
        EXPECT_TRUE(row.asBoolean(F::IsOwnerNode)) << e.sequenceNo;
        EXPECT_TRUE(isGuidText(row.asString(F::OwnerGUID))) << e.sequenceNo;
    }
    const NUXRecord first = rowOf(job, table, "1");
    EXPECT_EQ(first.asString(F::Description), QStringLiteral("漏项"));
    EXPECT_EQ(first.asString(F::Unit), QStringLiteral("项"));
    EXPECT_EQ(first.asString(F::Remark), QStringLiteral("备"));
}

TEST_F(Details, ProvisionalEstimatesGoIntoTheTableTheirCategoryNames)
{
    // Lb 1 goes to the first table and Lb 2 to the second. Lb 3 and a missing Lb go to both, so
    // four estimates give five rows: three in one table and three in the other would be six, with
    // 3 and 4 counted twice.
    const NUXModel job = importSections(
        "<Zygczg>"
        "<R Xh=\"1\" Mc=\"幕墙\" Gcnr=\"制作安装\" Je=\"680000\" Bz=\"b\" Lb=\"1\"/>"
        "<R Xh=\"2\" Mc=\"基坑支护\" Je=\"420000\" Lb=\"2\"/>"
        "<R Xh=\"3\" Mc=\"智能化\" Je=\"abc\" Lb=\"3\"/>"
        "<R Xh=\"4\" Mc=\"无类别\" Je=\"5\"/>"
        "</Zygczg>");
    const struct
    {
        const QString& table;
        QStringList sequenceNos;
    } tables[] = {{T::ProjectProvisionalResDetail, {"1", "3", "4"}},
        {T::SpecialTechnicalMeasuresDetail, {"2", "3", "4"}}};
    for (const auto& t : tables) {
        const NUXRecord section = sectionRow(job, t.table);
        EXPECT_TRUE(section.asBoolean(F::IsOwnerNode)) << t.table.toStdString();
        // Selecting by PID checks the parent as well: an estimate that hung anywhere but directly
        // below the section row would be missing from the list compared below.
        const QList<NUXRecord> rows = rowsOf(jobTable(job, t.table), F::PID, section.id());
        QStringList sequenceNos;
        for (const NUXRecord& row : rows) {
            sequenceNos.append(row.asString(F::SequenceNo));
            // The tender gives only a total, so the quantity is 1 and the total becomes the rate:
            // Je 680000 is stored as 1 at 680000.
            EXPECT_DOUBLE_EQ(row.asFloat(F::Quantity), 1);
            EXPECT_TRUE(isGuidText(row.asString(F::OwnerGUID)));
        }
        EXPECT_EQ(sequenceNos, t.sequenceNos) << t.table.toStdString();
    }
    const NUXRecord curtain = rowOf(job, T::ProjectProvisionalResDetail, "1");
    EXPECT_EQ(curtain.asString(F::Content), QStringLiteral("制作安装"));
    EXPECT_DOUBLE_EQ(curtain.asFloat(F::Rate), 680000);
    EXPECT_EQ(curtain.asString(F::Remark), QStringLiteral("b"));
    // A Je that is not a number, here "abc", gives a rate of 0 and does not stop the import.
    EXPECT_DOUBLE_EQ(rowOf(job, T::SpecialTechnicalMeasuresDetail, "3").asFloat(F::Rate), 0);
}

TEST_F(Details, DayWorkTitlesAndTheirItems)
{
    const NUXModel job
        = importSections("<Jrg>"
                         "<T Xh=\"1\" Mc=\"人工\" Lb=\"1\">"
                         "<I Xh=\"1.1\" Mc=\"普工\" Dw=\"工日\" Zdsl=\"20\" Zhdj=\"150\"/>"
                         "<I Xh=\"1.2\" Mc=\"技工\" Dw=\"工日\" Zdsl=\"10\" Zhdj=\"220\"/></T>"
                         "<T Xh=\"2\" Mc=\"材料\" Lb=\"2\"/>"
                         "<T Xh=\"3\" Mc=\"其他\" Lb=\"0\"/>"
                         "<T Xh=\"4\" Mc=\"无类别\" Lb=\"abc\"/>"
                         "</Jrg>");
    const NUXRecord section = sectionRow(job, T::DayWorkItemTitle);
    EXPECT_TRUE(section.asBoolean(F::IsOwnerNode));
    // Lb 1 and 2 are taken over as the cost type; "0" and "abc" both leave it empty, and the title
    // is still imported.
    const struct
    {
        const char* sequenceNo;
        int costType; // 0: data-null
    } titles[] = {{"1", 1}, {"2", 2}, {"3", 0}, {"4", 0}};
    for (const auto& t : titles) {
        const NUXRecord row = rowOf(job, T::DayWorkItemTitle, t.sequenceNo);
        EXPECT_EQ(row.asInteger(F::PID), section.id()) << t.sequenceNo;
        if (t.costType) {
            EXPECT_EQ(row.asInteger(F::CostTypeID), t.costType) << t.sequenceNo;
        } else {
            EXPECT_TRUE(row.dataIsNull(F::CostTypeID)) << t.sequenceNo;
        }
    }
    const NUXRecord labour = rowOf(job, T::DayWorkItemTitle, "1");
    // Items live in a table of their own and point to their title by its id, not through PID.
    const QList<NUXRecord> items
        = rowsOf(jobTable(job, T::DayWorkItem), F::DayWorkItemTitleID, labour.id());
    ASSERT_EQ(items.count(), 2);
    // The whole table also holds two rows, so neither item was written twice or under another
    // title.
    EXPECT_EQ(jobTable(job, T::DayWorkItem).recordCount(), 2);
    EXPECT_EQ(items.at(1).asString(F::Description), QStringLiteral("技工"));
    EXPECT_EQ(items.at(1).asString(F::Unit), QStringLiteral("工日"));
    EXPECT_DOUBLE_EQ(items.at(1).asFloat(F::Quantity), 10);
    EXPECT_DOUBLE_EQ(items.at(1).asFloat(F::Rate), 220);
    EXPECT_TRUE(isGuidText(items.at(1).asString(F::OwnerGUID)));
}

TEST_F(Details, ServiceFeesByTheirCategory)
{
    // Lb decides both type and place: "1" and "2" make group rows of types 15 and 16, "1.1" and
    // "2.1" go below the group of the same leading digit, and "3" stays directly below the section
    // row without a type.
    const NUXModel job = importSections(
        "<Zcbfwf>"
        "<R Xh=\"1\" Mc=\"专业工程\" Fwnr=\"协调\" Xmjz=\"680000\" Fl=\"1.5\" Lb=\"1\"/>"
        "<R Xh=\"1.1\" Mc=\"幕墙\" Xmjz=\"680000\" Fl=\"1.5\" Lb=\"1.1\"/>"
        "<R Xh=\"2\" Mc=\"甲供材料\" Xmjz=\"360000\" Fl=\"1\" Lb=\"2\"/>"
        "<R Xh=\"2.1\" Mc=\"钢筋\" Xmjz=\"360000\" Fl=\"100\" Lb=\"2.1\">"
        "<R Xh=\"2.1.1\" Mc=\"不读\" Lb=\"2\"/></R>"
        "<R Xh=\"3\" Mc=\"其他\" Xmjz=\"1\" Fl=\"2\" Lb=\"3\"/>"
        "</Zcbfwf>");
    const QString table = T::OverallServiceCost;
    const NUXRecord section = sectionRow(job, table);
    EXPECT_TRUE(section.asBoolean(F::IsOwnerNode));
    ASSERT_EQ(jobTable(job, table).recordCount(), 6) << "the child of a fee is not read";
    // The two group rows lose rate and amount although the tender gives them, 1.5 and 680000 for
    // fee 1; its part 1.1 keeps both. Fee 2.1 keeps its amount of 360000 but not its Fl of 100,
    // and fee 3 keeps both values.
    const struct
    {
        const char* sequenceNo;
        int type; // 0: data-null
        const char* parent; // nullptr: the section row
        const char* rate; // nullptr: data-null
        const char* amount; // nullptr: data-null
    } expected[] = {{"1", 15, nullptr, nullptr, nullptr}, {"1.1", 0, "1", "1.5", "680000"},
        {"2", 16, nullptr, nullptr, nullptr}, {"2.1", 0, "2", nullptr, "360000"},
        {"3", 0, nullptr, "2", "1"}};
    for (const auto& e : expected) {
        const NUXRecord row = rowOf(job, table, e.sequenceNo);
        ASSERT_FALSE(row.isNull()) << e.sequenceNo;
        if (e.type) {
            EXPECT_EQ(row.asInteger(F::OtherItemTypeID), e.type) << e.sequenceNo;
        } else {
            EXPECT_TRUE(row.dataIsNull(F::OtherItemTypeID)) << e.sequenceNo;
        }
        // The parent is found through its own Xh, as its id is assigned during the import: fee 2.1
        // must carry the id of fee 2.
        EXPECT_EQ(row.asInteger(F::PID), e.parent ? rowOf(job, table, e.parent).id() : section.id())
            << e.sequenceNo;
        if (e.rate) {
            // The ratio is compared as text, so "1.5" must arrive as the tender wrote it, with no
            // digits added.
            EXPECT_EQ(row.asString(F::CostRatio), QLatin1String(e.rate)) << e.sequenceNo;
        } else {
            EXPECT_TRUE(row.dataIsNull(F::CostRatio)) << e.sequenceNo;
        }
        if (e.amount) {
            EXPECT_EQ(row.expression(F::BaseAmount), QLatin1String(e.amount)) << e.sequenceNo;
        } else {
            EXPECT_TRUE(row.dataIsNull(F::BaseAmount)) << e.sequenceNo;
        }
    }
    EXPECT_EQ(rowOf(job, table, "1").asString(F::Content), QStringLiteral("协调"));
}

// An earlier import's rows directly below a section row give way; rows elsewhere stay, and so
// does every row of a section the tender lacks.
TEST_F(Details, OnlyTheRowsBelowTheSectionRowOfASectionTheTenderHasGo)
{
    const NUXModel job = newJobModel();
    // Stands in for rows of an earlier import. A parent of 0 leaves PID unwritten, which makes a
    // top-level row, and the returned record supplies the id for a row to be placed below it.
    const auto addRow = [&](const QString& table, const QString& description, int parent) {
        const NUXTable rows = jobTable(job, table);
        const NUXRecord row = rows.newRecord();
        row.setAsString(F::Description, description);
        if (parent)
            row.setAsInteger(F::PID, parent);
        rows.append(row);
        return row;
    };
    // Parent 1 is the id of the template's section row, so this row is directly below it and has
    // to go.
    const NUXRecord old = addRow(T::ProvisionalAmountDetail, QStringLiteral("旧"), 1);
    // Not directly below the section row, but its parent is removed and it goes along; it is
    // absent from the list expected below.
    addRow(T::ProvisionalAmountDetail, QStringLiteral("旧的部分"), old.id());
    const NUXRecord other = addRow(T::ProvisionalAmountDetail, QStringLiteral("另一顶层"), 0);
    addRow(T::ProvisionalAmountDetail, QStringLiteral("另一顶层之下"), other.id());
    addRow(T::OverallServiceCost, QStringLiteral("旧服务费"), 1);

    // Passes the prepared job, so the import meets the rows added above. The tender has Zlje only,
    // which leaves the service fees out of the replacement.
    importSections("<Zlje><R Xh=\"1\" Mc=\"新\" Zdje=\"1\" Lb=\"1\"/></Zlje>", job);
    QStringList left;
    for (const NUXRecord& row : rowsOf(jobTable(job, T::ProvisionalAmountDetail)))
        left.append(row.asString(F::Description));
    // The order matters too: the surviving rows keep their places and the new sum is appended
    // after them.
    EXPECT_EQ(left,
        (QStringList {QStringLiteral("暂列金额"), QStringLiteral("另一顶层"),
            QStringLiteral("另一顶层之下"), QStringLiteral("新")}));
    // The tender has no Zcbfwf: the service fees are the template's and the earlier ones.
    EXPECT_EQ(jobTable(job, T::OverallServiceCost).recordCount(), 2);
    // The section row is marked as the owner's only when the tender has the section, so here it
    // keeps the template's value.
    EXPECT_FALSE(sectionRow(job, T::OverallServiceCost).asBoolean(F::IsOwnerNode));
}

// A job template without a section's row: the section is skipped with a warning, its rows are
// written nowhere.
TEST_F(Details, ASectionWithoutItsRowIsSkipped)
{
    // Zygczg appears twice because it fills two tables, each with a section row of its own. Its
    // estimate has Lb 3, which is meant for both, so taking the row from one table must give one
    // warning while the other table can still be filled.
    const struct
    {
        const char* element;
        QString table;
        QByteArray section;
    } cases[] = {
        {"Zlje", T::ProvisionalAmountDetail, "<Zlje><R Xh=\"1\" Lb=\"1\"/></Zlje>"},
        {"Zygczg", T::ProjectProvisionalResDetail, "<Zygczg><R Xh=\"1\" Lb=\"3\"/></Zygczg>"},
        {"Zygczg", T::SpecialTechnicalMeasuresDetail, "<Zygczg><R Xh=\"1\" Lb=\"3\"/></Zygczg>"},
        {"Jrg", T::DayWorkItemTitle, "<Jrg><T Xh=\"1\"><I Xh=\"1.1\"/></T></Jrg>"},
        {"Zcbfwf", T::OverallServiceCost, "<Zcbfwf><R Xh=\"1\" Lb=\"1\"/></Zcbfwf>"},
    };
    for (const auto& c : cases) {
        const NUXModel job = newJobModel();
        // Clears the table, section row included, so the count of 0 checked after the import
        // proves that nothing was written there.
        job.batchRemoveRecord(jobTable(job, c.table).createRecordList(QString()));
        initProject(unitTender(c.section));
        // Counted after initProject(), which builds the tree itself, so that a difference can only
        // come from the unit's import.
        const int bidNodes = hostTable(T::BidNode).recordCount();
        // Marked anew for each case: the two Zygczg cases log the same text, and the second would
        // otherwise count the warning of the first as well.
        markLog();
        // A skipped section is no failure: the import neither throws nor returns anything but the
        // false of a normal run.
        EXPECT_FALSE(importer->importJobModelInfo(job, bidRowNamed(QStringLiteral("U"))));
        EXPECT_EQ(jobTable(job, c.table).recordCount(), 0) << c.element;
        // Matters for the Jrg case, whose title holds an item: with no title row to belong to, the
        // item must not be written either.
        EXPECT_EQ(jobTable(job, T::DayWorkItem).recordCount(), 0) << c.element;
        EXPECT_EQ(hostTable(T::BidNode).recordCount(), bidNodes) << c.element;
        const QStringList warnings
            = logLinesWith(QStringLiteral("%1 模板中没有记录，跳过").arg(QLatin1String(c.element)));
        ASSERT_EQ(warnings.count(), 1) << c.element;
        EXPECT_TRUE(warnings.first().startsWith(QLatin1String("warn - ")));
    }
}
