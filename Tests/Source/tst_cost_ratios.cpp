/*
 * Tests how the rates of measure items, other items and summary rows reach the Value column of
 * ZJCostRatios, and for which templates. SetUp installs a host that answers the template lists and
 * selects T1, which is in list 322 but not in 204, so writing is allowed from the start. A test
 * then changes options, rows or the template, calls one of the functions and reads the result back
 * through ratios. The job and ratios members belong together: a test that loads a new job must
 * fetch ratios from it again.
 */
#include "Support/RatesTestSupport.h"
#include "Support/RecordingHost.h"
#include "TKVCostRatios.h"

#include <QJsonObject>

namespace {

// The ZJCostRatios rows of the fixture, by id.
enum CostRatioRow
{
    // The numbers are the ids passed to findByID, and the loops below count through them, so they
    // must stay without gaps.
    OtherItemFive = 1,
    MeasureFive = 2,
    MeasureThree = 3,
    MeasureEleven = 4,
    MeasureSix = 5,
    OtherItemTwo = 6,
    MeasureSeven = 7,
    GrossRate800 = 8,
    GrossRate900 = 9,
    // Has to remain the highest id: the loops over the values stop just before it, because this
    // row is an input and not a result.
    CivilGradingFactor = 10,
};

class CostRatiosTest : public RunContextTest
{
protected:
    void SetUp() override
    {
        // The two adjoining commas leave an empty part in the first list, which the test of the
        // exact comparison relies on. T2 is in both lists.
        host.templateIds = {{322, QStringLiteral("T1,T2,,T3")}, {204, QStringLiteral("T2")}};
        TKVRunContext::instance().setCallback(&host);
        useTemplate(QStringLiteral("T1"));
    }

    static void useTemplate(const QString& id)
    {
        // Replaces the whole request, so the template id is the one key it holds.
        TKVRunContext::instance().setRequest(QJsonObject {{QStringLiteral("JobTplTypeID"), id}});
    }

    // Writes to the job held at that moment, so after loading a new job the options have to be set
    // again.
    void setOption(const QString& name, const QVariant& value)
    {
        tableOf(job, QStringLiteral("Option"))[0].setAsVariant(name, value);
    }

    double value(int row) const { return ratios.findByID(row).asFloat(QStringLiteral("Value")); }

    // Every ZJCostRatios value but the civil grading factor.
    QList<double> values() const
    {
        QList<double> all;
        // Gives nine values in id order: position 0 of an expected list belongs to row 1 and
        // position 8 to row 9.
        for (int row = OtherItemFive; row < CivilGradingFactor; ++row)
            all << value(row);
        return all;
    }

    // Searches the current job on each call, so it stays right after a test replaces the job.
    NUXRecord measureItem(int id) const
    {
        return tableOf(job, QStringLiteral("CSXM:MeasureItem")).findByID(id);
    }

