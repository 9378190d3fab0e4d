// The sections of a TaiZhouYuHuan unit after its two lists: fee rates, provisional sums and
// estimates, service fees, day work, materials and other items.

#include "YuHuanTestSupport.h"

#include "TKVImportRun.h"

#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"

using namespace YuHuan;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// Imports small tenders, each written for one test, into a job model and checks the rows that
// every section leaves there. A test joins attribute strings into section XML, imports the unit
// that holds them, and reads the job's tables by description, number or parent. Passing the same
// job model to a second import plays a re-import, where sections differ in what they keep of the
// earlier rows. Record handles taken before an import are read after it, to tell a kept row from a
// replaced one. Where log lines are counted, the log is marked before the import concerned.
class Sections : public YuHuanTest
{
protected:
    // Imports a unit of these lists into the job model (a fresh one when none is given).
    NUXModel importLists(const QByteArray& lists, NUXModel job = NUXModel())
    {
        // The project is set up anew from a new tender on each call, while the job model is passed
        // through unchanged. Rows from an earlier call therefore survive into the next one, which
        // is how the tests build a re-import.
        initProject(writeUnitTender(lists));
        return importUnit(QStringLiteral("U"), job);
    }
    static QStringList descriptionsUnder(const NUXModel& job, const QString& table, int pid)
    {
        // Gives the direct children of one row, in table order. The tests compare the result with
        // an ordered list, so the order in which rows are appended matters too.
        return textsOf(rowsOf(jobTable(job, table), F::PID, pid), F::Description);
    }
    static NUXRecord rowNamed(const NUXModel& job, const QString& table, const QString& name)
    {
        // A name without a row gives a null record, which tests use to show that a row was not
        // created.
        return rowWith(jobTable(job, table), F::Description, name);
    }
};

// Every row of a table as text: its id and each field's value, NULL marked.
QStringList tableTexts(const NUXTable& table)
{
    // The id is part of the text, so a row removed and added again under a new id counts as a
    // change even when its values are equal. Marking NULL keeps an unset field apart from an empty
    // text: a row 5 with an unset field and an empty one becomes "5|NULL|".
    QStringList texts;
    for (const NUXRecord& row : rowsOf(table)) {
        QString text = QString::number(row.id());
        for (int i = 0; i < row.fieldCount(); ++i) {
            const NUXField field = row.field(i);
            text += QLatin1Char('|') + (field.isNull() ? QStringLiteral("NULL") : field.asString());
        }
        texts.append(text);
    }
    return texts;
}

QByteArray collector(const char* row, const QList<QByteArray>& attributeLists)
{
    // The row "Zlje" with the one attribute list Je="5" gives <ZljeCollector><Zlje
    // Je="5"/></ZljeCollector>. Attributes go in as they stand, so the caller must pass
    // well-formed XML. Rows keep the order of the list, and results can be joined to put several
    // sections into one unit.
    QByteArray xml = "<" + QByteArray(row) + "Collector>";
    for (const QByteArray& attributes : attributeLists)
        xml += "<" + QByteArray(row) + " " + attributes + "/>";
    return xml + "</" + QByteArray(row) + "Collector>";
}

} // namespace

