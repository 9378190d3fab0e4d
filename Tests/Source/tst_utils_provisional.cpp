/*
 * Exercises the bill sync, the provisional items and the bill-index lookup of TKVEbiddingUtils
 * against a host that records its calls. A test adds rows to a job model, sets the host's reply
 * through syncAnswer or provisionalHandler, calls a Utils function and then checks both the row
 * and the recorded calls. The callback and the request's region path sit in the process-wide
 * TKVRunContext, so they must be set before the call that reads them. Provisional numbering and
 * the index dictionaries outlive a single pass, so the tests compare numbers relative to each
 * other and keep dictionaries in temporary folders.
 */
#include "Support/TestLogReader.h"
#include "Support/TestModels.h"
#include "TKVEbiddingUtils.h"
#include "TKVHostServices.h"
#include "TKVImportException.h"
#include "TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"
#include "MRWException.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;
using TestModels::addRow;
using TestModels::IndexRow;
using TestModels::utilsModel;
using Utils = TKVEbiddingUtils;

// Accepts only the bare form: 32 upper-case hexadecimal digits, without hyphens or braces. An
// owner GUID written in lower case or with hyphens therefore fails the tests that use this.
bool isGuidText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-F]{32}$"));
    return pattern.match(text).hasMatch();
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own job
// model and rows added in one never show up in another.
class ProvisionalTest : public UtilsTest
{
protected:
    NUXRecord bill(const QString& code, const QVariantMap& values = {})
    {
        // The code goes in last, so it wins over a Code entry that the caller may have put in
        // values.
        QVariantMap all = values;
        all.insert(F::Code, code);
        return addRow(job, T::FBFXBQItem, all);
    }
    NUXRecord measure(const QString& code, const QVariantMap& values = {})
    {
        QVariantMap all = values;
        all.insert(F::Code, code);
        return addRow(job, T::CSXMMeasureItem, all);
    }
    // The codes come in table order, which lets a test check the order in which materials were
    // numbered and not just which codes exist.
    QStringList resourceCodes(const NUXModel& model) const
    {
        QStringList codes;
        const NUXTable resources = model.database(0).findTable(T::Resource);
        for (int i = 0; i < resources.recordCount(); ++i)
            codes.append(resources.record(i).asString(F::Code));
        return codes;
    }

    NUXModel job = utilsModel(QStringLiteral("job.json"));
};

// A host whose bill-library sync fails with an exception.
class ThrowingSyncHost : public RecordingHost
{
public:
    bool syncBQDBInfo(int bidNodeId, NUXRecord item) override
    {
        // The call is recorded before the exception leaves, and the base class's answer is
        // dropped: neither branch returns. throwMRW chooses between an exception that carries a
        // message for the log and one for which the log holds only a general text.
        RecordingHost::syncBQDBInfo(bidNodeId, item);
        if (throwMRW)
            throw MRWException(QStringLiteral("清单库未打开"));
        throw std::runtime_error("library crashed");
    }
    bool throwMRW = true;
};

// Bill-library sync ---------------------------------------------------------------------------

