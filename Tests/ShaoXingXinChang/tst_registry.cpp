// The registry finds each ShaoXing region by the host's template list of its function id.

#include "ShaoXingFixture.h"

#include "Com/TKVEbiddingFactory.h"
#include "Source/TKVLogName.h"
#include "Source/TKVRunContext.h"
#include "Source/TKVTenderIntakeFacade.h"
#include "Vocabulary/TKVVocabulary.h"

#include <QJsonDocument>

using namespace ShaoXingTests;

namespace {

struct Lists
{
    const char* name;
    QMap<int, QString> lists; // function id -> the host's template list
    const char* region; // selected for the template id "7" ("" for the null importer)
};

void PrintTo(const Lists& lists, std::ostream* out) { *out << lists.name; }

class Registry : public ::testing::TestWithParam<Lists>
{
protected:
    void TearDown() override
    {
        TKVImportFactory::instance().clear();
        TKVRunContext::instance().setCallback(nullptr);
        TKVRunContext::instance().setModel(NUXModel());
        TKVRunContext::instance().setRequest({});
    }
};

} // namespace

TEST_P(Registry, SelectsTheRegionWhoseListHoldsTheTemplateId)
{
    RecordingHost host;
    host.templateIds = GetParam().lists;
    const std::unique_ptr<TKVTenderIntakeFacade> facade(
        static_cast<TKVTenderIntakeFacade*>(getTenderIntakeFacade()));
    facade->setCallback(&host);
    QJsonObject request;
    request.insert(TKVRequestKeys::JobTplTypeID, QStringLiteral("7"));
    request.insert(TKVRequestKeys::FilePath, fixturePath(QStringLiteral("tender.xml")));
    facade->init(NUXModel(), QJsonDocument(request));
    ITKVImport* importer = facade->importer();
    ASSERT_NE(importer, nullptr);
    EXPECT_EQ(tkvRegionOf(tkvClassName(typeid(*importer))), QLatin1String(GetParam().region));
}

INSTANTIATE_TEST_SUITE_P(ShaoXingKind, Registry,
    ::testing::Values(Lists {"ShaoXingShengZhou", {{352, "3,7"}}, "ShaoXingShengZhou"},
        Lists {"YiWu", {{91, "7"}}, "YiWu"}, Lists {"LiShui", {{83, "1,7,9"}}, "LiShui"},
        // An importer registered later with the same list text takes the earlier one's key.
        Lists {"ShengZhouAfterXinChang", {{89, "7"}, {352, "7"}}, "ShaoXingShengZhou"},
        Lists {"YiWuAfterShengZhou", {{352, "7"}, {91, "7"}}, "YiWu"},
        Lists {"LiShuiAfterYiWu", {{91, "7"}, {83, "7"}}, "LiShui"},
        Lists {"TaiZhouAfterLiShui", {{83, "7"}, {59, "7"}}, "TaiZhou"},
        // Under the empty text a region is never selected: the null importer serves.
        Lists {"EmptyListsSelectNothing", {{352, ""}, {91, ""}, {83, ""}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });
