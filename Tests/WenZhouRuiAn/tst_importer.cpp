// The WenZhouRuiAn importer's own steps: the decode switch, the template options, the editor
// imports it has none of, and a unit that fails or was imported already.

#include "WenZhouRuiAnTestSupport.h"

#include "Source/TKVDataNodeBase.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "NUXTemplate.h"

namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

// The fixture runs the importer against a host project held in TKVRunContext and then inspects
// what it leaves in the project's model, the job's model, the log and the host's call list. Tests
// that care about options swap the project for a small model from optionsModel() before the
// importer is initialised. Throughout, importJobModelInfo() answers false for a unit that was
// imported and true for one that was not.
class Importer : public WenZhouRuiAnTest
{
protected:
    // A model of one Option row holding these fields (each "name": "type").
    NUXModel optionsModel(const QString& name, const QByteArray& fields)
    {
        // The single row is empty, so a field reads as its default. BidOption carries the same
        // switch with default true: a lookup in the wrong table would answer true for the cases
        // that expect false.
        return NUXTemplate::createModel(writeFile(name + QStringLiteral(".json"),
            "{\"tables\": [{\"name\": \"Option\", \"fields\": [" + fields
                + "], \"rows\": [{}]}, {\"name\": \"BidOption\", \"fields\": "
                  "[{\"name\": \"XMLDecodeOpiton\", \"type\": \"boolean\", \"default\": true}],"
                  " \"rows\": [{}]}]}"));
    }
};

// The switch is asked, as the importer asks it while loading.
class DecodeSwitch : public WenZhouRuiAn::TKVImportData
{
public:
    bool enabled() const
    {
        // The table comes from the importer's own decodeOptionTable(), so the test follows the
        // importer's choice of table instead of naming one itself.
        return isXMLDecodeEnabled(
            NUXPropTable(TKVDataNodeBase::modelTable(m_model, decodeOptionTable())));
    }
};

} // namespace

TEST_F(Importer, TheDecodeSwitchIsTheProjectsOptionAndNotItsBidOption)
{
    const struct
    {
        const char* name;
        QByteArray fields;
        bool decodes;
    } cases[] = {
        {"no-field", "{\"name\": \"JobTplName\", \"type\": \"text\"}", false},
        {"off", "{\"name\": \"XMLDecodeOpiton\", \"type\": \"boolean\", \"default\": false}",
            false},
        {"on", "{\"name\": \"XMLDecodeOpiton\", \"type\": \"boolean\", \"default\": true}", true},
    };
    for (const auto& c : cases) {
        // The model has to be in the run context before the importers are initialised, because
        // they take their project from there.
        TKVRunContext::instance().setModel(optionsModel(QLatin1String(c.name), c.fields));
        initWith(fixture());
        DecodeSwitch decodeSwitch;
        decodeSwitch.init();
        EXPECT_EQ(decodeSwitch.enabled(), c.decodes) << c.name;
    }

    // On: an attribute escaped twice reads as written once.
    NUXPropTable(hostTable(T::Option)).setAsBoolean(O::XMLDecodeOpiton, true);
    // The loop left its last small model in the context; the full host model must be back before a
    // tender is loaded into it.
    TKVRunContext::instance().setModel(hostModel);
    // The XML parser turns &amp;quot; into &quot;, and the extra decoding turns that into the
    // quotation mark. With the switch off the name would keep the text &quot;.
    initTree(writeTender("<Zbwj Xmmc=\"A&amp;quot;B\"/>"));
    EXPECT_EQ(hostTable(T::BidNode).record(0).asString(F::NodeName), QStringLiteral("A\"B"));
}

TEST_F(Importer, TheOptionCopyWritesTheTwoOptionsWhereTheModelsHaveThem)
{
    // The default template name differs from the one set on the project below, so a job that was
    // not written to can be told apart.
    const QByteArray common
        = "{\"name\": \"JobTplName\", \"type\": \"text\", \"default\": \"瑞安\"},"
          "{\"name\": \"BQLocked\", \"type\": \"boolean\"},"
          "{\"name\": \"IsOwner\", \"type\": \"boolean\"}";
    // The default is true and the copy is expected to write false, so an untouched field shows up.
    const QByteArray inTJFactor
        = ",{\"name\": \"InTJFactor\", \"type\": \"boolean\", \"default\": true}";
    const QByteArray syncRule = ",{\"name\": \"SyncQuantityCalcRule\", \"type\": \"integer\"}";
    // The two optional fields are varied independently: InTJFactor exists on the project side,
    // SyncQuantityCalcRule on the job side. Label 1-0, for example, is a project with the first
    // and a job without the second.
    for (const bool hostHasFactor : {false, true}) {
        for (const bool jobHasRule : {false, true}) {
            const QString label = QStringLiteral("%1-%2").arg(hostHasFactor).arg(jobHasRule);
            const NUXModel project = optionsModel(
                QStringLiteral("project-") + label, common + (hostHasFactor ? inTJFactor : ""));
            const NUXModel job = optionsModel(
                QStringLiteral("job-") + label, common + (jobHasRule ? syncRule : ""));
            NUXPropTable(project[0].findTable(T::Option))
                .setAsString(O::JobTplName, QStringLiteral("瑞安市模板"));
            TKVRunContext::instance().setModel(project);
            // A new importer for each combination keeps anything loaded from the previous project
            // out of this one.
            importer = std::make_unique<WenZhouRuiAn::TKVImportData>();
            initWith(fixture());
            importer->copyJobTemplateOption(job);

            const NUXPropTable projectOptions(project[0].findTable(T::Option));
            // A missing field stays missing: the copy writes to fields the model has and does not
            // add them.
            EXPECT_EQ(projectOptions.findField(O::InTJFactor).isValid(), hostHasFactor)
                << label.toStdString();
            if (hostHasFactor) {
                EXPECT_FALSE(projectOptions.asBoolean(O::InTJFactor)) << label.toStdString();
            }
            const NUXPropTable jobOptions(job[0].findTable(T::Option));
            // The name travels from the project's option row to the job's, replacing the job's own
            // default.
            EXPECT_EQ(jobOptions.asString(O::JobTplName), QStringLiteral("瑞安市模板"))
                << label.toStdString();
            EXPECT_TRUE(jobOptions.asBoolean(O::BQLocked)) << label.toStdString();
            EXPECT_TRUE(jobOptions.asBoolean(O::IsOwner)) << label.toStdString();
            EXPECT_EQ(jobOptions.findField(O::SyncQuantityCalcRule).isValid(), jobHasRule)
                << label.toStdString();
            if (jobHasRule) {
                EXPECT_EQ(jobOptions.asInteger(O::SyncQuantityCalcRule), 3) << label.toStdString();
            }
        }
    }
}

