// The host's templates, its region table and the region data folder the build lays out.

#include "HostTestSupport.h"

#include "Com/TKVEbiddingFactory.h"
#include "TKVHostTemplates.h"
#include "TKVImportRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Looks the name up under the single database name BusinessDB, so the tests below pass bare table
// names. Several of them check isNull() on the result before they touch a row.
NUXTable tableOf(const NUXModel& model, const QString& name)
{
    return model.findTable(QStringLiteral("BusinessDB"), name);
}

// An ASSERT that fails in here returns from this helper and not from the test that called it. The
// file is flushed and closed as it goes out of scope, so a loader that runs after the call reads
// the complete content.
void writeFile(const QString& path, const QByteArray& content)
{
    // QFile creates no missing folders, so a path such as HangZhou/project.json needs its parent
    // made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Templates whose file (the region table, or the bill library beside an empty one) holds the
// JSON fail to load, naming the file and the fault.
void expectFault(const char* file, const char* json, const char* fault)
{
    // The folder and the files in it are removed when the function returns, so no case sees what
    // another one wrote.
    QTemporaryDir folder;
    // This valid, empty region table goes first. When the faulty file is regions.json itself, the
    // second write truncates and replaces it; when it is the bill library, the table stays and
    // cannot be the source of the fault.
    writeFile(folder.filePath("regions.json"), "{\"regions\": []}");
    writeFile(folder.filePath(file), json);
    try {
        // The constructor does the loading, so the exception has to come from this line. Reaching
        // the next one means the faulty JSON was accepted.
        TKVHostTemplates templates(folder.path());
        ADD_FAILURE() << "accepted " << json;
    } catch (const MRWException& e) {
        // Both texts are matched as substrings, so a case may give just the telling part of a
        // message. An exception of another type is not caught here and fails the test through
        // gtest.
        EXPECT_TRUE(e.message().contains(QLatin1String(file))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String(fault))) << e.message().toStdString();
    }
}

TEST(HostRegions, followTheRegistryOfThePlugin)
{
    const TKVHostTemplates templates;
    const auto& registry = TKVImportFactory::regions();
    // This has to be an ASSERT, because the loop indexes both lists with the same i and a shorter
    // registry would be read past its end. The comparison goes position by position, so the order
    // must agree as well as the content.
    ASSERT_EQ(templates.regions().size(), int(registry.size()));
    for (int i = 0; i < templates.regions().size(); ++i) {
        EXPECT_EQ(templates.regions().at(i).name, QLatin1String(registry[i].name));
        EXPECT_EQ(templates.regions().at(i).functionId, registry[i].functionId);
    }
}

TEST(HostRegions, answerTemplateIdsAndFindTheirRegion)
{
    const TKVHostTemplates templates;
    for (const TKVHostRegion& region : templates.regions()) {
        // The ids are joined with a bare comma. That is why the loader refuses an id such as
        // "1,2", which could not be told from two ids here.
        EXPECT_EQ(templates.templateIdsOf(region.functionId), region.templateIds.join(','));
        for (const QString& id : region.templateIds)
            EXPECT_EQ(templates.regionOfTemplate(id).name, region.name);
    }
    // A region is found by its whole name without regard to case: "hangzhou" finds HangZhou, while
    // the mere beginning "Hang" finds nothing.
    EXPECT_EQ(templates.findRegion("hangzhou").name, "HangZhou");
    EXPECT_TRUE(templates.findRegion("Hang").isNull());
    EXPECT_TRUE(templates.regionOfTemplate("").isNull());
    // An unknown function gives an empty answer and no exception. QString() equals any empty
    // string in this comparison, so a null and an empty result both pass.
    EXPECT_EQ(templates.templateIdsOf(9999), QString());
}

// A host that notes which functions the importer asks about: whether they are switched on, or
// which templates they serve.
class AskingHost : public TKVTemplateHost
{
public:
    using TKVTemplateHost::TKVTemplateHost;
    // Notes the question and then leaves the answer to the base class, so the import runs just as
    // it would with a plain TKVTemplateHost.
    bool isFunctionEnabled(int functionId, const QString& templateId) override
    {
        asked.insert(functionId);
        return TKVTemplateHost::isFunctionEnabled(functionId, templateId);
    }
    // Counts as asking too: a function that says which templates it serves must be in the region
    // table even if nobody asks whether it is enabled.
    QString templateIdsOf(int functionId) override
    {
        asked.insert(functionId);
        return TKVTemplateHost::templateIdsOf(functionId);
    }
    // A set, since an importer may put the same question many times. The test reads it after the
    // run has ended.
    QSet<int> asked;
};

