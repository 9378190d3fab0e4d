// The bid structure of a TaiZhouYuHuan tender, the importer's lookups, its editor imports and its
// log places.

#include "YuHuanTestSupport.h"

#include "TaiZhouYuHuan/TKVTaiZhouYuHuanEbiddingDataNode.h"
#include "Vocabulary/TKVVocabulary.h"

#include <QRegularExpression>

using namespace YuHuan;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

class BidStructure : public YuHuanTest
{ };

bool isGuidText(const QString& text)
{
    static const QRegularExpression guid(QStringLiteral("^[0-9A-F]{32}$"));
    return guid.match(text).hasMatch();
}

} // namespace

TEST_F(BidStructure, NamesTheHostsRowsAndAppendsTheTreeDepthFirst)
{
    initTree(fixture());
    const QList<NUXRecord> rows = rowsOf(hostTable(T::BidNode));
    QList<int> types;
    for (const NUXRecord& row : rows)
        types.append(row.asInteger(F::NodeType));
    // Building, its editor row, its units; the next building; the second Gcxx is read by nobody.
    ASSERT_EQ(types, (QList<int> {0, 3, 1, 4, 2, 2, 1, 4, 2, 2}));

    // The host's two rows take the project's name and nothing else.
    for (const NUXRecord& row : {rows[0], rows[1]}) {
        EXPECT_EQ(row.asString(F::NodeName), QStringLiteral("玉环测试工程"));
        EXPECT_TRUE(row.isNull(F::GUID));
        EXPECT_TRUE(row.isNull(F::OwnerGUID));
        EXPECT_FALSE(row.asBoolean(F::IsOwnerNode));
        EXPECT_FALSE(row.asBoolean(F::BQLocked));
    }

    const struct
    {
        int row;
        int parentRow;
        const char* name;
        int trade; // 0: none written
    } expected[] = {{2, 0, "一号楼", 0}, {4, 2, "一号楼建筑", 1}, {5, 2, "一号楼安装", 3},
        {6, 0, "二号楼", 0}, {8, 6, "二号楼建筑", 5}, {9, 6, "二号楼装饰", 0}};
    for (const auto& e : expected) {
        const NUXRecord row = rows[e.row];
        EXPECT_EQ(row.asString(F::NodeName), QString::fromUtf8(e.name));
        EXPECT_EQ(row.asInteger(F::PID), rows[e.parentRow].id()) << e.name;
        EXPECT_TRUE(isGuidText(row.asString(F::GUID))) << e.name;
        if (e.trade)
            EXPECT_EQ(row.asInteger(F::Trade), e.trade) << e.name;
        else
            EXPECT_TRUE(row.isNull(F::Trade)) << e.name;
        // Nothing else of the row comes from this format.
        for (const QString& field : {F::NodeCode, F::OwnerGUID, F::SequenceNo, F::TradeTypeID})
            EXPECT_TRUE(row.isNull(field)) << e.name << " " << field.toStdString();
        EXPECT_FALSE(row.asBoolean(F::IsOwnerNode)) << e.name;
        EXPECT_FALSE(row.asBoolean(F::BQLocked)) << e.name;
    }
    // Each building's editor row right after it: its name, the first trade, not locked.
    for (const int editor : {3, 7}) {
        const NUXRecord row = rows[editor];
        EXPECT_EQ(row.asInteger(F::PID), rows[editor - 1].id()) << editor;
        EXPECT_EQ(row.asString(F::NodeName), rows[editor - 1].asString(F::NodeName)) << editor;
        EXPECT_EQ(row.asInteger(F::Trade), 1) << editor;
        EXPECT_EQ(row.asInteger(F::TradeTypeID), 1) << editor;
        EXPECT_FALSE(row.asBoolean(F::BQLocked)) << editor;
        EXPECT_TRUE(isGuidText(row.asString(F::GUID))) << editor;
    }

    // The map finds the node of every unit row, and of the parent row of every editor row.
    EXPECT_NE(dynamic_cast<TaiZhouYuHuan::TKVBidNodeJobNode*>(importer->findNodeByRecord(rows[4])),
        nullptr);
    EXPECT_NE(
        dynamic_cast<TaiZhouYuHuan::TKVBidNode*>(importer->findNodeByRecord(rows[1])), nullptr);
    EXPECT_NE(dynamic_cast<TaiZhouYuHuan::TKVBuildingNode*>(importer->findNodeByRecord(rows[7])),
        nullptr);
    EXPECT_EQ(importer->findNodeByRecord(rows[2]), nullptr);
}

