// The materials of a WenZhouRuiAn unit and their merge into the project's material tables.

#include "WenZhouRuiAnTestSupport.h"

#include "Vocabulary/TKVVocabulary.h"

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// These tests follow a unit's material lists from the tender into the job's tables and on into the
// project's table of the same name. A job material that equals a project row takes over that row's
// GUID; one without a match is copied into the project under its own. Rows already merged count as
// project rows for the next material, so the order of the lists matters.
class Materials : public WenZhouRuiAnTest
{
protected:
    // A project material row.
    NUXRecord addHostMaterial(const QString& table, const QString& guid, const QString& code,
        const QString& unit, double rate, const QString& description, const QString& spec)
    {
        const NUXTable materials = hostTable(table);
        const NUXRecord row = materials.newRecord();
        row.setAsString(F::GUID, guid);
        row.setAsString(F::Code, code);
        row.setAsString(F::Unit, unit);
        // MarketRate is the one price set here, and such rows still match a job material, so the
        // comparison of prices does not depend on the other two rate fields.
        row.setAsFloat(F::MarketRate, rate);
        row.setAsString(F::Description, description);
        row.setAsString(F::Spec, spec);
        materials.append(row);
        return row;
    }
};

} // namespace

TEST_F(Materials, TheUnitsListsLandInTheJobsTablesAndTheProjectsTakesWhatItLacked)
{
    initProject(fixture());
    const NUXModel job = importUnit(QStringLiteral("教学楼建筑工程"));

    const NUXTable tentative = jobTable(job, T::TentativeMaterial);
    ASSERT_EQ(tentative.recordCount(), 2);
    const NUXRecord granite = tentative.record(0);
    EXPECT_EQ(granite.asString(F::GUID), QStringLiteral("RA-ZG-01"));
    EXPECT_EQ(granite.asString(F::Code), QStringLiteral("0401031@1"));
    EXPECT_EQ(granite.asString(F::Description), QStringLiteral("花岗岩板"));
    EXPECT_EQ(granite.asString(F::Spec), QStringLiteral("芝麻白 30mm"));
    EXPECT_EQ(granite.asString(F::Unit), QStringLiteral("m2"));
    // The tender gives one price, and it fills the three rate fields alike.
    for (const QString& field : {F::MarketRate, F::MarketPreTaxRate, F::MarketTaxRate})
        EXPECT_DOUBLE_EQ(granite.asFloat(field), 185) << field.toStdString();
    EXPECT_EQ(granite.asString(F::ZBRecID), QStringLiteral("1"));
    EXPECT_EQ(granite.asString(F::Remark), QStringLiteral("光面"));
    EXPECT_EQ(granite.asInteger(F::CostTypeID), 2);
    EXPECT_TRUE(granite.isNull(F::PID));
    // A material without RcjId gets a GUID of its own.
    EXPECT_TRUE(isGuidText(tentative.record(1).asString(F::GUID)));

    // Both owner-supplied lists go into ZJOSMMaterial with the same fields.
    const NUXTable ownerSupplied = jobTable(job, T::ZJOSMMaterial);
    ASSERT_EQ(ownerSupplied.recordCount(), 2);
    for (const NUXRecord& row : rowsOf(ownerSupplied)) {
        EXPECT_EQ(row.asString(F::Code), QStringLiteral("0109001"));
        EXPECT_DOUBLE_EQ(row.asFloat(F::MarketTaxRate), 4250);
        EXPECT_EQ(row.asString(F::DeliveryMode), QStringLiteral("送货到场"));
        EXPECT_EQ(row.asString(F::ServiceLocations), QStringLiteral("现场仓库"));
        EXPECT_EQ(row.asInteger(F::CostTypeID), 2);
    }

    // The project takes both tentative materials and the first of the two equal owner-supplied
    // ones, whose GUID the second then takes.
    const NUXTable projectTentative = hostTable(T::TentativeMaterial);
    ASSERT_EQ(projectTentative.recordCount(), 2);
    const NUXRecord copy = projectTentative.record(0);
    EXPECT_EQ(copy.asString(F::GUID), QStringLiteral("RA-ZG-01"));
    EXPECT_EQ(copy.asString(F::Code), QStringLiteral("0401031@1"));
    EXPECT_EQ(copy.asString(F::Spec), QStringLiteral("芝麻白 30mm"));
    // The copy in the project has to carry the prices, type, remark and ZBRecID as well, not just
    // the fields that identify the material.
    for (const QString& field : {F::MarketRate, F::MarketPreTaxRate, F::MarketTaxRate})
        EXPECT_DOUBLE_EQ(copy.asFloat(field), 185) << field.toStdString();
    EXPECT_EQ(copy.asInteger(F::CostTypeID), 2);
    EXPECT_EQ(copy.asString(F::Remark), QStringLiteral("光面"));
    EXPECT_EQ(copy.asString(F::ZBRecID), QStringLiteral("1"));
    EXPECT_FALSE(copy.asBoolean(F::IsPrimary));
    // Two job rows, one project row: the first found no match and was added, and the second then
    // matched that addition.
    ASSERT_EQ(hostTable(T::ZJOSMMaterial).recordCount(), 1);
    EXPECT_EQ(hostTable(T::ZJOSMMaterial).record(0).asString(F::GUID), QStringLiteral("RA-GY-01"));
    EXPECT_EQ(ownerSupplied.record(1).asString(F::GUID), QStringLiteral("RA-GY-01"));
}

