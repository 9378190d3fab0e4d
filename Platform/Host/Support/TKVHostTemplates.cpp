/*
 * Loads the region table and the bill library from one folder and hands out the project and job
 * templates found there. The constructor reads and checks both JSON files in full, so a
 * constructed object holds only consistent data and the lookups need no further checks. Names,
 * function ids, template ids and bill codes are each unique, which is why a lookup may stop at its
 * first match. The template files themselves are opened only when a template or a model is asked
 * for, through templatePath, which prefers a region's own file to the common one.
 */
#include "TKVHostTemplates.h"

#include "TKVHostServices.h"

#include "MRWException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

const char regionTableFile[] = "regions.json";
const char billLibraryFile[] = "bill-library.json";
// A bill code's national part, by which the library knows it.
constexpr int nationalCodeLength = 9;
const char projectFile[] = "project.json";
const char jobFile[] = "job.json";

// Never returns, so the checks below can go straight on to use the value they have just tested.
[[noreturn]] void fail(const QString& file, const QString& what)
{
    throw MRWException(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), what));
}

// The file's JSON document; a file that cannot be read or is no JSON fails with its name.
QJsonDocument readJsonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("cannot be read: ") + file.errorString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        fail(path,
            QStringLiteral("not JSON at offset %1: %2").arg(error.offset).arg(error.errorString()));
    return document;
}

TKVHostRegion readRegion(const QString& file, const QJsonValue& value, int index)
{
    // Counted from one for the reader of the message; once the name is known, the messages use
    // that instead.
    const QString where = QStringLiteral("region %1").arg(index + 1);
    if (!value.isObject())
        fail(file, where + QStringLiteral(" is not an object"));
    const QJsonObject object = value.toObject();
    TKVHostRegion region;
    region.name = object.value(QLatin1String("name")).toString();
    if (region.name.isEmpty())
        fail(file, where + QStringLiteral(" has no \"name\""));
    const QJsonValue functionId = object.value(QLatin1String("functionId"));
    const double number = functionId.toDouble(-1);
    // A missing or non-numeric id becomes -1 and fails; 12.5 fails because its cast gives 12,
    // which is not equal to it.
    if (!functionId.isDouble() || number < 0 || number != static_cast<int>(number))
        fail(file,
            QStringLiteral("region %1: \"functionId\" is not a whole number").arg(region.name));
    region.functionId = static_cast<int>(number);
    const QJsonValue ids = object.value(QLatin1String("templateIds"));
    if (!ids.isArray() || ids.toArray().isEmpty())
        fail(file,
            QStringLiteral("region %1: \"templateIds\" is not a list of ids").arg(region.name));
    // An id that broke these rules could not be found again in the comma-joined answer: "7,8"
    // would come back as two ids.
    for (const QJsonValue& id : ids.toArray()) {
        const QString text = id.toString();
        // The plug-in splits the answer at commas and compares the parts untrimmed.
        if (!id.isString() || text.isEmpty() || text.contains(QLatin1Char(','))
            || text.trimmed() != text)
            fail(file,
                QStringLiteral("region %1: template id \"%2\" is not a plain id")
                    .arg(region.name, text));
        region.templateIds.append(text);
    }
    // Absent: the importer asks for none.
    const QJsonValue functions = object.value(QLatin1String("hostFunctions"));
    // Only an absent list or an array passes. Any other value reads as an empty array in the loop
    // below, so without this test it would slip through as "no functions".
    bool wholeNumbers = functions.isUndefined() || functions.isArray();
    for (const QJsonValue& id : functions.toArray()) {
        const double function = id.toDouble(-1);
        wholeNumbers = wholeNumbers && id.isDouble() && function >= 0
            && function == static_cast<int>(function);
        region.hostFunctions.append(static_cast<int>(function));
    }
    // Tested after the loop, so one bad number rejects the whole region, and the values already
    // appended go with it.
    if (!wholeNumbers)
        fail(file,
            QStringLiteral("region %1: \"hostFunctions\" is not a list of whole numbers")
                .arg(region.name));
    return region;
}

} // namespace

