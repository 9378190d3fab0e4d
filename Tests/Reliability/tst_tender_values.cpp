// What tender texts become in the host's fields. An empty attribute and a missing one are the
// empty text: text and expression fields hold it, number fields are NULL. A text that is no
// number, written into a number field, leaves the field NULL, the log says which table, field and
// text (and the item's code), and the import goes on; a quantity that is no number still fails
// its unit: the bill helpers check it themselves.

#include "ReliabilitySupport.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Every attribute "@@" is emptied, or left out.
const char hangZhouEmpties[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<招标文件 项目名称="空文本">
  <项目管理 名称="空文本" 整体工程ID="ET-PRJ">
    <招标要求材料>
      <招标材料记录 招标材料ID="ET-M1" 编号="04010101" 名称="水泥" 规格型号="@@" 品牌产地="@@" 单位="t" 预算价="@@" 工料机类型="2" 备注="@@"/>
    </招标要求材料>
    <其他项目>
      <其他项目记录 其他项目ID="ET-O1" 编号="1" 名称="暂列金额" 单位="@@" 单价="" 合价="@@" 其他项目类型="2" 备注="@@">
        <暂列金额记录 其他项目ID="ET-O1-1" 编号="1.1" 名称="工程变更" 单位="@@" 数量="@@" 合价="@@" 备注="@@"/>
      </其他项目记录>
      <其他项目记录 其他项目ID="ET-O2" 编号="2" 名称="计日工" 其他项目类型="1">
        <计日工标题 其他项目ID="ET-O2-1" 编号="一" 名称="人工" 数量="@@" 其他项目类型="11">
          <计日工记录 其他项目ID="ET-O2-1-1" 编号="1" 名称="普工" 单位="@@" 数量="@@" 备注="@@"/>
        </计日工标题>
      </其他项目记录>
    </其他项目>
    <单位工程 名称="楼" 单位工程ID="ET-BLD">
      <专业工程 名称="专业" 编号="01" 专业类型="10" 专业工程ID="ET-U1">
        <分部分项>
          <分部 分部ID="ET-FB1" 名称="土石方工程" 备注="@@">
            <清单 编号="010101001001" 名称="平整场地" 项目特征="@@" 单位="@@" 备注="@@" 清单ID="ET-Q1" 工程量="100" 预算价="@@" 投标单价上限="@@"/>
          </分部>
        </分部分项>
      </专业工程>
    </单位工程>
  </项目管理>
</招标文件>
)";

// The keys and names by which the test finds its rows stay filled in both tenders, and so does the
// bill quantity of 100. The quantity has to stay a number, because one that is not fails its whole
// unit and there would be no row left to look at.
const char taiZhouLinHaiEmpties[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<招标文件>
  <建设项目信息表 项目编号="ET-1" 项目名称="空文本"/>
  <建设项目招标信息表 招标人="临海城投"/>
  <项目数据信息>
    <整体工程信息表>
      <单位工程信息表 单位工程代码="DW-01" 单位工程名称="1号楼">
        <专业工程信息表 专业工程代码="ZY-01" 专业工程名称="专业" 专业类型="5"/>
      </单位工程信息表>
    </整体工程信息表>
    <人材机汇总表>
      <人材机汇总表记录 人材机ID="M-1" 编码="0201" 名称="水泥" 规格型号="@@" 单位="t" 实际价="@@" 预算价="@@" 人材机类别="13" 招标材料="1"/>
    </人材机汇总表>
    <单位工程列表 单位工程代码="DW-01">
      <专业工程列表 专业工程代码="ZY-01">
        <分部分项工程量清单表>
          <分部分项工程量清单表标题 名称="土石方工程" 备注="@@">
            <分部分项工程量清单表记录 项目编码="010101001001" 项目名称="平整场地" 项目特征="@@" 计量单位="m2" 数据类型="2" 备注="@@" 最高限价="@@" 最低限价="@@" 工程数量="100" 暂定综合单价="@@"/>
          </分部分项工程量清单表标题>
        </分部分项工程量清单表>
        <暂列金额明细表>
          <暂列金额 序号="1" 名称="工程变更" 计量单位="@@" 金额="@@" 类别="2" 备注="@@"/>
        </暂列金额明细表>
        <暂估价表>
          <专业工程暂估 序号="1" 名称="幕墙工程" 金额="@@" 备注="@@" 工程内容="@@"/>
        </暂估价表>
        <计日工表>
          <计日工标题 序号="一" 名称="人工">
            <计日工 序号="1" 名称="普工" 单位="@@" 数量="@@" 单价="@@" 备注="@@"/>
          </计日工标题>
        </计日工表>
      </专业工程列表>
    </单位工程列表>
  </项目数据信息>
</招标文件>
)";

