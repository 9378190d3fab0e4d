// The bill and technical-measure lists of a TaiZhouYuHuan unit: the title trees their level codes
// give, the items under their titles, the rows of an earlier import, and a unit that fails.

#include "YuHuanTestSupport.h"

#include "TKVImportRun.h"

#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"

#include <QRegularExpression>

using namespace YuHuan;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// One of the two lists: its row name and the tables and fields its rows go to.
struct ListKind
{
    // Names the XML elements: "Fbfx" gives <FbfxCollector> and <Fbfx>. The same text is compared
    // in list() checks and becomes the test name suffix, so a change here has to be carried
    // through all three uses.
    const char* name;
    QString titleTable;
    QString itemTable;
    // The column of an item row that holds the id of its title row.
    QString titleField;
};

// GoogleTest finds this by argument-dependent lookup and prints the list's name for a failing
// parameter instead of its raw bytes, so it has to stay in the namespace of ListKind.
void PrintTo(const ListKind& list, std::ostream* out) { *out << list.name; }

// The order counts: WithoutItsRootRowAListWritesNothing takes index 1 as the other list of "Fbfx"
// and index 0 as the other list of "Jscs".
const ListKind listKinds[] = {
    {"Fbfx", T::FBFXBQItemTitle, T::FBFXBQItem, F::BQItemTitleID},
    {"Jscs", T::CSXMMeasureItemTitle, T::CSXMMeasureItem, F::MeasureItemTitleID},
};

// A list written as rows "<Lx>:<Wybm>" (a title) and "<Lx>:<code>@<Gsbm>" (an item); "-" for no
// Lx. Titles are expected as "<Wybm><<parent's Wybm>" in table order (no parent: the list's
// root), items as "<code><<title's Wybm>" in table order.
struct LevelCase
{
    // Shown by SCOPED_TRACE, since all cases run inside one test and a failure would not otherwise
    // tell which case it belongs to.
    const char* name;
    QStringList rows;
    QStringList titles;
    // Table order follows the title keys as text, not the rows of the tender. An item whose title
    // was left out still sorts by the key it came with: c1@C lands under B, yet stands after an
    // item with key A and before one with key E.
    QStringList items;
    // In the order of the tender's rows, because the warnings are compared one by one by index.
    QStringList titlesLeftOut; // by Wybm, each with its warning
    QStringList rehung; // "<code>><Wybm>" ("<code>>": the root), each item with its warning
    // A row without Lx is expected as an empty text, so "-:X" in the rows matches "" here.
    QStringList otherLevels; // the Lx texts of the rows passed over, each with its warning
};