// A category that is none of 0, 1 and 2, an empty or non-numeric one included, is no category 0:
// it changes no row (the tax rows 800 and 801 keep theirs) and says so.
TEST_F(Sections, FeeRatesGoIntoTheRowsOfTheirCategory)
{
    const struct
    {
        const char* category;
        const char* rate;
        QStringList changed; // the CostIDs that take the rate
        // The rate after rounding: 2 decimals for 3.456, which gives 3.46, and 6 for the grading
        // factor, where 0.8234567 gives 0.823457. The rate 1.005 must become 1.01, although its
        // nearest double lies just below 1.005 and plain binary rounding would give 1.00. A
        // category with a leading space still counts as 0, but 0.5 is not cut down to 0.
        double value;
    } cases[] = {{"0", "3.456", {"801", "800"}, 3.46}, {"1", "1.005", {"900"}, 1.01},
        {"2", "0.8234567", {"9"}, 0.823457}, {" 0", "2", {"801", "800"}, 2}, {"3", "5", {}, 0},
        {"x", "5", {}, 0}, {"", "5", {}, 0}, {"0.5", "5", {}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        markLog();
        // Each case gets its own job model, as rates written by an earlier case would otherwise
        // look like unexpected changes in the next.
        const NUXModel job = newJobModel();
        // Row 9 is the civil grading factor here, kept to 6 decimals; a row without a CostID
        // is found by no category.
        rowWith(jobTable(job, T::ZJCostRatios), F::CostID, "9")
            .setAsString(F::Description, QStringLiteral("土建分档系数"));
        // The value 7 marks this row. The case with an empty category would overwrite it if an
        // empty category were matched with an empty CostID.
        addRow(job, T::ZJCostRatios,
            {{F::CostID, QString()}, {F::Value, 7}, {F::OldValue, 7}, {F::OrignalValue, 7}});
        importLists(
            collector("StdFee", {"Fylb=\"" + QByteArray(c.category) + "\" Fl=\"" + c.rate + "\""}),
            job);
        // Taken from a second, untouched model, so that the rows a case must not change can be
        // compared with the template's own values.
        const NUXTable templateRows = newJobModel()[0].findTable(T::ZJCostRatios);
        for (const NUXRecord& row : rowsOf(jobTable(job, T::ZJCostRatios))) {
            const QString costId = row.asString(F::CostID);
            // For category 1 with rate 1.005, row 900 is expected to hold 1.01, the row without a
            // CostID 7, and the remaining rows their template value.
            const double expected = c.changed.contains(costId) ? c.value
                : costId.isEmpty()                             ? 7
                                   : rowWith(templateRows, F::CostID, costId).asFloat(F::Value);
            // The three fields must move together. For unchanged rows they are all compared with
            // the template's Value, so this also relies on the template holding one number in all
            // three.
            for (const QString& field : {F::Value, F::OldValue, F::OrignalValue})
                EXPECT_DOUBLE_EQ(row.asFloat(field), expected)
                    << costId.toStdString() << " " << field.toStdString();
        }
        const QStringList warnings = logLinesWith(QStringLiteral("标准费率的费用类别"));
        // Stops the case on a wrong count, as first() below needs a non-empty list. A case that
        // changes rows must give no warning at all.
        ASSERT_EQ(warnings.count(), c.changed.isEmpty() ? 1 : 0);
        if (c.changed.isEmpty()) {
            EXPECT_TRUE(warnings.first().startsWith(QLatin1String("warn - ")));
            EXPECT_TRUE(warnings.first().contains(
                QStringLiteral("【%1】不是 0、1 或 2，费率【%2】未导入")
                    .arg(QLatin1String(c.category), QLatin1String(c.rate))))
                << warnings.first().toStdString();
        }
    }
}

TEST_F(Sections, ProvisionalSumsGoUnderTheOtherSumOnlyWhenTheListNamesIt)
{
    // A template's row under 其他暂列金额 stays through a first import whose list does not name
    // that row.
    const NUXModel job = newJobModel();
    const NUXRecord otherSum
        = rowNamed(job, T::ProvisionalAmountDetail, QStringLiteral("其他暂列金额"));
    // The job is still fresh here, so this row counts as the template's and not as the result of
    // an earlier import. The same kind of row is removed by the second import below.
    const NUXRecord templateRow = addRow(job, T::ProvisionalAmountDetail,
        {{F::PID, otherSum.id()}, {F::Description, QStringLiteral("模板明细")}});
    importLists(collector("Zlje", {"Xh=\"1\" Xmmc=\"暂列金额\" Je=\"100\""}), job);
    EXPECT_TRUE(templateRow.isAttached());

    // A unit imported once, with an earlier detail row under 其他暂列金额.
    job.batchRemoveRecord(
        otherSum.detailRecords(T::ProvisionalAmountDetail, QStringLiteral("~PID")));
    // Taken after the details are cleared and before the old one is added. Equality with it after
    // the import proves three things at once: the old detail is gone, 甲 was not added, and the fee
    // row did not take A*0.02.
    const QStringList before = tableTexts(jobTable(job, T::ProvisionalAmountDetail));
    addRow(job, T::ProvisionalAmountDetail,
        {{F::PID, otherSum.id()}, {F::Description, QStringLiteral("旧明细")}});

    // Without a row named 其他暂列金额 the list changes nothing but that the earlier rows under it
    // go: the unit holds only what its latest tender says.
    importLists(collector("Zlje",
                    {"Xh=\"1\" Xmmc=\"暂列金额\" Je=\"100\"", "Xh=\"2\" Xmmc=\"甲\" Je=\"5\"",
                        "Xmmc=\"优质工程增加费\" Je=\"A*0.02\""}),
        job);
    EXPECT_EQ(tableTexts(jobTable(job, T::ProvisionalAmountDetail)), before);

    // With it: the first row 暂列金额 and the row 其他暂列金额 stand for the template's rows, the
    // others replace the earlier detail rows; the fee rows take their amounts.
    importLists(
        collector("Zlje",
            {"Xh=\"1\" Xmmc=\"暂列金额\" Je=\"100\"", "Xh=\"2\" Xmmc=\"其他暂列金额\" Je=\"50\"",
                "Xh=\"2.1\" Xmmc=\"甲\" Je=\"30\" Dw=\"项\" Bz=\"备注\"",
                "Xh=\"2.2\" Xmmc=\"暂列金额\" Je=\"\"", "Xmmc=\"优质工程增加费\" Je=\"A*0.02\"",
                "Xmmc=\"标化工地增加费\" Je=\"\""}),
        job);
    // The name 暂列金额 stands for the template's row at its first occurrence only. The row numbered
    // 2.2 bears the same name but comes later, so it is an ordinary detail.
    EXPECT_EQ(descriptionsUnder(job, T::ProvisionalAmountDetail, otherSum.id()),
        (QStringList {QStringLiteral("甲"), QStringLiteral("暂列金额")}));
    // The amount 50 given for this row in the list is not written, although the row is named
    // there.
    EXPECT_TRUE(otherSum.isNull(F::BaseAmount));
    const NUXRecord first = rowNamed(job, T::ProvisionalAmountDetail, QStringLiteral("甲"));
    EXPECT_EQ(first.asString(F::SequenceNo), QStringLiteral("2.1"));
    EXPECT_EQ(first.asString(F::Unit), QStringLiteral("项"));
    EXPECT_EQ(first.asString(F::Remark), QStringLiteral("备注"));
    EXPECT_EQ(first.expression(F::BaseAmount), QStringLiteral("30"));
    // An empty amount leaves the field null instead of writing 0. The row is found by its number,
    // because its description is not unique in the table.
    EXPECT_TRUE(rowsOf(jobTable(job, T::ProvisionalAmountDetail), F::SequenceNo, "2.2")
                    .first()
                    .isNull(F::BaseAmount));
    const NUXRecord quality
        = rowNamed(job, T::ProvisionalAmountDetail, QStringLiteral("优质工程增加费"));
    EXPECT_EQ(quality.expression(F::BaseAmount), QStringLiteral("A*0.02"));
    // A fee row that takes an amount from the list ends without a ratio. The other fee row, whose
    // amount is empty, keeps both its formula FBFXHJ and its ratio 1.
    EXPECT_TRUE(quality.isNull(F::CostRatio));
    // An empty amount leaves the fee row as the template has it.
    const NUXRecord site
        = rowNamed(job, T::ProvisionalAmountDetail, QStringLiteral("标化工地增加费"));
    EXPECT_EQ(site.expression(F::BaseAmount), QStringLiteral("FBFXHJ"));
    EXPECT_DOUBLE_EQ(site.asFloat(F::CostRatio), 1);
}

TEST_F(Sections, EstimatesReplaceTheEarlierOnesUnderTheirTotal)
{
    NUXModel job = newJobModel();
    const NUXRecord total
        = rowNamed(job, T::ProjectProvisionalResDetail, QStringLiteral("专业工程暂估价合计"));
    // This row is added before the job's first import and is still expected to go. Estimates thus
    // differ from provisional sums and service fees, where a first import without the list, or
    // without its naming row, keeps what is there.
    addRow(job, T::ProjectProvisionalResDetail,
        {{F::PID, total.id()}, {F::Description, QStringLiteral("旧暂估")}});
    // Without a list the earlier estimates go all the same.
    importLists("", job);
    EXPECT_TRUE(descriptionsUnder(job, T::ProjectProvisionalResDetail, total.id()).isEmpty());

    importLists(collector("Gczg",
                    {"Xh=\"1\" Mc=\"消防工程\" Nr=\"喷淋\" Bz=\"b\" Dj=\"280000\"",
                        "Xh=\"2\" Mc=\"智能化工程\" Nr=\"广播\" Dj=\"\""}),
        job);
    // Filtering by the total's id also checks the parent of the new rows: a row placed elsewhere
    // would be missing from the count of 2.
    const QList<NUXRecord> rows
        = rowsOf(jobTable(job, T::ProjectProvisionalResDetail), F::PID, total.id());
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows[0].asString(F::SequenceNo), QStringLiteral("1"));
    EXPECT_EQ(rows[0].asString(F::Description), QStringLiteral("消防工程"));
    EXPECT_EQ(rows[0].asString(F::ResDetailContent), QStringLiteral("喷淋"));
    EXPECT_EQ(rows[0].asString(F::Remark), QStringLiteral("b"));
    EXPECT_DOUBLE_EQ(rows[0].asFloat(F::Rate), 280000);
    // An empty price stays null, so a missing price can be told from a price of 0.
    EXPECT_TRUE(rows[1].isNull(F::Rate));
    // The list gives no count, so the quantity is set to 1 for both rows, the one without a price
    // included.
    for (const NUXRecord& row : rows)
        EXPECT_DOUBLE_EQ(row.asFloat(F::Quantity), 1);
}