// The region table lists the host functions each region's importer asks about, which `import
// --enable` names when it is given one that does nothing: every one its example asks about, with
// every function off and with every function on, and no other. The regions' own function ids,
// which select the importer, are no host function an --enable changes.
TEST(HostRegions, listTheHostFunctionsTheirImportersAskAbout)
{
    const TKVHostTemplates templates;
    const QTemporaryDir work;
    for (const TKVHostRegion& region : templates.regions()) {
        SCOPED_TRACE(region.name.toStdString());
        const QDir examples(QStringLiteral(TENDERINTAKE_SOURCE_DIR "/examples/") + region.name);
        // QDir sorts by name unless told otherwise, so first() below picks the same example on
        // every run.
        const QStringList tenders = examples.entryList({QStringLiteral("*.xml")}, QDir::Files);
        ASSERT_FALSE(tenders.isEmpty());
        // Collects over both runs below. A branch taken with the functions off may ask questions
        // that the other run never reaches, and the reverse.
        QSet<int> asked;
        for (const bool every : {false, true}) {
            // Every function on: each the table lists for any region (a function that says which
            // templates it serves, too).
            QSet<int> listed;
            for (const TKVHostRegion& any : templates.regions())
                listed += QSet<int>(any.hostFunctions.begin(), any.hostFunctions.end());
            // Each run gets a new host, so its notes start empty. With the functions off it is
            // also given an empty set, so that neither setting switches anything on.
            AskingHost host(templates, every ? listed : QSet<int>());
            host.setEveryFunctionEnabled(every);
            TKVImportRun run(templates, region.name);
            // The unique_ptr owns the facade and deletes it at the end of each pass, so the second
            // run does not work on the object of the first.
            const std::unique_ptr<ITKVTenderIntakeFacade> facade(getTenderIntakeFacade());
            // The region data folder is the ZheJiang one whichever region is being run.
            const TKVImportRunResult result = run.run(*facade, &host,
                run.request(examples.filePath(tenders.first()), work.path(),
                    QStringLiteral(TENDERINTAKE_BINARY_DIR "/Regions/ZheJiang")));
            // An import that failed may have stopped before its later questions, and the
            // comparison below would then blame the region table for the gap.
            ASSERT_FALSE(result.failed()) << qPrintable(result.faults() + result.error);
            asked += host.asked;
        }
        // Takes out the function ids of all regions, not just the one under test, since an
        // importer may ask about another region's id as well.
        for (const TKVHostRegion& any : templates.regions())
            asked.remove(any.functionId);
        // A QSet has no order, so the values are sorted before the comparison. The table must
        // therefore list hostFunctions in ascending order and without repeats. If {266, 4, 262}
        // were asked and 4 were a region's functionId, the table would have to say [262, 266].
        QList<int> sorted = asked.values();
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, region.hostFunctions);
    }
}