TEST_F(ProvisionalTest, SyncSplitsTheAdditionalCodeOffTheCode)
{
    // The prefix comparison ignores case, and only the code is shortened: "zj010101001001" with
    // "ZJ" loses two characters and becomes "010101001001", while AddiCode stays "ZJ". If the code
    // does not start with the prefix, AddiCode becomes null instead. If the host fails, both
    // fields keep their values.
    const struct
    {
        const char* what;
        // An invalid QVariant stands for a null field, here and in the expected value. It is kept
        // apart from an empty text, which must come out of the sync as an empty text.
        QVariant addiCode;
        const char* code;
        bool hostAnswer;
        const char* codeAfter;
        QVariant addiCodeAfter;
    } cases[] = {
        {"prefix in other case", QStringLiteral("zj"), "ZJ010101001001", true, "010101001001",
            QStringLiteral("zj")},
        {"lower-case code", QStringLiteral("ZJ"), "zj010101001001", true, "010101001001",
            QStringLiteral("ZJ")},
        {"code without the prefix", QStringLiteral("zj"), "010101001001", true, "010101001001",
            QVariant()},
        {"no additional code", QVariant(), "ZJ010101001001", true, "ZJ010101001001", QVariant()},
        {"empty additional code", QString(""), "010101001001", true, "010101001001", QString("")},
        {"code shorter than the prefix", QStringLiteral("ZJX"), "ZJ", true, "ZJ", QVariant()},
        {"host fails", QStringLiteral("zj"), "ZJ010101001001", false, "ZJ010101001001",
            QStringLiteral("zj")},
    };
    for (const auto& c : cases) {
        host.syncAnswer = c.hostAnswer;
        // Each case expects exactly one recorded call, so the calls of the case before have to go
        // first.
        host.clearCalls();
        const NUXRecord item = bill(QString::fromUtf8(c.code), {{F::AddiCode, c.addiCode}});
        Utils::syncBQDBInfo(12, item);
        // This has to be an ASSERT: calls.first() below needs a non-empty list.
        ASSERT_EQ(host.callNames(), QStringList {QStringLiteral("syncBQDBInfo")}) << c.what;
        EXPECT_EQ(host.calls.first().bidNodeId, 12);
        EXPECT_EQ(host.calls.first().record, item);
        EXPECT_EQ(item.asString(F::Code), QString::fromUtf8(c.codeAfter)) << c.what;
        // Null is checked separately from the text, so the case with an empty additional code
        // cannot pass for one whose code was removed.
        EXPECT_EQ(item.isNull(F::AddiCode), !c.addiCodeAfter.isValid()) << c.what;
        if (c.addiCodeAfter.isValid()) {
            EXPECT_EQ(item.asString(F::AddiCode), c.addiCodeAfter.toString()) << c.what;
        }
    }
}

TEST_F(ProvisionalTest, SyncFailuresAreLoggedNeverThrown)
{
    const TestLogReader log;
    if (!log.available())
        GTEST_SKIP() << "this process logs nothing";
    // The host can fail in three ways: by answering false, by throwing an MRWException and by
    // throwing something else. Each ends as a log line under the bill's code, with a fixed text,
    // the exception's message or the text for an unknown exception.
    host.syncAnswer = false;
    Utils::syncBQDBInfo(1, bill(QStringLiteral("A1")));
    EXPECT_TRUE(log.has(QStringLiteral("清单【A1】同步清单定额库信息异常: open BQDB error  ]")));

    ThrowingSyncHost throwing;
    // The context is given the address of a local object, so the syncs meant for this host have to
    // run before the test returns.
    TKVRunContext::instance().setCallback(&throwing);
    // The code starts with its additional code, so a sync that went through would leave "A2". The
    // unchanged "ZJA2" at the end shows that neither exception let the split happen.
    const NUXRecord item = bill(QStringLiteral("ZJA2"), {{F::AddiCode, QStringLiteral("ZJ")}});
    EXPECT_NO_THROW(Utils::syncBQDBInfo(1, item));
    throwing.throwMRW = false;
    EXPECT_NO_THROW(Utils::syncBQDBInfo(1, item));
    EXPECT_TRUE(log.has(QStringLiteral("清单【ZJA2】同步清单定额库信息异常: 清单库未打开")));
    EXPECT_TRUE(log.has(QStringLiteral("清单【ZJA2】同步清单定额库信息异常: 未知异常")));
    EXPECT_EQ(item.asString(F::Code), QStringLiteral("ZJA2"));
}