// Every number cell the cases change is a placeholder; the others hold numbers.
const char hangZhouTender[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<招标文件 项目名称="数字文本">
  <项目管理 名称="数字文本" 整体工程ID="NT-PRJ">
    <招标要求材料>
      <招标材料记录 招标材料ID="NT-M1" 编号="04010101" 名称="水泥" 单位="t" 预算价="@MATERIAL@" 工料机类型="2"/>
    </招标要求材料>
    <其他项目>
      <其他项目记录 其他项目ID="NT-O1" 编号="1" 名称="暂列金额" 单位="项" 单价="" 合价="200000" 其他项目类型="2">
        <暂列金额记录 其他项目ID="NT-O1-1" 编号="1.1" 名称="工程变更" 单位="项" 数量="@SUM@" 合价="150000"/>
      </其他项目记录>
      <其他项目记录 其他项目ID="NT-O2" 编号="2" 名称="计日工" 单位="项" 其他项目类型="1">
        <计日工标题 其他项目ID="NT-O2-1" 编号="一" 名称="人工" 数量="1" 其他项目类型="11">
          <计日工记录 其他项目ID="NT-O2-1-1" 编号="1" 名称="普工" 单位="工日" 数量="@DAYWORK@"/>
        </计日工标题>
      </其他项目记录>
    </其他项目>
    <单位工程 名称="楼" 单位工程ID="NT-BLD">
      <专业工程 名称="专业" 编号="01" 专业类型="10" 专业工程ID="NT-U1">
        <分部分项>
          <分部 分部ID="NT-FB1" 名称="土石方工程">
            <清单 编号="010101001001" 名称="平整场地" 单位="m2" 清单ID="NT-Q1" 工程量="@QUANTITY@" 预算价="2.5"/>
          </分部>
        </分部分项>
      </专业工程>
    </单位工程>
  </项目管理>
</招标文件>
)";

// The same placeholder does not stand for the same kind of cell in both tenders. @SUM@ and
// @DAYWORK@ fill quantities in the HangZhou text but an amount and a unit price here, so the cases
// expect NULL in Quantity there and in Rate here. @BILL@ occurs in this text alone.
const char taiZhouLinHaiTender[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<招标文件>
  <建设项目信息表 项目编号="NT-1" 项目名称="数字文本"/>
  <建设项目招标信息表 招标人="临海城投"/>
  <项目数据信息>
    <整体工程信息表>
      <单位工程信息表 单位工程代码="DW-01" 单位工程名称="1号楼">
        <专业工程信息表 专业工程代码="ZY-01" 专业工程名称="专业" 专业类型="5"/>
      </单位工程信息表>
    </整体工程信息表>
    <人材机汇总表>
      <人材机汇总表记录 人材机ID="M-1" 编码="0201" 名称="水泥" 单位="t" 实际价="450" 预算价="@MATERIAL@" 人材机类别="13" 招标材料="1"/>
    </人材机汇总表>
    <单位工程列表 单位工程代码="DW-01">
      <专业工程列表 专业工程代码="ZY-01">
        <分部分项工程量清单表>
          <分部分项工程量清单表标题 名称="土石方工程">
            <分部分项工程量清单表记录 项目编码="010101001001" 项目名称="平整场地" 计量单位="m2" 数据类型="2" 工程数量="@QUANTITY@" 暂定综合单价="@BILL@"/>
          </分部分项工程量清单表标题>
        </分部分项工程量清单表>
        <暂估价表>
          <专业工程暂估 序号="1" 名称="幕墙工程" 金额="@SUM@"/>
        </暂估价表>
        <计日工表>
          <计日工标题 序号="一" 名称="人工">
            <计日工 序号="1" 名称="普工" 单位="工日" 数量="10" 单价="@DAYWORK@"/>
          </计日工标题>
        </计日工表>
      </专业工程列表>
    </单位工程列表>
  </项目数据信息>
</招标文件>
)";