TKVTableTitles TKVTableTitles::of(const QList<NUXTemplate>& templates)
{
    TKVTableTitles titles;
    for (const NUXTemplate& source : templates) {
        for (const auto& [fullName, title] : source.tableTitles()) {
            const QString key = fullName.toLower();
            // Keeps the title of the earliest template, so the order of the list decides when two
            // files name the same table differently.
            if (!titles.m_titles.contains(key))
                titles.m_titles.insert(key, title);
        }
    }
    return titles;
}

QString TKVTableTitles::of(const QString& fullName) const
{
    return m_titles.value(fullName.toLower());
}

// The path is compiled in from a build definition, so it names a folder of the build and not one
// relative to the running program.
QString TKVHostTemplates::defaultFolder() { return QStringLiteral(TENDERINTAKE_TEMPLATES_DIR); }

TKVHostTemplates::TKVHostTemplates(const QString& folder)
    : m_folder(QDir::cleanPath(folder))
{
    const QString path = m_folder + QLatin1Char('/') + QLatin1String(regionTableFile);
    // A document that is not an object gives an empty object here, so it ends in the same "no
    // list" failure as a missing key.
    const QJsonValue list = readJsonFile(path).object().value(QLatin1String("regions"));
    if (!list.isArray())
        fail(path, QStringLiteral("has no \"regions\" list"));

    // These sets live across the whole loop, so a duplicate is found between regions as well as
    // inside one region's id list.
    QSet<QString> names;
    QSet<int> functions;
    QSet<QString> ids;
    const QJsonArray array = list.toArray();
    for (int i = 0; i < array.size(); ++i) {
        const TKVHostRegion region = readRegion(path, array.at(i), i);
        // Compared in lower case because findRegion ignores case; "HangZhou" and "hangzhou" would
        // otherwise both be accepted and the second never found.
        if (names.contains(region.name.toLower()))
            fail(path, QStringLiteral("region %1 is listed twice").arg(region.name));
        if (functions.contains(region.functionId))
            fail(path, QStringLiteral("function id %1 is listed twice").arg(region.functionId));
        for (const QString& id : region.templateIds) {
            // Template ids are compared exactly, as regionOfTemplate does.
            if (ids.contains(id))
                fail(path, QStringLiteral("template id %1 is listed twice").arg(id));
            ids.insert(id);
        }
        names.insert(region.name.toLower());
        functions.insert(region.functionId);
        m_regions.append(region);
    }
    readBillLibrary();
}

void TKVHostTemplates::readBillLibrary()
{
    const QString path = m_folder + QLatin1Char('/') + QLatin1String(billLibraryFile);
    if (!QFileInfo::exists(path))
        return;
    const QJsonValue list = readJsonFile(path).object().value(QLatin1String("bills"));
    if (!list.isArray())
        fail(path, QStringLiteral("has no \"bills\" list"));
    const QJsonArray bills = list.toArray();
    for (int i = 0; i < bills.size(); ++i) {
        // An entry that is not an object reads as an empty one and fails the code check below.
        const QJsonObject bill = bills.at(i).toObject();
        const QString code = bill.value(QLatin1String("code")).toString();
        const QJsonValue rate = bill.value(QLatin1String("limitingRate"));
        // The key length must equal the length limitingRateOf cuts codes to, or the entry could
        // never be found.
        if (code.size() != nationalCodeLength || code.trimmed() != code)
            fail(path, QStringLiteral("bill %1 has no code of nine characters").arg(i + 1));
        // Zero is a valid rate and is distinct from a code the library lacks, which gives no value
        // at all.
        if (!rate.isDouble() || rate.toDouble() < 0)
            fail(path, QStringLiteral("bill %1 has no limiting rate").arg(code));
        if (m_limitingRates.contains(code))
            fail(path, QStringLiteral("bill %1 is listed twice").arg(code));
        m_limitingRates.insert(code, rate.toDouble());
    }
}