TEST_F(BidStructure, MapsTheSpecialtyToTheTradeIgnoringCase)
{
    const struct
    {
        const char* specialty; // nullptr: no attribute
        int trade; // 0: none written
    } cases[] = {{"Zy_1", 1}, {"Zy_3", 3}, {"Zy_5", 5}, {"Zy_4", 4}, {"Zy_11", 8}, {"zy_11", 8},
        {"ZY_3", 3}, {"Zy_2", 0}, {"Zy_12", 0}, {"1", 0}, {"", 0}, {nullptr, 0}};
    QByteArray units;
    for (const auto& c : cases) {
        units += "<Zygc Mc=\"U" + QByteArray(c.specialty ? c.specialty : "-") + "\"";
        if (c.specialty)
            units += " Lx=\"" + QByteArray(c.specialty) + "\"";
        units += "/>";
    }
    initTree(writeTender("<Zbwj><Gcxx Gcmc=\"P\"><DwgcCollector><Dwgc Mc=\"B\"><ZygcCollector>"
        + units + "</ZygcCollector></Dwgc></DwgcCollector></Gcxx></Zbwj>"));
    for (const auto& c : cases) {
        const QString name
            = QStringLiteral("U") + QString::fromUtf8(c.specialty ? c.specialty : "-");
        const NUXRecord unit = bidRowNamed(name);
        ASSERT_FALSE(unit.isNull()) << name.toStdString();
        if (c.trade)
            EXPECT_EQ(unit.asInteger(F::Trade), c.trade) << name.toStdString();
        else
            EXPECT_TRUE(unit.isNull(F::Trade)) << name.toStdString();
    }
}

TEST_F(BidStructure, WithoutTheHostsProjectRowTheBuildingsStayAtTheTop)
{
    const NUXTable bidNodes = hostTable(T::BidNode);
    // The project row takes the bid-level editor row under it.
    hostModel.batchRemoveRecord(bidNodes.createRecordList(QStringLiteral("NodeType = 0")));
    ASSERT_EQ(bidNodes.recordCount(), 0);
    initTree(fixture());
    const QList<NUXRecord> buildings = bidRows(1);
    ASSERT_EQ(buildings.count(), 2);
    for (const NUXRecord& building : buildings)
        EXPECT_EQ(building.asInteger(F::PID), 0) << building.asString(F::NodeName).toStdString();
    EXPECT_EQ(bidRows(2).count(), 4);
    EXPECT_EQ(bidRowNamed(QStringLiteral("二号楼建筑")).asInteger(F::PID), buildings[1].id());
    // The units are found all the same.
    initProject(fixture());
    EXPECT_FALSE(
        importer->importJobModelInfo(newJobModel(), bidRowNamed(QStringLiteral("一号楼建筑"))));
}

TEST_F(BidStructure, TheFirstUnitWithLibrariesGivesThemToItsBuildingsEditorRow)
{
    // The host gives a unit row its libraries as it is appended; the second building's editor row
    // comes with a norm library of its own.
    hostModel.setChangeHook([](const NUXChange& change) {
        if (change.kind != NUXChange::Appended)
            return;
        const NUXRecord row = change.record;
        const int type = row.asInteger(F::NodeType);
        if (type == 2 && row.asString(F::NodeName) != QStringLiteral("一号楼建筑")) {
            row.setAsInteger(F::NormDBID, 10 + row.id());
            row.setAsInteger(F::BQDBID, 20 + row.id());
        } else if (type == 4 && row.asString(F::NodeName) == QStringLiteral("二号楼")) {
            row.setAsInteger(F::NormDBID, 99);
        }
    });
    initTree(fixture());
    hostModel.setChangeHook(nullptr);
    const QList<NUXRecord> editors = bidRows(4);
    ASSERT_EQ(editors.count(), 2);
    // The first unit has no libraries; the second one's fill the editor row.
    const NUXRecord installation = bidRowNamed(QStringLiteral("一号楼安装"));
    EXPECT_EQ(editors[0].asInteger(F::NormDBID), 10 + installation.id());
    EXPECT_EQ(editors[0].asInteger(F::BQDBID), 20 + installation.id());
    // A library the editor row has stays; the next unit changes nothing.
    const NUXRecord building = bidRowNamed(QStringLiteral("二号楼建筑"));
    EXPECT_EQ(editors[1].asInteger(F::NormDBID), 99);
    EXPECT_EQ(editors[1].asInteger(F::BQDBID), 20 + building.id());
}

