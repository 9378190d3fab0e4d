// Tender materials of the TaiZhou kind and their links from bill and measure items.

#include "TaiZhouKindFixture.h"

#include "TKVImportRun.h"

#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"

using namespace TaiZhouKind;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// The unit of the shared tender whose bill and measure items carry the material links tested
// below.
const QString Building = QStringLiteral("综合楼建筑工程");
// The order follows the tender's status: status 1 is at index 0, 2 at index 1 and 3 at index 2.
// ReadEveryFieldIntoEachKind finds its table by status - 1, so the order must stay.
const QStringList MaterialTables
    = {T::AssignMaterial, T::TentativeMaterial, T::ProvideRateMaterial};

// SetUp loads no tender for this suite; each test writes one that holds just the records it is
// about.
class TenderMaterials : public KindTest
{
protected:
    // A tender whose material list holds these records.
    void importMaterials(const QByteArray& records)
    {
        // The smallest tender that has a material list: a project without buildings or units, so
        // that no other content can add material rows.
        initTree(writeTender("<招标文件><项目管理 名称=\"P\"><招标要求材料>" + records
            + "</招标要求材料></项目管理></招标文件>"));
        // The mark comes after the tree is built, so the tests count only lines written while the
        // project information is read. importProjectInfo is called directly because initProject
        // would clear the host's call record, in which a test below counts projectInfoReady.
        markLog();
        importer->importProjectInfo(hostModel);
    }
};

// Links are completed from the materials in the host model, so these tests start with the shared
// tender's project information already imported and then import units.
class MaterialLinks : public KindTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it makes the importer, the host model and the work folder that
        // initProject uses.
        KindTest::SetUp();
        initProject(fixture());
    }

    // Finds the first item with the code in the table; a null record when there is none.
    NUXRecord itemCoded(const NUXModel& job, const QString& table, const char* code) const
    {
        return rowWith(jobTable(job, table), F::Code, QLatin1String(code));
    }
    // The item's link rows, in table order.
    QList<NUXRecord> linksOf(const NUXModel& job, const NUXRecord& item, bool bill) const
    {
        // Bill and measure links stand in separate tables, and each table names its item in a
        // field of its own, so the table and the field must be chosen together.
        return rowsOf(jobTable(job, bill ? T::BQZBMaterial : T::MeasureZBMaterial),
            bill ? F::BQItemID : F::MeasureItemID, item.id());
    }
};

} // namespace

// The status is compared as text, not as a number: "01" and " 1" would both read as 1, yet they go
// nowhere. This is stricter than the specialty of a unit, where a leading blank is accepted.
TEST_P(TenderMaterials, GoByTheirWholeStatusIntoTheirTable)
{
    const struct
    {
        const char* status; // nullptr: no attribute
        const QString table; // empty: none
    } cases[] = {{"1", T::AssignMaterial}, {"2", T::TentativeMaterial},
        {"3", T::ProvideRateMaterial}, {"01", QString()}, {" 1", QString()}, {"4", QString()},
        {"", QString()}, {nullptr, QString()}};
    // Each record's id is its position in the cases, from M0 to M7, so M3 is the one with status
    // "01".
    QByteArray records;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        records += "<招标材料记录 招标材料ID=\"M" + QByteArray::number(i) + "\"";
        if (cases[i].status)
            records += " 招标材料状态=\"" + QByteArray(cases[i].status) + "\"";
        records += "/>";
    }
    // Records of other names between them are passed over.
    importMaterials(records + "<其他记录 招标材料状态=\"1\" 招标材料ID=\"OTHER\"/>");
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString guid = QStringLiteral("M%1").arg(i);
        // The count is compared with a bool, so it must be 1 in the expected table and 0 in the
        // other two. An empty table name equals none of the three, so such a record must be in
        // none of them.
        for (const QString& table : MaterialTables)
            EXPECT_EQ(rowsOf(hostTable(table), F::GUID, guid).count(), table == cases[i].table)
                << guid.toStdString() << " " << table.toStdString();
        // A record that goes nowhere is reported with its id.
        EXPECT_EQ(logLinesWith(QStringLiteral("招标材料【%1】").arg(guid)).count(),
            cases[i].table.isEmpty() ? 1 : 0)
            << guid.toStdString();
    }
    // The five records that go nowhere must be reported as warnings, under the place of the
    // region's own node file.
    for (const QString& line : logLinesWith(QStringLiteral("招标材料【"))) {
        EXPECT_TRUE(line.startsWith(QLatin1String("warn - "))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("[ ") + nodeFile())) << line.toStdString();
    }
    // OTHER has the valid status 1, so only the name of its element keeps it out.
    for (const QString& table : MaterialTables)
        EXPECT_TRUE(rowWith(hostTable(table), F::GUID, QStringLiteral("OTHER")).isNull());
}