TEST(HostRegions, faultyTableNamesFileAndFault)
{
    // The cases go from the whole text down to single values and end with conflicts between two
    // regions. There, "A" and "a" count as the same name, and an id may belong to one region,
    // since regionOfTemplate answers with a single region.
    const struct
    {
        const char* json;
        // The part of the message that tells this fault from the others; expectFault checks the
        // file name separately.
        const char* fault;
    } cases[] = {
        {"{", "not JSON"},
        {"{\"regions\": 1}", "has no \"regions\" list"},
        {"{\"regions\": [{\"functionId\": 4, \"templateIds\": [\"1\"]}]}", "has no \"name\""},
        {"{\"regions\": [{\"name\": \"A\", \"functionId\": 4.5, \"templateIds\": [\"1\"]}]}",
            "\"functionId\" is not a whole number"},
        {"{\"regions\": [{\"name\": \"A\", \"functionId\": 4, \"templateIds\": []}]}",
            "\"templateIds\" is not a list of ids"},
        {"{\"regions\": [{\"name\": \"A\", \"functionId\": 4, \"templateIds\": [\"1,2\"]}]}",
            "template id \"1,2\" is not a plain id"},
        {"{\"regions\": [{\"name\": \"A\", \"functionId\": 4, \"templateIds\": [\" 1\"]}]}",
            "is not a plain id"},
        {"{\"regions\": [{\"name\": \"A\", \"functionId\": 4, \"templateIds\": [\"1\"], "
         "\"hostFunctions\": [262, \"266\"]}]}",
            "\"hostFunctions\" is not a list of whole numbers"},
        {"{\"regions\": [{\"name\": \"A\", \"functionId\": 4, \"templateIds\": [\"1\"]},"
         " {\"name\": \"a\", \"functionId\": 5, \"templateIds\": [\"2\"]}]}",
            "region a is listed twice"},
        {"{\"regions\": [{\"name\": \"A\", \"functionId\": 4, \"templateIds\": [\"1\"]},"
         " {\"name\": \"B\", \"functionId\": 5, \"templateIds\": [\"1\"]}]}",
            "template id 1 is listed twice"},
    };
    for (const auto& c : cases)
        expectFault("regions.json", c.json, c.fault);
    // A folder that does not exist is refused as well. Here just the type of the exception is
    // checked, not its text.
    EXPECT_THROW(TKVHostTemplates(QTemporaryDir().path() + "/none"), MRWException);
}

// The bill library beside the templates knows a bill by the national part of its code.
TEST(HostBillLibrary, knowsABillByTheFirstNineCharactersOfItsCode)
{
    const TKVHostTemplates templates;
    // The next line dereferences the optional, so a missing bill must end the test here.
    ASSERT_TRUE(templates.limitingRateOf("010101001001").has_value());
    EXPECT_DOUBLE_EQ(*templates.limitingRateOf("010101001001"), 4);
    // Both codes begin with 010101001, and what follows the ninth character does not matter. The
    // code may also be given without any further characters.
    EXPECT_EQ(templates.limitingRateOf("010101001007"), templates.limitingRateOf("010101001"));
    // Eight characters are too few to name a bill, even though a known code begins with them.
    EXPECT_FALSE(templates.limitingRateOf("01010100").has_value());
    // This code has the full length, but its first nine characters belong to no bill in the
    // library.
    EXPECT_FALSE(templates.limitingRateOf("999999999001").has_value());
    EXPECT_FALSE(templates.limitingRateOf(QString()).has_value());

    // A folder without a library has one that knows no bill.
    QTemporaryDir folder;
    // The region table is in place, so the library is the one thing missing. Unlike a missing
    // region table, that is no fault: the folder loads and the lookup comes back empty.
    writeFile(folder.filePath("regions.json"), "{\"regions\": []}");
    EXPECT_FALSE(TKVHostTemplates(folder.path()).limitingRateOf("010101001001").has_value());
}

TEST(HostBillLibrary, faultyLibraryNamesFileAndFault)
{
    // Nine characters are the key of limitingRateOf, hence a shorter code is refused at loading.
    // So is a rate given as the text "4", and a second entry for a code, which would leave two
    // rates to choose from.
    const struct
    {
        const char* json;
        const char* fault;
    } cases[] = {
        {"[", "not JSON"},
        {"{\"bills\": {}}", "has no \"bills\" list"},
        {"{\"bills\": [{\"code\": \"0101\", \"limitingRate\": 4}]}", "no code of nine characters"},
        {"{\"bills\": [{\"code\": \"010101001\", \"limitingRate\": \"4\"}]}",
            "bill 010101001 has no limiting rate"},
        {"{\"bills\": [{\"code\": \"010101001\", \"limitingRate\": 4},"
         " {\"code\": \"010101001\", \"limitingRate\": 5}]}",
            "bill 010101001 is listed twice"},
    };
    // expectFault puts an empty region table beside the library, so the fault can come from the
    // library alone.
    for (const auto& c : cases)
        expectFault("bill-library.json", c.json, c.fault);
}