// One job material (花岗岩板, m2, 185) against two equal rows of the project.
TEST_F(Materials, AJobMaterialTakesTheGuidOfTheLastProjectRowOfTheSameMaterial)
{
    // The job's code is cut at the @, so 0401031@2 is compared as 0401031, and a project code that
    // continues after it, such as 0401031-A, still matches. Spec ignores case, while a difference
    // in price, unit, description or spec text prevents a match. An empty code part matches
    // another empty one (@2 and @7) but not a real code.
    const struct
    {
        const char* name;
        const char* hostCode;
        const char* hostUnit;
        double hostRate;
        const char* hostDescription;
        const char* hostSpec;
        const char* jobCode;
        const char* jobSpec;
        bool matches;
    } cases[] = {
        {"code part before @", "0401031", "m2", 185, "花岗岩板", "芝麻白", "0401031@2", "芝麻白",
            true},
        {"longer project code", "0401031-A", "m2", 185, "花岗岩板", "芝麻白", "0401031@2", "芝麻白",
            true},
        {"spec in another case", "0401031", "m2", 185, "花岗岩板", "芝麻白 MM", "0401031@2",
            "芝麻白 mm", true},
        {"another price", "0401031", "m2", 180, "花岗岩板", "芝麻白", "0401031@2", "芝麻白", false},
        {"another unit", "0401031", "m3", 185, "花岗岩板", "芝麻白", "0401031@2", "芝麻白", false},
        {"another description", "0401031", "m2", 185, "大理石板", "芝麻白", "0401031@2", "芝麻白",
            false},
        {"another spec", "0401031", "m2", 185, "花岗岩板", "芝麻黑", "0401031@2", "芝麻白", false},
        {"another code", "0401032", "m2", 185, "花岗岩板", "芝麻白", "0401031@2", "芝麻白", false},
        {"empty code part, project code", "0401031", "m2", 185, "花岗岩板", "芝麻白", "@2",
            "芝麻白", false},
        {"empty code parts", "@7", "m2", 185, "花岗岩板", "芝麻白", "@2", "芝麻白", true},
    };
    for (const auto& c : cases) {
        // The host model lives through the whole loop, so rows of the previous case must go or
        // they would match and spoil the counts.
        hostModel.batchRemoveRecord(hostTable(T::TentativeMaterial).createRecordList(QString()));
        addHostMaterial(T::TentativeMaterial, QStringLiteral("OLDER"), QLatin1String(c.hostCode),
            QLatin1String(c.hostUnit), c.hostRate, QString::fromUtf8(c.hostDescription),
            QString::fromUtf8(c.hostSpec));
        // This row differs from the previous one by GUID alone, which makes visible that the last
        // match wins: HOST is expected, not OLDER.
        addHostMaterial(T::TentativeMaterial, QStringLiteral("HOST"), QLatin1String(c.hostCode),
            QLatin1String(c.hostUnit), c.hostRate, QString::fromUtf8(c.hostDescription),
            QString::fromUtf8(c.hostSpec));
        // Description, unit and price are fixed here; the case varies the job's code and spec, and
        // the project's side supplies the other differences.
        initProject(unitTender("<Clzg><ClzgMx RcjId=\"JOB\" Clbh=\"" + QByteArray(c.jobCode)
            + "\" Mc=\"花岗岩板\" Ggxh=\"" + QByteArray(c.jobSpec)
            + "\" Dw=\"m2\" Dj=\"185\"/></Clzg>"));
        const NUXModel job = importUnit(QStringLiteral("U"));
        const QString guid = jobTable(job, T::TentativeMaterial).record(0).asString(F::GUID);
        EXPECT_EQ(guid, c.matches ? QStringLiteral("HOST") : QStringLiteral("JOB")) << c.name;
        const NUXTable project = hostTable(T::TentativeMaterial);
        // A match adds nothing to the two rows. Without one the job's material becomes the third,
        // keeping its GUID JOB.
        ASSERT_EQ(project.recordCount(), c.matches ? 2 : 3) << c.name;
        if (!c.matches) {
            EXPECT_EQ(project.record(2).asString(F::GUID), QStringLiteral("JOB")) << c.name;
        }
    }
}

