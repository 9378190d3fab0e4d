// One odd cell in a tender of the HangZhou kind's regions costs its field alone: a price that is
// no number, a day-work price of "1项", a service quantity whose rate overflows, a yes/no text
// that is neither. The import goes on, one warning names table, field and text, and every other
// row is where an import of the same tender with a plain number puts it.

#include "ReliabilitySupport.h"

#include <QRegularExpression>

namespace {

// The tender of the formats of HangZhou's own kind. The other items stand twice: HangZhou reads
// those of the project (its bid-level editor), the TaiZhou kind those of the unit.
const char hangZhouFormat[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<招标文件 项目名称="单格">
  <项目管理 名称="单格" 整体工程ID="OC-PRJ">
    <招标要求材料>
      <招标材料记录 招标材料状态="2" 招标材料ID="OC-M1" 编号="04010101" 名称="水泥" 单位="t" 预算价="@MATERIAL@" 单价="@PRICE@" 工料机类型="2" 重点工料机="@PRIMARY@"/>
    </招标要求材料>
    @OTHER@
    <单位工程 名称="楼" 单位工程ID="OC-BLD">
      <专业工程 名称="专业" 编号="01" 专业类型="10" 专业工程ID="OC-U1">
        <分部分项>
          <分部 分部ID="OC-FB1" 编号="0101" 名称="土石方工程">
            <清单 编号="010101001001" 名称="平整场地" 单位="m2" 清单ID="OC-Q1" 工程量="100" 重点清单="@KEYITEM@"/>
            <清单 编号="010101002001" 名称="挖一般土方" 单位="m3" 清单ID="OC-Q2" 工程量="80"/>
          </分部>
        </分部分项>
        @OTHER@
      </专业工程>
    </单位工程>
  </项目管理>
</招标文件>
)";

const char hangZhouFormatOtherItems[] = R"(<其他项目>
          <其他项目记录 其他项目ID="OC-O1" 编号="1" 名称="暂列金额" 单位="项" 合价="50000" 其他项目类型="@SUMS@">
            <暂列金额 其他项目ID="OC-O1-1" 编号="1.1" 名称="工程变更" 单位="项" 数量="1" 合价="50000"/>
          </其他项目记录>
          <其他项目记录 其他项目ID="OC-O2" 编号="2" 名称="计日工" 单位="项" 其他项目类型="@DAYWORK@">
            <计日工 其他项目ID="OC-O2-1" 编号="一" 名称="人工" 数量="1" 其他项目类型="@LABOUR@">
              <计日工记录 其他项目ID="OC-O2-1-1" 编号="1" 名称="普工" 单位="工日" 数量="20" 单价="@DAYWORKPRICE@"/>
              <计日工记录 其他项目ID="OC-O2-1-2" 编号="2" 名称="技工" 单位="工日" 数量="10" 单价="200"/>
            </计日工>
          </其他项目记录>
          <其他项目记录 其他项目ID="OC-O3" 编号="3" 名称="总承包服务费" 单位="项" 其他项目类型="@SERVICE@">
            <服务 其他项目ID="OC-O3-1" 编号="3.1" 名称="发包人发包专业工程" 单位="项" 数量="@SERVICEQUANTITY@" 单价="80000"/>
            <服务 其他项目ID="OC-O3-2" 编号="3.2" 名称="发包人提供材料" 单位="项" 数量="0.01" 单价="50000"/>
          </其他项目记录>
        </其他项目>)";

const char yuHuanFormat[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Zbwj>
  <Gcxx Bh="OC" Gcmc="单格" Zbrmc="招标人">
    <DwgcCollector>
      <Dwgc Mc="楼">
        <ZygcCollector>
          <Zygc Mc="专业" Lx="Zy_1">
            <FbfxCollector>
              <Fbfx Lx="1" Wybm="A" Xmbm="0101" Xmmc="土石方工程"/>
              <Fbfx Lx="9" Wybm="A-1" Gsbm="A" Xmbm="010101001001" Xmmc="平整场地" Dw="m2" Gcl="100"/>
            </FbfxCollector>
            <ClzgCollector>
              <Clzg Mc="地砖" Dw="m2" Dj="@MATERIAL@"/>
              <Clzg Mc="石材" Dw="m2" Dj="300"/>
            </ClzgCollector>
          </Zygc>
        </ZygcCollector>
      </Dwgc>
    </DwgcCollector>
  </Gcxx>
</Zbwj>
)";

