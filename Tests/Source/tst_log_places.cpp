// Log places name the region whose import runs, whichever class's body runs, and the operation of
// the region's code; a line number only where it points into the file the place names.
#include "RecordingHost.h"
#include "TestLogReader.h"

#include "TKVDataNodeBase.h"
#include "TKVImportRun.h"
#include "TKVLogName.h"

#include "HangZhou/TKVEbiddingDataNodeBills.h"
#include "HangZhou/TKVHangZhouImportData.h"
#include "NingBoXiangShan/TKVNingBoXiangShanImportData.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeBills.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"

#include "NUXTemplate.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Checks the place part of log lines: the file, class and operation they name, and whether a line
// number follows the file. Whole imports are run for every region first, then single nodes and
// direct calls to the naming functions are tried under chosen region scopes. A TKVRegionLogScope
// tells the naming code which import is running, for as long as the scope object lives. The tests
// therefore open and close scopes in blocks, and take a log reader beforehand so that they see
// just their own lines.
class BaseNode : public TKVDataNodeBase
{
public:
    BaseNode()
        : TKVDataNodeBase(MRWXMLNode(), NUXRecord(), nullptr)
    { }
    void append(const NUXRecord& row) { appendRecord(row, true); }
};

// One log call, the import it is made under, and the place it must show. The type is held by
// address, which is sound because type_info objects live until the program ends.
struct PlaceCase
{
    const char* name;
    const std::type_info* importer; // the running import; null for none
    std::function<void()> logOnce;
    QString place; // "[ file[:line] Class::operation ]", the line as "#"
};

// The place part of the last line written, with its line number (if any) shown as "#".
QString lastPlace(const QStringList& lines)
{
    if (lines.isEmpty())
        return QString();
    const QString& line = lines.last();
    // The first "] [ " ends the time stamp, and adding 2 steps over "] " to the place's opening
    // bracket. The end is the first " ]" after that, taken with its bracket. From "warn - [time] [
    // F.cpp:12 f ] [ m ]" this cuts "[ F.cpp:12 f ]", which the replacement turns into "[ F.cpp:#
    // f ]".
    const int start = line.indexOf(QLatin1String("] [ ")) + 2;
    const int end = line.indexOf(QLatin1String(" ]"), start) + 2;
    QString place = line.mid(start, end - start);
    // A number is masked rather than removed, so an expected place still says whether one must be
    // there. "[ F.cpp f ]" has nothing to replace and stays different from "[ F.cpp:# f ]".
    place.replace(QRegularExpression(QStringLiteral("\\.cpp:\\d+ ")), QStringLiteral(".cpp:# "));
    return place;
}

// The place part of a line, with its line number (if any) shown as "#".
QString placeOf(const QString& line) { return lastPlace({line}); }

// A NingBoYinZhou tender whose estimates hold one of a category the format does not know.
const char ningBoEstimates[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<招标文件>
  <建设项目信息表 项目编号="LP-1" 项目名称="日志位置"/>
  <项目数据信息>
    <整体工程信息表><单位工程信息表 单位工程代码="DW-01" 单位工程名称="楼">
      <专业工程信息表 专业工程代码="ZY-01" 专业工程名称="专业"/>
    </单位工程信息表></整体工程信息表>
    <单位工程列表 单位工程代码="DW-01"><专业工程列表 专业工程代码="ZY-01">
      <暂估价表><专业工程暂估 序号="1" 名称="幕墙工程" 金额="1" 类别="3"/></暂估价表>
    </专业工程列表></单位工程列表>
  </项目数据信息>
</招标文件>
)";