TEST_F(ProvisionalTest, WithoutACallbackNothingIsAskedOrChanged)
{
    // Clearing the callback must stop both functions before they touch the row, even though the
    // last argument of dealProvisionalBQ forces the lock. The rate of 5 was there before, so
    // finding it again with BQRateLocked false means that no lock was made.
    TKVRunContext::instance().setCallback(nullptr);
    const NUXRecord item = bill(QStringLiteral("ZJ010101001001"),
        {{F::AddiCode, QStringLiteral("ZJ")}, {F::IsProvisional, true}, {F::LockedBQRate, 5.0}});
    Utils::syncBQDBInfo(1, item);
    EXPECT_TRUE(Utils::dealProvisionalBQ(1, item, 5, true).isNull());
    EXPECT_EQ(item.asString(F::Code), QStringLiteral("ZJ010101001001"));
    EXPECT_FALSE(item.asBoolean(F::BQRateLocked));
    EXPECT_DOUBLE_EQ(item.asFloat(F::LockedBQRate), 5);
    // The fixture's host still exists and would have recorded a call that reached it by another
    // way than the context.
    EXPECT_TRUE(host.calls.isEmpty());
}

// Provisional items ---------------------------------------------------------------------------

TEST_F(ProvisionalTest, ThePriceIsLockedWhenForcedOrWhenTheItemHasARate)
{
    // A price is locked when it is forced or when the rate is not zero, and the locked value is
    // the item's Rate, not the price handed in. A bill with rate 12.5 and no force ends with
    // LockedBQRate 12.5 and both lock flags set. A measure item gets only BQRateLocked. Without a
    // lock the field is emptied.
    const struct
    {
        bool isBill;
        double rate;
        bool force;
        bool estiLocked;
        bool rateLocked;
        double lockedRate; // NaN: NULL
    } cases[] = {
        {true, 0, false, false, false, NAN},
        {true, 0, true, true, true, 0},
        {true, 12.5, false, true, true, 12.5},
        {false, 12.5, true, false, true, 12.5},
        {false, 0, true, false, true, 0},
        {false, 0, false, false, false, NAN},
    };
    // A host that leaves the item's own rate as it was, so that each rate reaches the lock.
    host.provisionalHandler = [](int bidNodeId, NUXRecord item, double price) {
        // The rate is read before the norm row is made and written back afterwards, because the
        // helper gets the same item and the lock reads Rate once the host has returned.
        const double rate = item.asFloat(F::Rate);
        const NUXRecord norm = makeProvisionalNormRow(bidNodeId, item, price);
        item.setAsFloat(F::Rate, rate);
        return norm;
    };
    for (const auto& c : cases) {
        // LockedBQRate starts at 77, which is also the price passed below and equals none of the
        // rates. A locked value of 12.5, 0 or NULL can therefore only be the result of the call.
        const QVariantMap values {{F::Rate, c.rate}, {F::LockedBQRate, 77.0},
            {F::Unit, QStringLiteral("m")}, {F::QuantityExpr, "2"}};
        const NUXRecord item
            = c.isBill ? bill(QStringLiteral("P"), values) : measure(QStringLiteral("P"), values);
        const NUXRecord norm = Utils::dealProvisionalBQ(3, item, 77, c.force);
        const std::string what = (c.isBill ? "bill, rate " : "measure, rate ")
            + std::to_string(c.rate) + (c.force ? ", forced" : "");
        ASSERT_FALSE(norm.isNull()) << what;
        EXPECT_EQ(item.asBoolean(F::BQEstiLocked), c.estiLocked) << what;
        EXPECT_EQ(item.asBoolean(F::BQRateLocked), c.rateLocked) << what;
        // NaN compares unequal even to itself, so the cases that expect NULL need a branch of
        // their own.
        if (std::isnan(c.lockedRate))
            EXPECT_TRUE(item.isNull(F::LockedBQRate)) << what;
        else
            EXPECT_DOUBLE_EQ(item.asFloat(F::LockedBQRate), c.lockedRate) << what;
    }
}