TEST(HostTemplates, aRegionUsesItsOwnFilesElseTheCommonOnes)
{
    QTemporaryDir folder;
    // Two regions are enough: HangZhou gets a folder with one file of its own, YiWu gets none.
    writeFile(folder.filePath("regions.json"),
        "{\"regions\": [{\"name\": \"HangZhou\", \"functionId\": 4, \"templateIds\": [\"1\"]},"
        " {\"name\": \"YiWu\", \"functionId\": 91, \"templateIds\": [\"2\"]}]}");
    writeFile(folder.filePath("project.json"), "{}");
    writeFile(folder.filePath("job.json"), "{}");
    writeFile(folder.filePath("HangZhou/project.json"), "{}");
    const TKVHostTemplates templates(folder.path());
    // The choice is made for each file separately. HangZhou has its own project.json and uses it,
    // but no job.json, so for the job it falls back to the common one.
    EXPECT_EQ(templates.projectTemplatePath("HangZhou"), folder.filePath("HangZhou/project.json"));
    EXPECT_EQ(templates.jobTemplatePath("HangZhou"), folder.filePath("job.json"));
    EXPECT_EQ(templates.projectTemplatePath("YiWu"), folder.filePath("project.json"));
    // The text is no region name from the table, so the answer is the common file.
    EXPECT_EQ(templates.projectTemplatePath("../HangZhou"), folder.filePath("project.json"));
    // A null name stands for no region. The tests below use it to get the common templates.
    EXPECT_EQ(templates.projectTemplatePath(QString()), folder.filePath("project.json"));
}

// Every region's templates load, so a fault in any region's own file shows here first.
TEST(HostTemplates, everyRegionsTemplatesLoad)
{
    const TKVHostTemplates templates;
    for (const TKVHostRegion& region : templates.regions()) {
        // The list holds the project and the job model for the whole loop, so both go through the
        // same check.
        for (const NUXModel& model :
            {templates.createProjectModel(region.name), templates.createJobModel(region.name)}) {
            // Both models must carry all four property tables. EXPECT lets the loop go on, so one
            // run reports every missing table with its region.
            for (const char* table : {"Option", "BidOption", "PrecisionOption", "Preface"})
                EXPECT_FALSE(NUXPropTable(tableOf(model, table)).isNull())
                    << region.name.toStdString() << " " << table;
        }
    }
}

TEST(HostTemplates, projectHoldsTheProjectNodeWithTheBidEditorUnderIt)
{
    // The TKVHostTemplates object is a temporary that is gone after this statement. The model has
    // to stay usable without it.
    const NUXModel project = TKVHostTemplates().createProjectModel(QString());
    const NUXTable bidNodes = tableOf(project, "BidNode");
    ASSERT_FALSE(bidNodes.isNull());
    EXPECT_EQ(bidNodes.tableSchema().primaryKey(), "BidNodeID");
    const NUXRecord root = bidNodes.locateEx("NodeType = 0");
    const NUXRecord editor = bidNodes.locateEx("NodeType = 3");
    // Everything below reads from these two rows, so the test stops here if either is missing.
    ASSERT_FALSE(root.isNull());
    ASSERT_FALSE(editor.isNull());
    // The project node is the top of the tree and has no parent. The bid editor's PID leads back
    // to it, which is checked through the link and not by comparing ids.
    EXPECT_TRUE(root.isNull("PID"));
    EXPECT_EQ(editor.masterRecord("~PID"), root);
    const NUXPropTable option(tableOf(project, "Option"));
    EXPECT_EQ(option.asInteger("ZheJiangTaxMethod"), 1);
    EXPECT_FALSE(option.asString("JobTplName").isEmpty());
    EXPECT_EQ(NUXPropTable(tableOf(project, "PrecisionOption")).asInteger("GrossRate"), 2);
    // Probed options whose presence alone changes an import stay out of the common schema.
    EXPECT_FALSE(option.findField("BQItemRateHyper").isValid());
    EXPECT_FALSE(option.findField("BQItemRateLower").isValid());
}