TEST_F(Sections, ServiceFeesReplaceEveryRowButTheirTotal)
{
    NUXModel job = newJobModel();
    const NUXRecord master = rowNamed(job, T::OverallServiceCost, QStringLiteral("总承包服务费"));
    addRow(job, T::OverallServiceCost,
        {{F::PID, master.id()}, {F::Description, QStringLiteral("旧服务费")}});
    // Without a list a first import leaves every row, the template's.
    importLists("", job);
    // The two rows are the template's total and the one added above. Nothing has been imported
    // into this job before, so both are kept.
    EXPECT_EQ(rowsOf(jobTable(job, T::OverallServiceCost)).count(), 2);

    // This second import does remove the old row, and the total row alone survives in front of the
    // new ones. The three rows try a normal rate and value, zeros, and a value that is not a
    // number.
    importLists(collector("Zcb",
                    {"Xh=\"1\" Mc=\"专业工程\" Fwnr=\"协调\" Bz=\"b\" Fl=\"5\" Xmjz=\"1000\"",
                        "Xh=\"1.1\" Mc=\"消防\" Fl=\"0\" Xmjz=\"0\"",
                        "Xh=\"2\" Mc=\"甲供材料\" Fl=\"1\" Xmjz=\"abc\""}),
        job);
    const QList<NUXRecord> rows = rowsOf(jobTable(job, T::OverallServiceCost));
    EXPECT_EQ(textsOf(rows, F::Description),
        (QStringList {QStringLiteral("总承包服务费"), QStringLiteral("专业工程"),
            QStringLiteral("消防"), QStringLiteral("甲供材料")}));
    const NUXRecord project = rows[1];
    EXPECT_EQ(project.asString(F::Content), QStringLiteral("协调"));
    EXPECT_EQ(project.asString(F::Remark), QStringLiteral("b"));
    // The rate is not kept.
    EXPECT_FALSE(project.isNull(F::CostRatio));
    EXPECT_DOUBLE_EQ(project.asFloat(F::CostRatio), 0);
    EXPECT_EQ(project.expression(F::BaseAmount), QStringLiteral("1000"));
    // A rate of 0 and a project value of 0 are both treated as not given and leave null fields,
    // whereas the rate 5 above leaves a written 0.
    EXPECT_TRUE(rows[2].isNull(F::CostRatio));
    EXPECT_TRUE(rows[2].isNull(F::BaseAmount));
    // A project value that is no number is none.
    EXPECT_DOUBLE_EQ(rows[3].asFloat(F::CostRatio), 0);
    EXPECT_TRUE(rows[3].isNull(F::BaseAmount));
    // The rows end under their numbers, the groups under the total.
    EXPECT_EQ(project.asInteger(F::PID), master.id());
    // The parent follows from the number: 1.1 belongs under 1, while 1 and 2 have no group above
    // them and go under the total.
    EXPECT_EQ(rows[2].asInteger(F::PID), project.id());
    EXPECT_EQ(rows[3].asInteger(F::PID), master.id());
    EXPECT_TRUE(master.isNull(F::PID));

    // A re-import of a unit that no longer lists service fees keeps none of the earlier ones.
    importLists("", job);
    // The same empty list that kept two rows on the first import now leaves just the total,
    // because the job has been imported before.
    EXPECT_EQ(textsOf(rowsOf(jobTable(job, T::OverallServiceCost)), F::Description),
        QStringList {QStringLiteral("总承包服务费")});
}