// Lines of whole imports, one table over every region: the importer's own, a node's of the bid
// structure or of a section, the node base's and the data model's reports, each at its level
// and in its place: the file and class of the region that runs, whichever class's body logs,
// and the operation of the region's code. The NingBo estimates by category and the
// tender-material list of the formats that bound the bid prices alone log under the classes the
// kind's nodes have.
TEST(LogPlaces, nameRegionClassAndOperationInEveryRegionsImports)
{
    const QString examples = QStringLiteral(TENDERINTAKE_SOURCE_DIR "/examples/");
    const QString broken = QStringLiteral(TENDERINTAKE_FIXTURES "/broken/");
    // Each row names a region, a tender to import with it, a piece of a message, and the level and
    // place its line must have. A place without "#" also states that no line number may appear.
    // Some regions import a tender kept under another region's folder, such as QuZhouXE with one
    // of HangZhou's; the place must still name the region that runs.
    const struct
    {
        const char* region;
        // Text starting with "<" is taken as the XML itself, anything else as a path.
        QString tender; // a file, or the XML text of one
        // Just a part of the message; the first line of the import that contains it is the one
        // checked.
        const char* text;
        const char* level;
        const char* place;
    } lines[] = {
        {"HangZhou", examples + "HangZhou/dormitory.xml", "导入招标文件路径：", "info",
            "[ TKVHangZhouImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"HangZhou", examples + "HangZhou/dormitory.xml", "创建单项节点 ： 学生宿舍楼", "info",
            "[ TKVEbiddingDataNode.cpp:# TKVBuildingNode::read ]"},
        {"HangZhou", broken + "HangZhou/not-a-number-material.xml",
            "字段【ProvideRateMaterial.LimitingRate】的值不是数字", "warn",
            "[ TKVHangZhouImportData.cpp TKVImportData::importProjectInfo ]"},
        {"HangZhou", broken + "HangZhou/not-a-number-material.xml", "技术措施 节点为空", "warn",
            "[ TKVEbiddingDataNode.cpp TKVJSCSNode::read ]"},
        {"TaiZhouYuHuan", examples + "TaiZhouYuHuan/primary-school.xml", "导入招标文件路径：",
            "info", "[ TKVTaiZhouYuHuanImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"TaiZhouYuHuan", examples + "TaiZhouYuHuan/primary-school.xml", "创建单项节点 ： 教学楼",
            "info", "[ TKVTaiZhouYuHuanEbiddingDataNode.cpp TKVBuildingNode::read ]"},
        {"TaiZhouYuHuan", broken + "TaiZhouYuHuan/not-a-number.xml",
            "字段【DayWorkItem.Quantity】的值不是数字", "warn",
            "[ TKVTaiZhouYuHuanImportData.cpp TKVImportData::importJobModelInfo ]"},
        {"TaiZhouYuHuan", broken + "TaiZhouYuHuan/not-a-number.xml",
            "导入单位工程【坏数量单位】异常", "error",
            "[ TKVTaiZhouYuHuanImportData.cpp TKVImportData::importJobModelInfo ]"},
        {"WenZhouRuiAn", examples + "WenZhouRuiAn/community-centre.xml", "导入招标文件路径：",
            "info", "[ TKVWenZhouRuiAnImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"WenZhouRuiAn", examples + "WenZhouRuiAn/community-centre.xml", "技术措施 节点为空",
            "warn", "[ TKVWenZhouRuiAnEbiddingDataNode.cpp TKVJSCSNode::read ]"},
        {"WenZhouRuiAn", broken + "WenZhouRuiAn/not-a-number.xml",
            "字段【TentativeMaterial.MarketRate】的值不是数字", "warn",
            "[ TKVWenZhouRuiAnImportData.cpp TKVImportData::importJobModelInfo ]"},
        {"TaiZhou", examples + "TaiZhou/office-building.xml", "导入招标文件路径：", "info",
            "[ TKVTaiZhouImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"TaiZhou", examples + "TaiZhou/office-building.xml", "创建单项节点 ： 办公楼", "info",
            "[ TKVTaiZhouEbiddingDataNode.cpp TKVBuildingNode::read ]"},
        {"TaiZhou", broken + "TaiZhou/not-a-number-material.xml",
            "字段【TentativeMaterial.QuantityHyder】的值不是数字", "warn",
            "[ TKVTaiZhouImportData.cpp TKVImportData::importProjectInfo ]"},
        {"TaiZhou", broken + "TaiZhou/unmatched-materials.xml", "的状态【01】不是 1、2 或 3",
            "warn", "[ TKVTaiZhouEbiddingDataNode.cpp TKVZBMaterialNode::addChildNodes ]"},
        {"QuZhouXE", examples + "QuZhouXE/school-canteen.xml", "导入招标文件路径：", "info",
            "[ TKVQuZhouXEImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"QuZhouXE", broken + "HangZhou/missing-sections.xml", "没有 【招标要求材料】 节点", "info",
            "[ TKVQuZhouXEEbiddingDataNode.cpp TKVZBMaterialNode::read ]"},
        {"QuZhouXE", broken + "TaiZhou/unmatched-materials.xml", "的状态【01】不是 1、2 或 3",
            "warn", "[ TKVQuZhouXEEbiddingDataNode.cpp TKVZBMaterialNode::addChildNodes ]"},
        {"QuZhouXE", broken + "TaiZhou/not-a-number-material.xml",
            "字段【AssignMaterial.MarketRate】的值不是数字", "warn",
            "[ TKVQuZhouXEImportData.cpp TKVImportData::importProjectInfo ]"},
        {"JinHuaHengDian", examples + "JinHuaHengDian/studio-support-building.xml",
            "导入招标文件路径：", "info",
            "[ TKVJinHuaHengDianImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"JinHuaHengDian", broken + "HangZhou/missing-sections.xml", "没有 【招标要求材料】 节点",
            "info", "[ TKVJinHuaHengDianEbiddingDataNode.cpp TKVZBMaterialNode::read ]"},
        {"JinHuaHengDian", broken + "TaiZhou/unmatched-materials.xml", "的状态【01】不是 1、2 或 3",
            "warn", "[ TKVJinHuaHengDianEbiddingDataNode.cpp TKVZBMaterialNode::addChildNodes ]"},
        {"JinHuaHengDian", broken + "HangZhou/missing-sections.xml", "分部分项 节点为空", "warn",
            "[ TKVJinHuaHengDianEbiddingDataNode.cpp TKVFBFXNode::read ]"},
        {"HangZhouYuanLin", examples + "HangZhouYuanLin/park-landscape.xml", "导入招标文件路径：",
            "info", "[ TKVHangZhouYuanLinImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"HangZhouYuanLin", broken + "HangZhouYuanLin/not-a-number-items.xml",
            "类型为：【26】 获取表为空", "error",
            "[ TKVHangZhouYuanLinEbiddingDataNode.cpp TKVEbiddingDataNode::createRecord ]"},
        {"HangZhouYuanLin", broken + "HangZhouYuanLin/not-a-number-items.xml",
            "字段【DayWorkItem.Rate】的值不是数字", "warn",
            "[ TKVHangZhouYuanLinImportData.cpp TKVImportData::importJobModelInfo ]"},
        {"TaiZhouLinHai", examples + "TaiZhouLinHai/teaching-building.xml", "导入招标文件路径：",
            "info", "[ TKVTaiZhouLinHaiImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"TaiZhouLinHai", examples + "TaiZhouLinHai/teaching-building.xml",
            "创建单项节点 ： 教学楼", "info",
            "[ TKVTaiZhouLinHaiEbiddingDataNode.cpp:# TKVBuildingNode::read ]"},
        {"TaiZhouLinHai", broken + "TaiZhouLinHai/not-a-number-material.xml",
            "字段【TentativeMaterial._BudgetRate】的值不是数字", "warn",
            "[ TKVTaiZhouLinHaiImportData.cpp TKVImportData::importProjectInfo ]"},
        {"TaiZhouLinHai", broken + "TaiZhouLinHai/not-a-number-material.xml", "技术措施 节点为空",
            "warn", "[ TKVTaiZhouLinHaiEbiddingDataNode.cpp TKVJSCSNode::read ]"},
        {"NingBoYinZhou", examples + "NingBoYinZhou/health-centre.xml", "导入招标文件路径：",
            "info", "[ TKVNingBoYinZhouImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"NingBoYinZhou", examples + "NingBoYinZhou/health-centre.xml",
            "的招标材料【3】没有对应的材料表", "warn",
            "[ TKVNingBoYinZhouEbiddingDataNode.cpp TKVZBMaterialNode::addChildNodes ]"},
        {"NingBoYinZhou", examples + "NingBoYinZhou/health-centre.xml",
            "单位工程【室外附属工程】在招标文件中没有专业工程列表", "warn",
            "[ TKVNingBoYinZhouEbiddingDataNode.cpp TKVJobNode::read ]"},
        {"NingBoYinZhou", QString::fromUtf8(ningBoEstimates), "暂估价【1 幕墙工程】的类别【3】",
            "warn", "[ TKVNingBoYinZhouEbiddingDataNode.cpp TKVZGJRootNode::addChildNodes ]"},
        {"NingBoYinZhou", broken + "NingBoYinZhou/not-a-number.xml",
            "字段【FBFX:BQItem.BidingBudget】的值不是数字，按 0 读取：[1,000]", "warn",
            "[ TKVNingBoYinZhouImportData.cpp TKVImportData::importJobModelInfo ]"},
        {"NingBoXiangShan", examples + "NingBoXiangShan/fishing-port-centre.xml",
            "导入招标文件路径：", "info",
            "[ TKVNingBoXiangShanImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"NingBoXiangShan", examples + "NingBoXiangShan/fishing-port-centre.xml",
            "单位节点类型 ： ", "info",
            "[ TKVNingBoXiangShanEbiddingDataNode.cpp:# TKVBidNodeJobNode::read ]"},
        {"NingBoXiangShan", examples + "NingBoXiangShan/fishing-port-centre.xml",
            "费用汇总的费用类别【1101】", "warn",
            "[ TKVNingBoXiangShanEbiddingDataNode.cpp TKVSummaryNode::addChildNodes ]"},
        {"NingBoXiangShan", broken + "NingBoXiangShan/not-a-number.xml",
            "字段【Option.BQItemRateHyper】的值不是数字，按 100 读取：[abc]", "warn",
            "[ TKVNingBoXiangShanImportData.cpp TKVImportData::importProjectInfo ]"},
        {"ShaoXingXinChang", examples + "ShaoXingXinChang/factory-building.xml",
            "导入招标文件路径：", "info",
            "[ TKVShaoXingXinChangImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"ShaoXingXinChang", examples + "ShaoXingXinChang/factory-building.xml",
            "创建单项节点 ： 1号厂房", "info",
            "[ TKVShaoXingXinChangEbiddingDataNode.cpp TKVBuildingNode::read ]"},
        {"ShaoXingXinChang", broken + "ShaoXingXinChang/not-a-number.xml",
            "字段【DayWorkItem.Rate】的值不是数字", "warn",
            "[ TKVShaoXingXinChangImportData.cpp TKVImportData::importJobModelInfo ]"},
        {"ShaoXingXinChang", broken + "ShaoXingXinChang/not-a-number.xml",
            "导入单位工程【坏数量专业】异常", "error",
            "[ TKVShaoXingXinChangImportData.cpp TKVImportData::importJobModelInfo ]"},
        {"ShaoXingKeQiao", examples + "ShaoXingKeQiao/office-complex.xml", "导入招标文件路径：",
            "info", "[ TKVShaoXingKeQiaoImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"ShaoXingKeQiao", examples + "ShaoXingKeQiao/office-complex.xml", "技术措施 节点为空",
            "warn", "[ TKVShaoXingKeQiaoEbiddingDataNode.cpp TKVJSCSNode::read ]"},
        {"ShaoXingKeQiao", broken + "ShaoXingKeQiao/not-a-number.xml",
            "字段【FBFX:BQItem.BidingBudget】的值不是数字，按 0 读取", "warn",
            "[ TKVShaoXingKeQiaoImportData.cpp TKVImportData::importJobModelInfo ]"},
        {"ShaoXingShengZhou", examples + "ShaoXingShengZhou/kindergarten.xml", "导入招标文件路径：",
            "info",
            "[ TKVShaoXingShengZhouImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"ShaoXingShengZhou", examples + "ShaoXingShengZhou/kindergarten.xml",
            "创建单项节点 ： 幼儿园教学楼", "info",
            "[ TKVShaoXingShengZhouEbiddingDataNode.cpp TKVBuildingNode::read ]"},
        {"ShaoXingShengZhou", broken + "ShaoXingXinChang/not-a-number.xml",
            "字段【ProvisionalAmountDetail.Quantity】的值不是数字", "warn",
            "[ TKVShaoXingShengZhouImportData.cpp TKVImportData::importJobModelInfo ]"},
        {"YiWu", examples + "YiWu/market-warehouse.xml", "导入招标文件路径：", "info",
            "[ TKVYiWuImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"YiWu", examples + "YiWu/market-warehouse.xml", "含有下级标题，未导入", "warn",
            "[ TKVYiWuEbiddingDataNode.cpp:# TKVTitleNode::addChildNodes ]"},
        {"YiWu", examples + "YiWu/market-warehouse.xml",
            "字段【FBFX:BQItem.LimitingRate】的值不是数字", "warn",
            "[ TKVYiWuImportData.cpp TKVImportData::importJobModelInfo ]"},
        {"LiShui", examples + "LiShui/village-clinic.xml", "导入招标文件路径：", "info",
            "[ TKVLiShuiImportData.cpp TKVImportData::loadXMLStandardDocument ]"},
        {"LiShui", examples + "LiShui/village-clinic.xml", "填充项目信息", "info",
            "[ TKVLiShuiEbiddingDataNode.cpp TKVProjectInfoNode::read ]"},
        {"LiShui", broken + "ShaoXingXinChang/not-a-number.xml",
            "字段【Summary.CostRatio】的值不是数字", "warn",
            "[ TKVLiShuiImportData.cpp TKVImportData::importJobModelInfo ]"},
    };

    const TKVHostTemplates templates;
    // Starts with all regions the host templates know and loses one for each region found in the
    // table. What is left has no row, so a region added to the templates without a row here makes
    // the test fail.
    QSet<QString> regions;
    for (const TKVHostRegion& region : templates.regions())
        regions.insert(region.name);
    const QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The lines of each import, run once for every region and tender the table names.
    QMap<QPair<QString, QString>, QStringList> imported;
    for (const auto& line : lines) {
        const QPair<QString, QString> key(QLatin1String(line.region), line.tender);
        // Taken out before the check for a repeated import, so a region counts as covered
        // whichever way the loop goes on.
        regions.remove(key.first);
        if (imported.contains(key))
            continue;
        QString tender = line.tender;
        if (tender.startsWith(QLatin1Char('<'))) {
            // The map grows by one with each import, so its size gives every written tender a name
            // of its own.
            tender = work.filePath(QStringLiteral("tender-%1.xml").arg(imported.size()));
            // The file object ends with this block, which flushes and closes it before the import
            // reads the tender.
            QFile file(tender);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(line.tender.toUtf8());
        }
        RecordingHost host;
        // The host gets the id lists of all regions, not just the one under test, so the facade
        // has to pick the right region among them as it would in use.
        for (const TKVHostRegion& region : templates.regions())
            host.templateIds.insert(region.functionId, region.templateIds.join(QLatin1Char(',')));
        const TKVImportRun run(templates, key.first);
        const std::unique_ptr<ITKVTenderIntakeFacade> facade(getTenderIntakeFacade());
        // Made before the run, so that linesSinceMark() answers the lines of this import and not
        // those of earlier ones.
        const TestLogReader log;
        // The work path and the region path are both passed with a slash at the end.
        const TKVImportRunResult result = run.run(*facade, &host,
            run.request(tender, work.path() + QLatin1Char('/'),
                QStringLiteral(TENDERINTAKE_REGION_DIR "/")));
        // The broken tenders must finish without faults too: their bad values are expected as log
        // lines, not as a failed run.
        EXPECT_EQ(result.faults(), QString()) << qPrintable(key.first);
        imported.insert(key, log.linesSinceMark());
    }
    EXPECT_TRUE(regions.isEmpty())
        << "regions without lines: " << qPrintable(QStringList(regions.values()).join(' '));
    // A second pass, after all imports are done, so that rows sharing an import read the same
    // stored lines.
    for (const auto& line : lines) {
        SCOPED_TRACE(std::string(line.region) + " " + line.text);
        const QStringList written = imported.value({QLatin1String(line.region), line.tender});
        // The text goes through asWritten() first, because it is compared with lines as they stand
        // in the log.
        const QStringList found
            = written.filter(TestLogReader::asWritten(QString::fromUtf8(line.text)));
        // found[0] below needs at least one line. ASSERT leaves the whole test, so rows after a
        // missing message are not checked in that run, whereas a wrong level or place lets the
        // loop go on.
        ASSERT_FALSE(found.isEmpty()) << qPrintable(written.join('\n'));
        // The level is checked apart from the place, since placeOf() cuts away everything before
        // the place.
        EXPECT_TRUE(found[0].startsWith(QLatin1String(line.level) + QLatin1String(" - ")))
            << qPrintable(found[0]);
        // Compared as std::string, so that a failure prints readable text.
        EXPECT_EQ(placeOf(found[0]).toStdString(), line.place) << qPrintable(found[0]);
    }
}