// Levels 1 to 5 are titles, 8 and 9 are items. An example of the parent rule: in 1:A, 2:B, 1:F,
// 3:G the latest level 2 title is B, so G goes under B although F came in between. Item order by
// text puts T10 before T2, as "1" sorts before "2". An item with an empty key takes the key of the
// title last seen, and one that comes before any title sorts first and goes to the root.
const LevelCase levelCases[] = {
    {"each level under the latest title one level up; two of level 5 side by side",
        {"1:A", "2:B", "3:C", "4:D", "5:E", "5:F", "9:f1@F", "9:e1@E", "2:G"},
        {"A<", "B<A", "C<B", "D<C", "E<D", "F<D", "G<A"}, {"e1<E", "f1<F"}, {}, {}, {}},
    // Levels 3 and 4 are missing between B and C: C and D have no title one level up, and their
    // items go under B, the title before them.
    {"a level skipped", {"1:A", "2:B", "5:C", "5:D", "2:E", "9:c1@C", "9:d1@D", "8:e1@E"},
        {"A<", "B<A", "E<A"}, {"c1<B", "d1<B", "e1<E"}, {"C", "D"}, {"c1>B", "d1>B"}, {}},
    {"a level under the latest title of the level above, even in an earlier branch",
        {"1:A", "2:B", "1:F", "3:G", "9:g1@G", "9:f1@F"}, {"A<", "B<A", "G<B", "F<"},
        {"f1<F", "g1<G"}, {}, {}, {}},
    {"a title without a title one level up is not imported: its items go under the one before",
        {"1:A", "3:G", "9:g1@G", "9:a1@A"}, {"A<"}, {"a1<A", "g1<A"}, {"G"}, {"g1>A"}, {}},
    {"nor are its sub-titles", {"1:A", "3:G", "4:H", "9:g1@G", "9:h1@H", "9:a1@A"}, {"A<"},
        {"a1<A", "g1<A", "h1<A"}, {"G", "H"}, {"g1>A", "h1>A"}, {}},
    {"a title before any title it could hang under puts its items under the root",
        {"3:C", "9:c1@C", "1:A", "9:a1@A"}, {"A<"}, {"a1<A", "c1<"}, {"C"}, {"c1>"}, {}},
    {"rows without a level or of another level are passed over",
        {"1:A", "-:X", "0:X", "6:X", "7:X", "10:X", "-1:X", "2:B", "9:b1@", "7:X", "9:b2@"},
        {"A<", "B<A"}, {"b1<B", "b2<B"}, {}, {}, {"", "0", "6", "7", "10", "-1", "7"}},
    {"an item without a title key belongs to the title last seen",
        {"1:A", "9:a1@", "2:B", "9:b1@", "1:C", "9:a2@A"}, {"A<", "B<A", "C<"},
        {"a1<A", "a2<A", "b1<B"}, {}, {}, {}},
    {"items go in the text order of their title keys", {"1:T2", "9:x2@T2", "1:T10", "9:x10@T10"},
        {"T2<", "T10<"}, {"x10<T10", "x2<T2"}, {}, {}, {}},
    {"an item whose key names no title goes under the title before it, or the root",
        {"9:early@", "1:A", "9:lost@NOPE", "9:a1@A"}, {"A<"}, {"early<", "a1<A", "lost<A"}, {},
        {"early>", "lost>A"}, {}},
};

// Turns the short notation of LevelCase into a tender's list. "9:a1@A" becomes an item with Wybm
// "W-a1", Gsbm "A" and code "a1"; "2:B" becomes a title with Wybm "B", code "T-B" and name "B".
// The texts are not escaped for XML, so rows must not hold characters such as < or a quote.
QByteArray listXml(const char* name, const QStringList& rows)
{
    QByteArray xml = "<" + QByteArray(name) + "Collector>";
    for (const QString& row : rows) {
        // The whole text before the colon is the level, so "-1:X" gives the level -1 and is not
        // mistaken for "-", which leaves the attribute out.
        const QString level = row.section(QLatin1Char(':'), 0, 0);
        const QString rest = row.section(QLatin1Char(':'), 1);
        xml += "<" + QByteArray(name);
        if (level != QLatin1String("-"))
            xml += " Lx=\"" + level.toUtf8() + "\"";
        // The "@" alone tells an item from a title, whatever the level says. An item therefore
        // needs it even without a title key, as in "9:a1@", which writes an empty Gsbm.
        if (rest.contains(QLatin1Char('@'))) {
            const QByteArray code = rest.section(QLatin1Char('@'), 0, 0).toUtf8();
            xml += " Wybm=\"W-" + code + "\" Gsbm=\"" + rest.section(QLatin1Char('@'), 1).toUtf8()
                + "\" Xmbm=\"" + code + "\" Xmmc=\"" + code + "\" Dw=\"m\" Gcl=\"1\"";
        } else {
            // The prefix "T-" keeps the code of a title apart from its key, so a warning that
            // names 【T-C C】 shows code and name each in its place.
            xml += " Wybm=\"" + rest.toUtf8() + "\" Xmbm=\"T-" + rest.toUtf8() + "\" Xmmc=\""
                + rest.toUtf8() + "\"";
        }
        xml += "/>";
    }
    return xml + "</" + QByteArray(name) + "Collector>";
}

