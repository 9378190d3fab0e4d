// What the data model reports reaches the plug-in's log while the plug-in is loaded.
#include "Support/TestLogReader.h"
#include "Support/TestModels.h"

#include "TKVLogName.h"
#include "TKVModelReports.h"

#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <memory>

namespace {

const char pluginPath[] = TENDERINTAKE_BINARY_DIR "/bin/libTenderIntake.so";

TEST(ModelReports, aTextThatIsNoNumberIsLoggedOnceWhereTheImportRuns)
{
    const TestLogReader log;
    if (!log.available())
        GTEST_SKIP() << "the process's logger writes no file";
    const NUXModel model = TestModels::utilsModel(QStringLiteral("job-base.json"));
    const NUXRecord item = TestModels::addRow(
        model, QStringLiteral("FBFX:BQItem"), {{QStringLiteral("Code"), QStringLiteral("A-1")}});
    const NUXRecord uncoded = TestModels::addRow(model, QStringLiteral("FBFX:BQItem"));
    const NUXRecord option = model[0].findTable(QStringLiteral("PrecisionOption"))[0];
    // The program's own copy of the plug-in's code installed its handler when it was loaded.
    item.setAsString(QStringLiteral("rate"), QStringLiteral("12元\n"));
    EXPECT_TRUE(item.isNull(QStringLiteral("Rate")));
    {
        const TKVRegionLogScope running(typeid(TaiZhouLinHai::TKVImportData), "importJobModelInfo");
        uncoded.setAsString(QStringLiteral("LimitingRate"), QStringLiteral("abc"));
        option.setAsString(QStringLiteral("GrossRate"), QStringLiteral("两位"));
    }
    const QStringList lines = log.linesSinceMark();
    ASSERT_EQ(lines.size(), 3) << qPrintable(lines.join(QLatin1Char('\n')));
    // Outside an import the place is the handler's own; the field as the table declares it, the
    // text on one line.
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("warn - "))) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("[ TKVModelReports.cpp tkvLogNotANumber ]")))
        << qPrintable(lines[0]);
    EXPECT_TRUE(
        lines[0].contains(QStringLiteral("字段【FBFX:BQItem.Rate】的值不是数字，已置空：[12元 ]"
                                         "（编码【A-1】） ]")))
        << qPrintable(lines[0]);
    // Inside one, under the importer operation that runs; no code where the row has none.
    for (const QString& line : lines.mid(1))
        EXPECT_TRUE(line.contains(
            QStringLiteral("[ TKVTaiZhouLinHaiImportData.cpp TKVImportData::importJobModelInfo ]")))
            << qPrintable(line);
    EXPECT_TRUE(lines[1].contains(
        QStringLiteral("[ 字段【FBFX:BQItem.LimitingRate】的值不是数字，已置空：[abc] ]")))
        << qPrintable(lines[1]);
    EXPECT_TRUE(lines[2].contains(
        QStringLiteral("[ 字段【PrecisionOption.GrossRate】的值不是数字，已置空：[两位] ]")))
        << qPrintable(lines[2]);
}

// Readings of tender texts inside a running import, into a coded bill item.
class Readings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!log.available())
            GTEST_SKIP() << "the process's logger writes no file";
    }

    const TestLogReader log;
    const NUXModel model = TestModels::utilsModel(QStringLiteral("job-base.json"));
    const NUXRecord item = TestModels::addRow(
        model, QStringLiteral("FBFX:BQItem"), {{QStringLiteral("Code"), QStringLiteral("A-1")}});
    const TKVRegionLogScope running {typeid(TaiZhouLinHai::TKVImportData), "importJobModelInfo"};
};