TEST_F(Sections, DayWorkBlocksGoUnderANewTotalRow)
{
    NUXModel job = newJobModel();
    // Without a list the table is emptied all the same and gets its total row.
    importLists("", job);
    EXPECT_EQ(textsOf(rowsOf(jobTable(job, T::DayWorkItemTitle)), F::Description),
        QStringList {QStringLiteral("合计")});

    markLog();
    // A begin row opens a block and the item rows after it belong to that block until the next one
    // begins. The markers are given in mixed, lower and upper case on purpose, as case must not
    // matter. An item with an empty Lx still joins the open block.
    importLists(collector("Jrg",
                    {"Lx=\"Rg\" Xh=\"0\" Mc=\"早到的\" Dw=\"工日\" Sl=\"1\"",
                        "Lx=\"Unit_WorkFeeBegin\" Xh=\"1\" Mc=\"人工\" Dw=\"\" Sl=\"\"",
                        "Lx=\"Rg\" Xh=\"1.1\" Mc=\"普工\" Dw=\"工日\" Sl=\"20\"",
                        "Lx=\"\" Xh=\"1.2\" Mc=\"技工\" Dw=\"工日\" Sl=\"10.5\"",
                        "Lx=\"unit_workfeetotal\" Mc=\"人工小计\" Sl=\"30\"",
                        "Lx=\"UNIT_MATERIALFEEBEGIN\" Xh=\"2\" Mc=\"材料\" Sl=\"3\"",
                        "Lx=\"Cl\" Xh=\"2.1\" Mc=\"水泥\" Dw=\"t\" Sl=\"5\""}),
        job);
    const NUXTable titles = jobTable(job, T::DayWorkItemTitle);
    const QList<NUXRecord> total = rowsOf(titles, F::Description, QStringLiteral("合计"));
    // The table was given a total row by the import above as well, so a count of 1 shows that the
    // old one was replaced and not joined by a second.
    ASSERT_EQ(total.count(), 1);
    EXPECT_TRUE(total.first().isNull(F::PID));
    const QList<NUXRecord> blocks = rowsOf(titles, F::PID, total.first().id());
    ASSERT_EQ(blocks.count(), 2);
    // Three titles are the total and the two blocks. The subtotal row 人工小计 must create neither a
    // title here nor an item below.
    EXPECT_EQ(titles.recordCount(), 3);
    EXPECT_EQ(blocks[0].asString(F::Description), QStringLiteral("人工"));
    // The begin marker decides the cost type, 1 for the work block and 2 for the material block,
    // not the block's name or number.
    EXPECT_EQ(blocks[0].asInteger(F::CostTypeID), 1);
    EXPECT_EQ(blocks[0].asString(F::SequenceNo), QStringLiteral("1"));
    EXPECT_TRUE(blocks[0].isNull(F::Quantity));
    EXPECT_EQ(blocks[1].asInteger(F::CostTypeID), 2);
    EXPECT_DOUBLE_EQ(blocks[1].asFloat(F::Quantity), 3);

    const NUXTable items = jobTable(job, T::DayWorkItem);
    EXPECT_EQ(textsOf(rowsOf(items, F::DayWorkItemTitleID, blocks[0].id()), F::Description),
        (QStringList {QStringLiteral("普工"), QStringLiteral("技工")}));
    EXPECT_EQ(textsOf(rowsOf(items, F::DayWorkItemTitleID, blocks[1].id()), F::Description),
        QStringList {QStringLiteral("水泥")});
    // Of the seven rows in the list, two open blocks, one is a subtotal and one comes before any
    // block, which leaves three items.
    EXPECT_EQ(items.recordCount(), 3);
    const NUXRecord skilled = rowWith(items, F::Description, QStringLiteral("技工"));
    EXPECT_EQ(skilled.asString(F::SequenceNo), QStringLiteral("1.2"));
    EXPECT_EQ(skilled.asString(F::Unit), QStringLiteral("工日"));
    EXPECT_DOUBLE_EQ(skilled.asFloat(F::Quantity), 10.5);
    // The list has no price for day work, so the rate is a written 0 and not null.
    EXPECT_FALSE(skilled.isNull(F::Rate));
    EXPECT_DOUBLE_EQ(skilled.asFloat(F::Rate), 0);
    // The item before the first block is left out, and the log says so.
    const QStringList dropped = logLinesWith(QStringLiteral("计日工【早到的】"));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_TRUE(dropped.first().startsWith(QLatin1String("warn - ")));
}