// Each TEST_P below runs once for the bills and once for the technical measures, since both lists
// are expected to follow the same title rules.
class Lists : public YuHuanTest, public ::testing::WithParamInterface<ListKind>
{
protected:
    QString list() const { return QLatin1String(GetParam().name); }
    // The row of the job's template under which the list hangs. The bill table starts with it, but
    // the measure table holds an organisational title too, so there it is looked up by its type
    // and not by its position.
    NUXRecord root(const NUXModel& job) const
    {
        return list() == QLatin1String("Fbfx")
            ? jobTable(job, T::FBFXBQItemTitle).record(0)
            : rowWith(jobTable(job, T::CSXMMeasureItemTitle), F::MeasureItemTitleTypeID, 2);
    }
    // The titles the import wrote (those with an OwnerGUID), as "<Wybm><<parent's Wybm>".
    QStringList titleTree(const NUXModel& job) const
    {
        const NUXTable titles = jobTable(job, GetParam().titleTable);
        QStringList tree;
        for (const NUXRecord& title : rowsOf(titles)) {
            // The template's own rows carry no OwnerGUID, so the root and the organisational title
            // drop out of the result.
            if (title.asString(F::OwnerGUID).isEmpty())
                continue;
            const NUXRecord parent = titles.findByID(title.asInteger(F::PID));
            tree.append(title.asString(F::OwnerGUID) + QLatin1Char('<')
                + (parent == root(job) ? QString() : parent.asString(F::OwnerGUID)));
        }
        return tree;
    }
    // Gives each item with the Wybm of its title, which the import keeps in the title's OwnerGUID.
    // An item hung on the root reads "c1<", as the root has none.
    QStringList itemTitles(const NUXModel& job) const
    {
        const NUXTable titles = jobTable(job, GetParam().titleTable);
        QStringList items;
        for (const NUXRecord& item : rowsOf(jobTable(job, GetParam().itemTable))) {
            const NUXRecord title = titles.findByID(item.asInteger(GetParam().titleField));
            items.append(item.asString(F::Code) + QLatin1Char('<') + title.asString(F::OwnerGUID));
        }
        return items;
    }
};

} // namespace

// Checks the tree, the item order and the three kinds of warning together: a case that expects no
// warnings of a kind has an empty list, and the count check then fails on a stray one.
TEST_P(Lists, BuildTheTitleTreeFromTheLevelCodes)
{
    for (const LevelCase& c : levelCases) {
        SCOPED_TRACE(c.name);
        initProject(writeUnitTender(listXml(GetParam().name, c.rows)));
        // Set anew for each case, after the tender is read and before the import, because the
        // warning counts below are exact and must not include lines of the case before.
        markLog();
        const NUXModel job = importUnit(QStringLiteral("U"));
        EXPECT_EQ(titleTree(job), c.titles);
        EXPECT_EQ(itemTitles(job), c.items);
        // One warning each, in list order, naming the row.
        const auto expectWarnings = [](const QStringList& lines, const QStringList& texts) {
            // Stops before lines[i] could run past the end. An ASSERT leaves just the lambda, so
            // the checks of the other warning kinds still run.
            ASSERT_EQ(lines.count(), texts.count()) << lines.join('\n').toStdString();
            for (int i = 0; i < texts.count(); ++i) {
                EXPECT_TRUE(lines[i].startsWith(QLatin1String("warn - ")));
                EXPECT_TRUE(lines[i].contains(texts[i])) << lines[i].toStdString();
            }
        };
        // Both %1 take the same text: "C" gives 标题【T-C C】（层级 . The text ends before the level
        // number, so the number itself is not compared.
        QStringList leftOut;
        for (const QString& title : c.titlesLeftOut)
            leftOut.append(QStringLiteral("标题【T-%1 %1】（层级 ").arg(title));
        expectWarnings(logLinesWith(QStringLiteral("之前没有上一层级的标题，未导入")), leftOut);
        // "c1>B" expects item c1 to be reported under 标题【T-B B】, while "c1>" has nothing after the
        // sign and expects the list's root title to be named.
        QStringList rehung;
        for (const QString& item : c.rehung) {
            const QString code = item.section(QLatin1Char('>'), 0, 0);
            const QString title = item.section(QLatin1Char('>'), 1);
            rehung.append(QStringLiteral("清单【%1】所属的标题没有导入，归入").arg(code)
                + (title.isEmpty() ? QStringLiteral("列表的根标题")
                                   : QStringLiteral("标题【T-%1 %1】").arg(title)));
        }
        expectWarnings(logLinesWith(QStringLiteral("所属的标题没有导入")), rehung);
        // The rows passed over are all written as "<Lx>:X" in the cases, hence the fixed 【T-X X】.
        // The call of arg with two texts fills %1 and %2 in one pass.
        QStringList levels;
        for (const QString& level : c.otherLevels)
            levels.append(
                QStringLiteral("【%1】行【T-X X】的层级【%2】既不是标题也不是清单，未导入")
                    .arg(list(), level));
        expectWarnings(logLinesWith(QStringLiteral("既不是标题也不是清单")), levels);
    }
}