// The numbers all differ, so a value that lands in the wrong field shows up. The three imports
// share one host model, but each status fills a table of its own, so the GUID M stays unique
// within the table looked at.
TEST_P(TenderMaterials, ReadEveryFieldIntoEachKind)
{
    for (const char* status : {"1", "2", "3"}) {
        importMaterials(QByteArray("<招标材料记录 招标材料状态=\"") + status
            + "\" 招标材料ID=\"M\" 编号=\"01010100\" 名称=\"钢筋\" 规格型号=\"HRB400\" "
              "品牌产地=\"杭钢\" 单位=\"t\" 预算价=\"4150\" 单价=\"4080.5\" 投标单价上限=\"4300\" "
              "投标单价下限=\"3900\" 投标数量上限=\"120\" 投标数量下限=\"100\" 工料机类型=\"2\" "
              "备注=\"甲定乙供\" 重点工料机=\"1\"/>");
        // Status "1" gives index 0, which is AssignMaterial, and "3" gives index 2,
        // ProvideRateMaterial.
        const QString table = MaterialTables.at(QByteArray(status).toInt() - 1);
        const NUXRecord row = rowWith(hostTable(table), F::GUID, QStringLiteral("M"));
        ASSERT_FALSE(row.isNull()) << table.toStdString();
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(row.asString(F::Code), QStringLiteral("01010100"));
        EXPECT_EQ(row.asString(F::Description), QStringLiteral("钢筋"));
        EXPECT_EQ(row.asString(F::Spec), QStringLiteral("HRB400"));
        EXPECT_EQ(row.asString(F::Brand), QStringLiteral("杭钢"));
        EXPECT_EQ(row.asString(F::Unit), QStringLiteral("t"));
        EXPECT_EQ(row.asString(F::Remark), QStringLiteral("甲定乙供"));
        EXPECT_DOUBLE_EQ(row.asFloat(F::LimitingRate), 4150);
        // 单价 is the price whatever the tax method. Where the materials read only the price
        // limits, a material whose price the bidders quote keeps the new row's prices, and no
        // material takes the quantity limits.
        const bool priced = traits().readsAllMaterialFields || QByteArray(status) != "3";
        for (const QString& price : {F::MarketRate, F::MarketPreTaxRate, F::MarketTaxRate}) {
            if (priced)
                EXPECT_DOUBLE_EQ(row.asFloat(price), 4080.5) << price.toStdString();
            else
                EXPECT_TRUE(row.isNull(price)) << price.toStdString();
        }
        // RateHyder takes the upper price limit (投标单价上限) and RateUnder the lower one (投标单价下限); the
        // quantity fields below pair up in the same way.
        EXPECT_DOUBLE_EQ(row.asFloat(F::RateHyder), 4300);
        EXPECT_DOUBLE_EQ(row.asFloat(F::RateUnder), 3900);
        if (traits().readsAllMaterialFields) {
            EXPECT_DOUBLE_EQ(row.asFloat(F::QuantityHyder), 120);
            EXPECT_DOUBLE_EQ(row.asFloat(F::QuantityUnder), 100);
        } else {
            EXPECT_TRUE(row.isNull(F::QuantityHyder));
            EXPECT_TRUE(row.isNull(F::QuantityUnder));
        }
        EXPECT_EQ(row.asInteger(F::CostTypeID), 2);
        EXPECT_TRUE(row.asBoolean(F::IsPrimary));
        EXPECT_TRUE(row.isNull(F::PID));
    }
}

