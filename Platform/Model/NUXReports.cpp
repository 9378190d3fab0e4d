/*
 * Keeps one shared list of handlers and passes a report, made of a record, a field name and a
 * text, to the one installed last. Tokens identify installations, so removal may come in any
 * order, and removing the newest brings the one before it back into use.
 */
#include "NUXModelPrivate.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

struct InstalledHandler
{
    int token;
    NUXNotANumberHandler handler;
};

// Made on first use, so that a handler installed while a plug-in's statics are built finds it.
struct Handlers
{
    std::mutex mutex;
    std::vector<InstalledHandler> installed; // the last one receives the reports
    int lastToken = 0;
};

Handlers& handlers()
{
    static Handlers all;
    return all;
}

} // namespace

int nuxInstallNotANumberHandler(NUXNotANumberHandler handler)
{
    Handlers& all = handlers();
    const std::lock_guard<std::mutex> lock(all.mutex);
    const int token = ++all.lastToken;
    all.installed.push_back({token, std::move(handler)});
    return token;
}

void nuxRemoveNotANumberHandler(int token)
{
    Handlers& all = handlers();
    const std::lock_guard<std::mutex> lock(all.mutex);
    for (auto it = all.installed.begin(); it != all.installed.end(); ++it) {
        if (it->token == token) {
            all.installed.erase(it);
            return;
        }
    }
}

namespace NUXPrivate {

void reportNotANumber(const RowPtr& row, int field, const QString& text)
{
    // Copied under the lock and called after its release, so a handler may itself install or
    // remove handlers without blocking on the mutex.
    NUXNotANumberHandler handler;
    {
        Handlers& all = handlers();
        const std::lock_guard<std::mutex> lock(all.mutex);
        // An empty handler installed last silences the reports, even with others below it.
        if (all.installed.empty() || !all.installed.back().handler)
            return;
        handler = all.installed.back().handler;
    }
    handler(Access::record(row), row->schema->fields[size_t(field)].name, text);
}

} // namespace NUXPrivate