TEST(LogPlaces, nameTheRunningRegionAndTheOperationOfItsCode)
{
    const NUXModel model
        = NUXTemplate::createModel(QStringLiteral(TENDERINTAKE_FIXTURES "/framework/nodes.json"));
    // Two tables of one model: the node is given Item, and the record comes from Flat, so adding
    // that record must fail.
    const NUXTable items = model[0].findTable(QStringLiteral("Item"));
    const NUXRecord foreign = model[0].findTable(QStringLiteral("Flat")).newRecord();

    // The node has no element, so read() stops at its empty-section warning. That gives a log line
    // from this class's body without needing a tender.
    const auto taiZhouLinHaiBills = [] {
        TaiZhouLinHai::TKVFBFXNode node(MRWXMLNode(), NUXRecord(), nullptr);
        node.read(); // no element: "分部分项 节点为空"
    };
    // The same situation in HangZhou's own class, whose file has no region in its name.
    const auto hangZhouBills = [] {
        HangZhou::TKVFBFXNode node(MRWXMLNode(), NUXRecord(), nullptr);
        node.read();
    };
    // No table has been set on the node, so createRecord() has nothing to make a record from and
    // logs that.
    const auto createRecord = [] {
        BaseNode node;
        node.createRecord();
    };
    const auto addRecord = [&] {
        BaseNode node;
        // The table is set first so that the failure comes from the foreign record and not from a
        // missing table.
        node.setTable(items);
        try {
            node.append(foreign);
        } catch (const MRWException&) { }
    };
    const auto& ningBoXiangShan = typeid(NingBoXiangShan::TKVImportData);
    const auto& taiZhouLinHai = typeid(TaiZhouLinHai::TKVImportData);
    const auto& hangZhou = typeid(HangZhou::TKVImportData);

    // The first three cases run one body under three conditions. Under its own import and under
    // none, the place names TaiZhouLinHai, the region of the class. Under NingBoXiangShan's
    // import, the same body is reported in NingBoXiangShan's file. The node base's cases show the
    // class of the region's code, TKVEbiddingDataNode, instead of the test's BaseNode.
    const QList<PlaceCase> cases = {
        // One body, run by two regions.
        {"TaiZhouLinHai body, own import", &taiZhouLinHai, taiZhouLinHaiBills,
            "[ TKVTaiZhouLinHaiEbiddingDataNode.cpp TKVFBFXNode::read ]"},
        {"TaiZhouLinHai body, NingBoXiangShan import", &ningBoXiangShan, taiZhouLinHaiBills,
            "[ TKVNingBoXiangShanEbiddingDataNode.cpp TKVFBFXNode::read ]"},
        {"TaiZhouLinHai body, no import", nullptr, taiZhouLinHaiBills,
            "[ TKVTaiZhouLinHaiEbiddingDataNode.cpp TKVFBFXNode::read ]"},
        // HangZhou's empty-section warning logs under read, not the helper that finds it.
        {"HangZhou empty section", &hangZhou, hangZhouBills,
            "[ TKVEbiddingDataNode.cpp TKVFBFXNode::read ]"},
        // The node base's own operations.
        {"createRecord without table", &ningBoXiangShan, createRecord,
            "[ TKVNingBoXiangShanEbiddingDataNode.cpp TKVEbiddingDataNode::createRecord ]"},
        {"addRecord failure", &hangZhou, addRecord,
            "[ TKVEbiddingDataNode.cpp TKVEbiddingDataNode::addRecord ]"},
    };
    for (const PlaceCase& c : cases) {
        // A new reader for each case, so that a case that logs nothing gives an empty place
        // instead of the line of the case before.
        const TestLogReader log;
        {
            // Optional, because the case without an import must run with no scope at all. When one
            // is made, it ends with this block and cannot reach into the next case.
            std::optional<TKVRegionLogScope> scope;
            if (c.importer)
                scope.emplace(*c.importer, "importJobModelInfo");
            c.logOnce();
        }
        EXPECT_EQ(lastPlace(log.linesSinceMark()).toStdString(), c.place.toStdString()) << c.name;
    }
}