TEST_F(Sections, MaterialsOfEveryUnitShareTheProjectsRows)
{
    // Both units must come from one project setup, since the second is to find the materials the
    // first has put into the project's tables. The helper for single units would set the project
    // up again in between.
    initProject(writeTender("<Zbwj><Gcxx Gcmc=\"P\"><DwgcCollector><Dwgc Mc=\"B\"><ZygcCollector>"
                            "<Zygc Mc=\"U1\">"
        + collector("Clzg",
            {"Mc=\"地砖\" Ggxx=\"600x600\" Dw=\"m2\" Dj=\"85.5\" Bz=\"含损耗\"",
                "Mc=\"玻璃\" Ggxx=\"\" Dw=\"m2\" Dj=\"120\""})
        + collector("Cl", {"Bm=\"C01\" Mc=\"钢筋\" Ggxx=\"HRB400\" Dw=\"t\""})
        + "</Zygc><Zygc Mc=\"U2\">"
        + collector("Clzg",
            {"Mc=\"地砖\" Ggxx=\"600x600\" Dw=\"m2\" Dj=\"85.5\" Bz=\"另一处\"",
                "Mc=\"地砖\" Ggxx=\"600x600\" Dw=\"m2\" Dj=\"90\""})
        + collector("Cl", {"Bm=\"C01\" Mc=\"钢筋\" Ggxx=\"HRB400\" Dw=\"t\""})
        + "</Zygc></ZygcCollector></Dwgc></DwgcCollector></Gcxx></Zbwj>"));
    const NUXModel first = importUnit(QStringLiteral("U1"));
    const NUXModel second = importUnit(QStringLiteral("U2"));

    const QList<NUXRecord> tentative = rowsOf(jobTable(first, T::TentativeMaterial));
    ASSERT_EQ(tentative.count(), 2);
    const NUXRecord tile = tentative[0];
    EXPECT_EQ(tile.asString(F::Code), QStringLiteral("暂估材料001"));
    EXPECT_EQ(tentative[1].asString(F::Code), QStringLiteral("暂估材料002"));
    EXPECT_EQ(tile.asString(F::Spec), QStringLiteral("600x600"));
    EXPECT_EQ(tile.asString(F::Unit), QStringLiteral("m2"));
    EXPECT_DOUBLE_EQ(tile.asFloat(F::MarketRate), 85.5);
    EXPECT_EQ(tile.asString(F::Remark), QStringLiteral("含损耗"));
    EXPECT_EQ(tile.asInteger(F::CostTypeID), 2);
    // The parent is the id of the unit's row in the bid structure, not of a row in the job model.
    EXPECT_EQ(tile.asInteger(F::PID), bidRowNamed(QStringLiteral("U1")).id());
    const NUXRecord steel = rowsOf(jobTable(first, T::ProvideRateMaterial)).first();
    EXPECT_EQ(steel.asString(F::Code), QStringLiteral("C01"));
    EXPECT_EQ(steel.asString(F::Spec), QStringLiteral("HRB400"));
    EXPECT_EQ(steel.asInteger(F::CostTypeID), 2);
    EXPECT_EQ(steel.asInteger(F::PID), bidRowNamed(QStringLiteral("U1")).id());

    // The second unit's equal rows take the first unit's GUIDs and codes; another price is
    // another material.
    const QList<NUXRecord> secondTentative = rowsOf(jobTable(second, T::TentativeMaterial));
    ASSERT_EQ(secondTentative.count(), 2);
    // The two tiles differ in their remark, 含损耗 against 另一处, and still count as one material, so
    // the remark takes no part in the comparison.
    EXPECT_EQ(secondTentative[0].asString(F::GUID), tile.asString(F::GUID));
    EXPECT_EQ(secondTentative[0].asString(F::Code), QStringLiteral("暂估材料001"));
    // The tile at 90 matches neither the tile at 85.5 nor the glass. Codes 001 and 002 are taken
    // across the project, so it gets 003 although it is the second row of its unit.
    EXPECT_EQ(secondTentative[1].asString(F::Code), QStringLiteral("暂估材料003"));
    EXPECT_EQ(rowsOf(jobTable(second, T::ProvideRateMaterial)).first().asString(F::GUID),
        steel.asString(F::GUID));
    // Four rows in two units come down to three materials in the project: the tile at 85.5, the
    // glass, and the tile at 90. The steel is equal in both units and stays one row.
    EXPECT_EQ(rowsOf(hostTable(T::TentativeMaterial)).count(), 3);
    EXPECT_EQ(rowsOf(hostTable(T::ProvideRateMaterial)).count(), 1);

    // Imported again, a unit appends its materials again, with the same GUIDs.
    initProject(writeTender("<Zbwj><Gcxx Gcmc=\"P\"><DwgcCollector><Dwgc Mc=\"B\">"
                            "<ZygcCollector><Zygc Mc=\"U1\">"
        + collector("Clzg",
            {"Mc=\"地砖\" Ggxx=\"600x600\" Dw=\"m2\" Dj=\"85.5\" Bz=\"含损耗\"",
                "Mc=\"玻璃\" Ggxx=\"\" Dw=\"m2\" Dj=\"120\""})
        + collector("Cl", {"Bm=\"C01\" Mc=\"钢筋\" Ggxx=\"HRB400\" Dw=\"t\""})
        + "</Zygc></ZygcCollector></Dwgc></DwgcCollector></Gcxx></Zbwj>"));
    importUnit(QStringLiteral("U1"), first);
    const QList<NUXRecord> again = rowsOf(jobTable(first, T::TentativeMaterial));
    ASSERT_EQ(again.count(), 4);
    // Rows 0 and 1 are from the first import and rows 2 and 3 from the second, so this compares
    // the GUIDs pairwise and in order.
    EXPECT_EQ(textsOf(again, F::GUID).mid(2), textsOf(again, F::GUID).mid(0, 2));
    EXPECT_EQ(rowsOf(jobTable(first, T::ProvideRateMaterial)).count(), 2);
    // The project still has its three materials after being set up again from a tender that holds
    // U1 alone. The repeated rows exist in the job model and not here.
    EXPECT_EQ(rowsOf(hostTable(T::TentativeMaterial)).count(), 3);
}