QString TKVHostTemplates::folder() const { return m_folder; }

const QList<TKVHostRegion>& TKVHostTemplates::regions() const { return m_regions; }

TKVHostRegion TKVHostTemplates::findRegion(const QString& name) const
{
    for (const TKVHostRegion& region : m_regions) {
        if (region.name.compare(name, Qt::CaseInsensitive) == 0)
            return region;
    }
    // The null region has function id 0, which is also a legal id in the table, so callers must
    // test isNull and not the id.
    return TKVHostRegion();
}

TKVHostRegion TKVHostTemplates::regionOfTemplate(const QString& templateId) const
{
    for (const TKVHostRegion& region : m_regions) {
        if (region.templateIds.contains(templateId))
            return region;
    }
    return TKVHostRegion();
}

QString TKVHostTemplates::templateIdsOf(int functionId) const
{
    for (const TKVHostRegion& region : m_regions) {
        if (region.functionId == functionId)
            return region.templateIds.join(QLatin1Char(','));
    }
    // An unknown function gives an empty text; a known one never does, since a region without
    // template ids is refused on loading.
    return QString();
}

QString TKVHostTemplates::allTemplateIds() const
{
    QStringList ids;
    for (const TKVHostRegion& region : m_regions)
        ids.append(region.templateIds);
    return ids.join(QLatin1Char(','));
}

std::optional<double> TKVHostTemplates::limitingRateOf(const QString& billCode) const
{
    // A twelve-character code such as 010101001002 is looked up as 010101001, so items that differ
    // only in their last three characters share one rate. The code is not trimmed, so a leading
    // blank makes the lookup miss.
    const auto rate = m_limitingRates.constFind(billCode.left(nationalCodeLength));
    if (billCode.size() < nationalCodeLength || rate == m_limitingRates.constEnd())
        return std::nullopt;
    return *rate;
}

QString TKVHostTemplates::templatePath(const QString& regionName, const QString& fileName) const
{
    // Only a region of the table names a folder: the name never comes from outside unchecked.
    const TKVHostRegion region = findRegion(regionName);
    if (!region.isNull()) {
        // Uses the table's spelling of the name, not the caller's: "hangzhou" still leads to the
        // folder "HangZhou" on a file system that distinguishes case.
        const QString own = m_folder + QLatin1Char('/') + region.name + QLatin1Char('/') + fileName;
        // Decided file by file: a region that has only its own job.json still takes the common
        // project.json.
        if (QFileInfo(own).isFile())
            return own;
    }
    // Returned without a check that it exists, so a missing common file shows up only when the
    // template is loaded.
    return m_folder + QLatin1Char('/') + fileName;
}

QString TKVHostTemplates::projectTemplatePath(const QString& regionName) const
{
    return templatePath(regionName, QLatin1String(projectFile));
}

QString TKVHostTemplates::jobTemplatePath(const QString& regionName) const
{
    return templatePath(regionName, QLatin1String(jobFile));
}

NUXTemplate TKVHostTemplates::projectTemplate(const QString& regionName) const
{
    return NUXTemplate::load(projectTemplatePath(regionName));
}

NUXTemplate TKVHostTemplates::jobTemplate(const QString& regionName) const
{
    return NUXTemplate::load(jobTemplatePath(regionName));
}

NUXModel TKVHostTemplates::createProjectModel(const QString& regionName) const
{
    return projectTemplate(regionName).createModel();
}

NUXModel TKVHostTemplates::createJobModel(const QString& regionName) const
{
    // The rules are added once the model is built, so the hook acts on rows appended from then on.
    const NUXModel model = jobTemplate(regionName).createModel();
    addHostJobRules(model);
    return model;
}