// The same line, 139, is passed with three source files. It is kept just where the source file's
// name equals the file the place shows; elsewhere it becomes -1, since the number would point into
// a different file. The place itself is the same for all three.
TEST(LogPlaces, keepTheLineOnlyInTheFileTheyName)
{
    struct Case
    {
        const char* name;
        // The path the code was compiled from; just its file name can match the place, as the
        // directories are not part of it.
        const char* sourceFile;
        // The expected line, where -1 means that none is shown.
        int line;
    };
    const QList<Case> cases = {
        {"the region's own file", "/src/TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNode.cpp", 139},
        {"a file the region's classes are split into",
            "/src/TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeBills.cpp", -1},
        {"the shared node base", "/src/Source/TKVDataNodeBase.cpp", -1},
    };
    for (const Case& c : cases) {
        // No scope is open during this loop, so the region comes from the node's class.
        const TKVLogPlace place
            = tkvLogPlace(typeid(TaiZhouLinHai::TKVFBFXNode), nullptr, "read", c.sourceFile, 139);
        EXPECT_EQ(place.file, QStringLiteral("TKVTaiZhouLinHaiEbiddingDataNode.cpp")) << c.name;
        // The function still carries its region here, while the written lines above show just
        // "TKVFBFXNode::read".
        EXPECT_EQ(place.function, QStringLiteral("TaiZhouLinHai::TKVFBFXNode::read")) << c.name;
        EXPECT_EQ(place.line, c.line) << c.name;
    }
    const TKVRegionLogScope scope(typeid(NingBoXiangShan::TKVImportData), "initBidNodeTbl");
    const TKVLogPlace importer = tkvLogPlace(typeid(TaiZhouLinHai::TKVImportData), nullptr,
        "initBidNodeTbl", "/src/TaiZhouLinHai/TKVTaiZhouLinHaiImportData.cpp", 12);
    EXPECT_EQ(importer.file, QStringLiteral("TKVNingBoXiangShanImportData.cpp"));
    EXPECT_EQ(importer.function, QStringLiteral("NingBoXiangShan::TKVImportData::initBidNodeTbl"));
    EXPECT_EQ(importer.line, -1);
}

