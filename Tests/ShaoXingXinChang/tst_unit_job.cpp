/*
 * Checks the import of a whole unit job: how the unit's content is found, which options are copied
 * into the job, which host calls follow, and what is left behind after a failure or a missing
 * node. A tender is loaded first, then initBidNodeTbl builds the nodes, and importUnit looks one
 * up and fills the job model. It returns false when the node was found and true when it was not,
 * while bad content ends in an MRWException. The fixture's host records the callbacks, and
 * TestLogReader exposes the log lines written since it was created.
 */
#include "ShaoXingFixture.h"

#include "Source/TKVRunContext.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"
#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"
#include "NUXTemplate.h"

#include <QFile>
#include <QRegularExpression>

using namespace ShaoXingTests;
namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

class UnitJob : public ShaoXingUnit
{
protected:
    // A model from a template written into the test's folder.
    NUXModel modelFrom(const QString& name, const QByteArray& json)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        // Closed before the model is created, so the buffered text is on disk when the template is
        // read by its path.
        file.close();
        return NUXTemplate::createModel(path);
    }
    // A job model whose template has the bill root and the options, but no bill item table.
    NUXModel jobWithoutBillItems()
    {
        // The single empty Option row matters: jobOption takes the first record of that table. The
        // missing FBFX BQItem table is what makes an import with bill items throw.
        return modelFrom(QStringLiteral("lean-job.json"), R"({"tables": [
            {"name": "Option", "fields": [{"name": "ZheJiangTaxMethod", "type": "integer"},
                {"name": "JobTplName", "type": "text"}, {"name": "BQLocked", "type": "boolean"},
                {"name": "IsOwner", "type": "boolean"}],
             "rows": [{}]},
            {"namespace": "FBFX", "name": "BQItemTitle", "fields": [
                {"name": "PID", "type": "integer", "index": true},
                {"name": "Description", "type": "text"}, {"name": "Remark", "type": "text"},
                {"name": "IsOwnerNode", "type": "boolean"}, {"name": "BQRateLocked", "type": "boolean"}],
             "rows": [{"ID": 1}]}]})");
    }
    // Needs a model whose Option table has at least one row. Writes through the returned record
    // change that row.
    NUXRecord jobOption(const NUXModel& model) const { return model[0].findTable(T::Option)[0]; }
    // A bill item put into the template before the import.
    NUXRecord addBillItem(const QString& code, bool provisional)
    {
        const NUXRecord item = table(T::FBFXBQItem).newRecord();
        item.setAsInteger(F::BQItemTitleID, 1);
        item.setAsString(F::Code, code);
        item.setAsBoolean(F::IsProvisional, provisional);
        // With a rate of 0 the provisional pass has nothing to lock, which the test of the unit
        // without content relies on.
        item.setAsFloat(F::Rate, 0);
        table(T::FBFXBQItem).append(item);
        item.setExpression(F::QuantityExpr, QStringLiteral("2"));
        return item;
    }
};

// The place "[ file[:line] function ]" of a log line.
struct LogPlace
{
    QString file;
    QString function;
};

// Gives one entry for each line. A line that does not match is kept under "<no place>" with its
// full text, so a check on file names fails and shows the line instead of passing over it.
QList<LogPlace> placesOf(const QStringList& lines)
{
    // The line number is optional and is not captured. In "] [ A.cpp:12 B::read ] [" the first
    // capture is "A.cpp" and the second "B::read". The brackets on both sides tie the match to a
    // middle field of the log line.
    static const QRegularExpression place(
        QStringLiteral("\\] \\[ ([^ :\\]]+)(?::\\d+)? ([^ \\]]+) \\] \\["));
    QList<LogPlace> places;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = place.match(line);
        if (match.hasMatch())
            places.append({match.captured(1), match.captured(2)});
        else
            places.append({QStringLiteral("<no place>"), line});
    }
    return places;
}

} // namespace