// The numbers the placeholders hold when a case does not change them.
const char* const placeholders[][2] = {{"@MATERIAL@", "480"}, {"@SUM@", "2"}, {"@DAYWORK@", "20"},
    {"@QUANTITY@", "100"}, {"@BILL@", "10"}};

// Turns a tender text with placeholders into a file that import() can read, with one cell under
// test and plain numbers in the rest, so that a NULL or a warning can be traced to that one cell.
class TenderValues : public ImportTest
{
protected:
    // The region's tender with the placeholder holding the text and every other one a number.
    QString tender(const QString& region, const QString& placeholder, const QString& text)
    {
        // A region other than HangZhou gets the TaiZhouLinHai text, so a case for a third region
        // needs a branch of its own here.
        QString xml = QString::fromUtf8(
            region == QLatin1String("HangZhou") ? hangZhouTender : taiZhouLinHaiTender);
        // The case's text has to go in before the loop below, which would otherwise put the
        // default number in its place. Escaping keeps a text with a quote, an ampersand or an
        // angle bracket from breaking the XML attribute; "abc" passes through unchanged.
        xml.replace(placeholder, text.toHtmlEscaped());
        // The loop runs over the case's own placeholder too, but finds none left. A placeholder
        // the region's text does not have, such as @BILL@ for HangZhou, is likewise passed over.
        for (const auto& other : placeholders)
            xml.replace(QLatin1String(other[0]), QLatin1String(other[1]));
        return writeTender(xml);
    }
};

// The row a case looks at: in the project model (no unit) or in the job model of a unit.
NUXRecord rowOf(const TKVImportRunResult& result, const char* unit, const char* table,
    const char* keyField, const char* key)
{
    NUXModel model = result.project;
    if (unit) {
        // The project model is dropped first, so that a unit name without a match ends in a null
        // row and not in a search of the wrong model.
        model = NUXModel();
        // Units are matched by name and the loop does not stop at a match: if two runs shared a
        // name, the later one would count. The names within a test tender therefore have to
        // differ.
        for (const TKVUnitRun& run : result.units) {
            if (run.name == QString::fromUtf8(unit))
                model = run.model;
        }
        if (model.isNull())
            return NUXRecord();
    }
    // The tables hang below the model's first record. A missing table gives a null record, as a
    // missing unit does, and callers have to check for it before they read a field.
    const NUXTable found = model[0].findTable(QLatin1String(table));
    return found.isNull() ? NUXRecord()
                          : found.locate(QLatin1String(keyField), QVariant(QString::fromUtf8(key)));
}

