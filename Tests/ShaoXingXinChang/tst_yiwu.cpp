// What YiWu reads beyond ShaoXingXinChang's format: the tender's file type, which prices the
// later units' items, and titles that hold titles.

#include "ShaoXingFixture.h"

#include "Com/TKVEbiddingFactory.h"
#include "Source/TKVRunContext.h"
#include "Source/TKVTenderIntakeFacade.h"
#include "Vocabulary/TKVVocabulary.h"

#include "NUXTemplate.h"
#include "TKVHostTemplates.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace ShaoXingTests;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// A marker that is none of the file types used in the tests. It asks pricedTender to leave the
// attribute out, which is a different case from an attribute with a bad value.
const QString NoAttribute = QStringLiteral("<none>");

// Two units: U1 with bill items of every kind of price and a technical item, U2 with one item.
QString pricedTender(const QString& fileType)
{
    // The whole attribute is built here, including its leading space, so for NoAttribute the tag
    // carries no trace of it. With "2" the text put in is 文件类型="2".
    const QString attribute
        = fileType == NoAttribute ? QString() : QStringLiteral(" 文件类型=\"%1\"").arg(fileType);
    // In U1, item A has a price and a ceiling, P is provisional (数据类型 4), B has the unreadable
    // price "12a" and C has none. M1 covers the technical measures. U2 has the single item A2,
    // which shows that the file type also reaches a later unit.
    return QStringLiteral(R"(<r><建设项目信息表 项目名称="义乌项目" 计价依据="1"%1/><项目数据信息>
        <整体工程信息表><单位工程信息表 单位工程代码="D">
          <专业工程信息表 专业工程代码="U1"/><专业工程信息表 专业工程代码="U2"/>
        </单位工程信息表></整体工程信息表><单位工程列表>
        <专业工程列表 专业工程代码="U1">
          <分部分项工程量清单表><分部分项工程量清单表标题 名称="T">
            <分部分项工程量清单表记录 项目编码="A" 数据类型="1" 综合单价="356.2" 最高限价="400" 工程数量="1"/>
            <分部分项工程量清单表记录 项目编码="P" 数据类型="4" 综合单价="356.2" 工程数量="1"/>
            <分部分项工程量清单表记录 项目编码="B" 数据类型="1" 综合单价="12a" 工程数量="1"/>
            <分部分项工程量清单表记录 项目编码="C" 数据类型="1" 工程数量="1"/>
          </分部分项工程量清单表标题></分部分项工程量清单表>
          <技术措施项目清单表><技术措施项目清单表标题 名称="M">
            <技术措施项目清单表记录 项目编码="M1" 综合单价="356.2" 工程数量="1"/>
          </技术措施项目清单表标题></技术措施项目清单表>
        </专业工程列表>
        <专业工程列表 专业工程代码="U2">
          <分部分项工程量清单表><分部分项工程量清单表标题 名称="T">
            <分部分项工程量清单表记录 项目编码="A2" 综合单价="356.2" 工程数量="1"/>
          </分部分项工程量清单表标题></分部分项工程量清单表>
        </专业工程列表></单位工程列表></项目数据信息></r>)")
        .arg(attribute);
}

class YiWuFormat : public ShaoXingUnit
{
protected:
    // Takes the model as an argument because these tests hold several job models at once. The
    // first row with the code is returned, or a null record when there is none.
    NUXRecord item(const NUXModel& model, const QString& table, const QString& code) const
    {
        const QList<NUXRecord> found = rowsOf(model, table, F::Code, code);
        return found.isEmpty() ? NUXRecord() : found.first();
    }
    // The unit imported into a fresh job model.
    NUXModel unit(const QString& code)
    {
        // A new model for each call keeps the items of one unit out of the checks on another.
        const NUXModel model = newJobModel();
        EXPECT_FALSE(importUnit(code, model)) << qPrintable(code);
        return model;
    }
};

} // namespace