// The list's subtotal and total rows carry no key and no code: passed over without a word.
TEST_P(Lists, TotalRowsArePassedOverInSilence)
{
    // The last three rows have level 6, level 7 and no level. In the level cases such rows do
    // bring a warning, but there they have a key and a code; here they have just a name.
    const QByteArray name = GetParam().name;
    initProject(writeUnitTender("<" + name + "Collector><" + name
        + " Lx=\"1\" Wybm=\"A\" Xmbm=\"01\" Xmmc=\"A\"/><" + name
        + " Lx=\"9\" Wybm=\"A-1\" Gsbm=\"A\" Xmbm=\"a1\" Xmmc=\"a1\" Dw=\"m\" Gcl=\"1\"/><" + name
        + " Lx=\"6\" Xmmc=\"分部小计\"/><" + name + " Lx=\"7\" Xmmc=\"措施小计\"/><" + name
        + " Xmmc=\"合计\"/></" + name + "Collector>"));
    markLog();
    const NUXModel job = importUnit(QStringLiteral("U"));
    EXPECT_EQ(itemTitles(job), QStringList {QStringLiteral("a1<A")});
    // Selects by the place in the log line, so any warning from building the unit is counted,
    // whatever its text. That is what proves the silence about the total rows.
    const QStringList warnings = logLinesWith(QStringLiteral("TKVJobNode::build"));
    // Only the other list, which the unit lacks, is told of.
    ASSERT_EQ(warnings.count(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.first().contains(QStringLiteral(" 节点为空")));
}

// The tender holds both lists, so that the one without a root can be seen to be skipped alone,
// without failing the unit or stopping the other list.
TEST_P(Lists, WithoutItsRootRowAListWritesNothing)
{
    initProject(
        writeUnitTender(listXml("Fbfx", {"1:A", "9:a1@A"}) + listXml("Jscs", {"1:M", "9:m1@M"})));
    const NUXModel job = newJobModel();
    // The root has to go before the import, which is then given this same job and not a fresh one.
    root(job).Delete();
    markLog();
    importUnit(QStringLiteral("U"), job);
    EXPECT_TRUE(itemTitles(job).isEmpty());
    // The bill table held nothing but its root, so 0 rows remain. The measure table loses the
    // technical title and keeps the organisational one, so 1 remains; more would mean titles
    // written without a parent.
    EXPECT_EQ(rowsOf(jobTable(job, GetParam().titleTable)).count(),
        list() == QLatin1String("Fbfx") ? 0 : 1);
    const QString section
        = list() == QLatin1String("Fbfx") ? QStringLiteral("分部分项") : QStringLiteral("技术措施");
    const QStringList warnings
        = logLinesWith(QStringLiteral("【%1】 没有对应的模板记录，跳过导入").arg(section));
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.first().startsWith(QLatin1String("warn - ")));
    // The other list is imported.
    const ListKind& other = listKinds[list() == QLatin1String("Fbfx") ? 1 : 0];
    EXPECT_EQ(rowsOf(jobTable(job, other.itemTable)).count(), 1);
}

// The name function makes the tests end in /Fbfx and /Jscs instead of /0 and /1. GoogleTest
// requires such names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(TaiZhouYuHuan, Lists, testing::ValuesIn(listKinds),
    [](const testing::TestParamInfo<ListKind>& info) { return std::string(info.param.name); });

namespace {

// Tests that need both lists in one tender or a hand-made job, and so are not run per ListKind.
class ListRows : public YuHuanTest
{ };

} // namespace

