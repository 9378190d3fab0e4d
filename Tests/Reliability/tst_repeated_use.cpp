// One process imports the same tender 200 times, through one facade and through a fresh facade
// each time: memory stays flat after the first rounds, the provisional materials are numbered on
// across imports, and the region's bill-index dictionary is read once.

#include "ReliabilitySupport.h"

#include "TKVImportRun.h"
#include "TKVRunContext.h"

#include "Vocabulary/TKVVocabulary.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define TENDERINTAKE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TENDERINTAKE_ASAN 1
#endif
#endif
#ifdef TENDERINTAKE_ASAN
// The sanitizer's own count; not every compiler ships the header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

namespace F = TKVFieldNames;

constexpr int rounds = 200;
// Rounds after which every cache of the process has its size.
constexpr int warmUpRounds = 20;

// The bytes the process has allocated and not yet freed.
size_t allocatedBytes()
{
#ifdef TENDERINTAKE_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

struct Repetition
{
    const char* region;
    const char* tender; // relative to Tests/fixtures
    bool freshFacade;
};

void PrintTo(const Repetition& r, std::ostream* out)
{
    *out << r.region << (r.freshFacade ? " through fresh facades" : " through one facade");
}

// The numbers of the provisional materials ("暂估清单N") of every unit, in import order.
QList<int> provisionalNumbers(const TKVImportRunResult& result)
{
    static const QRegularExpression code(QStringLiteral("^暂估清单(\\d+)$"));
    QList<int> numbers;
    for (const TKVUnitRun& unit : result.units) {
        const NUXTable resources = unit.model[0].findTable(TKVTableNames::Resource);
        for (int i = 0; resources.isNull() ? false : i < resources.recordCount(); ++i) {
            const QRegularExpressionMatch match = code.match(resources.record(i).asString(F::Code));
            if (match.hasMatch())
                numbers.append(match.captured(1).toInt());
        }
    }
    return numbers;
}

// The bill-index types the import gave its bill items, unit by unit.
QList<int> indexTypes(const TKVImportRunResult& result)
{
    QList<int> types;
    for (const TKVUnitRun& unit : result.units) {
        const NUXTable items = unit.model[0].findTable(TKVTableNames::FBFXBQItem);
        for (int i = 0; items.isNull() ? false : i < items.recordCount(); ++i)
            types.append(items.record(i).asInteger(F::BQIndexTypeID));
    }
    return types;
}

class RepeatedUse : public ImportTest, public ::testing::WithParamInterface<Repetition>
{ };

TEST_P(RepeatedUse, memoryStaysFlatAndCountersCountOn)
{
    const Repetition& r = GetParam();
    // A dictionary of its own, so that its first read happens here.
    QTemporaryDir regionData;
    const QString dictionary = regionData.filePath(QStringLiteral("KMJ/NUXFiles/IndexDict.NUX"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dictionary).absolutePath()));
    ASSERT_TRUE(
        QFile::copy(regionPath() + QStringLiteral("KMJ/NUXFiles/IndexDict.NUX"), dictionary));

    TKVTemplateHost templateHost(hostTemplates(), {266});
    TKVImportRun run(hostTemplates(), QLatin1String(r.region));
    run.setCheckProjectModel(false);
    const QJsonObject request
        = run.request(fixturePath(QLatin1String(r.tender)), workDir.path(), regionData.path());
    std::unique_ptr<ITKVTenderIntakeFacade> facade(getTenderIntakeFacade());

    size_t settled = 0;
    size_t highest = 0;
    int lastNumber = 0;
    int perRound = -1;
    QList<int> firstIndexTypes;
    for (int round = 1; round <= rounds; ++round) {
        if (r.freshFacade)
            facade.reset(getTenderIntakeFacade());
        {
            const TKVImportRunResult result = run.run(*facade, &templateHost, request);
            ASSERT_FALSE(result.failed()) << round << ": " << qPrintable(result.error);
            // Numbered on from the last import, the same count each time.
            const QList<int> numbers = provisionalNumbers(result);
            ASSERT_FALSE(numbers.isEmpty());
            if (perRound < 0)
                perRound = numbers.size();
            ASSERT_EQ(numbers.size(), perRound) << round;
            for (const int number : numbers) {
                ASSERT_GT(number, lastNumber) << round;
                lastNumber = number;
            }
            // Read once: the dictionary still applies after its file is gone.
            if (round == 1) {
                firstIndexTypes = indexTypes(result);
                ASSERT_TRUE(firstIndexTypes.contains(101));
                ASSERT_TRUE(QFile::remove(dictionary));
            } else {
                ASSERT_EQ(indexTypes(result), firstIndexTypes) << round;
            }
        }
        if (round == warmUpRounds)
            settled = allocatedBytes();
        if (round > warmUpRounds)
            highest = std::max(highest, allocatedBytes());
    }
    // The allocator keeps some freed blocks in its caches, where they still count as in use:
    // a little noise stays. Whatever an import could leave behind (its document, its bid tree,
    // a model, an importer) costs tens of kilobytes a round.
    const size_t slack = size_t(rounds - warmUpRounds) * 2048;
    EXPECT_LE(highest, settled + slack)
        << "settled at " << settled << " bytes, grew to " << highest;
    TKVRunContext::instance().setModel(NUXModel());
}

const Repetition repetitions[] = {
    {"HangZhou", "HangZhou/tender.xml", false},
    {"HangZhou", "HangZhou/tender.xml", true},
    {"ShaoXingKeQiao", "ShaoXingKeQiao/tender.xml", false},
    {"ShaoXingKeQiao", "ShaoXingKeQiao/tender.xml", true},
    {"ShaoXingShengZhou", "ShaoXingXinChang/tender.xml", false},
    {"ShaoXingShengZhou", "ShaoXingXinChang/tender.xml", true},
    {"YiWu", "ShaoXingXinChang/tender.xml", false},
    {"YiWu", "ShaoXingXinChang/tender.xml", true},
    {"LiShui", "ShaoXingXinChang/tender.xml", false},
    {"LiShui", "ShaoXingXinChang/tender.xml", true},
    {"TaiZhou", "TaiZhou/tender.xml", false},
    {"TaiZhou", "TaiZhou/tender.xml", true},
    {"QuZhouXE", "TaiZhou/tender.xml", false},
    {"QuZhouXE", "TaiZhou/tender.xml", true},
    {"JinHuaHengDian", "TaiZhou/tender.xml", false},
    {"JinHuaHengDian", "TaiZhou/tender.xml", true},
    {"HangZhouYuanLin", "TaiZhou/tender.xml", false},
    {"HangZhouYuanLin", "TaiZhou/tender.xml", true},
    {"NingBoYinZhou", "NingBoYinZhou/tender.xml", false},
    {"NingBoYinZhou", "NingBoYinZhou/tender.xml", true},
    {"TaiZhouLinHai", "TaiZhouLinHai/tender.xml", false},
    {"TaiZhouLinHai", "TaiZhouLinHai/tender.xml", true},
};

INSTANTIATE_TEST_SUITE_P(Imports, RepeatedUse, ::testing::ValuesIn(repetitions),
    [](const ::testing::TestParamInfo<Repetition>& info) {
        return std::string(info.param.region)
            + (info.param.freshFacade ? "_freshFacades" : "_oneFacade");
    });

} // namespace