TEST_F(BidStructure, EditorImportsDoNothing)
{
    initProject(fixture());
    const QList<NUXRecord> rowsBefore = rowsOf(hostTable(T::BidNode));
    const NUXModel job = newJobModel();
    EXPECT_FALSE(importer->importBidEditorModelInfo(job, bidRows(3).first()));
    EXPECT_FALSE(importer->importBuildingEditorModelInfo(job, bidRows(4).first()));
    QString difference;
    EXPECT_TRUE(nuxModelsEqual(job, newJobModel(), &difference)) << difference.toStdString();
    EXPECT_TRUE(host.callNames().isEmpty()) << host.callNames().join(' ').toStdString();
    // The bid-level editor row does not count as a trade here.
    EXPECT_TRUE(bidRows(3).first().isNull(F::Trade));
    EXPECT_EQ(rowsOf(hostTable(T::BidNode)).count(), rowsBefore.count());
}

TEST_F(BidStructure, AnswersTheHostsTemplateListForItsFunction)
{
    host.templateIds.insert(38, QStringLiteral("1038,2038"));
    host.templateIds.insert(59, QStringLiteral("1059"));
    EXPECT_EQ(importer->templateIdList(), QStringLiteral("1038,2038"));
}

TEST_F(BidStructure, AUnitIsImportedOncePerTreeAndATenderWithoutGcxxHasNone)
{
    initProject(fixture());
    const NUXRecord unit = bidRowNamed(QStringLiteral("一号楼建筑"));
    EXPECT_FALSE(importer->importJobModelInfo(newJobModel(), unit));
    markLog();
    EXPECT_TRUE(importer->importJobModelInfo(newJobModel(), unit));
    const QStringList logged
        = logLinesWith(QStringLiteral("单位工程【一号楼建筑】对应的节点没找到！"));
    ASSERT_EQ(logged.count(), 1);
    EXPECT_TRUE(logged.first().contains(
        QStringLiteral("TKVTaiZhouYuHuanImportData.cpp TKVImportData::importJobModelInfo ]")))
        << logged.first().toStdString();

    // Without Gcxx the host's rows stay as they are and no unit is found.
    const int rows = hostTable(T::BidNode).recordCount();
    initTree(writeTender("<Zbwj><Dwgc Mc=\"B\"/></Zbwj>"));
    EXPECT_EQ(hostTable(T::BidNode).recordCount(), rows);
    EXPECT_TRUE(
        importer->importJobModelInfo(newJobModel(), bidRowNamed(QStringLiteral("一号楼安装"))));
}

TEST_F(BidStructure, LogsUnderTheRegionsOwnPlaces)
{
    initTree(fixture());
    const struct
    {
        const char* message;
        const char* file;
        const char* operation;
    } lines[] = {
        {"导入招标文件路径：", "TKVTaiZhouYuHuanImportData.cpp",
            "TKVImportData::loadXMLStandardDocument"},
        {"创建单项节点 ： 一号楼", "TKVTaiZhouYuHuanEbiddingDataNode.cpp", "TKVBuildingNode::read"},
        {"创建单位节点 ： 一号楼安装", "TKVTaiZhouYuHuanEbiddingDataNode.cpp",
            "TKVBidNodeJobNode::read"},
    };
    for (const auto& line : lines) {
        const QStringList logged = logLinesWith(QString::fromUtf8(line.message));
        ASSERT_EQ(logged.count(), 1) << line.message;
        const QString place = logged.first().section(QLatin1String("] [ "), 1, 1);
        EXPECT_TRUE(logged.first().startsWith(QLatin1String("info - ")));
        EXPECT_TRUE(place.startsWith(QLatin1String(line.file))) << place.toStdString();
        EXPECT_TRUE(place.endsWith(QLatin1Char(' ') + QLatin1String(line.operation) + " "))
            << place.toStdString();
    }
}