    RecordingHost host;
    NUXModel job = ratesModel(QStringLiteral("costratios.json"));
    // Initialised from job and therefore declared after it. Assigning a new job does not move this
    // handle along.
    NUXTable ratios = tableOf(job, QStringLiteral("ZJCostRatios"));
};

TEST_F(CostRatiosTest, TemplateListsAreSplitAtCommasAndComparedExactly)
{
    EXPECT_TRUE(isTemplateInFunction(QStringLiteral("T1")));
    EXPECT_TRUE(isTemplateInFunction(QStringLiteral("T3")));
    EXPECT_TRUE(isTemplateInFunction(QString())); // the list keeps its empty part
    EXPECT_FALSE(isTemplateInFunction(QStringLiteral("t1")));
    EXPECT_FALSE(isTemplateInFunction(QStringLiteral("T")));
    // T1 is current and in list 322, yet the answer is false: this function goes by list 204,
    // while isTemplateInFunction goes by 322.
    EXPECT_FALSE(isCurrentTemplateInFunction());
    useTemplate(QStringLiteral("T2"));
    EXPECT_TRUE(isCurrentTemplateInFunction());

    // Without a list, even the empty id is not found, although the empty part of the list matched
    // it above.
    host.templateIds.clear();
    EXPECT_FALSE(isTemplateInFunction(QString()));
    TKVRunContext::instance().setCallback(nullptr);
    useTemplate(QString());
    EXPECT_FALSE(isTemplateInFunction(QString()));
    EXPECT_FALSE(isCurrentTemplateInFunction());
}

TEST_F(CostRatiosTest, WriteBackRunsOnlyForTemplatesOf322AndNot204)
{
    struct Case
    {
        const char* templateId;
        bool writes;
    };
    // T1 is in 322 alone, T2 in both lists and T9 in neither, so being in 204 overrides being in
    // 322.
    for (const Case& c : {Case {"T1", true}, Case {"T2", false}, Case {"T9", false}}) {
        // Loaded anew for each case, so the values start at 0 and a nonzero one proves a write.
        job = ratesModel(QStringLiteral("costratios.json"));
        ratios = tableOf(job, QStringLiteral("ZJCostRatios"));
        useTemplate(QString::fromLatin1(c.templateId));
        host.clearCalls();
        applyZJCostRatios(job, false);
        EXPECT_EQ(value(MeasureFive) != 0, c.writes) << c.templateId;
        EXPECT_EQ(value(OtherItemTwo) != 0, c.writes) << c.templateId;
    }
}

// By position, 12.5 goes to MeasureFive, 3.5 to MeasureThree and 1.5 to OtherItemTwo.
TEST_F(CostRatiosTest, WritesTheRatesOfTheOrganisationalMeasuresAndOtherItems)
{
    applyZJCostRatios(job);
    // Type 1 writes the row of cost id 5 that applies to measure items (the factor is 1); type 3
    // its own; type 6 has no formula row or a NULL rate, and the item of the other title is
    // never visited. The other item of type 2 gives 1.5; its NULL twin changes nothing; type 7
    // has no row that applies to other items.
    EXPECT_EQ(values(), (QList<double> {0, 12.5, 3.5, 0, 0, 1.5, 0, 0, 0}));
}

TEST_F(CostRatiosTest, CivilRateIsDividedByTheGradingFactor)
{
    struct Case
    {
        double factor;
        double expected;
    };
    // 12.5 / 2 gives 6.25, and 12.5 / 3 is stored rounded to six decimals. A negative factor keeps
    // its sign, while 0 and a factor as close to it as 1e-9 leave the rate undivided.
    const Case cases[] = {
        {2, 6.25},
        {3, 4.166667},
        {-4, -3.125},
        {0, 12.5},
        {1e-9, 12.5},
    };
    for (const Case& c : cases) {
        ratios.findByID(CivilGradingFactor).setAsFloat(QStringLiteral("Value"), c.factor);
        // Both types lead to the row of cost id 5, so both must be divided.
        for (const int type : {1, 5}) {
            measureItem(1).setAsInteger(QStringLiteral("MeasureItemTypeID"), type);
            // Cleared so that the value written for the previous type cannot pass for this one's.
            ratios.findByID(MeasureFive).setAsFloat(QStringLiteral("Value"), 0);
            EXPECT_TRUE(setZJCostRatioOfMeasureItem(job, measureItem(1), 12.5));
            EXPECT_DOUBLE_EQ(value(MeasureFive), c.expected) << c.factor << " type " << type;
        }
    }
    // Without the factor row the rate goes in undivided; other cost ids are never divided.
    ratios.findByID(CivilGradingFactor).Delete();
    EXPECT_TRUE(setZJCostRatioOfMeasureItem(job, measureItem(1), 12.5));
    EXPECT_EQ(value(MeasureFive), 12.5);
}

TEST_F(CostRatiosTest, OtherCostIdsAreNeverDivided)
{
    // If the factor were applied here, the row would hold 1.75 instead of 3.5.
    ratios.findByID(CivilGradingFactor).setAsFloat(QStringLiteral("Value"), 2);
    EXPECT_TRUE(setZJCostRatioOfMeasureItem(job, measureItem(2), 3.5));
    EXPECT_EQ(value(MeasureThree), 3.5);
}

TEST_F(CostRatiosTest, MeasureItemWithoutMatchingRowAnswersFalse)
{
    // A null item is answered with false, not with an exception.
    EXPECT_FALSE(setZJCostRatioOfMeasureItem(job, NUXRecord(), 1));
    // Cost id 2 has a row only for other items.
    measureItem(3).setAsInteger(QStringLiteral("MeasureItemTypeID"), 2);
    EXPECT_FALSE(setZJCostRatioOfMeasureItem(job, measureItem(3), 1));
    measureItem(3).setAsInteger(QStringLiteral("MeasureItemTypeID"), 42);
    EXPECT_FALSE(setZJCostRatioOfMeasureItem(job, measureItem(3), 1));
    // False also has to mean that no row was touched.
    EXPECT_EQ(values(), (QList<double> {0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(CostRatiosTest, TaiZhouAreaWritesCostId11ForType3UnlessEstiTypeIs1)
{
    struct Case
    {
        const char* city;
        int estiType;
        int type;
        int writtenRow;
        bool area;
    };
    // The area rule needs the city, type 3 and an EstiType other than 1 all at once. Each of the
    // last three cases breaks one of these conditions and lands in the row of the item's own type.
    const Case cases[] = {
        {"台州地区", 0, 3, MeasureEleven, true},
        {"台州地区", 2, 3, MeasureEleven, true},
        {"台州地区", 1, 3, MeasureThree, false},
        {"杭州地区", 0, 3, MeasureThree, false},
        {"台州地区", 0, 6, MeasureSix, false},
    };
    for (const Case& c : cases) {
        job = ratesModel(QStringLiteral("costratios.json"));
        ratios = tableOf(job, QStringLiteral("ZJCostRatios"));
        setOption(QStringLiteral("CityName"), QString::fromUtf8(c.city));
        setOption(QStringLiteral("EstiType"), c.estiType);
        measureItem(2).setAsInteger(QStringLiteral("MeasureItemTypeID"), c.type);
        EXPECT_EQ(setTaiZhouAreaZJCostRatio(job, measureItem(2), 3.5), c.area) << c.city;
        // The area function writes nothing when it answers false, so the general function has to
        // do the write.
        if (!c.area) {
            EXPECT_TRUE(setZJCostRatioOfMeasureItem(job, measureItem(2), 3.5));
        }
        // Looks at all nine rows, so a rate written to both the area's row and the type's own row
        // fails as well.
        for (int row = OtherItemFive; row < CivilGradingFactor; ++row)
            EXPECT_EQ(value(row), row == c.writtenRow ? 3.5 : 0)
                << c.city << " esti " << c.estiType << " type " << c.type << " row " << row;
    }
}

TEST_F(CostRatiosTest, TaiZhouAreaTakesTheProjectsCityWhenTheJobHasNone)
{
    const NUXModel project = ratesModel(QStringLiteral("costratios.json"));
    tableOf(project, QStringLiteral("Option"))[0].setAsString(
        QStringLiteral("CityName"), QStringLiteral("台州地区"));
    TKVRunContext::instance().setModel(project);
    // Calls the general function directly: it tries the area rule itself, and the city comes from
    // the project while the row is written in the job.
    EXPECT_TRUE(setZJCostRatioOfMeasureItem(job, measureItem(2), 3.5));
    EXPECT_EQ(value(MeasureEleven), 3.5);
    EXPECT_EQ(value(MeasureThree), 0);
}

TEST_F(CostRatiosTest, TaiZhouAreaWithoutItsRowFallsBackToTheItemsType)
{
    setOption(QStringLiteral("CityName"), QStringLiteral("台州地区"));
    // City and type still fit, but the target row is gone, so the rate must not get lost.
    ratios.findByID(MeasureEleven).Delete();
    EXPECT_FALSE(setTaiZhouAreaZJCostRatio(job, measureItem(2), 3.5));
    EXPECT_TRUE(setZJCostRatioOfMeasureItem(job, measureItem(2), 3.5));
    EXPECT_EQ(value(MeasureThree), 3.5);
}

TEST_F(CostRatiosTest, WithoutTheOrganisationalTitleNoMeasureIsWritten)
{
    // Retypes the title whose items are otherwise synchronised, so the run finds no title to start
    // from.
    tableOf(job, QStringLiteral("CSXM:MeasureItemTitle"))
        .findByID(2)
        .setAsInteger(QStringLiteral("MeasureItemTitleTypeID"), 3);
    syncMeasureCostRatios(job);
    EXPECT_EQ(values(), (QList<double> {0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// By position, 2.25 goes to OtherItemFive and 3 to GrossRate800. MeasureFive stays 0 although it
// has cost id 5 too, and the NULL rate leaves GrossRate900 as it was.
TEST_F(CostRatiosTest, SummaryGivesTheCivilFeeAndTheGrossRates)
{
    applySummaryCostRatios(job);
    // The first row of cost id 5, whatever it applies to; 900's summary rate is NULL.
    EXPECT_EQ(values(), (QList<double> {2.25, 0, 0, 0, 0, 0, 0, 3, 0}));
}

TEST_F(CostRatiosTest, SummaryWithoutItsRowsChangesNothing)
{
    tableOf(job, QStringLiteral("Summary")).clear();
    applySummaryCostRatios(job);
    EXPECT_EQ(values(), (QList<double> {0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(CostRatiosTest, MissingTablesAreSkippedAndANullModelIsAnError)
{
    // A model may lack the tables involved, and the functions then simply have nothing to do; a
    // null model is treated as a caller's mistake and throws.
    const NUXModel fees = ratesModel(QStringLiteral("fees.json"));
    EXPECT_NO_THROW(applyZJCostRatios(fees));
    EXPECT_NO_THROW(applySummaryCostRatios(fees));
    EXPECT_THROW(applyZJCostRatios(NUXModel()), MRWException);
    EXPECT_THROW(applySummaryCostRatios(NUXModel()), MRWException);
}

} // namespace