const char wenZhouRuiAnFormat[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Zbwj Xmbh="OC" Xmmc="单格">
  <Dwgcxx Dwgcmc="楼" Dwgcbh="01">
    <Zygcxx Zygcmc="专业" Zygcbh="0101" Zylb="1">
      <Qdxm>
        <QdBt Xh="1" Mc="土石方工程">
          <Qdmx Xh="1" Qdbm="010101001001" Mc="平整场地" Dw="m2" Sl="12"/>
        </QdBt>
      </Qdxm>
      <Jrg>
        <JrgBt Xh="1" Mc="人工" Lb="1">
          <JrgMx Xh="1.1" Mc="普工" Dw="工日" Zdsl="10" Zhdj="@DAYWORKPRICE@"/>
          <JrgMx Xh="1.2" Mc="技工" Dw="工日" Zdsl="5" Zhdj="200"/>
        </JrgBt>
      </Jrg>
      <Clzg>
        <ClzgMx RcjId="OC-1" Clbh="0401031" Mc="花岗岩板" Dw="m2" Dj="@MATERIAL@"/>
      </Clzg>
    </Zygcxx>
  </Dwgcxx>
</Zbwj>
)";

// The plain texts of the cells, and the other-item kinds of the formats.
const char* const plainCells[][2] = {{"@MATERIAL@", "480"}, {"@PRICE@", "450"}, {"@PRIMARY@", "1"},
    {"@KEYITEM@", "1"}, {"@DAYWORKPRICE@", "150"}, {"@SERVICEQUANTITY@", "0.05"}};
const char* const numberedKinds[][2]
    = {{"@SUMS@", "2"}, {"@DAYWORK@", "1"}, {"@LABOUR@", "11"}, {"@SERVICE@", "7"}};
// JinHuaHengDian writes its kinds dotted.
const char* const dottedKinds[][2]
    = {{"@SUMS@", "1"}, {"@DAYWORK@", "3"}, {"@LABOUR@", "3.1"}, {"@SERVICE@", "4"}};

enum class Taken
{
    Null, // the field is left empty: the data model's warning
    Zero // a reading of the format's takes 0 (no) and says so
};

struct OddCell
{
    const char* region;
    const char* placeholder;
    const char* text;
    const char* unit; // the unit whose job model holds the row; null: the project model
    const char* table;
    const char* keyField;
    const char* key;
    const char* field;
    Taken taken;
    const char* code; // in the warning; null: none
    const char* shown = nullptr; // the text the warning shows, when not the cell's
};

// Each case of HangZhou's format for one region, with the tables its region writes.
QList<OddCell> hangZhouFormatCases(const char* region)
{
    const bool hangZhou = QLatin1String(region) == QLatin1String("HangZhou");
    const bool yuanLin = QLatin1String(region) == QLatin1String("HangZhouYuanLin");
    const char* material = hangZhou ? "ProvideRateMaterial" : "TentativeMaterial";
    // HangZhou's units read no other items: its bid-level editor does.
    const char* otherItems = hangZhou ? "单格" : "专业";
    QList<OddCell> cells = {
        {region, "@MATERIAL@", "abc", nullptr, material, "GUID", "OC-M1", "LimitingRate",
            Taken::Null, "04010101"},
        {region, "@PRIMARY@", "是", nullptr, material, "GUID", "OC-M1", "IsPrimary", Taken::Zero,
            "04010101"},
        {region, "@KEYITEM@", "Y", "专业", "FBFX:BQItem", "Code", "010101001001", "PrimaryBQItem",
            Taken::Zero, "010101001001"},
        {region, "@SERVICEQUANTITY@", "1e308", otherItems, "OverallServiceCost", "Description",
            "发包人发包专业工程", "CostRatio", Taken::Null, nullptr, "inf"},
    };
    if (!hangZhou) {
        cells.append({region, "@PRICE@", "abc", nullptr, material, "GUID", "OC-M1", "MarketRate",
            Taken::Null, "04010101"});
        // HangZhou's day work has no price; HangZhouYuanLin writes the text as it stands.
        cells.append({region, "@DAYWORKPRICE@", "1项", otherItems, "DayWorkItem", "Description",
            "普工", "Rate", yuanLin ? Taken::Null : Taken::Zero, nullptr});
    }
    return cells;
}