TEST_F(Sections, OtherItemsFillTheRowsOfTheirNames)
{
    NUXModel job = newJobModel();
    const NUXRecord measured = addRow(job, T::OtherItem,
        {{F::OtherItemTitleID, 1}, {F::Description, QStringLiteral("检测费")},
            {F::Unit, QStringLiteral("m2")}});
    // Copied after the row above was added and before the import, so the record counts compared
    // below both include that row.
    const NUXModel before = copyOfModel(job);
    importLists(
        collector("Qtxm",
            {"Xmmc=\"暂列金额\" Dw=\"元\" Bz=\"含其他\"", "Xmmc=\"检测费\" Dw=\"M2\" Bz=\"x\"",
                "Xmmc=\"没有的项\" Dw=\"项\" Bz=\"y\""}),
        job);
    const NUXRecord sum = rowNamed(job, T::OtherItem, QStringLiteral("暂列金额"));
    EXPECT_EQ(sum.asString(F::Unit), QStringLiteral("元"));
    EXPECT_EQ(sum.asString(F::Remark), QStringLiteral("含其他"));
    // A unit that differs only in letter case stays as the template spells it.
    EXPECT_EQ(measured.asString(F::Unit), QStringLiteral("m2"));
    // The remark is written even though the unit was left alone, so the check on the unit does not
    // skip the whole row.
    EXPECT_EQ(measured.asString(F::Remark), QStringLiteral("x"));
    EXPECT_EQ(
        logLinesWith(QStringLiteral("其他项目【没有的项】在模板中没有对应的记录")).count(), 1);
    // No row is created; the rows not named stay as they were.
    EXPECT_EQ(
        jobTable(job, T::OtherItem).recordCount(), before[0].findTable(T::OtherItem).recordCount());
    for (const QString& name : {QStringLiteral("计日工"), QStringLiteral("总承包服务费")}) {
        const NUXRecord row = rowNamed(job, T::OtherItem, name);
        const NUXRecord was = rowWith(before[0].findTable(T::OtherItem), F::Description, name);
        EXPECT_EQ(row.asString(F::Unit), was.asString(F::Unit));
        EXPECT_EQ(row.asString(F::Remark), was.asString(F::Remark));
    }
}

