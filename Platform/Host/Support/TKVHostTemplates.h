#pragma once

#include "NUXModel.h"
#include "NUXTemplate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One region as the host knows it: the plug-in's function id, the host's template ids that the
// function serves, and the host functions the region's importer asks about (whether they are
// switched on, or which templates they serve), which `--enable` changes.
struct TKVHostRegion
{
    QString name;
    int functionId = 0;
    QStringList templateIds;
    QList<int> hostFunctions;

    bool isNull() const { return name.isEmpty(); }
};

// The common names that template files give their tables (a table's "title", which the model
// itself ignores), for people: "FBFX:BQItem" is the 分部分项清单.
class TKVTableTitles
{
public:
    // The titles the templates' files give their tables, the templates in this order; the first
    // title a table gets holds.
    static TKVTableTitles of(const QList<NUXTemplate>& templates);

    // By full name ("FBFX:BQItem"), without regard to case; empty when the templates give none.
    QString of(const QString& fullName) const;

private:
    QHash<QString, QString> m_titles;
};

// The host's templates folder: the region table ("regions.json", in the plug-in's registry
// order), the host's bill library ("bill-library.json") and the project and job templates. A
// region may have its own templates in a folder named after it ("HangZhou/project.json",
// "HangZhou/job.json"); a region without them, and a template id no region serves, use the
// common ones ("project.json", "job.json").
//
// Every fault of the region table or of the bill library throws `MRWException` naming the file
// and what is wrong; a folder without a bill library has a library that knows no code.
class TKVHostTemplates
{
public:
    // The templates that come with the build.
    static QString defaultFolder();

    explicit TKVHostTemplates(const QString& folder = defaultFolder());

    QString folder() const;
    const QList<TKVHostRegion>& regions() const;
    // By name, without regard to case; null when no region has it.
    TKVHostRegion findRegion(const QString& name) const;
    // The region whose template ids hold the id exactly; null when none does.
    TKVHostRegion regionOfTemplate(const QString& templateId) const;
    // What the host answers the plug-in: the function's template ids, comma-separated.
    QString templateIdsOf(int functionId) const;
    // Every template id of the region table, comma-separated, in its order.
    QString allTemplateIds() const;
    // The limiting rate the bill library holds for a bill code, looked up by the code's first
    // nine characters (the national part of a twelve-character code); none for a code it lacks.
    std::optional<double> limitingRateOf(const QString& billCode) const;

    QString projectTemplatePath(const QString& regionName) const;
    QString jobTemplatePath(const QString& regionName) const;
    NUXTemplate projectTemplate(const QString& regionName) const;
    NUXTemplate jobTemplate(const QString& regionName) const;
    NUXModel createProjectModel(const QString& regionName) const;
    NUXModel createJobModel(const QString& regionName) const;

private:
    QString templatePath(const QString& regionName, const QString& fileName) const;
    void readBillLibrary();

    QString m_folder;
    QList<TKVHostRegion> m_regions;
    // National bill code -> limiting rate.
    QHash<QString, double> m_limitingRates;
};