TEST_F(ProvisionalTest, TheHostGetsTheAllInPriceAndItsMaterialBecomesProvisional)
{
    const NUXRecord item = bill(QStringLiteral("P1"), {{F::Unit, QStringLiteral("100m")}});
    // The quantity is set to show that it stays out of the price. The host gets 12.345 x 100 =
    // 1234.5, the factor being the number in the unit "100m"; the quantity of 5 plays no part.
    Utils::setBQQuantityText(item, QStringLiteral("5"));
    const NUXRecord norm = Utils::dealProvisionalBQ(3, item, 12.345, false);

    ASSERT_EQ(host.callsNamed(QStringLiteral("dealProvisionalBQ")).count(), 1);
    const RecordingHost::Call call = host.calls.first();
    EXPECT_EQ(call.bidNodeId, 3);
    EXPECT_EQ(call.record, item);
    EXPECT_DOUBLE_EQ(call.price, 1234.5);

    // The norm row the host returned is completed after the call: it gets an owner GUID, and its
    // material is found by going from the norm row to its detail rows and from there through ResID
    // to the resource.
    EXPECT_TRUE(isGuidText(norm.asString(F::OwnerGUID)));
    const NUXRecordList details
        = norm.detailRecords(T::FBFXLMMDetail, QStringLiteral("~NormItemID"));
    ASSERT_EQ(details.count(), 1);
    const NUXRecord material = details.at(0).masterRecord(QStringLiteral("~ResID"));
    // A single call gives the material the plain name without a number. The numbers are added when
    // processProvisionalBQs handles a whole model.
    EXPECT_EQ(material.asString(F::Code), QStringLiteral("暂估清单"));
    EXPECT_TRUE(material.asBoolean(F::MarketRateLocked));
}

TEST_F(ProvisionalTest, OnlyResourcesMarkedByTheHostBecomeProvisional)
{
    // Bills and measure items keep their norm rows and details in different tables with different
    // link fields, so the marking has to work along both paths.
    for (const bool isBill : {true, false}) {
        const NUXRecord item = isBill ? bill(QStringLiteral("B")) : measure(QStringLiteral("M"));
        const NUXRecord norm = addRow(job, isBill ? T::FBFXNormItem : T::CSXMNormItem,
            {{isBill ? F::BQItemID : F::MeasureItemID, item.id()}});
        const QString detailTable = isBill ? T::FBFXLMMDetail : T::CSXMLMMDetail;
        QList<NUXRecord> resources;
        // The host's mark is found anywhere in the code but only in upper case: "XBCCLF9" counts
        // although it starts with another letter, while "bcclf1" does not. "ZC001" stands for an
        // ordinary resource.
        for (const char* code : {"XBCCLF9", "ZC001", "bcclf1"}) {
            resources.append(addRow(job, T::Resource, {{F::Code, code}}));
            addRow(
                job, detailTable, {{F::NormItemID, norm.id()}, {F::ResID, resources.last().id()}});
        }
        // A detail row with a null ResID must be passed over without stopping the marking of the
        // others.
        addRow(job, detailTable, {{F::NormItemID, norm.id()}}); // points at no resource

        Utils::markProvisionalMaterials(norm);
        EXPECT_TRUE(isGuidText(norm.asString(F::OwnerGUID)));
        EXPECT_EQ(resources[0].asString(F::Code), QStringLiteral("暂估清单"));
        EXPECT_TRUE(resources[0].asBoolean(F::MarketRateLocked));
        for (int i : {1, 2}) {
            EXPECT_NE(resources[i].asString(F::Code), QStringLiteral("暂估清单"));
            EXPECT_FALSE(resources[i].asBoolean(F::MarketRateLocked));
        }
    }
}