// Both tenders are imported in two rounds, first with the marked attributes empty and then with
// them gone, and both rounds are held against the same table of expectations. That is how the test
// shows that the two spellings mean the same.
TEST_F(TenderValues, emptyAndMissingAttributesAreEmptyTextsAndNullNumbers)
{
    // Both kinds read as an empty string through asString(); isNull() is what tells them apart, so
    // the checks below ask for both.
    enum Expected
    {
        EmptyText, // "" (text and expression fields)
        Null // number fields
    };
    // HangZhou rows in the unit models are mostly found by the ID the tender gives them. The
    // TaiZhouLinHai titles, sums and day work carry no ID in the tender, so their rows are found
    // by Description, which has to be unique within its table.
    const struct
    {
        const char* region;
        const char* unit; // null: the project model
        const char* table;
        const char* keyField;
        const char* key;
        // The list does not own its pairs. They live as long as the table because its rows are
        // written in place with braces; rows moved into a container would be left pointing at
        // pairs that are gone.
        std::initializer_list<std::pair<const char*, Expected>> fields;
    } cases[] = {
        {"HangZhou", nullptr, "ProvideRateMaterial", "GUID", "ET-M1",
            {{"Spec", EmptyText}, {"Brand", EmptyText}, {"Remark", EmptyText},
                {"LimitingRate", Null}}},
        {"HangZhou", "空文本", "OtherItem", "OwnerGUID", "ET-O1",
            {{"Unit", EmptyText}, {"Remark", EmptyText}, {"BaseAmount", EmptyText}}},
        {"HangZhou", "空文本", "ProvisionalAmountDetail", "OwnerGUID", "ET-O1-1",
            {{"Unit", EmptyText}, {"Remark", EmptyText}, {"BaseAmount", EmptyText},
                {"Quantity", Null}}},
        {"HangZhou", "空文本", "DayWorkItemTitle", "OwnerGUID", "ET-O2-1", {{"Quantity", Null}}},
        {"HangZhou", "空文本", "DayWorkItem", "OwnerGUID", "ET-O2-1-1",
            {{"Unit", EmptyText}, {"Remark", EmptyText}, {"Quantity", Null}}},
        {"HangZhou", "专业", "FBFX:BQItemTitle", "OwnerGUID", "ET-FB1", {{"Remark", EmptyText}}},
        {"HangZhou", "专业", "FBFX:BQItem", "Code", "010101001001",
            {{"Spec", EmptyText}, {"Unit", EmptyText}, {"Remark", EmptyText},
                {"LimitingRate", Null}, {"UpperRate", Null}}},
        {"TaiZhouLinHai", nullptr, "TentativeMaterial", "GUID", "M-1",
            {{"Spec", EmptyText}, {"_BudgetRate", Null}, {"MarketRate", Null}}},
        {"TaiZhouLinHai", "专业", "FBFX:BQItemTitle", "Description", "土石方工程",
            {{"Remark", EmptyText}}},
        {"TaiZhouLinHai", "专业", "FBFX:BQItem", "Code", "010101001001",
            {{"Spec", EmptyText}, {"Remark", EmptyText}, {"UpperRate", Null}, {"LowerRate", Null},
                {"LimitingRate", Null}}},
        {"TaiZhouLinHai", "专业", "ProvisionalAmountDetail", "Description", "工程变更",
            {{"Unit", EmptyText}, {"Remark", EmptyText}, {"BaseAmount", EmptyText}}},
        {"TaiZhouLinHai", "专业", "ProjectProvisionalResDetail", "Description", "幕墙工程",
            {{"Remark", EmptyText}, {"content", EmptyText}, {"Rate", Null}}},
        {"TaiZhouLinHai", "专业", "DayWorkItem", "Description", "普工",
            {{"Unit", EmptyText}, {"Remark", EmptyText}, {"Quantity", Null}, {"Rate", Null}}},
    };
    for (const bool missing : {false, true}) {
        // Results are kept by region and made anew for each round. Both imports have to be done
        // before the cases run, because the table mixes the two regions.
        QMap<QString, TKVImportRunResult> results;
        for (const char* region : {"HangZhou", "TaiZhouLinHai"}) {
            QString xml = QString::fromUtf8(
                region == QLatin1String("HangZhou") ? hangZhouEmpties : taiZhouLinHaiEmpties);
            // The pattern takes the space before the attribute, its name and its value together,
            // so 单位="t" 预算价="@@" 工料机类型="2" becomes 单位="t" 工料机类型="2" and the XML stays well formed.
            if (missing)
                xml.remove(QRegularExpression(QStringLiteral("\\s+[^\\s=]+=\"@@\"")));
            else
                xml.replace(QStringLiteral("@@"), QString());
            // A mark left behind would be imported as the text "@@" and blur what the checks below
            // say.
            ASSERT_FALSE(xml.contains(QStringLiteral("@@")));
            // The flag goes into the name as 0 or 1, as in HangZhou-0.xml and HangZhou-1.xml, so
            // the files of the two rounds do not overwrite one another.
            const QString path = workDir.filePath(
                QStringLiteral("%1-%2.xml").arg(QLatin1String(region)).arg(missing));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(xml.toUtf8());
            // Closing writes out what is still buffered; the import opens the file again by its
            // path.
            file.close();
            results.insert(QLatin1String(region), import(QLatin1String(region), path));
            // last() is the entry with the greatest key, not the newest one. It is the import just
            // made because the loop names the regions in alphabetical order; a region added out of
            // that order would leave its own result unchecked here.
            ASSERT_FALSE(results.last().failed()) << qPrintable(results.last().error);
            ASSERT_EQ(results.last().faults(), QString());
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(missing ? "missing " : "empty ") + c.region + " " + c.table);
            const NUXRecord row
                = rowOf(results.value(QLatin1String(c.region)), c.unit, c.table, c.keyField, c.key);
            ASSERT_FALSE(row.isNull());
            for (const auto& [field, expected] : c.fields) {
                // The comparison works both ways: Spec has to be there and not NULL, while
                // LimitingRate has to be NULL and not an empty text or a zero.
                EXPECT_EQ(row.isNull(QLatin1String(field)), expected == Null) << field;
                EXPECT_TRUE(row.asString(QLatin1String(field)).isEmpty()) << field;
            }
        }
    }
    // Nothing of it is a number that is none: no warning.
    EXPECT_FALSE(logHas({QStringLiteral("的值不是数字")}));
}

