// The facade and the registry through the exported entry, with a recording host.
#include "RecordingHost.h"

#include "Com/TKVEbiddingFactory.h"
#include "HangZhou/TKVHangZhouImportData.h"
#include "ITKVTenderIntakeFacade.h"
#include "TKVImportException.h"
#include "TKVLogName.h"
#include "TKVNullImport.h"
#include "TKVRunContext.h"
#include "TKVTenderIntakeFacade.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <typeinfo>

namespace {

// Drives a facade against a recording host and checks which region's importer an init selects,
// when none is selected, and what reset leaves behind. A test fills the host's template lists,
// calls init with a request, and reads the outcome through selected() and the answers of the
// import calls. The registry and the run context are single instances shared by all facades, so
// the fixture puts them back after each test. An import call answers true when no importer is
// selected; with one selected, the calls tried here on empty models answer false.
const QString fixture = QStringLiteral(TENDERINTAKE_FIXTURES "/framework/minimal.xml");

// The id is a QJsonValue, so a test can also send one that is no text, such as the number 1.
QJsonDocument request(const QJsonValue& templateId, const QString& file = fixture)
{
    QJsonObject object;
    object.insert(QStringLiteral("JobTplTypeID"), templateId);
    object.insert(QStringLiteral("FilePath"), file);
    return QJsonDocument(object);
}

class FacadeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cast gives the tests importer(), which they call on the concrete class. The callback
        // is set before a test calls init, because init asks the host for the template lists.
        facade.reset(static_cast<TKVTenderIntakeFacade*>(getTenderIntakeFacade()));
        facade->setCallback(&host);
    }

    void TearDown() override
    {
        // The facade goes first, then the shared state. The callback must be cleared because the
        // host is a member of this fixture and dies with it, while the run context lives on.
        facade.reset();
        TKVImportFactory::instance().clear();
        TKVRunContext::instance().setCallback(nullptr);
        TKVRunContext::instance().setModel(NUXModel());
        TKVRunContext::instance().setRequest(QJsonObject());
    }

    // The region whose importer the facade selected, or "" for none.
    QString selected()
    {
        ITKVImport* importer = facade->importer();
        if (!importer)
            return QString();
        // The null importer is told apart by type, since its class has no namespace to cut:
        // without "::" indexOf gives -1, and left(-1) would answer the whole class name.
        if (dynamic_cast<TKVNullImport*>(importer))
            return QStringLiteral("null");
        // typeid of the dereferenced pointer gives the class of the object itself, so
        // "HangZhou::TKVImportData" becomes "HangZhou".
        const QString name = tkvClassName(typeid(*importer));
        return name.left(name.indexOf(QLatin1String("::")));
    }

    RecordingHost host;
    std::unique_ptr<TKVTenderIntakeFacade> facade;
};

TEST_F(FacadeTest, answersTrueAndDoesNothingBeforeInit)
{
    EXPECT_TRUE(facade->initBidNodeTbl(NUXTable()));
    EXPECT_TRUE(facade->importProjectInfo(NUXModel()));
    EXPECT_TRUE(facade->importBidEditorModelInfo(NUXModel(), NUXRecord()));
    EXPECT_TRUE(facade->importBuildingEditorModelInfo(NUXModel(), NUXRecord()));
    EXPECT_TRUE(facade->importJobModelInfo(NUXModel(), NUXRecord()));
    EXPECT_TRUE(host.calls.isEmpty());
    // The answer is the shared run context, the same object whichever facade is asked.
    EXPECT_EQ(facade->setCallback(&host), &TKVRunContext::instance());
}

struct SelectionCase
{
    const char* name;
    // Function id to the comma-separated template ids the host answers for it.
    QMap<int, QString> lists;
    QString id;
    QString region;
};

void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

class SelectionTest : public FacadeTest, public ::testing::WithParamInterface<SelectionCase>
{ };

// The keys are the id lists themselves, compared as text. The id must equal a whole part of a
// list, with case and blanks counting.
TEST_P(SelectionTest, picksTheFirstListInKeyOrderThatHoldsTheIdExactly)
{
    host.templateIds = GetParam().lists;
    facade->init(NUXModel(), request(GetParam().id));
    EXPECT_EQ(selected(), GetParam().region);
    // False shows that an importer was reached, the null one included; without an importer the
    // answer would be true.
    EXPECT_FALSE(facade->importProjectInfo(NUXModel()));
}