TEST_F(ProvisionalTest, NoNormRowFromTheHostEndsThePassWithTheMessage)
{
    const TestLogReader log;
    // A null norm row is how the host reports failure without throwing. It is turned into an
    // MRWException with code -1, and the pass ends there.
    host.provisionalHandler = [](int, NUXRecord, double) { return NUXRecord(); };
    // Rate 3 and LockedBQRate 9 differ, so a lock made in spite of the failure would show up as a
    // changed value.
    const NUXRecord first = bill(
        QStringLiteral("P1"), {{F::IsProvisional, true}, {F::Rate, 3.0}, {F::LockedBQRate, 9.0}});
    bill(QStringLiteral("P2"), {{F::IsProvisional, true}});
    try {
        Utils::processProvisionalBQs(job, 4, true);
        FAIL() << "no exception";
    } catch (const MRWException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("处理暂估清单【P1】异常: JobService Is NULL"));
        EXPECT_EQ(e.code(), -1);
    }
    // One call means that P2 was never handed over once P1 had failed.
    EXPECT_EQ(host.callsNamed(QStringLiteral("dealProvisionalBQ")).count(), 1);
    EXPECT_FALSE(first.asBoolean(F::BQRateLocked));
    EXPECT_DOUBLE_EQ(first.asFloat(F::LockedBQRate), 9);
    if (log.available()) {
        // The prefix appears twice because the exception's message already contains it and logging
        // puts it in front once more.
        EXPECT_TRUE(log.has(
            QStringLiteral("处理暂估清单【P1】异常: 处理暂估清单【P1】异常: JobService Is NULL")));
    }
}

TEST_F(ProvisionalTest, AHostFailureOnALaterItemUndoesTheWholePass)
{
    const NUXRecord first = bill(QStringLiteral("P1"), {{F::IsProvisional, true}, {F::Rate, 3.0}});
    bill(QStringLiteral("P2"), {{F::IsProvisional, true}});
    // The bytes are taken after both bills were added and before the pass, so they are the exact
    // state the failed pass has to return to.
    const QByteArray saved = NUXModelPersistent(job).saveToBytes();
    int asked = 0;
    host.provisionalHandler = [&asked](int bidNodeId, NUXRecord item, double price) {
        // The first item succeeds and leaves real changes in the model, and the second gets a null
        // row. Without that first success there would be nothing to undo.
        return ++asked == 1 ? makeProvisionalNormRow(bidNodeId, item, price) : NUXRecord();
    };
    EXPECT_THROW(Utils::processProvisionalBQs(job, 4, true), MRWException);
    EXPECT_EQ(asked, 2);
    // This record was obtained before the pass and is still used after the undo, so the rollback
    // has to leave existing record handles usable.
    EXPECT_FALSE(first.asBoolean(F::BQRateLocked));
    // The pass works on job in place, so the state to compare with is rebuilt in a second model
    // from the saved bytes.
    const NUXModel expected = nuxEngine(QString()).createModel(false, HWOEngine::defaultEngine());
    NUXModelPersistent(expected).loadFromBytes(saved);
    QString difference;
    EXPECT_TRUE(nuxModelsEqual(expected, job, &difference)) << difference.toStdString();
}

TEST_F(ProvisionalTest, HostFailuresAreLoggedAndThrownOn)
{
    const TestLogReader log;
    const NUXRecord item = bill(QStringLiteral("P1"));
    host.provisionalHandler = [](int, NUXRecord, double) -> NUXRecord {
        throw TKVImportException(QStringLiteral("定额库只读"), 7);
    };
    try {
        Utils::dealProvisionalBQ(1, item, 1, true);
        FAIL() << "no exception";
    } catch (const MRWException& e) {
        // A host exception of a more special type leaves as a plain MRWException with its text and
        // code kept. typeid looks at the real type of the object, so it would notice the original
        // type getting through.
        EXPECT_EQ(typeid(e), typeid(MRWException));
        EXPECT_EQ(e.message(), QStringLiteral("定额库只读"));
        EXPECT_EQ(e.code(), 7);
    }
    host.provisionalHandler
        = [](int, NUXRecord, double) -> NUXRecord { throw std::runtime_error("host crashed"); };
    // An exception of a foreign type goes on to the caller as it is and is logged only as unknown.
    // This differs from syncBQDBInfo, which swallows both kinds.
    EXPECT_THROW(Utils::dealProvisionalBQ(1, item, 1, true), std::runtime_error);
    if (log.available()) {
        EXPECT_TRUE(log.has(QStringLiteral("处理暂估清单【P1】异常: 定额库只读")));
        EXPECT_TRUE(log.has(QStringLiteral("处理暂估清单【P1】异常: 未知异常")));
    }
}