TEST_P(YiWuFormat, TheTendersFileTypeOneGivesTheLaterUnitsItemsTheirPriceAsLimit)
{
    // The host's request says 1 every time: the tender's value replaces it.
    requestExtras.insert(TKVRequestKeys::FileType, 1);
    // The second value is the file type expected after the project information is read: "1" and
    // "2" are taken as numbers, while "x" and a missing attribute both give 0.
    const struct
    {
        QString attribute;
        int fileType;
    } cases[] = {{QStringLiteral("1"), 1}, {QStringLiteral("2"), 2}, {QStringLiteral("x"), 0},
        {NoAttribute, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.attribute));
        // The order counts. The nodes are built from the loaded tender, and importProjectInfo must
        // run before the units because it puts the tender's file type in place of the request's.
        loadTenderText(pricedTender(c.attribute));
        importer->initBidNodeTbl(bidNodes());
        // Confirms the starting point: the request's 1 still holds here, so a different value
        // below can only come from importProjectInfo.
        ASSERT_EQ(TKVRunContext::instance().fileType(), 1);
        importer->importProjectInfo(project);
        EXPECT_EQ(TKVRunContext::instance().fileType(), c.fileType);
        // The project information row reads the same in all four cases, so it does not follow the
        // file type that the run context holds.
        EXPECT_EQ(
            projectInfo(F::Description, QStringLiteral("文件类型"), 1), QStringLiteral("投标报价"));

        const NUXModel first = unit(QStringLiteral("U1"));
        const NUXModel second = unit(QStringLiteral("U2"));
        // Only file type 1 turns the price into a limit. For 2 and 0 the field has to stay NULL,
        // which the invalid QVariant stands for.
        const QVariant limit = c.fileType == 1 ? QVariant(356.2) : QVariant();
        EXPECT_EQ(
            item(first, T::FBFXBQItem, QStringLiteral("A")).asVariant(F::LimitingRate), limit);
        EXPECT_EQ(
            item(first, T::FBFXBQItem, QStringLiteral("P")).asVariant(F::LimitingRate), limit);
        EXPECT_EQ(item(first, T::CSXMMeasureItem, QStringLiteral("M1")).asVariant(F::LimitingRate),
            limit);
        EXPECT_EQ(
            item(second, T::FBFXBQItem, QStringLiteral("A2")).asVariant(F::LimitingRate), limit);
        // A price that is no number, or none, gives no limit.
        for (const QString& code : {QStringLiteral("B"), QStringLiteral("C")})
            EXPECT_TRUE(item(first, T::FBFXBQItem, code).isNull(F::LimitingRate))
                << qPrintable(code);
        // The ceiling price and the provisional item's locked rate are ShaoXingXinChang's.
        EXPECT_DOUBLE_EQ(
            item(first, T::FBFXBQItem, QStringLiteral("A")).asFloat(F::UpperRate), 400);
        // The locked rate is checked in all four cases, so it does not depend on the file type as
        // the limit does.
        EXPECT_DOUBLE_EQ(
            item(first, T::FBFXBQItem, QStringLiteral("P")).asFloat(F::LockedBQRate), 356.2);
    }
}