// Only the exact text 1 marks a main material. Other ways of saying yes, such as "true" or "是",
// count as no, as do an empty and a missing attribute.
TEST_P(TenderMaterials, AreMainMaterialsOnlyWhenMarkedOne)
{
    const struct
    {
        const char* mark; // nullptr: no attribute
        bool primary;
    } cases[] = {
        {"1", true}, {"0", false}, {"true", false}, {"是", false}, {"", false}, {nullptr, false}};
    // All records have status 2, so they share one table and differ only in the mark.
    QByteArray records;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        records += "<招标材料记录 招标材料状态=\"2\" 招标材料ID=\"M" + QByteArray::number(i) + "\"";
        if (cases[i].mark)
            records += " 重点工料机=\"" + QByteArray(cases[i].mark) + "\"";
        records += "/>";
    }
    importMaterials(records);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(rowWith(hostTable(T::TentativeMaterial), F::GUID, QStringLiteral("M%1").arg(i))
                      .asBoolean(F::IsPrimary),
            cases[i].primary)
            << (cases[i].mark ? cases[i].mark : "(none)");
}

// A price that can't be read is left null, not 0, so it can't pass for a real price of zero. The
// rest of the record, here the limit 4300, and the record after it must still be read.
TEST_P(TenderMaterials, APriceThatIsNoNumberLeavesItsFieldEmptyAndTheImportGoesOn)
{
    importMaterials(
        "<招标材料记录 招标材料状态=\"1\" 招标材料ID=\"M1\" 编号=\"0101\" 单价=\"四千\" "
        "投标单价上限=\"4300\"/>"
        "<招标材料记录 招标材料状态=\"1\" 招标材料ID=\"M2\" 编号=\"0102\" 单价=\"12\"/>");
    const NUXRecord row = rowWith(hostTable(T::AssignMaterial), F::GUID, QStringLiteral("M1"));
    ASSERT_FALSE(row.isNull());
    for (const QString& price : {F::MarketRate, F::MarketPreTaxRate, F::MarketTaxRate})
        EXPECT_TRUE(row.isNull(price)) << price.toStdString();
    // One price, one warning, though three fields take it.
    const QStringList logged = logLinesWith(QStringLiteral("[四千]"));
    ASSERT_EQ(logged.count(), 1) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged.first().startsWith(QLatin1String("warn - ")));
    EXPECT_TRUE(logged.first().contains(QStringLiteral(
        "字段【AssignMaterial.MarketRate】的值不是数字，已置空：[四千]（编码【0101】）")))
        << logged.first().toStdString();
    EXPECT_DOUBLE_EQ(row.asFloat(F::RateHyder), 4300);
    EXPECT_DOUBLE_EQ(
        rowWith(hostTable(T::AssignMaterial), F::GUID, QStringLiteral("M2")).asFloat(F::MarketRate),
        12);
    // The call to the host shows that the import ran to its end in spite of the bad price; in
    // regions that do not tell the host, none is expected.
    EXPECT_EQ(host.callNames().count(QStringLiteral("projectInfoReady")),
        traits().tellsHostOfProjectInfo ? 1 : 0);
}

// A tender without a material list is an ordinary case: it is noted at info level, not as a
// warning, and all three tables stay empty.
TEST_P(TenderMaterials, WithoutTheListNothingIsImported)
{
    initTree(writeTender("<招标文件><项目管理 名称=\"P\"/></招标文件>"));
    markLog();
    importer->importProjectInfo(hostModel);
    for (const QString& table : MaterialTables)
        EXPECT_EQ(hostTable(table).recordCount(), 0) << table.toStdString();
    const QStringList logged = logLinesWith(QStringLiteral("没有 【招标要求材料】 节点"));
    ASSERT_EQ(logged.count(), 1);
    EXPECT_TRUE(logged.first().startsWith(QLatin1String("info - ")));
    // The project information is there all the same.
    EXPECT_TRUE(NUXPropTable(hostTable(T::BidOption)).asBoolean(TKVOptionNames::IsImportBidFile));
}