TEST_P(UnitJob, ContentIsTheFirstListOfTheUnitsCodeInAnyCase)
{
    // Fetched before the import, because its id is compared with the one that the host is given in
    // jobReady.
    const NUXRecord unit = bidRow(2, QStringLiteral("ZY-01"));
    EXPECT_FALSE(importUnit(QStringLiteral("ZY-01")));
    // "zy-01" comes first; the second list of that code is not read.
    EXPECT_FALSE(row(T::FBFXBQItemTitle, F::Description, QStringLiteral("土石方工程")).isNull());
    // This title stands in the second list with the unit's code, so finding it would mean that
    // both lists were read.
    EXPECT_TRUE(row(T::FBFXBQItemTitle, F::Description, QStringLiteral("不应读入")).isNull());
    // Its resource list names M-1 twice: two copies; M-9 is no tender material.
    const QList<NUXRecord> tentative = rows(T::TentativeMaterial);
    // The size is asserted first, as an empty list would let the loop below pass without checking
    // anything.
    ASSERT_EQ(tentative.size(), 2);
    for (const NUXRecord& copy : tentative) {
        EXPECT_EQ(copy.asString(F::GUID), QStringLiteral("M-1"));
        EXPECT_DOUBLE_EQ(copy.asFloat(F::MarketRate), 4200);
    }
    EXPECT_EQ(rows(T::ProvideRateMaterial).size(), 1);
    EXPECT_TRUE(rows(T::AssignMaterial).isEmpty());
    const QList<RecordingHost::Call> ready = host.callsNamed(QStringLiteral("jobReady"));
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready[0].bidNodeId, unit.id());
    EXPECT_EQ(ready[0].model, job);
    // The unit's node is released: a second import finds none.
    EXPECT_TRUE(importUnit(QStringLiteral("ZY-01")));
}

TEST_P(UnitJob, AUnitWithoutContentStillRunsTheStepsAfterTheSections)
{
    // The name is set on the project's options, not on the job's. Finding it in the job afterwards
    // shows that the import copied it.
    project[0].findTable(T::Option)[0].setAsString(O::JobTplName, QStringLiteral("新昌房建模板"));
    // Both items are in the job before the import, since this unit brings none of its own. The
    // provisional one is for the dealProvisionalBQ pass, the plain one for the blank norm row.
    const NUXRecord provisional = addBillItem(QStringLiteral("P1"), true);
    const NUXRecord plain = addBillItem(QStringLiteral("B1"), false);
    const int titles = table(T::FBFXBQItemTitle).recordCount();

    EXPECT_FALSE(importUnit(QStringLiteral("ZY-03")));
    EXPECT_EQ(table(T::FBFXBQItemTitle).recordCount(), titles); // no section was read
    const NUXRecord option = jobOption(job);
    EXPECT_EQ(option.asString(O::JobTplName), QStringLiteral("新昌房建模板"));
    EXPECT_TRUE(option.asBoolean(O::BQLocked));
    EXPECT_TRUE(option.asBoolean(O::IsOwner));
    // jobReady once, then the provisional pass, which here locks only items with a rate.
    EXPECT_EQ(unitCalls(),
        (QStringList {QStringLiteral("jobReady"), QStringLiteral("dealProvisionalBQ")}));
    EXPECT_EQ(host.callsNamed(QStringLiteral("dealProvisionalBQ"))[0].record, provisional);
    EXPECT_FALSE(provisional.asBoolean(F::BQEstiLocked));
    EXPECT_TRUE(provisional.isNull(F::LockedBQRate));
    // The blank norm rows come last.
    const QList<NUXRecord> norms = rows(T::FBFXNormItem, F::BQItemID, plain.id());
    ASSERT_EQ(norms.size(), 1);
    EXPECT_TRUE(norms[0].isNull(F::Code));
    EXPECT_TRUE(rows(T::TentativeMaterial).isEmpty());
    // A unit without content gives up its node as well, so the second import reports that none was
    // found.
    EXPECT_TRUE(importUnit(QStringLiteral("ZY-03")));
}