QList<OddCell> oddCells()
{
    QList<OddCell> cells;
    for (const char* region :
        {"HangZhou", "TaiZhou", "QuZhouXE", "JinHuaHengDian", "HangZhouYuanLin"})
        cells += hangZhouFormatCases(region);
    cells.append({"TaiZhouYuHuan", "@MATERIAL@", "abc", "专业", "TentativeMaterial", "Description",
        "地砖", "MarketRate", Taken::Null, nullptr});
    cells.append({"WenZhouRuiAn", "@MATERIAL@", "abc", "专业", "TentativeMaterial", "Description",
        "花岗岩板", "MarketRate", Taken::Null, "0401031"});
    cells.append({"WenZhouRuiAn", "@DAYWORKPRICE@", "1项", "专业", "DayWorkItem", "Description",
        "普工", "Rate", Taken::Null, nullptr});
    return cells;
}

class OddCells : public ImportTest
{
protected:
    // The region's tender with the cell holding the text and every other cell a plain number.
    QString tender(const QString& region, const QString& placeholder, const QString& text)
    {
        QString xml;
        if (region == QLatin1String("TaiZhouYuHuan"))
            xml = QString::fromUtf8(yuHuanFormat);
        else if (region == QLatin1String("WenZhouRuiAn"))
            xml = QString::fromUtf8(wenZhouRuiAnFormat);
        else
            xml = QString::fromUtf8(hangZhouFormat)
                      .replace(
                          QLatin1String("@OTHER@"), QString::fromUtf8(hangZhouFormatOtherItems));
        if (!placeholder.isEmpty())
            xml.replace(placeholder, text.toHtmlEscaped());
        for (const auto& cell : plainCells)
            xml.replace(QLatin1String(cell[0]), QLatin1String(cell[1]));
        for (const auto& kind :
            region == QLatin1String("JinHuaHengDian") ? dottedKinds : numberedKinds)
            xml.replace(QLatin1String(kind[0]), QLatin1String(kind[1]));
        return writeTender(xml);
    }
};

NUXModel modelOf(const TKVImportRunResult& result, const char* unit)
{
    if (!unit)
        return result.project;
    for (const TKVUnitRun& run : result.units) {
        if (run.name == QString::fromUtf8(unit))
            return run.model;
    }
    return NUXModel();
}

} // namespace