TEST(HostTemplates, itemQuantityFollowsExpressionUnitAndPrecision)
{
    const NUXModel job = TKVHostTemplates().createJobModel(QString());
    for (const char* name : {"FBFX:BQItem", "CSXM:MeasureItem"}) {
        const NUXTable table = tableOf(job, name);
        ASSERT_FALSE(table.isNull()) << name;
        const NUXRecord item = table.newRecord();
        table.append(item);
        // The number in front of the unit divides the quantity: 250 entered for 100m2 gives 250 /
        // 100 = 2.5.
        item.setAsString("Unit", "100m2");
        item.setExpression("QuantityExpr", "250");
        EXPECT_DOUBLE_EQ(item.asFloat("Quantity"), 2.5) << name;
        // 1234.5 / 100 = 12.345, which is rounded to two decimals while no Precision has been set,
        // with the half going up to 12.35.
        item.setExpression("QuantityExpr", "1234.5");
        EXPECT_DOUBLE_EQ(item.asFloat("Quantity"), 12.35) << name;
        // The quantity follows a change of Precision alone, without the expression being set
        // again: three decimals give back 12.345.
        item.setAsInteger("Precision", 3);
        EXPECT_DOUBLE_EQ(item.asFloat("Quantity"), 12.345) << name;
        // The 3 in m3 stands behind the letter and is no divisor, so the full 1234.5 comes back.
        // It has one decimal, and the precision of three leaves it as it is.
        item.setAsString("Unit", "m3");
        EXPECT_DOUBLE_EQ(item.asFloat("Quantity"), 1234.5) << name;
    }
}

// Removing a title takes its items, an item its norm rows, a norm row its resource details;
// the resources themselves stay.
TEST(HostTemplates, removalCascadesDownTheBillAndMeasureTrees)
{
    const NUXModel job = TKVHostTemplates().createJobModel(QString());
    const NUXTable resources = tableOf(job, "Resource");
    // One resource serves both trees, so it must outlive the removal of the first for the second
    // to refer to it.
    const NUXRecord resource = resources.newRecord();
    resources.append(resource);
    const struct
    {
        // Both trees have the same shape under different names. itemLink is the field in an item
        // that holds its title's id, and normLink the field in a norm row that holds its item's
        // id.
        const char *title, *item, *itemLink, *norm, *normLink, *detail;
    } trees[] = {
        {"FBFX:BQItemTitle", "FBFX:BQItem", "BQItemTitleID", "FBFX:NormItem", "BQItemID",
            "FBFX:LMMDetail"},
        {"CSXM:MeasureItemTitle", "CSXM:MeasureItem", "MeasureItemTitleID", "CSXM:NormItem",
            "MeasureItemID", "CSXM:LMMDetail"},
    };
    for (const auto& tree : trees) {
        // Adds a row and ties it to the row above through link before appending it. With a null
        // link the row stays without a parent, as the root title needs.
        const auto add = [&](const char* table, const char* link, int master) {
            const NUXRecord row = tableOf(job, table).newRecord();
            if (link)
                row.setAsInteger(link, master);
            tableOf(job, table).append(row);
            return row;
        };
        const NUXRecord root = add(tree.title, nullptr, 0);
        const NUXRecord title = add(tree.title, "PID", root.id());
        const NUXRecord item = add(tree.item, tree.itemLink, title.id());
        const NUXRecord norm = add(tree.norm, tree.normLink, item.id());
        const NUXRecord detail = add(tree.detail, "NormItemID", norm.id());
        detail.setAsInteger("ResID", resource.id());
        // Shows that the detail really refers to the resource before anything is removed. Without
        // this the resource could survive below just because it was never linked.
        EXPECT_EQ(detail.masterRecord("~ResID"), resource);

        // The child title is removed, not the root. One title must remain, which shows that the
        // removal runs down the tree and not up. The counts also rely on the template starting
        // with these tables empty.
        title.Delete();
        EXPECT_EQ(tableOf(job, tree.title).recordCount(), 1) << tree.title;
        EXPECT_EQ(tableOf(job, tree.item).recordCount(), 0) << tree.item;
        EXPECT_EQ(tableOf(job, tree.norm).recordCount(), 0) << tree.norm;
        EXPECT_EQ(tableOf(job, tree.detail).recordCount(), 0) << tree.detail;
        EXPECT_EQ(resources.recordCount(), 1);
    }
}