// A reading that gives its own number to a text that is none says so once, with the number it
// took; a text it reads, or an empty one, says nothing.
TEST_F(Readings, thatTakeTheirOwnNumberForATextSaySo)
{
    const struct
    {
        QString text;
        double read;
        bool logged;
    } floats[] = {
        {QStringLiteral(" 2.5 "), 2.5, false},
        {QStringLiteral(""), 7, false},
        {QStringLiteral("  "), 7, false},
        {QStringLiteral("1项"), 7, true},
        {QStringLiteral("1e999"), 7, true},
        {QStringLiteral("nan"), 7, true},
    };
    for (const auto& c : floats) {
        // The same from the characters of a longer text, as an attribute's come: the line shows
        // those characters only.
        const QString longer = c.text + QStringLiteral("9x");
        for (const QStringView text :
            {QStringView(c.text), QStringView(longer).left(c.text.size())}) {
            const TestLogReader sinceNow;
            EXPECT_EQ(tkvReadFloat(text, 7, item, QStringLiteral("Rate")), c.read)
                << qPrintable(c.text);
            const QStringList lines = sinceNow.linesSinceMark();
            ASSERT_EQ(lines.size(), c.logged ? 1 : 0) << qPrintable(c.text);
            if (c.logged) {
                EXPECT_TRUE(lines[0].contains(QLatin1Char('[') + c.text + QLatin1Char(']')))
                    << qPrintable(lines[0]);
            }
        }
    }
    EXPECT_TRUE(log.has(QStringLiteral(
        "[ 字段【FBFX:BQItem.Rate】的值不是数字，按 7 读取：[1项]（编码【A-1】） ]")));
    const TestLogReader sinceNow;
    EXPECT_EQ(tkvReadInt(QStringLiteral(" 12 "), -1, QStringLiteral("T"), QStringLiteral("F")), 12);
    EXPECT_EQ(tkvReadInt(QStringLiteral("1.5"), -1, QStringLiteral("T"), QStringLiteral("F")), -1);
    EXPECT_EQ(tkvReadInt(QString(), -1, QStringLiteral("T"), QStringLiteral("F")), -1);
    const QStringList lines = sinceNow.linesSinceMark();
    ASSERT_EQ(lines.size(), 1) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_TRUE(lines[0].contains(
        QStringLiteral("[ TKVTaiZhouLinHaiImportData.cpp TKVImportData::importJobModelInfo ] "
                       "[ 字段【T.F】的值不是数字，按 -1 读取：[1.5] ]")))
        << qPrintable(lines[0]);
}

// A yes/no reading that takes "1" for yes says so for every text that is no "0" or "1"; a write
// into a row whose code is a placeholder names the row by the name it is given.
TEST_F(Readings, ofAFlagThatIsNoYesOrNoAndOfANamedRowSaySo)
{
    const struct
    {
        QString text;
        bool yes;
        bool logged;
    } flags[] = {{QStringLiteral("1"), true, false}, {QStringLiteral("0"), false, false},
        {QStringLiteral(""), false, false}, {QStringLiteral("是"), false, true},
        {QStringLiteral("2"), false, true}, {QStringLiteral(" 1"), false, true},
        {QStringLiteral("true"), false, true}};
    for (const auto& c : flags) {
        const TestLogReader sinceNow;
        EXPECT_EQ(tkvReadFlag(c.text, item, QStringLiteral("PrimaryBQItem")), c.yes)
            << qPrintable(c.text);
        EXPECT_EQ(sinceNow.linesSinceMark().size(), c.logged ? 1 : 0) << qPrintable(c.text);
    }
    EXPECT_TRUE(log.has(QStringLiteral(
        "[ 字段【FBFX:BQItem.PrimaryBQItem】的值不是数字，按 0 读取：[是]（编码【A-1】） ]")));

    const TestLogReader sinceNow;
    tkvSetNumberTextOfNamed(
        item, QStringLiteral("Rate"), QStringLiteral("12.5"), QStringLiteral("砖"));
    EXPECT_DOUBLE_EQ(item.asFloat(QStringLiteral("Rate")), 12.5);
    tkvSetNumberTextOfNamed(
        item, QStringLiteral("Rate"), QStringLiteral("八十"), QStringLiteral("砖"));
    EXPECT_TRUE(item.isNull(QStringLiteral("Rate")));
    const QStringList lines = sinceNow.linesSinceMark();
    ASSERT_EQ(lines.size(), 1) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_TRUE(lines[0].contains(
        QStringLiteral("[ 字段【FBFX:BQItem.Rate】的值不是数字，已置空：[八十]（名称【砖】） ]")))
        << qPrintable(lines[0]);
}

// The command-line host loads the plug-in with dlopen: once it is closed again, the model must not
// call into code that is gone. The handler before it (this program's own) takes the reports again.
TEST(ModelReports, anUnloadedPlugInLeavesNoHandlerBehind)
{
    void* plugin = dlopen(pluginPath, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    ASSERT_EQ(dlclose(plugin), 0);
    if (void* still = dlopen(pluginPath, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
        dlclose(still);
        GTEST_SKIP() << "the plug-in is still loaded (another test of this process opened it)";
    }
    const TestLogReader log;
    const NUXModel model = TestModels::utilsModel(QStringLiteral("job-base.json"));
    const NUXRecord item = TestModels::addRow(model, QStringLiteral("FBFX:BQItem"));
    item.setAsString(QStringLiteral("Rate"), QStringLiteral("abc"));
    EXPECT_TRUE(item.isNull(QStringLiteral("Rate")));
    if (log.available()) {
        EXPECT_TRUE(log.has(QStringLiteral("字段【FBFX:BQItem.Rate】的值不是数字，已置空：[abc]")));
    }
}

} // namespace