TEST_F(ProvisionalTest, ProvisionalMaterialsAreNumberedOnAcrossUnits)
{
    // Only two of the four items qualify: bill B1, and measure item M1, which is both provisional
    // and quantifiable. B2 is not provisional and M2 is not quantifiable, so neither may reach the
    // host. The ordinary resource comes first and must keep its code.
    const auto unitWithTwoProvisionalItems = [](const QString& prefix) {
        const NUXModel model = utilsModel(QStringLiteral("job.json"));
        addRow(model, T::Resource, {{F::Code, QStringLiteral("ZC001")}});
        addRow(model, T::FBFXBQItem,
            {{F::Code, prefix + QStringLiteral("B1")}, {F::IsProvisional, true},
                {F::LockedBQRate, 10.0}});
        addRow(model, T::FBFXBQItem,
            {{F::Code, prefix + QStringLiteral("B2")}, {F::IsProvisional, false}});
        addRow(model, T::CSXMMeasureItem,
            {{F::Code, prefix + QStringLiteral("M1")}, {F::IsProvisional, true},
                {F::IsQuantifiableBill, true}, {F::LockedBQRate, 20.0}});
        addRow(model, T::CSXMMeasureItem,
            {{F::Code, prefix + QStringLiteral("M2")}, {F::IsProvisional, true},
                {F::IsQuantifiableBill, false}});
        return model;
    };
    const NUXModel first = unitWithTwoProvisionalItems(QStringLiteral("U1"));
    const NUXModel second = unitWithTwoProvisionalItems(QStringLiteral("U2"));

    // The order of these two calls matters, because the second unit's numbers are expected to
    // follow directly on those of the first.
    Utils::processProvisionalBQs(first, 5, false);
    Utils::processProvisionalBQs(second, 6, false);

    QStringList handed;
    QList<double> prices;
    for (const RecordingHost::Call& call : host.callsNamed(QStringLiteral("dealProvisionalBQ"))) {
        handed.append(call.record.asString(F::Code));
        prices.append(call.price);
    }
    EXPECT_EQ(handed, (QStringList {"U1B1", "U1M1", "U2B1", "U2M1"}));
    // The price comes from LockedBQRate, and within a unit the bill goes before the measure item,
    // which gives 10 and then 20 for each.
    EXPECT_EQ(prices, (QList<double> {10, 20, 10, 20}));

    const QStringList firstCodes = resourceCodes(first);
    ASSERT_EQ(firstCodes.count(), 3);
    EXPECT_EQ(firstCodes[0], QStringLiteral("ZC001"));
    ASSERT_TRUE(firstCodes[1].startsWith(QStringLiteral("暂估清单")));
    // mid(4) skips the four characters of the name. The first number is not fixed, since numbering
    // goes on from pass to pass; if it is 5, the first unit has 5 and 6 and the second 7 and 8.
    // toUInt gives 0 for text that is no number, which the next check rejects.
    const uint start = firstCodes[1].mid(4).toUInt();
    EXPECT_GE(start, 1u);
    const QString numbered = QStringLiteral("暂估清单%1");
    EXPECT_EQ(firstCodes.mid(1), (QStringList {numbered.arg(start), numbered.arg(start + 1)}));
    EXPECT_EQ(resourceCodes(second),
        (QStringList {"ZC001", numbered.arg(start + 2), numbered.arg(start + 3)}));
    const NUXTable resources = second.database(0).findTable(T::Resource);
    EXPECT_FALSE(resources.record(0).asBoolean(F::MarketRateLocked));
    EXPECT_TRUE(resources.record(2).asBoolean(F::MarketRateLocked));
}

// Bill-index dictionary -----------------------------------------------------------------------