// The fields the importers look rows up by, through the table's index files.
TEST(HostTemplates, lookupFieldsCarryAnIndex)
{
    const TKVHostTemplates templates;
    const NUXModel project = templates.createProjectModel(QString());
    const NUXModel job = templates.createJobModel(QString());
    const struct
    {
        // Chooses between the project and the job model. It is needed because a name may occur in
        // both, as TentativeMaterial does.
        bool inJob;
        const char* table;
        const char* field;
    } indexed[] = {
        {false, "BidNode", "PID"},
        {false, "ProjectInfo", "Code"},
        {false, "ProvideRateMaterial", "GUID"},
        {false, "TentativeMaterial", "GUID"},
        {false, "AssignMaterial", "GUID"},
        {false, "ZJOSMMaterial", "GUID"},
        {true, "TentativeMaterial", "GUID"},
        {true, "FBFX:BQItemTitle", "PID"},
        {true, "FBFX:BQItem", "BQItemTitleID"},
        {true, "FBFX:NormItem", "BQItemID"},
        {true, "CSXM:MeasureItemTitle", "PID"},
        {true, "CSXM:MeasureItem", "MeasureItemTitleID"},
        {true, "CSXM:FormulaEstiItem", "MeasureItemID"},
        {true, "CSXM:NormItem", "MeasureItemID"},
        {true, "DayWorkItemTitle", "PID"},
        {true, "Resource", "Code"},
        {true, "ZJCostRatios", "CostID"},
    };
    for (const auto& entry : indexed) {
        const NUXTable table = tableOf(entry.inJob ? job : project, entry.table);
        ASSERT_FALSE(table.isNull()) << entry.table;
        // A missing index is reported and the loop goes on, so one run lists them all. A missing
        // table ends the test above, as it has no index files to ask for.
        EXPECT_FALSE(table.indexFiles().find(entry.field).isNull())
            << entry.table << "." << entry.field;
    }
}

// Fields the importers write beyond those of the two first regions: every region's templates
// carry them with the kind and type the importers expect, and a row takes a value in each.
TEST(HostTemplates, everyRegionsTemplatesCarryTheFieldsTheImportersWrite)
{
    // Chooses how a field is checked and written below. The first four stand for base data types;
    // Expression is told by the kind of the field instead.
    enum Kind
    {
        Text,
        Integer,
        Float,
        Boolean,
        Expression
    };
    const struct
    {
        bool inJob;
        const char* table;
        const char* field;
        Kind kind;
    } fields[] = {
        {false, "BidNode", "SequenceNo", Text},
        {true, "FBFX:BQItemTitle", "BQRateLocked", Boolean},
        {true, "FBFX:BQItem", "Order", Text},
        {true, "FBFX:BQItem", "SequenceNo", Text},
        {true, "FBFX:BQItem", "WorkScope", Text},
        {true, "FBFX:BQItem", "QuantityCalcRule", Text},
        {true, "CSXM:MeasureItem", "Order", Text},
        {true, "CSXM:MeasureItem", "SequenceNo", Text},
        {true, "CSXM:MeasureItem", "WorkScope", Text},
        {true, "CSXM:MeasureItem", "QuantityCalcRule", Text},
        {true, "CSXM:MeasureItem", "BQEstiLocked", Boolean},
        {true, "Summary", "Remark", Text},
        {true, "Summary", "CostCode", Text},
        {true, "Summary", "BaseAmount", Expression},
        {true, "ProvisionalAmountDetail", "Content", Text},
        {true, "ProvisionalAmountDetail", "Rate", Float},
        {true, "ProvisionalAmountDetail", "CostRatio", Float},
        {true, "OverallServiceCost", "Rate", Float},
        {true, "ProjectProvisionalResDetail", "OwnerGUID", Text},
        {true, "ProjectProvisionalResDetail", "Unit", Text},
        {true, "ProjectProvisionalResDetail", "Content", Text}, // the table spells it "content"
        {true, "ProjectProvisionalResDetail", "BaseAmount", Expression},
        {true, "ProjectProvisionalResDetail", "CostRatio", Float},
        {true, "ProjectProvisionalResDetail", "OtherItemTypeID", Integer},
        {true, "SpecialTechnicalMeasuresDetail", "Content", Text},
        {true, "SpecialTechnicalMeasuresDetail", "Rate", Float},
        {true, "SpecialTechnicalMeasuresDetail", "CostRatio", Float},
        {true, "SpecialTechnicalMeasuresDetail", "BaseAmount", Expression},
        {true, "SpecialTechnicalMeasuresDetail", "OtherItemTypeID", Integer},
    };
    const TKVHostTemplates templates;
    for (const TKVHostRegion& region : templates.regions()) {
        const NUXModel project = templates.createProjectModel(region.name);
        const NUXModel job = templates.createJobModel(region.name);
        for (const auto& entry : fields) {
            // The checks below carry no text of their own, so this trace is what tells which
            // region, table and field failed.
            SCOPED_TRACE(
                QStringLiteral("%1 %2.%3")
                    .arg(region.name, QLatin1String(entry.table), QLatin1String(entry.field))
                    .toStdString());
            const NUXTable table = tableOf(entry.inJob ? job : project, entry.table);
            ASSERT_FALSE(table.isNull());
            // Each entry gets a row of its own, so no value from an earlier entry is left in it.
            const NUXRecord row = table.newRecord();
            table.append(row);
            // The lookup ignores case: ProjectProvisionalResDetail spells one field "content", and
            // it is still found as "Content".
            const NUXField field = row.findField(entry.field);
            ASSERT_TRUE(field.isValid());
            EXPECT_TRUE(field.fieldSchema().isNullable());
            switch (entry.kind) {
            case Text:
                EXPECT_EQ(field.baseDataType(), nbtText);
                // A dotted number between Chinese characters has to come back unchanged, as text
                // and not as a number.
                row.setAsString(entry.field, "第1.2项");
                EXPECT_EQ(row.asString(entry.field), "第1.2项");
                break;
            case Integer:
                EXPECT_EQ(field.baseDataType(), nbtInteger);
                // The value goes in as text and is read as a number, so the field itself has to
                // convert it. The Float case does the same.
                row.setAsString(entry.field, "14");
                EXPECT_EQ(row.asInteger(entry.field), 14);
                break;
            case Float:
                EXPECT_EQ(field.baseDataType(), nbtFloat);
                row.setAsString(entry.field, "2.5");
                EXPECT_DOUBLE_EQ(row.asFloat(entry.field), 2.5);
                break;
            case Boolean:
                EXPECT_EQ(field.baseDataType(), nbtBoolean);
                row.setAsBoolean(entry.field, true);
                EXPECT_TRUE(row.asBoolean(entry.field));
                break;
            case Expression:
                EXPECT_EQ(field.fieldKind(), nfkExpression);
                // An expression may refer to a name such as F1. Here the text alone is compared,
                // as the row offers nothing that would give F1 a value.
                row.setExpression(entry.field, "F1+200");
                EXPECT_EQ(row.expression(entry.field), "F1+200");
                // Without names the expression can be worked out: 150 * 2 = 300.
                row.setExpression(entry.field, "150*2");
                EXPECT_DOUBLE_EQ(row.asFloat(entry.field), 300);
                break;
            }
            // A field of any kind must also give its value up again, which is why each is required
            // to be nullable above.
            row.setIsNull(entry.field);
            EXPECT_TRUE(row.isNull(entry.field));
        }
    }
}