TEST_F(Importer, TheEditorImportsDoNothing)
{
    initProject(fixture());
    for (const int nodeType : {3, 4}) {
        const NUXRecord row = bidRows(nodeType).first();
        const QVariant trade = row.asVariant(F::Trade);
        const NUXModel job = newJobModel();
        // Node type 3 goes through the bid editor call and 4 through the building editor call;
        // both must answer false without touching the job.
        const bool answer = nodeType == 3 ? importer->importBidEditorModelInfo(job, row)
                                          : importer->importBuildingEditorModelInfo(job, row);
        EXPECT_FALSE(answer) << nodeType;
        QString difference;
        EXPECT_TRUE(nuxModelsEqual(job, newJobModel(), &difference))
            << nodeType << ": " << difference.toStdString();
        // Unlike the regions with editor units, the bid editor is not made the first trade.
        EXPECT_EQ(row.asVariant(F::Trade), trade) << nodeType;
    }
    EXPECT_TRUE(host.callNames().isEmpty()) << host.callNames().join(' ').toStdString();
}

TEST_F(Importer, AUnitImportsOnceAndThenHasNoNode)
{
    initProject(fixture());
    importUnit(QStringLiteral("教学楼安装工程"));
    // Marked between the two imports, so the count below covers the second attempt alone.
    markLog();
    // The first import used up the unit's node. Initialising the project again makes the unit
    // importable once more, as the materials tests do.
    EXPECT_TRUE(
        importer->importJobModelInfo(newJobModel(), bidRowNamed(QStringLiteral("教学楼安装工程"))));
    EXPECT_EQ(
        logLinesWith(QStringLiteral("单位工程【教学楼安装工程】对应的节点没找到！")).count(), 1);
}

// A bill quantity that is no number fails the unit: the project's and the job's models stay as
// they were and the host hears nothing of the unit.
TEST_F(Importer, AQuantityThatIsNoNumberFailsTheWholeUnit)
{
    const struct
    {
        const char* name;
        QByteArray quantity; // the attribute as written; empty: none
        const char* message;
    } cases[] = {
        {"empty", " Sl=\"\"", "[010101001001]清单工程量值非法: []"},
        {"missing", "", "[010101001001]清单工程量值非法: []"},
        {"comma", " Sl=\"12,5\"", "[010101001001]清单工程量值非法: [12,5]"},
    };
    for (const auto& c : cases) {
        // A successful option copy would turn this to false, so finding it still true shows that
        // the project was left alone.
        NUXPropTable(hostTable(T::Option)).setAsBoolean(O::InTJFactor, true);
        // A material and a valid quantity of 3 precede the bad item, so there is already something
        // to keep out of both models when the failure comes.
        initProject(unitTender("<Clzg><ClzgMx RcjId=\"M1\" Clbh=\"C1\" Dw=\"t\" Dj=\"1\"/></Clzg>"
                               "<Qdxm><QdBt Mc=\"T\"><Qdmx Qdbm=\"010101001001\" Sl=\"3\"/>"
                               "<Qdmx Qdbm=\"010101001001\""
            + c.quantity + "/></QdBt></Qdxm>"));
        const NUXModel job = newJobModel();
        // The empty and the missing quantity give the same message; without a new mark in each
        // round the second would be counted twice.
        markLog();
        EXPECT_EQ(failedImport(job, QStringLiteral("U")), QString::fromUtf8(c.message)) << c.name;
        QString difference;
        EXPECT_TRUE(nuxModelsEqual(job, newJobModel(), &difference))
            << c.name << ": " << difference.toStdString();
        EXPECT_TRUE(NUXPropTable(hostTable(T::Option)).asBoolean(O::InTJFactor)) << c.name;
        EXPECT_EQ(hostTable(T::TentativeMaterial).recordCount(), 0) << c.name;
        EXPECT_FALSE(host.callNames().contains(QStringLiteral("jobReady"))) << c.name;
        EXPECT_EQ(
            logLinesWith(QStringLiteral("导入单位工程【U】异常： ") + QString::fromUtf8(c.message))
                .count(),
            1)
            << c.name;
    }
}