TEST_F(ListRows, WriteTheFieldsOfTitlesAndItems)
{
    // The five bills differ in the price Zdzhdj: a whole number, zero, a text, an empty value and
    // one whose 70 per cent needs rounding. Bj is "-1" on the first, "1" on the second and absent
    // on the rest. The measure item has level 8 where the bills have 9.
    initProject(writeUnitTender(
        "<FbfxCollector>"
        "<Fbfx Lx=\"1\" Wybm=\"FB-1\" Xh=\"1\" Xmbm=\"0101\" Xmmc=\"土石方工程\" Bz=\"场内\"/>"
        "<Fbfx Lx=\"9\" Wybm=\"QD-1\" Gsbm=\"FB-1\" Xmbm=\"010101001001\" Xmmc=\"平整场地\" "
        "Xmtz=\"三类土\" Dw=\"m2\" Bz=\"备注\" Bj=\"-1\" Zdzhdj=\"120\" Gcl=\"1250.5\"/>"
        "<Fbfx Lx=\"9\" Wybm=\"QD-2\" Gsbm=\"FB-1\" Xmbm=\"2\" Bj=\"1\" Zdzhdj=\"0\" Gcl=\"1\"/>"
        "<Fbfx Lx=\"9\" Wybm=\"QD-3\" Gsbm=\"FB-1\" Xmbm=\"3\" Zdzhdj=\"abc\" Gcl=\"1\"/>"
        "<Fbfx Lx=\"9\" Wybm=\"QD-4\" Gsbm=\"FB-1\" Xmbm=\"4\" Zdzhdj=\"\" Gcl=\"1\"/>"
        "<Fbfx Lx=\"9\" Wybm=\"QD-5\" Gsbm=\"FB-1\" Xmbm=\"5\" Zdzhdj=\"99.99\" Gcl=\"1\"/>"
        "</FbfxCollector><JscsCollector>"
        "<Jscs Lx=\"1\" Wybm=\"JS-1\" Xh=\"1\" Xmbm=\"0117\" Xmmc=\"措施项目\" Bz=\"\"/>"
        "<Jscs Lx=\"8\" Wybm=\"JQ-1\" Gsbm=\"JS-1\" Xmbm=\"011701001001\" Xmmc=\"综合脚手架\" "
        "Xmtz=\"框架\" Dw=\"m2\" Bz=\"外架\" Bj=\"-1\" Zdzhdj=\"80\" Gcl=\"3600\"/>"
        "</JscsCollector>"));
    const NUXRecord unit = bidRowNamed(QStringLiteral("U"));
    const NUXModel job = importUnit(QStringLiteral("U"));

    const NUXRecord title = rowWith(jobTable(job, T::FBFXBQItemTitle), F::Code, "0101");
    EXPECT_EQ(title.asString(F::Order), QStringLiteral("1"));
    EXPECT_EQ(title.asString(F::Description), QStringLiteral("土石方工程"));
    EXPECT_EQ(title.asString(F::Remark), QStringLiteral("场内"));
    EXPECT_EQ(title.asString(F::OwnerGUID), QStringLiteral("FB-1"));
    EXPECT_TRUE(title.asBoolean(F::IsOwnerNode));
    EXPECT_EQ(title.asInteger(F::PID), jobTable(job, T::FBFXBQItemTitle).record(0).id());

    const NUXTable items = jobTable(job, T::FBFXBQItem);
    const NUXRecord item = rowWith(items, F::Code, "010101001001");
    EXPECT_EQ(item.asInteger(F::BQItemTitleID), title.id());
    EXPECT_EQ(item.asString(F::Description), QStringLiteral("平整场地"));
    EXPECT_EQ(item.asString(F::Spec), QStringLiteral("三类土"));
    EXPECT_EQ(item.asString(F::Unit), QStringLiteral("m2"));
    EXPECT_EQ(item.asString(F::Remark), QStringLiteral("备注"));
    EXPECT_EQ(item.asString(F::OwnerGUID), QStringLiteral("QD-1"));
    EXPECT_TRUE(item.asBoolean(F::IsOwnerNode));
    EXPECT_TRUE(item.asBoolean(F::IsProvisional));
    // The quantity is kept twice: as the expression with the tender's own text and as the number.
    EXPECT_EQ(item.expression(F::QuantityExpr), QStringLiteral("1250.5"));
    EXPECT_DOUBLE_EQ(item.asFloat(F::Quantity), 1250.5);
    // The highest price, and 70 per cent of it as the lowest.
    const struct
    {
        const char* code;
        // 120 gives 120 × 0.7 = 84. 99.99 gives 69.993, expected as 69.99, so the lower price is
        // rounded to two decimals; EXPECT_DOUBLE_EQ would not let 69.993 pass.
        double upper; // 0: neither written
        double lower;
    } limits[]
        = {{"010101001001", 120, 84}, {"2", 0, 0}, {"3", 0, 0}, {"4", 0, 0}, {"5", 99.99, 69.99}};
    for (const auto& limit : limits) {
        const NUXRecord row = rowWith(items, F::Code, QLatin1String(limit.code));
        // A price of zero, a text and an empty value all leave both fields null. A 0 written there
        // would fail the check, as it would be a limit and not the lack of one.
        if (limit.upper == 0) {
            EXPECT_TRUE(row.isNull(F::UpperRate)) << limit.code;
            EXPECT_TRUE(row.isNull(F::LowerRate)) << limit.code;
        } else {
            EXPECT_DOUBLE_EQ(row.asFloat(F::UpperRate), limit.upper) << limit.code;
            EXPECT_DOUBLE_EQ(row.asFloat(F::LowerRate), limit.lower) << limit.code;
        }
    }
    // Only "-1" marks a provisional item.
    for (const char* code : {"2", "3"})
        EXPECT_FALSE(rowWith(items, F::Code, code).asBoolean(F::IsProvisional)) << code;

    const NUXRecord measureTitle = rowWith(jobTable(job, T::CSXMMeasureItemTitle), F::Code, "0117");
    EXPECT_EQ(measureTitle.asInteger(F::PID),
        rowWith(jobTable(job, T::CSXMMeasureItemTitle), F::MeasureItemTitleTypeID, 2).id());
    EXPECT_EQ(measureTitle.asString(F::OwnerGUID), QStringLiteral("JS-1"));
    // Found although its Lx is 8, so that level counts as an item like 9. The row also has a
    // Zdzhdj of 80, which makes the null UpperRate below a real check.
    const NUXRecord measure = rowWith(jobTable(job, T::CSXMMeasureItem), F::Code, "011701001001");
    EXPECT_EQ(measure.asInteger(F::MeasureItemTitleID), measureTitle.id());
    EXPECT_EQ(measure.asString(F::Spec), QStringLiteral("框架"));
    EXPECT_EQ(measure.asString(F::Remark), QStringLiteral("外架"));
    EXPECT_EQ(measure.asString(F::OwnerGUID), QStringLiteral("JQ-1"));
    EXPECT_EQ(measure.asInteger(F::EstiStyle), 2);
    EXPECT_TRUE(measure.asBoolean(F::IsQuantifiableBill));
    EXPECT_TRUE(measure.asBoolean(F::IsProvisional));
    EXPECT_TRUE(measure.asBoolean(F::IsOwnerNode));
    EXPECT_DOUBLE_EQ(measure.asFloat(F::Quantity), 3600);
    // The GUID is a new one of 32 capital hex digits without braces or hyphens; the tender's key
    // JQ-1 goes to OwnerGUID instead.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$"))
                    .match(measure.asString(F::GUID))
                    .hasMatch());
    // A measure item takes no price limits.
    EXPECT_TRUE(measure.isNull(F::UpperRate));
    EXPECT_TRUE(measure.isNull(F::TradeSummaryID));
    EXPECT_TRUE(measure.isNull(F::QuantityCalcRule));

    // Every item went to the host's bill library with the unit's id, bills first.
    QStringList synced;
    // The calls are gathered in the order they were made. The five bills share the title FB-1, so
    // they are expected in the order of the tender.
    for (const RecordingHost::Call& call : host.callsNamed(QStringLiteral("syncBQDBInfo"))) {
        EXPECT_EQ(call.bidNodeId, unit.id());
        synced.append(call.record.asString(F::Code));
    }
    EXPECT_EQ(synced,
        (QStringList {QStringLiteral("010101001001"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("011701001001")}));
}