class BQIndexTest : public ProvisionalTest
{
protected:
    // A region folder of the test's own, as the request's RegionPath.
    QString useRegion(QTemporaryDir& folder)
    {
        // The file name is simply appended to the region path, so the path has to end with a
        // slash. The function returns where the dictionary is expected but creates no file there.
        const QString regionPath = folder.path() + QLatin1Char('/');
        TKVRunContext::instance().setRequest({{TKVRequestKeys::RegionPath, regionPath}});
        return regionPath + TKVFileNames::BQIndexDict;
    }
    NUXRecord item(const QString& table, const QString& code, const QVariant& addiCode = {})
    {
        // Both index fields start at -1, so a row for which no entry was found can be told from
        // one that was given a value or reset to 0.
        return addRow(job, table,
            {{F::Code, code}, {F::AddiCode, addiCode}, {F::BQIndexTypeID, -1},
                {F::BQIndexTypeFactor, -1.0}});
    }
    void expectIndex(const NUXRecord& row, int id, double factor)
    {
        const std::string what = (row.asString(F::AddiCode) + row.asString(F::Code)).toStdString();
        EXPECT_EQ(row.asInteger(F::BQIndexTypeID), id) << what;
        EXPECT_DOUBLE_EQ(row.asFloat(F::BQIndexTypeFactor), factor) << what;
    }

    QTemporaryDir region;
};

TEST_F(BQIndexTest, ItemsTakeTheEntryOfTheirAdditionalCodeAndNineCodeCharacters)
{
    // The key is the additional code followed by the first nine characters of the code: "ZJ" and
    // "010101002001" find "ZJ010101002". Case matters here, unlike in the sync, and the code must
    // have exactly twelve characters. Where both lists hold a key, the second wins, so 010101003
    // gives 4 and 4.5.
    TestModels::writeIndexDictionary(useRegion(region),
        {{"010101001", 1, 1.5}, {"ZJ010101002", 2, 2.5}, {"010101003", 3, 3.5}},
        {{"010101003", 4, 4.5}, {"030101001", 5, 0.8}});
    const NUXRecord plain = item(T::FBFXBQItem, QStringLiteral("010101001001"));
    const NUXRecord prefixed
        = item(T::FBFXBQItem, QStringLiteral("010101002001"), QStringLiteral("ZJ"));
    const NUXRecord prefixOtherCase
        = item(T::FBFXBQItem, QStringLiteral("010101002001"), QStringLiteral("zj"));
    const NUXRecord inBothTables = item(T::FBFXBQItem, QStringLiteral("010101003001"));
    const NUXRecord elevenCharacters = item(T::FBFXBQItem, QStringLiteral("01010100100"));
    const NUXRecord thirteenCharacters = item(T::FBFXBQItem, QStringLiteral("0101010010011"));
    const NUXRecord unknown = item(T::FBFXBQItem, QStringLiteral("999999999001"));
    const NUXRecord measureItem = item(T::CSXMMeasureItem, QStringLiteral("030101001001"));

    // None of these items is marked provisional. The pass still fills in their index fields, and
    // the host is not asked at all.
    Utils::processProvisionalBQs(job, 1, false);

    expectIndex(plain, 1, 1.5);
    expectIndex(prefixed, 2, 2.5);
    expectIndex(prefixOtherCase, -1, -1);
    expectIndex(inBothTables, 4, 4.5);
    expectIndex(elevenCharacters, -1, -1);
    expectIndex(thirteenCharacters, -1, -1);
    expectIndex(unknown, -1, -1);
    expectIndex(measureItem, 5, 0.8);
    EXPECT_TRUE(host.calls.isEmpty());

    // Rows without the index fields and null rows are left alone.
    const NUXRecord ratio = addRow(job, T::ZJCostRatios);
    EXPECT_NO_THROW(Utils::syncBQIndex(ratio));
    EXPECT_NO_THROW(Utils::syncBQIndex(NUXRecord()));
}