TEST_F(Sections, WithoutTheirTemplateRowsTheDetailRowsAreLeftOutAndLogged)
{
    NUXModel job = newJobModel();
    // The first three rows are the ones new detail rows would hang under; the last is a fee row
    // that is itself the target of an amount.
    for (const auto& row :
        {std::make_pair(T::ProvisionalAmountDetail, QStringLiteral("其他暂列金额")),
            std::make_pair(T::ProjectProvisionalResDetail, QStringLiteral("专业工程暂估价合计")),
            std::make_pair(T::OverallServiceCost, QStringLiteral("总承包服务费")),
            std::make_pair(T::ProvisionalAmountDetail, QStringLiteral("标化工地增加费"))})
        rowNamed(job, row.first, row.second).Delete();
    const NUXRecord quality
        = rowNamed(job, T::ProvisionalAmountDetail, QStringLiteral("优质工程增加费"));
    markLog();
    // The three sections go through one import, so a missing row in one must not keep the
    // following ones from being handled.
    importLists(collector("Zlje",
                    {"Xmmc=\"其他暂列金额\"", "Xmmc=\"明细\" Je=\"5\"",
                        "Xmmc=\"优质工程增加费\" Je=\"A*2\"", "Xmmc=\"标化工地增加费\" Je=\"B*1\""})
            + collector("Gczg", {"Mc=\"暂估\" Dj=\"1\""})
            + collector("Zcb", {"Xh=\"1\" Mc=\"服务\""}),
        job);
    EXPECT_TRUE(rowNamed(job, T::ProvisionalAmountDetail, QStringLiteral("明细")).isNull());
    // The count of 0 means that the estimate was not added at the top level in place of its
    // missing total.
    EXPECT_EQ(rowsOf(jobTable(job, T::ProjectProvisionalResDetail)).count(), 0);
    EXPECT_EQ(rowsOf(jobTable(job, T::OverallServiceCost)).count(), 0);
    // The fee rows are found by their own names.
    EXPECT_EQ(quality.expression(F::BaseAmount), QStringLiteral("A*2"));
    for (const char* row :
        {"其他暂列金额", "专业工程暂估价合计", "总承包服务费", "标化工地增加费"}) {
        // Exactly one warning is expected for each missing row, in an import where several rows of
        // the same section are missing.
        const QStringList logged
            = logLinesWith(QStringLiteral("模板中没有【%1】记录").arg(QString::fromUtf8(row)));
        ASSERT_EQ(logged.count(), 1) << row;
        EXPECT_TRUE(logged.first().startsWith(QLatin1String("warn - "))) << row;
    }
}