// In the first case both lists hold 345, and "12,345" sorts before "345,678", so function 4 wins.
// In the second, "1,9" sorts before "9", so 353 wins though it registers after 4. Equal lists are
// one key, which the later registration takes: 342 registers before 89, so "88" for both selects
// 89's region.
INSTANTIATE_TEST_SUITE_P(Registry, SelectionTest,
    ::testing::Values(SelectionCase {"sharedIdGoesToTheSmallerKey",
                          {{4, "12,345"}, {353, "345,678"}}, "345", "HangZhou"},
        SelectionCase {
            "keyOrderNotRegistrationOrder", {{4, "9"}, {353, "1,9"}}, "9", "TaiZhouLinHai"},
        SelectionCase {"partOfAnIdIsNoMatch", {{4, "12,345"}}, "34", "null"},
        SelectionCase {"partsAreNotTrimmed", {{4, "12, 34"}}, "34", "null"},
        SelectionCase {"aBlankBeforeTheIdMatchesItsPart", {{4, "12, 34"}}, " 34", "HangZhou"},
        SelectionCase {"matchingIsCaseSensitive", {{59, "ab"}}, "AB", "null"},
        SelectionCase {"emptyPartsAreKept", {{91, "5,,6"}}, "6", "YiWu"},
        SelectionCase {"minusOneIsTheNullImporter", {{4, "1"}}, "-1", "null"},
        SelectionCase {
            "sameListTwiceKeepsTheLaterRegion", {{4, "77"}, {363, "77"}}, "77", "NingBoXiangShan"},
        SelectionCase {"theLastRegisteredTakesTheListOfItsKind", {{353, "78"}, {363, "78"}}, "78",
            "NingBoXiangShan"},
        SelectionCase {"aListOfItsOwnSelectsShaoXingKeQiao", {{342, "342,9"}, {89, "89"}}, "9",
            "ShaoXingKeQiao"},
        SelectionCase {"shaoXingXinChangKeepsTheListItSharesWithShaoXingKeQiao",
            {{342, "88"}, {89, "88"}}, "88", "ShaoXingXinChang"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FacadeTest, idThatIsNoTextOrIsMissingSelectsNothing)
{
    host.templateIds = {{4, QStringLiteral("1")}};
    // The number 1 is not converted to the text "1", so the list that holds "1" is not matched.
    facade->init(NUXModel(), request(1));
    EXPECT_EQ(selected(), QString());
    EXPECT_TRUE(facade->initBidNodeTbl(NUXTable()));

    // An array document has no object to read keys from, so the id counts as missing.
    facade->init(NUXModel(), QJsonDocument(QJsonArray {QStringLiteral("1")}));
    EXPECT_EQ(selected(), QString());
    // The registry is not filled for an empty id.
    EXPECT_EQ(TKVImportFactory::instance().keys(), QStringList {QStringLiteral("-1")});
}

TEST_F(FacadeTest, emptyIdDeselectsTheEarlierImporter)
{
    host.templateIds = {{4, QStringLiteral("1")}};
    facade->init(NUXModel(), request(QStringLiteral("1")));
    ASSERT_EQ(selected(), QStringLiteral("HangZhou"));
    // An empty id is not an init that changes nothing: it drops the selection made just before.
    facade->init(NUXModel(), request(QString()));
    EXPECT_EQ(selected(), QString());
    EXPECT_TRUE(facade->importProjectInfo(NUXModel()));
}

TEST_F(FacadeTest, missingTenderFileThrowsAndLeavesNoImporter)
{
    host.templateIds = {{353, QStringLiteral("8")}};
    // Caught by hand rather than with EXPECT_THROW, because the message and the code are checked
    // too.
    try {
        facade->init(
            NUXModel(), request(QStringLiteral("8"), QStringLiteral("/no/such/tender.xml")));
        FAIL() << "no exception";
    } catch (const TKVImportException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("导入的招标文件不存在!"));
        EXPECT_EQ(e.code(), -1);
    }
    // The id did match region 353, yet the failed init must not leave that importer selected.
    EXPECT_EQ(selected(), QString());
    EXPECT_TRUE(facade->initBidNodeTbl(NUXTable()));
}

TEST_F(FacadeTest, unreadableTenderFileThrowsMRWExceptionAndLeavesNoImporter)
{
    host.templateIds = {{4, QStringLiteral("8")}};
    const QString truncated = QStringLiteral(TENDERINTAKE_FIXTURES "/framework/truncated.xml");
    EXPECT_THROW(facade->init(NUXModel(), request(QStringLiteral("8"), truncated)), MRWException);
    EXPECT_EQ(selected(), QString());
}

TEST_F(FacadeTest, nullImporterNeedsNoFile)
{
    // The same missing path that makes a region's init throw is harmless here.
    facade->init(NUXModel(), request(QStringLiteral("-1"), QStringLiteral("/no/such/tender.xml")));
    EXPECT_EQ(selected(), QStringLiteral("null"));
    EXPECT_FALSE(facade->initBidNodeTbl(NUXTable()));
}

TEST_F(FacadeTest, resetBringsTheRegistryBackToItsLoadState)
{
    host.templateIds = {{4, QStringLiteral("1")}, {38, QStringLiteral("2")}};
    facade->init(NUXModel(), request(QStringLiteral("1")));
    // More than one key proves that init filled the registry, so the check after reset has
    // something to undo.
    EXPECT_GT(TKVImportFactory::instance().keys().size(), 1);
    facade->reset();
    EXPECT_EQ(TKVImportFactory::instance().keys(), QStringList {QStringLiteral("-1")});
    EXPECT_EQ(selected(), QString());
    EXPECT_TRUE(facade->importJobModelInfo(NUXModel(), NUXRecord()));
    // The run context keeps what the host gave it.
    EXPECT_EQ(TKVRunContext::instance().jobTplTypeId(), QStringLiteral("1"));
    // The callback was not set again, so a facade can be used after reset with just another init.
    facade->init(NUXModel(), request(QStringLiteral("nobody")));
    EXPECT_EQ(selected(), QStringLiteral("null"));
}

TEST_F(FacadeTest, anotherFacadesResetLeavesThisOneWithoutImporter)
{
    host.templateIds = {{4, QStringLiteral("1")}};
    facade->init(NUXModel(), request(QStringLiteral("1")));
    ASSERT_EQ(selected(), QStringLiteral("HangZhou"));
    {
        // The other facade never had an init. Its reset still empties the registry both share, and
        // this facade must then answer as if nothing were selected.
        std::unique_ptr<ITKVTenderIntakeFacade> other(getTenderIntakeFacade());
        other->reset();
    }
    EXPECT_EQ(selected(), QString());
    EXPECT_TRUE(facade->initBidNodeTbl(NUXTable()));
}

TEST_F(FacadeTest, anotherFacadesInitKeepsThisOnesImporterAlive)
{
    host.templateIds = {{4, QStringLiteral("1")}};
    facade->init(NUXModel(), request(QStringLiteral("1")));
    ITKVImport* before = facade->importer();
    std::unique_ptr<ITKVTenderIntakeFacade> other(getTenderIntakeFacade());
    other->init(NUXModel(), request(QStringLiteral("1")));
    // The second init must neither rebuild nor replace the importer this facade uses. Reading its
    // list afterwards shows that the old pointer still leads to a live object.
    EXPECT_EQ(facade->importer(), before);
    EXPECT_EQ(before->templateIdList(), QStringLiteral("1"));
}

TEST_F(FacadeTest, everyRegionAsksForItsOwnFunctionIdInRegistrationOrder)
{
    host.templateIds = {{4, QStringLiteral("1")}};
    facade->init(NUXModel(), request(QStringLiteral("1")));
    QList<int> asked;
    for (const RecordingHost::Call& call : host.callsNamed(QStringLiteral("templateIdsOf")))
        asked.append(call.functionId);
    const QList<int> registration
        = {4, 38, 342, 89, 352, 91, 83, 59, 61, 62, 65, 341, 343, 353, 363};
    // The order counts because of equal lists, where the later region wins. Just the first fifteen
    // requests are compared, so further ones may follow them.
    ASSERT_GE(asked.size(), registration.size());
    EXPECT_EQ(asked.mid(0, registration.size()), registration);
}

TEST(RunContext, readsTheRequestKeysByTheirTypes)
{
    TKVRunContext& context = TKVRunContext::instance();
    // With no request set, the tax method is 1, unlike the numbers below, which fall back to 0.
    EXPECT_EQ(context.taxMethod(), 1);
    QJsonObject object;
    // Values of the wrong kind are not converted: 2.5 is no whole number and "2" is text, so both
    // read as 0, and the number 7 gives an empty path.
    object.insert(QStringLiteral("EBiddingType"), 2.5);
    object.insert(QStringLiteral("FileType"), QStringLiteral("2"));
    object.insert(QStringLiteral("RegionPath"), QStringLiteral("/data/"));
    object.insert(QStringLiteral("WorkPath"), 7);
    context.setRequest(object);
    EXPECT_EQ(context.ebiddingType(), 0);
    EXPECT_EQ(context.fileType(), 0);
    EXPECT_EQ(context.regionPath(), QStringLiteral("/data/"));
    EXPECT_EQ(context.workPath(), QString());
    // A value set directly replaces what the request gave.
    context.setFileType(3);
    EXPECT_EQ(context.fileType(), 3);
    object.insert(QStringLiteral("EBiddingType"), 2);
    context.setRequest(object);
    EXPECT_EQ(context.ebiddingType(), 2);
    // No host is set here, so the questions that go to it get an empty list and false.
    EXPECT_EQ(context.templateIdsOf(4), QString());
    EXPECT_FALSE(context.isFunctionEnabled(266));
    // The context outlives this test, so the request is taken back for those that follow.
    context.setRequest(QJsonObject());
}

} // namespace