TEST_P(YiWuFormat, TheFileTypeLastsUntilTheFacadesNextInit)
{
    // The unique_ptr takes ownership of the facade. The cast is unchecked and relies on
    // getTenderIntakeFacade returning an object of exactly this class or one derived from it.
    const std::unique_ptr<TKVTenderIntakeFacade> facade(
        static_cast<TKVTenderIntakeFacade*>(getTenderIntakeFacade()));
    facade->setCallback(&host);
    // Called to get the tender written to a file. The facade gets the path through the request,
    // which reads it back from the run context.
    loadTenderText(pricedTender(QStringLiteral("2")));
    QJsonObject request;
    request.insert(TKVRequestKeys::JobTplTypeID, TemplateId);
    request.insert(TKVRequestKeys::FilePath, TKVRunContext::instance().filePath());
    request.insert(TKVRequestKeys::FileType, 1);
    // Returns the variant, so that a limit that was not set can be told from a limit of 0.
    const auto limitOf = [this](const NUXModel& model, const QString& code) {
        return item(model, T::FBFXBQItem, code).asVariant(F::LimitingRate);
    };

    facade->init(project, QJsonDocument(request));
    facade->initBidNodeTbl(bidNodes());
    // Before the project information the request's file type holds.
    NUXModel first = newJobModel();
    // U1 is imported before importProjectInfo on purpose. The tender says 2, so the limit of 356.2
    // can only come from the request's 1.
    facade->importJobModelInfo(first, bidRow(2, QStringLiteral("U1")));
    EXPECT_EQ(limitOf(first, QStringLiteral("A")), QVariant(356.2));
    facade->importProjectInfo(project);
    NUXModel second = newJobModel();
    facade->importJobModelInfo(second, bidRow(2, QStringLiteral("U2")));
    // The same run now works with the tender's 2, so the later unit gets no limit although its
    // item has the same price.
    EXPECT_TRUE(limitOf(second, QStringLiteral("A2")).isNull());
    EXPECT_EQ(TKVRunContext::instance().fileType(), 2);

    // The next init brings the request's value back.
    facade->init(project, QJsonDocument(request));
    // The 2 of the tender must not outlive the init, or the next import would start with the file
    // type of the previous one.
    EXPECT_EQ(TKVRunContext::instance().fileType(), 1);
    // A file type given as text is none.
    request.insert(TKVRequestKeys::FileType, QStringLiteral("1"));
    facade->init(project, QJsonDocument(request));
    // U1 was imported earlier in this test, so its node has to be built again before it can be
    // found.
    facade->initBidNodeTbl(bidNodes());
    first = newJobModel();
    facade->importJobModelInfo(first, bidRow(2, QStringLiteral("U1")));
    EXPECT_TRUE(limitOf(first, QStringLiteral("A")).isNull());
    // The factory is a single shared instance, so what this test left in it is cleared before
    // other tests run.
    TKVImportFactory::instance().clear();
}