TEST_P(UnitJob, TheListFlagsAreCopiedWhereBothModelsHaveThem)
{
    // The order of this list has to match the expected values below, which are compared by index.
    const QStringList flags = {O::PreMixedConcreteListDetail, O::ConcreteListDetail,
        O::MixMaterialRateAllowModify, O::MachineListDetail, O::MixMachineRateAllowModify};
    // A host whose options lack MachineListDetail; ConcreteListDetail is off there.
    const NUXModel leanHost = modelFrom(QStringLiteral("lean-project.json"), R"({"tables": [
        {"name": "Option", "fields": [{"name": "ZheJiangTaxMethod", "type": "integer"},
            {"name": "JobTplName", "type": "text"},
            {"name": "PreMixedConcreteListDetail", "type": "boolean"},
            {"name": "ConcreteListDetail", "type": "boolean"},
            {"name": "MixMaterialRateAllowModify", "type": "boolean"},
            {"name": "MixMachineRateAllowModify", "type": "boolean"}],
         "rows": [{"PreMixedConcreteListDetail": true, "ConcreteListDetail": false,
             "MixMaterialRateAllowModify": true, "MixMachineRateAllowModify": true}]}]})");
    // The job starts with PreMixedConcreteListDetail false and the other four true. The host has
    // the first true and ConcreteListDetail false, so those two must flip. MachineListDetail stays
    // true because the host has no such field, and the remaining two are true on both sides.
    for (const QString& flag : flags)
        jobOption(job).setAsBoolean(flag, flag != O::PreMixedConcreteListDetail);
    // The flags are read from the model in the run context, so the lean one is put there for this
    // import alone and the usual project is restored right after it.
    TKVRunContext::instance().setModel(leanHost);
    EXPECT_FALSE(importUnit(QStringLiteral("ZY-03")));
    TKVRunContext::instance().setModel(project);
    const QList<bool> expected = {true, false, true, true, true};
    for (int i = 0; i < flags.size(); ++i)
        EXPECT_EQ(jobOption(job).asBoolean(flags[i]), expected[i]) << qPrintable(flags[i]);

    // The editor units take only the template's name and locks.
    const NUXModel editorJob = newJobModel();
    // The project now has the flag on while the new editor job has it off, so a copy would be
    // visible as true.
    project[0].findTable(T::Option)[0].setAsBoolean(O::MachineListDetail, true);
    EXPECT_FALSE(importer->importBuildingEditorModelInfo(editorJob, bidRow(4)));
    EXPECT_TRUE(jobOption(editorJob).asBoolean(O::BQLocked));
    EXPECT_FALSE(jobOption(editorJob).asBoolean(O::MachineListDetail));
    EXPECT_EQ(unitCalls(), QStringList {QStringLiteral("jobReady")}); // of the unit alone
}

TEST_P(UnitJob, AFailedUnitThrowsAPlainErrorAndKeepsItsNode)
{
    // The title and item A1 are valid and come first, so the import has already done work when the
    // quantity "12,5" of B2 fails. That gives the rollback something to undo.
    loadTenderText(QStringLiteral(
        "<r><建设项目信息表/><项目数据信息><整体工程信息表><单位工程信息表 单位工程代码=\"B\">"
        "<专业工程信息表 专业工程代码=\"U\" 专业工程名称=\"坏单位\"/></单位工程信息表>"
        "</整体工程信息表><单位工程列表><专业工程列表 专业工程代码=\"U\">"
        "<分部分项工程量清单表><分部分项工程量清单表标题 名称=\"T\">"
        "<分部分项工程量清单表记录 项目编码=\"A1\" 工程数量=\"2\"/>"
        "<分部分项工程量清单表记录 项目编码=\"B2\" 工程数量=\"12,5\"/>"
        "</分部分项工程量清单表标题></分部分项工程量清单表>"
        "</专业工程列表></单位工程列表></项目数据信息></r>"));
    importer->initBidNodeTbl(bidNodes());
    // Serves as the picture of the job before the import, for the comparison after both attempts.
    const NUXModel untouched = newJobModel();
    const TestLogReader log;
    // The second attempt runs without a new initBidNodeTbl. If the failure had released the node,
    // importUnit would return true instead of throwing, and the ADD_FAILURE line would be reached.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            importUnit(QStringLiteral("U"));
            ADD_FAILURE() << "no exception";
        } catch (const MRWException& e) {
            // The catch clause would also accept derived classes. Since the exception is caught by
            // reference, typeid gives its actual type and the check demands exactly MRWException.
            EXPECT_EQ(typeid(e), typeid(MRWException));
            EXPECT_EQ(e.message(), QStringLiteral("[B2]清单工程量值非法: [12,5]"));
            EXPECT_EQ(e.code(), -1);
        }
    }
    QString difference;
    // The title and item A1 must be gone again, as the job has to equal a model that was not
    // imported into.
    EXPECT_TRUE(nuxModelsEqual(job, untouched, &difference)) << qPrintable(difference);
    // Two failed imports must leave no update level open on the model.
    EXPECT_EQ(job.updateLevel(), 0);
    EXPECT_TRUE(unitCalls().isEmpty());
    // The bill library saw the item before its quantity failed.
    const QList<RecordingHost::Call> syncs = host.callsNamed(QStringLiteral("syncBQDBInfo"));
    // Two items in two attempts make four calls. Index 1 is therefore B2 of the first attempt.
    ASSERT_EQ(syncs.size(), 4);
    EXPECT_EQ(syncs[1].record.asString(F::Code), QStringLiteral("B2"));
    EXPECT_TRUE(
        log.has(QStringLiteral("导入单位工程【坏单位】异常： [B2]清单工程量值非法: [12,5]")));
}

