// What a tender of the HangZhou kind's regions holds and the import leaves out is never passed
// over in silence: each element with no place, each section or list with nothing to hang on,
// each category that is none gives one warning naming it, and the unit imports.

#include "ReliabilitySupport.h"

namespace {

// Where a case's XML goes in the tender of HangZhou's format.
enum class Place
{
    Unit, // the unit (专业工程)
    // The other items: the project's for HangZhou, whose bid-level editor reads them; the unit's
    // for the TaiZhou kind, whose editors read nothing.
    OtherItems
};

// One kind of loss. tender() builds a whole tender around the XML for each region of the row, the
// import runs, and the log must then hold the warning exactly once. A new case is a new row of
// drops and needs no code, unless its XML names a kind that is written differently from region to
// region.
struct Drop
{
    // Goes only into the failure trace, next to the region's name, so two rows may share a text.
    const char* what;
    QStringList regions;
    // Makes a difference for HangZhou alone: tender() puts the XML in the unit for the other
    // regions, whatever stands here.
    Place place;
    // A fragment, not a document. @SUMS@, @ESTIMATES@ and @MATERIALS@ in it stand for kinds that
    // tender() fills in by region.
    const char* xml;
    // Looked for as part of a log line, so it is written without the level's prefix, which the
    // test checks apart.
    const char* warning;
};

// The regions that take the last branch of tender(), where 招标文件 is the root. A region added here
// runs through each case that uses the list.
const QStringList HangZhouFormat
    = {QStringLiteral("HangZhou"), QStringLiteral("TaiZhou"), QStringLiteral("QuZhouXE"),
        QStringLiteral("JinHuaHengDian"), QStringLiteral("HangZhouYuanLin")};
// The cases on this list write their kinds out, such as 2 or 39. JinHuaHengDian is not among them
// because it numbers kinds otherwise: its provisional sum is 1, not 2, so a repeated kind has a
// row of its own for that region.
const QStringList NumberedKinds = {QStringLiteral("TaiZhou"), QStringLiteral("QuZhouXE")};
// For cases whose placeholders take the region's own kinds, so that one row of XML serves both
// ways of numbering.
const QStringList OtherItemsByRow
    = {QStringLiteral("TaiZhou"), QStringLiteral("QuZhouXE"), QStringLiteral("JinHuaHengDian")};
// HangZhou gets the case's list under the project and HangZhouYuanLin gets it in the unit; the
// warning has to be the same from both places.
const QStringList NodeByNode = {QStringLiteral("HangZhou"), QStringLiteral("HangZhouYuanLin")};
const QStringList YuHuan = {QStringLiteral("TaiZhouYuHuan")};
const QStringList RuiAn = {QStringLiteral("WenZhouRuiAn")};

// The smallest bill section, one title with one item. tender() adds it to a unit of HangZhou's
// format whose case brings no bill section, so that such a unit still has a bill item to import.
const char plainBill[]
    = R"(<分部分项><分部 分部ID="FB" 编号="01" 名称="土石方工程"><清单 编号="010101001001" 名称="平整场地" 单位="m2" 清单ID="Q" 工程量="1"/></分部></分部分项>)";

// A warning repeats number and name as the XML gives them: 编号 010101009001 with 名称 并列 is told as
// 【010101009001 并列】. Changing a number or name in a fragment therefore means changing its warning
// too.
const Drop drops[] = {
    {"an item beside nested titles", HangZhouFormat, Place::Unit,
        R"(<分部分项><分部 分部ID="A" 编号="01" 名称="甲"><分部 分部ID="A1" 编号="0101" 名称="甲一"><清单 编号="010101001001" 名称="平整场地" 单位="m2" 清单ID="Q1" 工程量="1"/></分部><清单 编号="010101009001" 名称="并列" 单位="m" 清单ID="Q2" 工程量="1"/></分部></分部分项>)",
        "分部【01 甲】下的清单【010101009001 并列】与子分部并列，未导入"},
    {"an item outside the titles", HangZhouFormat, Place::Unit,
        R"(<分部分项><清单 编号="010101009002" 名称="散项" 单位="m" 清单ID="Q0" 工程量="1"/><分部 分部ID="A" 编号="01" 名称="甲"><清单 编号="010101001001" 名称="平整场地" 单位="m2" 清单ID="Q1" 工程量="1"/></分部></分部分项>)",
        "清单【010101009002 散项】不在任何分部之下，未导入"},
    {"the children of an organisational title, which TaiZhou does not nest",
        {QStringLiteral("TaiZhou")}, Place::Unit,
        R"(<组织措施 组措ID="ZZ"><组措标题 名称="其他组织措施费" 编号="2" 组措类型="16" 组措ID="ZZ-2"><组措记录 名称="二次搬运费" 编号="2.1" 组措类型="111" 组措ID="ZZ-2-1"/></组措标题></组织措施>)",
        "组织措施项【2 其他组织措施费】的子项【2.1 二次搬运费】未导入"},
    {"an item nested in the safe and civilised construction fee",
        {QStringLiteral("HangZhou"), QStringLiteral("TaiZhou")}, Place::Unit,
        R"(<组织措施 组措ID="ZZ"><组措记录 名称="安全文明施工费" 编号="1" 组措类型="11" 组措ID="ZZ-1"><组措记录 名称="子项" 编号="1.1" 组措类型="113" 组措ID="ZZ-1-1"/></组措记录></组织措施>)",
        "组织措施项【1 安全文明施工费】的子项【1.1 子项】未导入"},
    {"a line of an other item whose kind has no detail table", NodeByNode, Place::OtherItems,
        R"(<其他项目><其他项目记录 其他项目ID="O2" 编号="2" 名称="专业工程暂估价" 单位="项" 合价="80000" 其他项目类型="31"><专业工程 其他项目ID="O2-1" 编号="2.1" 名称="幕墙" 合价="80000"/></其他项目记录></其他项目>)",
        "其他项目【2 专业工程暂估价】的明细【2.1 幕墙】没有对应的明细表，未导入"},
    {"a line of an other item whose kind has no detail table", NumberedKinds, Place::OtherItems,
        R"(<其他项目><其他项目记录 其他项目ID="O2" 编号="2.1" 名称="专业工程暂估价" 单位="项" 其他项目类型="31"><专业工程 其他项目ID="O2-1" 编号="1" 名称="幕墙" 单价="80000"/></其他项目记录></其他项目>)",
        "其他项目【2.1 专业工程暂估价】的明细【1 幕墙】没有对应的明细表，未导入"},
    {"a second other item of a kind", NumberedKinds, Place::OtherItems,
        R"(<其他项目><其他项目记录 其他项目ID="O1" 编号="1" 名称="暂列金额" 其他项目类型="2" 合价="1"/><其他项目记录 其他项目ID="O1B" 编号="1B" 名称="又一暂列金额" 其他项目类型="2" 合价="2"/></其他项目>)",
        "其他项目【1B 又一暂列金额】的类型【2】已由前面的项目导入，未导入"},
    {"a second other item of a kind", {QStringLiteral("JinHuaHengDian")}, Place::OtherItems,
        R"(<其他项目><其他项目记录 其他项目ID="O1" 编号="1" 名称="暂列金额" 其他项目类型="1" 合价="1"/><其他项目记录 其他项目ID="O1B" 编号="1B" 名称="又一暂列金额" 其他项目类型="1" 合价="2"/></其他项目>)",
        "其他项目【1B 又一暂列金额】的类型【1】已由前面的项目导入，未导入"},
    {"an other item of a kind the template has no row for", NumberedKinds, Place::OtherItems,
        R"(<其他项目><其他项目记录 其他项目ID="O9" 编号="9" 名称="奖励费" 其他项目类型="99" 合价="1"/></其他项目>)",
        "其他项目【9 奖励费】的类型【99】在模板中没有对应的记录，未导入"},
    {"an estimate of an unknown kind", NumberedKinds, Place::OtherItems,
        R"(<其他项目><其他项目记录 其他项目ID="O3" 编号="2" 名称="暂估价" 其他项目类型="3"><暂估价 其他项目ID="O3-9" 编号="2.9" 名称="设备暂估价" 其他项目类型="39"/></其他项目记录></其他项目>)",
        "暂估价【2.9 设备暂估价】的类型【39】不是专业工程、材料或专项技术措施暂估价，未导入"},
    {"a material estimate with lines", OtherItemsByRow, Place::OtherItems,
        R"(<其他项目><其他项目记录 其他项目ID="O3" 编号="2" 名称="暂估价" 其他项目类型="@ESTIMATES@"><暂估价 其他项目ID="O3-2" 编号="2.2" 名称="材料暂估价" 其他项目类型="@MATERIALS@"><材料 其他项目ID="O3-2-1" 编号="1" 名称="钢材" 单价="1"/></暂估价></其他项目记录></其他项目>)",
        "暂估价【2.2 材料暂估价】的 1 条明细没有对应的明细表，该暂估价未导入"},
    {"a line below a provisional sum's part", OtherItemsByRow, Place::OtherItems,
        R"(<其他项目><其他项目记录 其他项目ID="O1" 编号="1" 名称="暂列金额" 其他项目类型="@SUMS@"><暂列金额 其他项目ID="O1-1" 编号="1" 名称="第一笔" 合价=""><暂列金额明细 其他项目ID="O1-1-1" 编号="1.1" 名称="设计变更" 合价="3"><暂列金额明细 其他项目ID="O1-1-1-1" 编号="1.1.1" 名称="更深一层" 合价="1"/></暂列金额明细></暂列金额></其他项目记录></其他项目>)",
        "其他项目明细【1.1 设计变更】的下级【1.1.1 更深一层】没有对应的位置，未导入"},
    {"a fee of a category without a summary row", RuiAn, Place::Unit,
        R"(<Zyfywj><ZyfywjMx Fyxlb="1" Fl="0"/></Zyfywj>)",
        "费用类别【1】（费率【0】）没有对应的汇总记录，未导入"},
    {"a title nested in a title", RuiAn, Place::Unit,
        R"(<Qdxm><QdBt Xh="1" Mc="甲"><Qdmx Xh="1" Qdbm="010101001001" Mc="平整场地" Dw="m2" Sl="1"/><QdBt Xh="1.1" Mc="乙"/></QdBt></Qdxm>)",
        "分部【1 甲】下的分部【1.1 乙】不能嵌套，未导入"},
    {"an item outside the titles", RuiAn, Place::Unit,
        R"(<Qdxm><Qdmx Xh="0" Qdbm="010101009002" Mc="散项" Dw="m" Sl="1"/><QdBt Xh="1" Mc="甲"><Qdmx Xh="1" Qdbm="010101001001" Mc="平整场地" Dw="m2" Sl="1"/></QdBt></Qdxm>)",
        "清单【010101009002 散项】不在任何分部之下，未导入"},
    {"a list row of no level", YuHuan, Place::Unit,
        R"(<FbfxCollector><Fbfx Lx="1" Wybm="A" Xmbm="0101" Xmmc="土石方工程"/><Fbfx Lx="9" Wybm="A-1" Gsbm="A" Xmbm="010101001001" Xmmc="平整场地" Dw="m2" Gcl="1"/><Fbfx Lx="10" Wybm="A-2" Gsbm="A" Xmbm="010101009001" Xmmc="层级不明"/></FbfxCollector>)",
        "【Fbfx】行【010101009001 层级不明】的层级【10】既不是标题也不是清单，未导入"},
    {"a title out of order", YuHuan, Place::Unit,
        R"(<FbfxCollector><Fbfx Lx="1" Wybm="A" Xmbm="0101" Xmmc="土石方工程"/><Fbfx Lx="3" Wybm="C" Xmbm="010101" Xmmc="三级"/><Fbfx Lx="9" Wybm="C-1" Gsbm="C" Xmbm="010101001001" Xmmc="平整场地" Dw="m2" Gcl="1"/></FbfxCollector>)",
        "标题【010101 三级】（层级 3）之前没有上一层级的标题，未导入"},
    {"a provisional-sum list without 其他暂列金额", YuHuan, Place::Unit,
        R"(<ZljeCollector><Zlje Xmmc="暂列金额" Je="1"/><Zlje Xmmc="优质工程增加费" Je="FBFXHJ*0.02"/><Zlje Xh="1" Xmmc="甲" Je="100"/></ZljeCollector>)",
        "暂列金额列表没有【其他暂列金额】行，其 3 行未导入"},
    {"a unit without a bill list", YuHuan, Place::Unit,
        R"(<JscsCollector><Jscs Lx="9" Wybm="J-1" Xmbm="011701001001" Xmmc="综合脚手架" Dw="m2" Gcl="10"/></JscsCollector>)",
        "分部分项 节点为空"},
    {"a unit without a technical-measure list", YuHuan, Place::Unit,
        R"(<FbfxCollector><Fbfx Lx="9" Wybm="X" Xmbm="010101001001" Xmmc="平整场地" Dw="m2" Gcl="1"/></FbfxCollector>)",
        "技术措施 节点为空"},
    {"an empty fee category", YuHuan, Place::Unit,
        R"(<StdFeeCollector><StdFee Fylb="" Fl="3.5"/></StdFeeCollector>)",
        "标准费率的费用类别【】不是 0、1 或 2，费率【3.5】未导入"},
    {"a fee category that is no number", YuHuan, Place::Unit,
        R"(<StdFeeCollector><StdFee Fylb="abc" Fl="3.5"/></StdFeeCollector>)",
        "标准费率的费用类别【abc】不是 0、1 或 2，费率【3.5】未导入"},
    {"a fee category outside the table", YuHuan, Place::Unit,
        R"(<StdFeeCollector><StdFee Fylb="3" Fl="3.5"/></StdFeeCollector>)",
        "标准费率的费用类别【3】不是 0、1 或 2，费率【3.5】未导入"},
};

// The region's other-item kinds of the cases that name them.
const char* const numberedKinds[][2]
    = {{"@SUMS@", "2"}, {"@ESTIMATES@", "3"}, {"@MATERIALS@", "32"}};
// For JinHuaHengDian only. A material estimate becomes kind 2.1 inside kind 2 here, where the
// numbered regions get 32 inside 3.
const char* const dottedKinds[][2]
    = {{"@SUMS@", "1"}, {"@ESTIMATES@", "2"}, {"@MATERIALS@", "2.1"}};

class SilentDrops : public ImportTest
{
protected:
    // The region's tender with the case's XML in its place.
    QString tender(const QString& region, Place place, const char* caseXml)
    {
        // A copy, so that filling in the kinds leaves the shared table as it is for the next
        // region of the same row.
        QString body = QString::fromUtf8(caseXml);
        // Both arrays must keep the same number of rows. The conditional yields an array only
        // while the two types match; with different sizes they would turn into pointers, which a
        // range-for cannot walk. A fragment without placeholders passes through unchanged.
        for (const auto& kind :
            region == QLatin1String("JinHuaHengDian") ? dottedKinds : numberedKinds)
            body.replace(QLatin1String(kind[0]), QLatin1String(kind[1]));
        QString xml;
        // The fragment is the unit's whole content, with no bill list added, because the cases of
        // a missing list depend on its absence. A fee case may thus give other warnings as well;
        // the test counts only the lines that hold its own text.
        if (region == QLatin1String("TaiZhouYuHuan")) {
            xml = QStringLiteral(
                "<Zbwj><Gcxx Bh=\"SD\" Gcmc=\"漏项\"><DwgcCollector><Dwgc Mc=\"楼\">"
                "<ZygcCollector><Zygc Mc=\"专业\" Lx=\"Zy_1\">%1</Zygc>"
                "</ZygcCollector></Dwgc></DwgcCollector></Gcxx></Zbwj>")
                      .arg(body);
        } else if (region == QLatin1String("WenZhouRuiAn")) {
            xml = QStringLiteral(
                "<Zbwj Xmbh=\"SD\" Xmmc=\"漏项\"><Dwgcxx Dwgcmc=\"楼\" Dwgcbh=\"01\">"
                "<Zygcxx Zygcmc=\"专业\" Zygcbh=\"0101\" Zylb=\"1\">%1</Zygcxx>"
                "</Dwgcxx></Zbwj>")
                      .arg(body);
        } else {
            // Both conditions are needed: the other regions of this format also have OtherItems
            // cases, and theirs belong in the unit.
            const bool projectsOwn
                = place == Place::OtherItems && region == QLatin1String("HangZhou");
            QString unit = projectsOwn ? QString() : body;
            // The search is for the bare opening tag. A case that wrote the bill section with
            // attributes would not be recognised and would get plainBill as a second section.
            if (!unit.contains(QStringLiteral("<分部分项>")))
                unit += QString::fromUtf8(plainBill);
            // Both texts go in through one arg() call, which fills %1 and %2 in a single pass, so
            // nothing inside an inserted fragment is taken for a marker. One of the two places may
            // be empty: the project's for unit cases, never the unit's, which has at least
            // plainBill.
            xml = QStringLiteral(
                "<招标文件 项目名称=\"漏项\"><项目管理 名称=\"漏项\" 整体工程ID=\"SD\">%1"
                "<单位工程 名称=\"楼\" 单位工程ID=\"SD-B\"><专业工程 名称=\"专业\" "
                "编号=\"01\" 专业类型=\"10\" 专业工程ID=\"SD-U\">%2</专业工程>"
                "</单位工程></项目管理></招标文件>")
                      .arg(projectsOwn ? body : QString(), unit);
        }
        return writeTender(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + xml);
    }
};

} // namespace