TEST(LogPlaces, scopesNestAndRestore)
{
    // Also shows that no earlier test left a scope open.
    EXPECT_TRUE(TKVRegionLogScope::region().isEmpty());
    {
        const TKVRegionLogScope outer(typeid(TaiZhouLinHai::TKVImportData), "importJobModelInfo");
        {
            const TKVRegionLogScope inner(typeid(NingBoXiangShan::TKVImportData), "init");
            EXPECT_EQ(TKVRegionLogScope::region(), QStringLiteral("NingBoXiangShan"));
            EXPECT_EQ(TKVRegionLogScope::operation(), QStringLiteral("init"));
        }
        // Closing the inner scope brings back the outer region and operation together. If it
        // cleared them instead, the rest of the outer import would be logged as if no import were
        // running.
        EXPECT_EQ(TKVRegionLogScope::region(), QStringLiteral("TaiZhouLinHai"));
        EXPECT_EQ(TKVRegionLogScope::operation(), QStringLiteral("importJobModelInfo"));
    }
    EXPECT_TRUE(TKVRegionLogScope::region().isEmpty());
}

// The same call is made twice, once inside a scope and once outside. Inside, the file and function
// passed in give way to the running import's file, class and operation. Outside there is no import
// to name, so they are used as given.
TEST(LogPlaces, reportsOfTheDataModelNameTheRunningImport)
{
    const TestLogReader log;
    {
        const TKVRegionLogScope scope(typeid(NingBoXiangShan::TKVImportData), "importJobModelInfo");
        tkvLogInRunningImport(
            2, QStringLiteral("m"), QStringLiteral("F.cpp"), QStringLiteral("F::f"));
    }
    tkvLogInRunningImport(2, QStringLiteral("m"), QStringLiteral("F.cpp"), QStringLiteral("F::f"));
    // Read after both calls, in the order they were made.
    const QStringList lines = log.linesSinceMark();
    ASSERT_EQ(lines.size(), 2);
    // lastPlace() looks at the last line of its list, so the first line is passed as a list of its
    // own.
    EXPECT_EQ(lastPlace(lines.mid(0, 1)).toStdString(),
        "[ TKVNingBoXiangShanImportData.cpp TKVImportData::importJobModelInfo ]");
    // "F::f" is written as "f": the part before the first "::", where a region would stand, is
    // left out of the line.
    EXPECT_EQ(lastPlace(lines).toStdString(), "[ F.cpp f ]");
}

} // namespace