// Imports several tenders into the same job in turn, each step building on the rows the last one
// left. The order of the steps therefore cannot be changed without new expectations.
TEST_F(ListRows, ReplaceTheRowsOfAnEarlierImport)
{
    const NUXModel job = newJobModel();
    const NUXRecord billRoot = jobTable(job, T::FBFXBQItemTitle).record(0);
    const NUXRecord technical
        = rowWith(jobTable(job, T::CSXMMeasureItemTitle), F::MeasureItemTitleTypeID, 2);
    const NUXRecord organisational
        = rowWith(jobTable(job, T::CSXMMeasureItemTitle), F::MeasureItemTitleTypeID, 1);
    // The technical title is not row 2: the organisational one is.
    ASSERT_EQ(organisational.id(), 2);
    // The rows of the earlier import are added by hand and carry no OwnerGUID, so their removal
    // below cannot depend on that field.
    const NUXRecord oldBill
        = addRow(job, T::FBFXBQItemTitle, {{F::PID, billRoot.id()}, {F::Code, "old"}});
    addRow(job, T::FBFXBQItem, {{F::BQItemTitleID, oldBill.id()}, {F::Code, "old-item"}});
    const NUXRecord oldTechnical
        = addRow(job, T::CSXMMeasureItemTitle, {{F::PID, technical.id()}, {F::Code, "old-js"}});
    addRow(job, T::CSXMMeasureItem, {{F::MeasureItemTitleID, oldTechnical.id()}, {F::Code, "x"}});
    // A title under the other root of the same table. It shows that the removal follows the parent
    // and does not empty the table.
    const NUXRecord organisationalChild
        = addRow(job, T::CSXMMeasureItemTitle, {{F::PID, organisational.id()}, {F::Code, "zz"}});

    // Without a bill list the earlier bill titles go all the same; without a technical list the
    // technical titles stay.
    initProject(writeUnitTender(""));
    importUnit(QStringLiteral("U"), job);
    // The 1 is the bill root, which stays. The item old-item goes along with its title.
    EXPECT_EQ(rowsOf(jobTable(job, T::FBFXBQItemTitle)).count(), 1);
    EXPECT_EQ(rowsOf(jobTable(job, T::FBFXBQItem)).count(), 0);
    EXPECT_TRUE(oldTechnical.isAttached());

    // A technical list with titles replaces the titles under the technical title only.
    initProject(writeUnitTender(listXml("Jscs", {"1:N", "9:n1@N"})));
    importUnit(QStringLiteral("U"), job);
    EXPECT_FALSE(oldTechnical.isAttached());
    EXPECT_TRUE(organisationalChild.isAttached());
    // The item x, which hung on the removed title old-js, is gone as well, and n1 is the one row
    // left.
    EXPECT_EQ(textsOf(rowsOf(jobTable(job, T::CSXMMeasureItem)), F::Code),
        QStringList {QStringLiteral("n1")});

    // A technical list without titles replaces the earlier list whole, its titles and items
    // included, and its items take the place of those of the first title at each level of the
    // template's titles below the technical title; those titles stay.
    const NUXRecord first = rowWith(jobTable(job, T::CSXMMeasureItemTitle), F::Code, "T-N");
    ASSERT_FALSE(first.isNull());
    const NUXRecord templateTitle
        = addRow(job, T::CSXMMeasureItemTitle, {{F::PID, technical.id()}, {F::Code, "tpl"}});
    // The way down goes from the technical title to tpl and on to deep, which has no titles below
    // it. T-N stands before tpl in the table, so it has to be removed before the search, or the
    // items would end under it. The title second is a sibling that comes later and is not taken.
    const NUXRecord deepest
        = addRow(job, T::CSXMMeasureItemTitle, {{F::PID, templateTitle.id()}, {F::Code, "deep"}});
    addRow(job, T::CSXMMeasureItemTitle, {{F::PID, templateTitle.id()}, {F::Code, "second"}});
    addRow(job, T::CSXMMeasureItem, {{F::MeasureItemTitleID, deepest.id()}, {F::Code, "gone"}});
    // One item has no title key and the other names a title X that the list lacks; both are
    // expected on deep.
    initProject(writeUnitTender(listXml("Jscs", {"9:p1@", "8:p2@X"})));
    importUnit(QStringLiteral("U"), job);
    EXPECT_FALSE(first.isAttached());
    // The two empty texts are the technical and the organisational title, which have no code. T-N
    // is missing, while the template's three titles and zz are still there.
    EXPECT_EQ(textsOf(rowsOf(jobTable(job, T::CSXMMeasureItemTitle)), F::Code),
        (QStringList {QString(), QString(), QStringLiteral("zz"), QStringLiteral("tpl"),
            QStringLiteral("deep"), QStringLiteral("second")}));
    const QList<NUXRecord> measures = rowsOf(jobTable(job, T::CSXMMeasureItem));
    EXPECT_EQ(
        textsOf(measures, F::Code), (QStringList {QStringLiteral("p1"), QStringLiteral("p2")}));
    for (const NUXRecord& measure : measures)
        EXPECT_EQ(measure.asInteger(F::MeasureItemTitleID), deepest.id());

    // A list with titles also takes the place of the items that an earlier list without titles
    // hung on the technical title itself.
    const NUXModel other = newJobModel();
    // This job has no titles below the technical one, so the search ends where it starts and q1
    // goes on the technical title itself.
    initProject(writeUnitTender(listXml("Jscs", {"9:q1@"})));
    importUnit(QStringLiteral("U"), other);
    const NUXRecord onTitle = rowWith(jobTable(other, T::CSXMMeasureItem), F::Code, "q1");
    ASSERT_FALSE(onTitle.isNull());
    initProject(writeUnitTender(listXml("Jscs", {"1:S", "9:s1@S"})));
    importUnit(QStringLiteral("U"), other);
    // Removing just the titles below the technical title would leave q1 behind, since it hangs on
    // none of them.
    EXPECT_FALSE(onTitle.isAttached());
    EXPECT_EQ(textsOf(rowsOf(jobTable(other, T::CSXMMeasureItem)), F::Code),
        QStringList {QStringLiteral("s1")});
}