// The ASSERT lines end the whole test at the first case that breaks, so the cases after it have
// not been tried; the trace names the region and the case.
TEST_F(SilentDrops, eachIsToldOfOnceAndTheUnitImports)
{
    for (const Drop& drop : drops) {
        for (const QString& region : drop.regions) {
            SCOPED_TRACE(region.toStdString() + ": " + drop.what);
            const QString warning = QString::fromUtf8(drop.warning);
            // Taken before the import, because regions of one row give the same text and earlier
            // lines may still be in the log. With two matches from earlier regions, before is 2
            // and mid(2) leaves just what this import wrote.
            const int before = logLines({warning}).size();
            const TKVImportRunResult result = import(region, tender(region, drop.place, drop.xml));
            ASSERT_FALSE(result.failed()) << qPrintable(result.error);
            // The index is used only when the assertion fails, and then the list has a first
            // element.
            ASSERT_TRUE(result.failedUnits().isEmpty())
                << qPrintable(result.failedUnits()[0].error);
            // A null and an empty QString compare equal, so either passes.
            ASSERT_EQ(result.faults(), QString());
            const QStringList lines = logLines({warning}).mid(before);
            // None would be a silent drop, two the same loss told twice. The check also guards
            // lines[0] below.
            ASSERT_EQ(lines.size(), 1) << qPrintable(lines.join(QLatin1Char('\n')));
            // The text alone could stand in an error line too; the prefix proves that it was told
            // as a warning.
            EXPECT_TRUE(lines[0].startsWith(QLatin1String("warn - "))) << qPrintable(lines[0]);
        }
    }
}