TEST_F(TenderValues, numberTextsThatAreNoNumbersLeaveTheFieldNullWithOneWarning)
{
    // A row ties one placeholder to the one field its cell ends up in. The placeholder has to
    // occur in that region's tender, or the text never gets in and the field holds a number.
    const struct
    {
        const char* what;
        const char* region;
        const char* placeholder;
        const char* unit; // the unit whose job model holds the row; null: the project model
        const char* table;
        const char* keyField; // finds the row
        const char* key;
        const char* field;
        const char* code; // the item's code in the warning; null: the row has none
    } cases[] = {
        {"material", "HangZhou", "@MATERIAL@", nullptr, "ProvideRateMaterial", "GUID", "NT-M1",
            "LimitingRate", "04010101"},
        {"provisional sum", "HangZhou", "@SUM@", "数字文本", "ProvisionalAmountDetail", "OwnerGUID",
            "NT-O1-1", "Quantity", nullptr},
        {"day work", "HangZhou", "@DAYWORK@", "数字文本", "DayWorkItem", "OwnerGUID", "NT-O2-1-1",
            "Quantity", nullptr},
        {"bill", "TaiZhouLinHai", "@BILL@", "专业", "FBFX:BQItem", "Code", "010101001001",
            "LimitingRate", "010101001001"},
        {"material", "TaiZhouLinHai", "@MATERIAL@", nullptr, "TentativeMaterial", "GUID", "M-1",
            "_BudgetRate", "0201"},
        {"provisional sum", "TaiZhouLinHai", "@SUM@", "专业", "ProjectProvisionalResDetail",
            "Description", "幕墙工程", "Rate", nullptr},
        {"day work", "TaiZhouLinHai", "@DAYWORK@", "专业", "DayWorkItem", "Description", "普工",
            "Rate", nullptr},
    };
    for (const auto& c : cases) {
        // "abc" has no digit at all, "1项" begins with one and must not be taken for 1, and the
        // empty text has to give NULL without a warning.
        for (const QString& text :
            {QStringLiteral("abc"), QStringLiteral("1项"), QStringLiteral("")}) {
            SCOPED_TRACE(std::string(c.region) + " " + c.what + " [" + text.toStdString() + "]");
            const QString region = QLatin1String(c.region);
            // Used twice: to pick this field's lines out of the log, and as the beginning of the
            // message expected in them.
            const QString place = QStringLiteral("字段【%1.%2】")
                                      .arg(QLatin1String(c.table), QLatin1String(c.field));
            // The log keeps the lines of earlier imports. When "1项" is tried, the line for "abc"
            // is already there, so the count is 1 and mid(1) below leaves the new lines alone.
            const int linesBefore = logLines({place}).size();
            const TKVImportRunResult result
                = import(region, tender(region, QLatin1String(c.placeholder), text));
            ASSERT_FALSE(result.failed()) << qPrintable(result.error);
            ASSERT_EQ(result.faults(), QString());
            const NUXRecord row = rowOf(result, c.unit, c.table, c.keyField, c.key);
            // The row itself has to be there: the bad text costs the item one field, not its whole
            // row.
            ASSERT_FALSE(row.isNull());
            EXPECT_TRUE(row.isNull(QLatin1String(c.field)));
            // An empty text is no number either, but nothing to tell: no warning for it.
            const QStringList lines = logLines({place}).mid(linesBefore);
            if (text.isEmpty()) {
                EXPECT_TRUE(lines.isEmpty()) << qPrintable(lines.join(QLatin1Char('\n')));
                continue;
            }
            // More than one line would mean the same cell was reported twice. The check also has
            // to end the test on an empty list, since lines[0] is read below.
            ASSERT_EQ(lines.size(), 1) << qPrintable(lines.join(QLatin1Char('\n')));
            // For the bill case with "abc" this gives
            // 字段【FBFX:BQItem.LimitingRate】的值不是数字，已置空：[abc]（编码【010101001001】）. The log line has
            // more around it, hence contains() and not an equality.
            QString message = place + QStringLiteral("的值不是数字，已置空：[%1]").arg(text);
            if (c.code)
                message += QStringLiteral("（编码【%1】）").arg(QLatin1String(c.code));
            EXPECT_TRUE(lines[0].startsWith(QLatin1String("warn - "))) << qPrintable(lines[0]);
            EXPECT_TRUE(lines[0].contains(message)) << qPrintable(lines[0]);
            // Under the importer operation that ran.
            EXPECT_TRUE(lines[0].contains(QStringLiteral("TKV%1ImportData.cpp").arg(region)))
                << qPrintable(lines[0]);
        }
    }
}