TEST_P(YiWuFormat, TitlesThatHoldTitlesNestAndLeaveTheirItemsUnread)
{
    // T1 mixes its own items R1 to R3 with the titles T1a and T1b, and T1b holds only the title
    // T1b-i. T2 is a plain title beside them. The technical part nests three deep, M1, M2 and M3,
    // with both items in the innermost one.
    loadTenderText(QStringLiteral(R"(<r><建设项目信息表/><项目数据信息><整体工程信息表>
        <单位工程信息表 单位工程代码="D"><专业工程信息表 专业工程代码="U"/></单位工程信息表>
        </整体工程信息表><单位工程列表><专业工程列表 专业工程代码="U">
        <分部分项工程量清单表>
          <分部分项工程量清单表标题 名称="T1">
            <分部分项工程量清单表记录 项目编码="R1" 工程数量="1"/>
            <分部分项工程量清单表标题 名称="T1a">
              <分部分项工程量清单表记录 项目编码="A1" 工程数量="1"/>
            </分部分项工程量清单表标题>
            <分部分项工程量清单表记录 项目编码="R2" 工程数量="1"/>
            <分部分项工程量清单表标题 名称="T1b">
              <分部分项工程量清单表标题 名称="T1b-i">
                <分部分项工程量清单表记录 项目编码="B1" 工程数量="1"/>
              </分部分项工程量清单表标题>
            </分部分项工程量清单表标题>
            <分部分项工程量清单表记录 项目编码="R3" 工程数量="1"/>
          </分部分项工程量清单表标题>
          <分部分项工程量清单表标题 名称="T2">
            <分部分项工程量清单表记录 项目编码="C1" 工程数量="1"/>
          </分部分项工程量清单表标题>
        </分部分项工程量清单表>
        <技术措施项目清单表><技术措施项目清单表标题 名称="M1"><技术措施项目清单表标题 名称="M2">
          <技术措施项目清单表标题 名称="M3">
            <技术措施项目清单表记录 项目编码="S1" 工程数量="1"/>
            <技术措施项目清单表记录 项目编码="S2" 工程数量="2"/>
          </技术措施项目清单表标题></技术措施项目清单表标题></技术措施项目清单表标题>
        </技术措施项目清单表></专业工程列表></单位工程列表></项目数据信息></r>)"));
    // The titles are looked up by name at the time of the call. That matters in the loop, where
    // the second import replaces the rows of the first.
    const auto title = [this](const QString& table, const QString& name) {
        return row(table, F::Description, name);
    };
    const auto bill = [&](const QString& name) { return title(T::FBFXBQItemTitle, name); };
    const auto tech = [&](const QString& name) { return title(T::CSXMMeasureItemTitle, name); };
    for (int import = 0; import < 2; ++import) {
        SCOPED_TRACE(import);
        // The second import of the unit replaces the nested titles of the first.
        importer->initBidNodeTbl(bidNodes());
        ASSERT_FALSE(importUnit(QStringLiteral("U")));

        const NUXRecord root = table(T::FBFXBQItemTitle)[0];
        // Built inside the loop and after the import, because the parent records must be those of
        // the current import.
        const struct
        {
            QString name;
            NUXRecord parent;
        } bills[] = {{QStringLiteral("T1"), root}, {QStringLiteral("T1a"), bill("T1")},
            {QStringLiteral("T1b"), bill("T1")}, {QStringLiteral("T1b-i"), bill("T1b")},
            {QStringLiteral("T2"), root}};
        // The root and the five titles of the tender make six. A second import that kept the old
        // titles would give eleven.
        EXPECT_EQ(table(T::FBFXBQItemTitle).recordCount(), 6);
        for (const auto& b : bills) {
            // A null title ends the test here, before its parent and lock are read.
            const NUXRecord row = bill(b.name);
            ASSERT_FALSE(row.isNull()) << qPrintable(b.name);
            EXPECT_EQ(row.asInteger(F::PID), b.parent.id()) << qPrintable(b.name);
            EXPECT_FALSE(row.asBoolean(F::BQRateLocked)) << qPrintable(b.name);
        }
        // Items hang under the innermost title; a title with titles reads none of its own.
        const QList<QPair<QString, QString>> items = {{"A1", "T1a"}, {"B1", "T1b-i"}, {"C1", "T2"}};
        // Six items stand in the bill, but only three are expected: R1, R2 and R3 lie directly in
        // T1, which holds titles, and are left out. The size check catches them, since the loop
        // looks only for the three that belong.
        ASSERT_EQ(rows(T::FBFXBQItem).size(), items.size());
        for (const auto& i : items)
            EXPECT_EQ(row(T::FBFXBQItem, F::Code, i.first).asInteger(F::BQItemTitleID),
                bill(i.second).id())
                << qPrintable(i.first);

        // The technical root is found by its type id 2, because the table also holds the root of
        // the organisational measures.
        const NUXRecord techRoot
            = table(T::CSXMMeasureItemTitle).locate(F::MeasureItemTitleTypeID, 2);
        EXPECT_EQ(tech(QStringLiteral("M1")).asInteger(F::PID), techRoot.id());
        EXPECT_EQ(tech(QStringLiteral("M2")).asInteger(F::PID), tech(QStringLiteral("M1")).id());
        EXPECT_EQ(tech(QStringLiteral("M3")).asInteger(F::PID), tech(QStringLiteral("M2")).id());
        // Only M1 may hang directly under the root. This catches M2 or M3 being flattened to the
        // top, and also a second M1 left by the repeated import.
        EXPECT_EQ(rows(T::CSXMMeasureItemTitle, F::PID, techRoot.id()).size(), 1);
        for (const QString& code : {QStringLiteral("S1"), QStringLiteral("S2")}) {
            const NUXRecord measure = row(T::CSXMMeasureItem, F::Code, code);
            EXPECT_EQ(measure.asInteger(F::MeasureItemTitleID), tech(QStringLiteral("M3")).id());
            EXPECT_TRUE(measure.asBoolean(F::IsQuantifiableBill));
        }
    }
}

namespace {

// A project model of the host's schema without its ProjectInfo table.
class YiWuWithoutProjectInfo : public YiWuFormat
{
protected:
    // Supplies the fixture's project model in place of the usual one. The host's schema is
    // rewritten as a copy without the one table, so the rest of the model follows the real schema.
    NUXModel createProjectModel() const override
    {
        const QString schemaFolder = TKVHostTemplates::defaultFolder() + QStringLiteral("/schema/");
        QFile schema(schemaFolder + QStringLiteral("project.json"));
        EXPECT_TRUE(schema.open(QIODevice::ReadOnly));
        QJsonObject document = QJsonDocument::fromJson(schema.readAll()).object();
        QJsonArray includes;
        // The includes are given relative to the schema folder. The copy is written to the test's
        // folder, so they are turned into full paths or they would not be found from there.
        for (const QJsonValue& file : document[QLatin1String("include")].toArray())
            includes.append(schemaFolder + file.toString());
        // The rows file is added as one more include, so the reduced model still gets the
        // project's initial rows.
        includes.append(TKVHostTemplates::defaultFolder() + QStringLiteral("/rows/project.json"));
        // Qt's JSON values are copies, so the changed array has to be put back into the document.
        // The same holds for the tables below.
        document[QLatin1String("include")] = includes;
        QJsonArray tables;
        for (const QJsonValue& table : document[QLatin1String("tables")].toArray()) {
            if (table.toObject()[QLatin1String("name")].toString() != T::ProjectInfo)
                tables.append(table);
        }
        document[QLatin1String("tables")] = tables;
        const QString path = folder.filePath(QStringLiteral("project-without-info.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(document).toJson());
        // The file has to be closed before createModel reads it, or part of the text might still
        // be in the buffer.
        file.close();
        return NUXTemplate::createModel(path);
    }
};

} // namespace

// The file type is the project's, whether the model has a row for it or not.
TEST_P(YiWuWithoutProjectInfo, TheTendersFileTypeStillPricesTheUnitsItems)
{
    // Without this check the test could pass on a model that still has the table, and would then
    // prove nothing.
    ASSERT_TRUE(hostTable(T::ProjectInfo).isNull());
    loadTenderText(pricedTender(QStringLiteral("1")));
    importer->initBidNodeTbl(bidNodes());
    // A false result is the success case, so the missing table must not make the project
    // information fail.
    ASSERT_FALSE(importer->importProjectInfo(project));
    EXPECT_EQ(TKVRunContext::instance().fileType(), 1);
    const NUXModel first = unit(QStringLiteral("U1"));
    EXPECT_EQ(item(first, T::FBFXBQItem, QStringLiteral("A")).asVariant(F::LimitingRate),
        QVariant(356.2));
}

// Both suites run for YiWu alone, unlike the suites that take all of regions(), because the file
// type and the nested titles belong to its format.
INSTANTIATE_TEST_SUITE_P(
    ShaoXingKind, YiWuWithoutProjectInfo, ::testing::Values(region("YiWu")), regionName);
// The derived class needs its own instantiation above, as the tests of a parameterised suite are
// registered by the suite's name and are not inherited.
INSTANTIATE_TEST_SUITE_P(ShaoXingKind, YiWuFormat, ::testing::Values(region("YiWu")), regionName);