// A fee category that is none of 0, 1 and 2 is no category 0: the tax rows keep the template's
// rates.
TEST_F(SilentDrops, aFeeCategoryThatIsNoneLeavesTheTaxRowsAsTheyWere)
{
    // Where a conversion such as QString::toInt fails it returns 0, which is a real category. The
    // first four texts fail that way in base 10, so they show whether the import tells a failed
    // reading from a written 0; 3 is a number, but outside the range.
    for (const char* category : {"", "abc", " ", "0x1", "3"}) {
        SCOPED_TRACE(category);
        const QByteArray xml = QByteArray("<StdFeeCollector><StdFee Fylb=\"") + category
            + "\" Fl=\"3.5\"/></StdFeeCollector>";
        const TKVImportRunResult result = import(QStringLiteral("TaiZhouYuHuan"),
            tender(QStringLiteral("TaiZhouYuHuan"), Place::Unit, xml.constData()));
        ASSERT_FALSE(result.failed()) << qPrintable(result.error);
        // Builds a job model without importing, which gives the template's rates to compare with.
        TKVImportRun run(hostTemplates(), QStringLiteral("TaiZhouYuHuan"));
        const NUXTable templateRates
            = run.createJobModel()[0].findTable(QStringLiteral("ZJCostRatios"));
        bool found = false;
        for (const TKVUnitRun& unit : result.units) {
            // 专业 is the unit name that tender() writes; other entries of the result do not matter
            // here.
            if (unit.name != QStringLiteral("专业"))
                continue;
            found = true;
            const NUXTable rates = unit.model[0].findTable(QStringLiteral("ZJCostRatios"));
            for (const char* costId : {"800", "801"}) {
                const NUXRecord row
                    = rates.locate(QStringLiteral("CostID"), QString::fromLatin1(costId));
                const NUXRecord original
                    = templateRates.locate(QStringLiteral("CostID"), QString::fromLatin1(costId));
                ASSERT_FALSE(row.isNull()) << costId;
                // EXPECT_EQ allows no tolerance: each of the three fields must hold just the
                // number the template has, so a rate of 3.5 written to any one of them is noticed.
                for (const char* field : {"Value", "OldValue", "OrignalValue"})
                    EXPECT_EQ(
                        row.asFloat(QLatin1String(field)), original.asFloat(QLatin1String(field)))
                        << costId << " " << field;
            }
        }
        // Without this the test would pass with nothing compared if no unit had the name.
        EXPECT_TRUE(found);
    }
}