TEST_F(OddCells, eachCostsItsFieldAloneWithOneWarning)
{
    QMap<QString, TKVImportRunResult> plain;
    for (const OddCell& c : oddCells()) {
        const QString region = QLatin1String(c.region);
        SCOPED_TRACE(std::string(c.region) + " " + c.placeholder + " [" + c.text + "]");
        if (!plain.contains(region))
            plain.insert(region, import(region, tender(region, QString(), QString())));
        const TKVImportRunResult& before = plain[region];
        ASSERT_FALSE(before.failed()) << qPrintable(before.error);
        const int errorsBefore = logLines({QStringLiteral("error - ")}).size();
        const QString shown = QString::fromUtf8(c.shown ? c.shown : c.text);
        const int linesBefore = logLines({QStringLiteral("：[%1]").arg(shown)}).size();

        const TKVImportRunResult result = import(
            region, tender(region, QLatin1String(c.placeholder), QString::fromUtf8(c.text)));
        ASSERT_FALSE(result.failed()) << qPrintable(result.error);
        ASSERT_TRUE(result.failedUnits().isEmpty()) << qPrintable(result.failedUnits()[0].error);
        ASSERT_EQ(result.faults(), QString());
        // No error line: the command-line host would exit 0.
        EXPECT_EQ(logLines({QStringLiteral("error - ")}).size(), errorsBefore);

        const NUXModel model = modelOf(result, c.unit);
        ASSERT_FALSE(model.isNull());
        const NUXRecord row
            = model[0]
                  .findTable(QLatin1String(c.table))
                  .locate(QLatin1String(c.keyField), QVariant(QString::fromUtf8(c.key)));
        ASSERT_FALSE(row.isNull());
        const QString field = QLatin1String(c.field);
        if (c.taken == Taken::Null) {
            EXPECT_TRUE(row.isNull(field));
        } else {
            EXPECT_FALSE(row.isNull(field));
            EXPECT_EQ(row.asFloat(field), 0);
        }

        const QStringList lines = logLines({QStringLiteral("：[%1]").arg(shown)}).mid(linesBefore);
        ASSERT_EQ(lines.size(), 1) << qPrintable(lines.join(QLatin1Char('\n')));
        QString message
            = QStringLiteral("字段【%1.%2】的值不是数字，").arg(QLatin1String(c.table), field)
            + (c.taken == Taken::Null ? QStringLiteral("已置空：[%1]")
                                      : QStringLiteral("按 0 读取：[%1]"))
                  .arg(shown);
        if (c.code)
            message += QStringLiteral("（编码【%1】）").arg(QLatin1String(c.code));
        else if (QLatin1String(c.region) == QLatin1String("TaiZhouYuHuan"))
            message += QStringLiteral("（名称【%1】）").arg(QString::fromUtf8(c.key));
        EXPECT_TRUE(lines[0].startsWith(QLatin1String("warn - "))) << qPrintable(lines[0]);
        EXPECT_TRUE(lines[0].contains(message)) << qPrintable(lines[0]);

        // Every other row is in place, in the project and in every unit.
        EXPECT_EQ(rowCounts(result.project), rowCounts(before.project));
        ASSERT_EQ(result.units.size(), before.units.size());
        for (int i = 0; i < result.units.size(); ++i)
            EXPECT_EQ(rowCounts(result.units[i].model), rowCounts(before.units[i].model))
                << qPrintable(result.units[i].name);
    }
}

// A quantity that is no number still fails its unit, however deep its titles nest: one error line
// tells of it, not one per level.
TEST_F(OddCells, aBadQuantityUnderNestedTitlesIsOneErrorLine)
{
    constexpr int depth = 40;
    QString titles;
    for (int level = 0; level < depth; ++level)
        titles += QStringLiteral("<分部 分部ID=\"T%1\" 编号=\"%1\" 名称=\"第%1层\">").arg(level);
    titles += QStringLiteral(
        "<清单 编号=\"010101001001\" 名称=\"平整场地\" 单位=\"m2\" 清单ID=\"Q\" 工程量=\"十二\"/>");
    for (int level = 0; level < depth; ++level)
        titles += QStringLiteral("</分部>");
    QString xml = QString::fromUtf8(hangZhouFormat)
                      .replace(QLatin1String("@OTHER@"), QString())
                      .replace(QRegularExpression(QStringLiteral("<分部分项>.*</分部分项>"),
                                   QRegularExpression::DotMatchesEverythingOption),
                          QStringLiteral("<分部分项>%1</分部分项>").arg(titles));
    for (const auto& cell : plainCells)
        xml.replace(QLatin1String(cell[0]), QLatin1String(cell[1]));
    const QString path = writeTender(xml);
    for (const QString& region :
        {QStringLiteral("HangZhou"), QStringLiteral("TaiZhou"), QStringLiteral("QuZhouXE"),
            QStringLiteral("JinHuaHengDian"), QStringLiteral("HangZhouYuanLin")}) {
        SCOPED_TRACE(region.toStdString());
        const int before = logLines({QStringLiteral("error - ")}).size();
        const TKVImportRunResult result = import(region, path);
        ASSERT_EQ(result.faults(), QString());
        const QList<TKVUnitRun> failed = result.failedUnits();
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed[0].error, QStringLiteral("[010101001001]清单工程量值非法: [十二]"));
        const QStringList errors = logLines({QStringLiteral("error - ")}).mid(before);
        ASSERT_EQ(errors.size(), 1) << qPrintable(errors.join(QLatin1Char('\n')));
        EXPECT_TRUE(errors[0].contains(QStringLiteral("导入单位工程【专业】异常：")))
            << qPrintable(errors[0]);
    }
}
