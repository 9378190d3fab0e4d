/*
 * Holds the state of the current run in one shared object. The setters store the request, the
 * model and the callback; the getters read them on demand, falling back to defaults when something
 * is absent. Two tables of the model are cached on first use and stay valid until setModel is
 * called again.
 */
#include "TKVRunContext.h"

#include "ITKVImportHost.h"
#include "TKVModelReports.h"
#include "Vocabulary/TKVVocabulary.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {
// The data model's reports reach the log from the plug-in's load to its unload. It stands beside
// the run context, which every import uses, so that each program built of the plug-in's code
// holds it.
const TKVModelReportHandler modelReportHandler;
} // namespace

TKVRunContext& TKVRunContext::instance()
{
    static TKVRunContext context;
    return context;
}

void TKVRunContext::setRequest(const QJsonObject& request)
{
    // The request must be stored first, because integer reads from m_request.
    m_request = request;
    m_ebiddingType = integer(TKVRequestKeys::EBiddingType);
}

void TKVRunContext::setModel(const NUXModel& model)
{
    m_model = model;
    // The cached tables belong to the model being replaced; without this reset the getters would
    // go on returning the old ones.
    m_options = CachedTable();
    m_bidNodes = CachedTable();
}

void TKVRunContext::setCallback(ITKVImportHost* callback) { m_callback = callback; }

NUXModel TKVRunContext::model() const { return m_model; }

ITKVImportHost* TKVRunContext::callback() const { return m_callback; }

QString TKVRunContext::text(const QString& key) const
{
    const QJsonValue value = m_request.value(key);
    return value.isString() ? value.toString() : QString();
}

int TKVRunContext::integer(const QString& key) const
{
    const QJsonValue value = m_request.value(key);
    // JSON numbers arrive as doubles. A missing key, a text such as "3", a fraction such as 2.5
    // and a number beyond int such as 3000000000 all give 0, so callers cannot tell these from a
    // real 0.
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (std::floor(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(number);
}

QString TKVRunContext::jobTplTypeId() const { return text(TKVRequestKeys::JobTplTypeID); }

QString TKVRunContext::filePath() const { return text(TKVRequestKeys::FilePath); }

QString TKVRunContext::regionPath() const { return text(TKVRequestKeys::RegionPath); }

QString TKVRunContext::workPath() const { return text(TKVRequestKeys::WorkPath); }

int TKVRunContext::ebiddingType() const { return m_ebiddingType; }

int TKVRunContext::fileType() const { return integer(TKVRequestKeys::FileType); }

void TKVRunContext::setFileType(int fileType)
{
    // Changes the stored request itself, so the value lasts until the next setRequest.
    m_request.insert(TKVRequestKeys::FileType, fileType);
}

int TKVRunContext::taxMethod() const
{
    if (m_model.isNull())
        return 1;
    // A model without its options is not a project the host would hand in; keep the default.
    const NUXTable& options = cachedTable(m_options, TKVTableNames::Option);
    if (options.isNull() || options.recordCount() == 0)
        return 1;
    return options[0].asInteger(TKVOptionNames::ZheJiangTaxMethod);
}

NUXTable TKVRunContext::bidNodeTable() const
{
    // cachedTable takes database 0 of the model without checking, so an empty model has to be
    // turned away here.
    if (m_model.isNull() || m_model.databaseCount() == 0)
        return NUXTable();
    return cachedTable(m_bidNodes, TKVTableNames::BidNode);
}

const NUXTable& TKVRunContext::cachedTable(CachedTable& cache, const QString& name) const
{
    if (!cache.found) {
        // The found flag is set even when the lookup gives a null table, so a missing table is not
        // searched for again until setModel.
        cache.table = m_model[0].findTable(name);
        cache.found = true;
    }
    return cache.table;
}

QString TKVRunContext::templateIdsOf(int functionId) const
{
    // Without a callback the answer is an empty list, and isFunctionEnabled likewise says false.
    return m_callback ? m_callback->templateIdsOf(functionId) : QString();
}

bool TKVRunContext::isFunctionEnabled(int functionId) const
{
    return m_callback ? m_callback->isFunctionEnabled(functionId, jobTplTypeId()) : false;
}