// The bill helpers' own check of a quantity still throws its message: the unit fails and its job
// model is as it was (the run counts a changed model as a fault).
TEST_F(TenderValues, aQuantityThatIsNoNumberStillFailsItsUnit)
{
    for (const char* region : {"HangZhou", "TaiZhouLinHai"}) {
        SCOPED_TRACE(region);
        const TKVImportRunResult result = import(QLatin1String(region),
            tender(QLatin1String(region), QStringLiteral("@QUANTITY@"), QStringLiteral("abc")));
        // An empty failedStep says that the steps before the units went through, so the failure is
        // the unit's own. failed() is not asked here, as a failed unit is what the test wants.
        EXPECT_EQ(result.failedStep, QString()) << qPrintable(result.error);
        // A failed unit is not a fault in itself, so this stays empty although failedUnits() has
        // an entry.
        EXPECT_EQ(result.faults(), QString());
        const QList<TKVUnitRun> failed = result.failedUnits();
        // Exactly one: the bad quantity stops the trade that holds the bill and no other unit of
        // the tender.
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed[0].name, QStringLiteral("专业"));
        // The first bracket holds the bill item's code and the last one the text as the tender had
        // it, so a user can find the cell.
        EXPECT_EQ(failed[0].error, QStringLiteral("[010101001001]清单工程量值非法: [abc]"));
        EXPECT_EQ(failed[0].change, QString());
    }
}

} // namespace