TEST_F(BQIndexTest, EachRegionsDictionaryIsReadOncePerProcessAndServesOnlyThatRegion)
{
    const QString firstPath = useRegion(region);
    TestModels::writeIndexDictionary(firstPath, {{"010101001", 1, 1.5}}, {});
    Utils::syncBQIndex(item(T::FBFXBQItem, QStringLiteral("010101001001")));
    // With the file gone, the next lookup can succeed only from what was kept in memory.
    ASSERT_TRUE(QFile::remove(firstPath));

    const NUXRecord later = item(T::FBFXBQItem, QStringLiteral("010101001002"));
    Utils::syncBQIndex(later);
    expectIndex(later, 1, 1.5);

    QTemporaryDir otherRegion;
    // The same key gets other values here, so an entry taken from the first region's dictionary
    // would show as 1 instead of 9.
    TestModels::writeIndexDictionary(useRegion(otherRegion), {{"010101001", 9, 9.5}}, {});
    const NUXRecord ofOtherRegion = item(T::FBFXBQItem, QStringLiteral("010101001003"));
    Utils::syncBQIndex(ofOtherRegion);
    expectIndex(ofOtherRegion, 9, 9.5);

    // The first region's file no longer exists, so 1 and 1.5 can come only from its own cached
    // entries, which the other region must not have replaced.
    useRegion(region);
    const NUXRecord backInFirst = item(T::FBFXBQItem, QStringLiteral("010101001004"));
    Utils::syncBQIndex(backInFirst);
    expectIndex(backInFirst, 1, 1.5);
}

TEST_F(BQIndexTest, AMissingDictionaryIsLookedForAgainAndABrokenOneFailsThePass)
{
    const QString path = useRegion(region);
    const NUXRecord before = item(T::FBFXBQItem, QStringLiteral("010101001001"));
    // A missing file is no error: the pass goes through and the fields stay at -1. The absence is
    // not remembered either, so the same row finds its entry once the file has been written.
    Utils::processProvisionalBQs(job, 1, false);
    expectIndex(before, -1, -1);

    TestModels::writeIndexDictionary(path, {{"010101001", 1, 1.5}}, {});
    Utils::processProvisionalBQs(job, 1, false);
    expectIndex(before, 1, 1.5);

    QTemporaryDir brokenRegion;
    const QString brokenPath = useRegion(brokenRegion);
    TestModels::writeIndexDictionary(brokenPath, {}, {});
    QFile broken(brokenPath);
    // Truncate empties the valid dictionary just written, so the file exists but cannot be loaded.
    // That must fail the pass, unlike a file that is missing.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a data file at all");
    broken.close();
    EXPECT_THROW(Utils::processProvisionalBQs(job, 1, false), MRWException);
}

TEST(LoadBQIndexDict, AddsToTheCacheAndLeavesItAsItWasOnFailure)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("IndexDict.NUX"));
    // The entry X is there before any load and must survive all of them, since a load adds to the
    // caller's cache instead of replacing it.
    TKVBQIndexCache cache {{QStringLiteral("X"), {7, 0.7}}};
    // Nothing has been written to the path yet, so this load must return quietly with the cache
    // unchanged.
    TKVEbiddingUtils::loadBQIndexDict(path, cache);
    EXPECT_EQ(cache.size(), 1);

    TestModels::writeIndexDictionary(path, {{"A", 1, 1}, {"B", 2, 2}}, {{"B", 3, 3}});
    TKVEbiddingUtils::loadBQIndexDict(path, cache);
    // X, A and B make three: B occurs in both lists but takes one entry, with the value 3 from the
    // second.
    EXPECT_EQ(cache.size(), 3);
    EXPECT_EQ(cache.value(QStringLiteral("B")).indexTypeId, 3);
    EXPECT_EQ(cache.value(QStringLiteral("X")).indexTypeId, 7);

    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("garbage");
    broken.close();
    EXPECT_THROW(TKVEbiddingUtils::loadBQIndexDict(path, cache), MRWException);
    EXPECT_EQ(cache.size(), 3);
}

} // namespace