TEST_P(UnitJob, ImportsBeforeTheStructureFindNoNode)
{
    // Only the tender is loaded. Leaving out initBidNodeTbl is the point of this test, so all
    // three kinds of import have no node to find.
    loadTender(QStringLiteral("tender.xml"));
    NUXRecord bidEditor = bidRow(3);
    // A value other than the expected 1 shows that the bid editor's trade is written even though
    // its node is not found afterwards.
    bidEditor.setAsInteger(F::Trade, 7);
    const TestLogReader log;
    EXPECT_TRUE(importer->importBidEditorModelInfo(job, bidEditor));
    EXPECT_EQ(bidEditor.asInteger(F::Trade), 1);
    EXPECT_EQ(bidEditor.asInteger(F::TradeTypeID), 1);
    EXPECT_TRUE(importer->importBuildingEditorModelInfo(job, bidRow(4)));
    EXPECT_TRUE(importUnit(QStringLiteral("ZY-01")));
    EXPECT_TRUE(log.has(QStringLiteral("标段整体 【新昌测试项目】对应的节点没找到！")));
    EXPECT_TRUE(log.has(QStringLiteral("单项整体 【门卫室】对应的节点没找到！")));
    EXPECT_TRUE(log.has(QStringLiteral("单位工程【1号厂房建筑】对应的节点没找到！")));
    EXPECT_TRUE(unitCalls().isEmpty());
}

TEST_P(UnitJob, EveryLogLineNamesTheRegionThatImports)
{
    const QString region = QLatin1String(GetParam().name);
    // Accepts just two file names for a region, its node file and its importer file. The check for
    // an empty list keeps a run without log lines from passing.
    const auto expectRegion = [&](const TestLogReader& log, const QString& name) {
        const QList<LogPlace> places = placesOf(log.linesSinceMark());
        EXPECT_FALSE(places.isEmpty());
        for (const LogPlace& place : places)
            EXPECT_TRUE(place.file == QStringLiteral("TKV%1EbiddingDataNode.cpp").arg(name)
                || place.file == QStringLiteral("TKV%1ImportData.cpp").arg(name))
                << qPrintable(place.file + QLatin1Char(' ') + place.function);
    };
    {
        // The reader is created before the tender is loaded, so the lines of loading, structure,
        // project information and units are all checked. Its scope ends before the second block
        // creates a reader of its own.
        const TestLogReader log;
        loadTender(QStringLiteral("tender.xml"));
        importer->initBidNodeTbl(bidNodes());
        importer->importProjectInfo(project);
        importUnit(QStringLiteral("ZY-01"));
        // The node base's own operation, under a unit whose model lacks the bill item table.
        EXPECT_THROW(importUnit(QStringLiteral("ZY-02"), jobWithoutBillItems()), MRWException);
        expectRegion(log, region);
        // File and function are joined into one string, so that an expected pair is only found
        // when both come from the same log line.
        QStringList seen;
        for (const LogPlace& place : placesOf(log.linesSinceMark()))
            seen.append(place.file + QLatin1Char(' ') + place.function);
        // TaiZhouLinHai's bodies log for this region too.
        for (const QString& expected : {nodeLogFile() + QStringLiteral(" TKVBuildingNode::read"),
                 nodeLogFile() + QStringLiteral(" TKVEbiddingDataNode::createRecord"),
                 importerLogFile() + QStringLiteral(" TKVImportData::importJobModelInfo")})
            EXPECT_TRUE(seen.contains(expected)) << qPrintable(expected);
        EXPECT_TRUE(log.has(QStringLiteral("类型为：【17】 获取表为空")));
    }
    {
        // The kind's own importer over the same file logs as itself.
        const TestLogReader log;
        // This importer is a separate one with its own FunctionId, so the host gets a template id
        // for it before init.
        host.templateIds.insert(TaiZhouLinHai::TKVImportData::FunctionId, TemplateId);
        const std::unique_ptr<TaiZhouLinHai::TKVImportData> kind
            = std::make_unique<TaiZhouLinHai::TKVImportData>();
        kind->init();
        kind->initBidNodeTbl(bidNodes());
        expectRegion(log, QStringLiteral("TaiZhouLinHai"));
        EXPECT_TRUE(log.has(QStringLiteral("TKVTaiZhouLinHaiEbiddingDataNode.cpp:")));
    }
}

INSTANTIATE_TEST_SUITE_P(ShaoXingKind, UnitJob, ::testing::ValuesIn(regions()), regionName);