TEST_F(Sections, AFailingSectionLeavesEveryRowTheBuildersWouldRemove)
{
    // An earlier import's rows in every section the builders empty.
    const QByteArray lists
        = collector("Fbfx", {"Lx=\"1\" Wybm=\"A\"", "Lx=\"9\" Gsbm=\"A\" Xmbm=\"a\" Gcl=\"1\""})
        + collector("Zlje", {"Xmmc=\"其他暂列金额\"", "Xmmc=\"明细\" Je=\"5\""})
        + collector("Gczg", {"Mc=\"暂估\" Dj=\"1\""}) + collector("Zcb", {"Xh=\"1\" Mc=\"服务\""})
        + collector(
            "Jrg", {"Lx=\"Unit_WorkFeeBegin\" Mc=\"人工\"", "Lx=\"Rg\" Mc=\"普工\" Sl=\"1\""});
    // This first import succeeds and fills the sections, so that the failing one has earlier rows
    // it could lose. The copy below is independent of the job and keeps this state for the
    // comparison.
    const NUXModel job = importLists(lists);
    const NUXModel before = copyOfModel(job);
    // The job model refuses the new day-work items, as a host's failing data model would.
    job.setChangeHook([](const NUXChange& change) {
        if (change.kind == NUXChange::Appended && change.record.table().isSelfName(T::DayWorkItem))
            throw MRWException(QStringLiteral("the job model refuses the row"));
    });
    initProject(writeUnitTender(lists));
    try {
        // Called directly and not through the helper, to catch the exception here. The message is
        // compared as well, because the model's own exception must reach the caller unchanged.
        importer->importJobModelInfo(job, bidRowNamed(QStringLiteral("U")));
        ADD_FAILURE() << "no exception";
    } catch (const MRWException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("the job model refuses the row"));
    }
    // Takes the throwing hook off the job model before it is used further.
    job.setChangeHook(nullptr);
    QString difference;
    EXPECT_TRUE(nuxModelsEqual(before, job, &difference)) << difference.toStdString();
    // The host must not be told that a job is ready when its import has failed.
    EXPECT_FALSE(host.callNames().contains(QStringLiteral("jobReady")));
}

TEST_F(Sections, ADayWorkCountThatIsNoNumberLeavesItsQuantityEmpty)
{
    // A text a number field does not take costs that field only, with a warning.
    markLog();
    const NUXModel job = importLists(collector(
        "Jrg", {"Lx=\"Unit_WorkFeeBegin\" Mc=\"人工\"", "Lx=\"Rg\" Mc=\"普工\" Sl=\"二十\""}));
    const NUXRecord item
        = rowWith(jobTable(job, T::DayWorkItem), F::Description, QStringLiteral("普工"));
    // Checked first and fatal, because a null quantity proves nothing unless the item itself
    // exists.
    ASSERT_FALSE(item.isNull());
    EXPECT_TRUE(item.isNull(F::Quantity));
    const QStringList warnings = logLinesWith(QStringLiteral("二十"));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.first().startsWith(QLatin1String("warn - ")));
    // The warning names the table beside the refused text, so a maintainer can tell which section
    // the value came from.
    EXPECT_TRUE(warnings.first().contains(T::DayWorkItem)) << warnings.first().toStdString();
}