// The link's type is not the material's status: statuses 1 and 2 change places, as shown below,
// and status 3 stays 3, as the tests after this one show.
TEST_P(MaterialLinks, CompleteTheLinksWithTheMaterialsOfTheirKindAndCopyThemOnce)
{
    const NUXModel job = importUnit(Building);
    const NUXRecord site = itemCoded(job, T::FBFXBQItem, "010101001001");
    const NUXRecord pit = itemCoded(job, T::FBFXBQItem, "010101004001");

    // An assigned material (status 1) is linked as type 2, a tentative one (status 2) as type 1.
    const QList<NUXRecord> siteLinks = linksOf(job, site, true);
    ASSERT_EQ(siteLinks.count(), 1);
    const NUXRecord steel = siteLinks.first();
    EXPECT_EQ(steel.asString(F::GUID), QStringLiteral("TZ-M-1"));
    EXPECT_EQ(steel.asInteger(F::ZBMaterialType), 2);
    // Of two materials with one GUID the first is found.
    EXPECT_EQ(steel.asString(F::ResCode), QStringLiteral("01010100"));
    EXPECT_EQ(steel.asString(F::ResDescription), QStringLiteral("钢筋"));
    EXPECT_EQ(steel.asString(F::ResSpec), QStringLiteral("HRB400"));
    EXPECT_EQ(steel.asString(F::ResUnit), QStringLiteral("t"));
    EXPECT_DOUBLE_EQ(steel.asFloat(F::MarketRate), 4080);
    EXPECT_EQ(steel.asInteger(F::ResCostTypeID), 2);
    const QList<NUXRecord> pitLinks = linksOf(job, pit, true);
    // The two links of this item lead to materials of different kinds, so one item's links can
    // carry both types and keep the order of the table.
    ASSERT_EQ(pitLinks.count(), 2);
    EXPECT_EQ(pitLinks[0].asInteger(F::ZBMaterialType), 2);
    EXPECT_EQ(pitLinks[1].asString(F::GUID), QStringLiteral("TZ-M-2"));
    EXPECT_EQ(pitLinks[1].asInteger(F::ZBMaterialType), 1);
    EXPECT_EQ(pitLinks[1].asInteger(F::ResCostTypeID), 3);

    // One job copy per material linked, however often: the prices, identity, type, remark and
    // main-material flag, not the brand or the limits.
    const QList<NUXRecord> steelCopies
        = rowsOf(jobTable(job, T::AssignMaterial), F::GUID, QStringLiteral("TZ-M-1"));
    // The project holds two materials with this GUID, yet the job gets a single copy, made from
    // the one found first.
    ASSERT_EQ(steelCopies.count(), 1);
    const NUXRecord copy = steelCopies.first();
    for (const QString& price : {F::MarketRate, F::MarketPreTaxRate, F::MarketTaxRate})
        EXPECT_DOUBLE_EQ(copy.asFloat(price), 4080) << price.toStdString();
    EXPECT_EQ(copy.asString(F::Code), QStringLiteral("01010100"));
    EXPECT_EQ(copy.asString(F::Spec), QStringLiteral("HRB400"));
    EXPECT_EQ(copy.asString(F::Remark), QStringLiteral("甲定乙供"));
    EXPECT_EQ(copy.asInteger(F::CostTypeID), 2);
    EXPECT_TRUE(copy.asBoolean(F::IsPrimary));
    // The limits stay null in the copy although the project's material may have them; a reader of
    // the job model must look for them in the project.
    EXPECT_TRUE(copy.isNull(F::LimitingRate));
    EXPECT_TRUE(copy.isNull(F::RateHyder));
    EXPECT_TRUE(copy.isNull(F::QuantityHyder));
    EXPECT_EQ(copy.asString(F::Brand), QString());
    EXPECT_EQ(
        rowsOf(jobTable(job, T::TentativeMaterial), F::GUID, QStringLiteral("TZ-M-2")).count(), 1);
}

// All three material tables are searched for a link's GUID, and a find in a later table overwrites
// what an earlier one wrote to the link. The copies are not overwritten: each table that has the
// GUID yields one in the job.
TEST_P(MaterialLinks, AGuidInTwoTablesLinksAsTheLastAndAnEmptyGuidFindsOnlyAMaterialWithoutOne)
{
    const NUXModel job = importUnit(Building);
    const QList<NUXRecord> windowLinks
        = linksOf(job, itemCoded(job, T::FBFXBQItem, "010802001001"), true);
    ASSERT_EQ(windowLinks.count(), 1);
    // Tentative first, rate to quote last: the link shows the latter; each table has its copy.
    EXPECT_EQ(windowLinks.first().asInteger(F::ZBMaterialType), 3);
    // The description tells the two materials apart, so it shows that the texts as well as the
    // type come from the last find. The price must follow too: where that material has none, the
    // link must be left without one.
    EXPECT_EQ(windowLinks.first().asString(F::ResDescription), QStringLiteral("玻璃（报价）"));
    // The rate-to-quote material's price, where the list gives one; none where it gives none.
    if (traits().readsAllMaterialFields)
        EXPECT_DOUBLE_EQ(windowLinks.first().asFloat(F::MarketRate), 320);
    else
        EXPECT_TRUE(windowLinks.first().isNull(F::MarketRate));
    EXPECT_EQ(windowLinks.first().asInteger(F::ResCostTypeID), 4);
    for (const QString& table : {T::TentativeMaterial, T::ProvideRateMaterial})
        EXPECT_EQ(rowsOf(jobTable(job, table), F::GUID, QStringLiteral("TZ-M-DUP")).count(), 1)
            << table.toStdString();
    // No assigned material has this GUID, so the job's table of that kind gets no copy.
    EXPECT_TRUE(
        rowWith(jobTable(job, T::AssignMaterial), F::GUID, QStringLiteral("TZ-M-DUP")).isNull());

    const QList<NUXRecord> wallLinks
        = linksOf(job, itemCoded(job, T::FBFXBQItem, "010401003001"), true);
    // A link with an empty GUID is looked up like the others. It must find the material that has
    // no GUID itself, not just the first one in the list.
    ASSERT_EQ(wallLinks.count(), 1);
    EXPECT_EQ(wallLinks.first().asString(F::GUID), QString());
    EXPECT_EQ(wallLinks.first().asString(F::ResDescription), QStringLiteral("无编号材料"));
    EXPECT_EQ(wallLinks.first().asInteger(F::ZBMaterialType), 2);
}