TEST(RegionData, settingsAndBillIndexDictionaryLieBesideTheExecutable)
{
    const QString regions = QStringLiteral(TENDERINTAKE_BINARY_DIR "/Regions/ZheJiang/");
    QSettings settings(regions + "KMJ/Ebidding/Config/tenderITConfig.ini", QSettings::IniFormat);
    // QSettings needs its codec before the first value is read, so this stays directly behind the
    // constructor.
    settings.setIniCodec("GBK");
    EXPECT_EQ(settings.value("LogLevel").toString(), "1");
    EXPECT_EQ(settings.value("NeedDebug").toString(), "0");

    const NUXModel dictionary = loadModelFile(regions + "KMJ/NUXFiles/IndexDict.NUX");
    for (const char* name : {"BQIndexMap_TJ", "BQIndexMap_AZ"}) {
        const NUXTable table = tableOf(dictionary, name);
        ASSERT_FALSE(table.isNull()) << name;
        EXPECT_GT(table.recordCount(), 0) << name;
        // The field types belong to the table, so any row would do to check them; the first one
        // also serves for the length of the code.
        const NUXRecord row = table[0];
        EXPECT_EQ(row.findField("Code").baseDataType(), nbtText);
        EXPECT_EQ(row.findField("BQIndexDictID").baseDataType(), nbtInteger);
        EXPECT_EQ(row.findField("Factor").baseDataType(), nbtFloat);
        // Nine characters is also the length by which the bill library knows its bills.
        EXPECT_EQ(row.asString("Code").size(), 9) << "additional code empty, nine code characters";
    }
}

} // namespace