TEST_F(Materials, TwoEqualJobMaterialsShareTheProjectRowTheFirstOneMakes)
{
    // The two lists are different elements of the tender but end in the same table, so equal
    // materials meet there. G1 finds no project row and is added; G2 then finds G1's row and gives
    // up its own GUID.
    initProject(
        unitTender("<FbrZyCl><M RcjId=\"G1\" Clbh=\"C\" Mc=\"砂\" Dw=\"t\" Dj=\"90\"/></FbrZyCl>"
                   "<Fbrgycl><M RcjId=\"G2\" Clbh=\"C\" Mc=\"砂\" Dw=\"t\" Dj=\"90\"/></Fbrgycl>"));
    const NUXModel job = importUnit(QStringLiteral("U"));
    const NUXTable materials = jobTable(job, T::ZJOSMMaterial);
    ASSERT_EQ(materials.recordCount(), 2);
    EXPECT_EQ(materials.record(0).asString(F::GUID), QStringLiteral("G1"));
    EXPECT_EQ(materials.record(1).asString(F::GUID), QStringLiteral("G1"));
    ASSERT_EQ(hostTable(T::ZJOSMMaterial).recordCount(), 1);
    EXPECT_EQ(hostTable(T::ZJOSMMaterial).record(0).asString(F::GUID), QStringLiteral("G1"));
}

// A unit imported again appends its materials again; the merge gives the copies the project's
// GUIDs.
TEST_F(Materials, ASecondImportAppendsTheMaterialsAgain)
{
    // There is no RcjId, so a material gets a generated GUID. Equal GUIDs after two imports can
    // therefore come only from the merge. The child element is called M here and ClzgMx elsewhere;
    // both are read.
    const QString tender = unitTender("<Clzg><M Clbh=\"C\" Mc=\"砂\" Dw=\"t\" Dj=\"90\"/></Clzg>");
    initProject(tender);
    const NUXModel job = importUnit(QStringLiteral("U"));
    // The first import consumed the unit's node, so the tender is loaded again before the second
    // import into the same job.
    initProject(tender);
    EXPECT_FALSE(importer->importJobModelInfo(job, bidRowNamed(QStringLiteral("U"))));
    const NUXTable materials = jobTable(job, T::TentativeMaterial);
    ASSERT_EQ(materials.recordCount(), 2);
    EXPECT_EQ(materials.record(1).asString(F::GUID), materials.record(0).asString(F::GUID));
    // The second copy matched the row the first import had added, so the project did not grow.
    EXPECT_EQ(hostTable(T::TentativeMaterial).recordCount(), 1);
}

// The format links no tender material to an item: a 招标关联材料 inside a Qdmx or a Csxm2Mx is
// not read, and neither model takes a link or a copy of the material it names.
TEST_F(Materials, AMaterialLinkInsideAnItemWritesNothingInEitherModel)
{
    initProject(unitTender(
        "<Csxm><Csxm2><Csxm2Bt Xh=\"1\" Mc=\"脚手架工程\"><Csxm2Mx Xh=\"1\" Xmbm=\"011701001001\" "
        "Mc=\"综合脚手架\" Dw=\"m2\" Sl=\"10\"><招标关联材料 招标材料ID=\"RA-LINK\"/></Csxm2Mx>"
        "</Csxm2Bt></Csxm2></Csxm><Qdxm><QdBt Xh=\"1\" Mc=\"土石方工程\"><Qdmx Xh=\"1\" "
        "Qdbm=\"010101001001\" Mc=\"平整场地\" Dw=\"m2\" Sl=\"10\"><招标关联材料 "
        "招标材料ID=\"RA-LINK\"/></Qdmx></QdBt></Qdxm>"));
    // The linked material really exists in the project. If the importer followed links it would
    // have a target, so the empty tables below are not due to a dangling ID.
    addHostMaterial(T::TentativeMaterial, QStringLiteral("RA-LINK"), QStringLiteral("9901001"),
        QStringLiteral("m2"), 120, QStringLiteral("石材"), QString());
    const NUXModel job = importUnit(QStringLiteral("U"));
    // The bill item itself must arrive; otherwise the missing links would prove nothing.
    ASSERT_EQ(jobTable(job, T::FBFXBQItem).recordCount(), 1);
    for (const QString& table : {T::BQZBMaterial, T::MeasureZBMaterial})
        EXPECT_EQ(jobTable(job, table).recordCount(), 0) << table.toStdString();
    EXPECT_EQ(hostTable(T::BQZBMaterial).recordCount(), 0);
    EXPECT_TRUE(
        rowWith(jobTable(job, T::TentativeMaterial), F::GUID, QStringLiteral("RA-LINK")).isNull());
    // Still just the row added above: the import neither copied nor removed it.
    EXPECT_EQ(hostTable(T::TentativeMaterial).recordCount(), 1);
}