// Measure links are completed in the same way as bill links but are not passed on to the project
// model. The second link shows that an unknown GUID neither drops the link nor stops the import.
TEST_P(MaterialLinks, MeasureLinksStayInTheJobAndAnUnknownGuidIsReported)
{
    // SetUp has already read the project information, so the mark is set anew to count only the
    // lines of this unit's import.
    markLog();
    const NUXModel job = importUnit(Building);
    const QList<NUXRecord> links
        = linksOf(job, itemCoded(job, T::CSXMMeasureItem, "011701001001"), false);
    ASSERT_EQ(links.count(), 2);
    EXPECT_EQ(links[0].asString(F::GUID), QStringLiteral("TZ-M-3"));
    EXPECT_EQ(links[0].asInteger(F::ZBMaterialType), 3);
    EXPECT_EQ(links[0].asString(F::ResDescription), QStringLiteral("防水卷材"));
    // A material without a price gives a link without one.
    EXPECT_TRUE(links[0].isNull(F::MarketRate));
    EXPECT_EQ(
        rowsOf(jobTable(job, T::ProvideRateMaterial), F::GUID, QStringLiteral("TZ-M-3")).count(),
        1);
    // A link whose GUID no material has keeps what the tender gave it, and is reported.
    EXPECT_EQ(links[1].asString(F::GUID), QStringLiteral("TZ-M-NONE"));
    EXPECT_TRUE(links[1].isNull(F::ZBMaterialType));
    // Both null and empty text are accepted here: what matters is that no material code was filled
    // in.
    EXPECT_TRUE(links[1].isNull(F::ResCode) || links[1].asString(F::ResCode).isEmpty());
    const QStringList logged = logLinesWith(QStringLiteral("TZ-M-NONE"));
    ASSERT_EQ(logged.count(), 1);
    EXPECT_TRUE(logged.first().startsWith(QLatin1String("warn - ")));
    EXPECT_TRUE(logged.first().contains(QStringLiteral(" TKVJobNode::linkZBMaterials ]")))
        << logged.first().toStdString();
    // No host table takes the measure links.
    EXPECT_TRUE(hostTable(T::MeasureZBMaterial).isNull()
        || rowWith(hostTable(T::MeasureZBMaterial), F::GUID, QStringLiteral("TZ-M-3")).isNull());
    // The host's bill link table is searched as well, in case a measure link was put among the
    // bill links.
    for (const NUXRecord& row : rowsOf(hostTable(T::BQZBMaterial)))
        EXPECT_NE(row.asString(F::GUID), QStringLiteral("TZ-M-3"));
}