// An import is all or nothing: when one quantity cannot be read, the removals and new rows made up
// to then are undone and the exception reaches the caller.
TEST_F(ListRows, AQuantityThatIsNoNumberFailsTheUnitAndLeavesItsEarlierImportWhole)
{
    const QByteArray good = listXml("Fbfx", {"1:A", "9:a1@A"}) + listXml("Jscs", {"1:M", "9:m1@M"});
    // An empty text, a word and a decimal comma. "1,5" must fail and not be read as 1 or 15.
    for (const char* quantity : {"", "abc", "1,5"}) {
        SCOPED_TRACE(quantity);
        initProject(writeUnitTender(good));
        const NUXModel job = importUnit(QStringLiteral("U"));
        // Taken between the two imports, as the failing one works on the same job. It holds A, a1,
        // M and m1, all of which the second import would replace.
        const NUXModel before = copyOfModel(job);
        // The bad item comes last, after every section's removal and rows.
        initProject(writeUnitTender(listXml("Fbfx", {"1:B", "9:b1@B"})
            + "<JscsCollector><Jscs Lx=\"1\" Wybm=\"N\"/><Jscs Lx=\"9\" Gsbm=\"N\" Xmbm=\"bad\" "
              "Gcl=\""
            + QByteArray(quantity) + "\"/></JscsCollector>"));
        const NUXRecord unit = bidRowNamed(QStringLiteral("U"));
        // A normal return reaches ADD_FAILURE, which does not end the test, so the state of the
        // job is still checked. An exception of another type is not caught here and fails the test
        // through GoogleTest.
        try {
            importer->importJobModelInfo(job, unit);
            ADD_FAILURE() << "no exception";
        } catch (const MRWException& e) {
            // The message names the item by its code and quotes the text as it came: "1,5" gives
            // [bad]清单工程量值非法: [1,5], and the empty text gives [].
            EXPECT_EQ(e.message(), QStringLiteral("[bad]清单工程量值非法: [%1]").arg(quantity));
        }
        QString difference;
        EXPECT_TRUE(nuxModelsEqual(before, job, &difference)) << difference.toStdString();
        // The update level has to be back at 0 although the exception cut the import short; equal
        // rows alone would not show a level left open.
        EXPECT_EQ(job.updateLevel(), 0);
        // The host must not be told that a job is ready when its import failed.
        EXPECT_FALSE(host.callNames().contains(QStringLiteral("jobReady")));
        // The unit keeps its node, so the host may import it again.
        EXPECT_NE(importer->findNodeByRecord(unit), nullptr);
    }
}