// The bill links are copied to the project model when the unit is imported. BQItemID is an id
// within the job, so BidNodeID must stand beside it to tell which unit's item is meant.
TEST_P(MaterialLinks, TheBillLinksReachTheHostWithTheUnitAndAgainWithEachImport)
{
    const NUXRecord unit = bidRowNamed(Building, 2);
    const NUXModel job = importUnit(Building);
    const NUXTable hostLinks = hostTable(T::BQZBMaterial);
    const QList<NUXRecord> jobLinks = rowsOf(jobTable(job, T::BQZBMaterial));
    // The five are those of the items checked above: one for the site, two for the pit, one for
    // the window and one for the wall. The host has none before, so its rows pair with the job's
    // by position.
    ASSERT_EQ(jobLinks.count(), 5);
    ASSERT_EQ(hostLinks.recordCount(), 5);
    for (int i = 0; i < jobLinks.count(); ++i) {
        const NUXRecord row = hostLinks.record(i);
        EXPECT_EQ(row.asInteger(F::BidNodeID), unit.id()) << i;
        EXPECT_EQ(row.asInteger(F::BQItemID), jobLinks[i].asInteger(F::BQItemID)) << i;
        EXPECT_EQ(row.asString(F::GUID), jobLinks[i].asString(F::GUID)) << i;
        // Compared as variants, so that a link without a price must be null in the host too and
        // not 0.
        EXPECT_EQ(row.asVariant(F::MarketRate), jobLinks[i].asVariant(F::MarketRate)) << i;
        EXPECT_EQ(row.asInteger(F::ZBMaterialType), jobLinks[i].asInteger(F::ZBMaterialType)) << i;
        // The import writes the Res* fields of a link; these four go over as they stand.
        EXPECT_EQ(row.asString(F::Code), QString()) << i;
    }
    // Imported again, the unit appends its links again.
    initTree(fixture());
    // The new tree just built is what allows this second import, since a tree gives each unit only
    // once. The host's links are not cleared first, so 5 and 5 make 10.
    importUnit(Building);
    EXPECT_EQ(hostLinks.recordCount(), 10);
    // Record 9 is the last of the second batch. It must point at the unit row that the lookup
    // finds now, after the tree was built again.
    EXPECT_EQ(hostLinks.record(9).asInteger(F::BidNodeID), bidRowNamed(Building, 2).id());
}

// Makes the import fail late, while the bill links are being written to the project model, and
// checks that both models are rolled back and the host is not told that the job is ready.
TEST_P(MaterialLinks, AFailedAfterImportUpdateLeavesBothModelsAsTheyWere)
{
    // The job is made and imported by hand, because importUnit expects success and would not let
    // the job be inspected after the exception.
    const NUXModel job = newJobModel();
    const NUXModel projectBefore = copyOfModel(hostModel);
    // The project model refuses the last write of the first of the host's links.
    hostModel.setChangeHook([](const NUXChange& change) {
        // The hook is set on the project model alone, so the job's own table of the same name is
        // written freely. Throwing at the type field leaves a row that is already partly filled,
        // which the rollback must remove.
        if (change.kind == NUXChange::FieldWritten
            && change.record.table().fullName() == T::BQZBMaterial
            && change.record.findField(F::ZBMaterialType).fieldSchema().fieldIndex()
                == change.fieldIndex)
            throw MRWException(QStringLiteral("the project model refuses the write"));
    });
    // The host normally hears of the job at the end of an import; here a call would announce a
    // unit that was taken back, so it fails the test at once.
    host.onJobReady = [&](int, const NUXModel&) { ADD_FAILURE() << "jobReady"; };
    EXPECT_THROW(importer->importJobModelInfo(job, bidRowNamed(Building, 2)), MRWException);
    hostModel.setChangeHook(nullptr);
    QString difference;
    EXPECT_TRUE(nuxModelsEqual(projectBefore, hostModel, &difference)) << difference.toStdString();
    // A level of 0 shows that each update begun on a model was also ended on the way out through
    // the exception; one left open would affect later work on that model.
    EXPECT_EQ(hostModel.updateLevel(), 0);
    EXPECT_EQ(job.updateLevel(), 0);
    // Nothing of the unit stays in its job model either: no section, material copy or link.
    EXPECT_TRUE(nuxModelsEqual(newJobModel(), job, &difference)) << difference.toStdString();
    // The host's record is checked as well as the hook, since it would hold the call even if no
    // hook were set.
    EXPECT_FALSE(host.callNames().contains(QStringLiteral("jobReady")));
}

// Both suites run over all the regions; where a region reads less, the tests ask its traits
// instead of leaving it out.
INSTANTIATE_TEST_SUITE_P(Kind, TenderMaterials, testing::ValuesIn(kindRegions()), regionName);
INSTANTIATE_TEST_SUITE_P(Kind, MaterialLinks, testing::ValuesIn(kindRegions()), regionName);
