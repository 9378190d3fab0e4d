// Bytes to a tender file of one region, imported in the host's order into models made from the
// host templates. Any MRWException is a fine outcome; an exception of another kind, or a failed
// step that leaves its model changed, is a fault.

#include "TKVFuzzEnvironment.h"
#include "TKVImportRun.h"

#include "ITKVTenderIntakeFacade.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// With TENDERINTAKE_FUZZ_VERBOSE set, what each input gave, for looking into a finding.
void describe(const TKVImportRunResult& result)
{
    static const bool verbose = std::getenv("TENDERINTAKE_FUZZ_VERBOSE") != nullptr;
    if (!verbose)
        return;
    QStringList lines;
    if (!result.failedStep.isEmpty())
        lines.append(QStringLiteral("  %1 failed: %2").arg(result.failedStep, result.error));
    for (const TKVUnitRun& unit : result.units) {
        const QString outcome = unit.failed() ? QStringLiteral("failed: ") + unit.error
            : unit.answeredTrue               ? QStringLiteral("no node")
                                              : QStringLiteral("imported");
        lines.append(QStringLiteral("  %1 \"%2\" %3").arg(unit.operation, unit.name, outcome));
    }
    std::fprintf(stderr, "%s\n", lines.join(QLatin1Char('\n')).toLocal8Bit().constData());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const TKVFuzzEnvironment& environment = TKVFuzzEnvironment::instance();
    static const TKVHostTemplates templates;
    static const TKVImportRun run(templates, QStringLiteral(TENDERINTAKE_FUZZ_REGION));
    static TKVTemplateHost host(templates);

    const QString tender = environment.writeTender(data, size);
    // A facade of its own per input: its end empties the registry and with it every importer's
    // document and bid tree, so whatever an input leaves behind shows as a leak.
    const std::unique_ptr<ITKVTenderIntakeFacade> facade(getTenderIntakeFacade());
    const TKVImportRunResult result = run.run(*facade, &host,
        run.request(tender, environment.workPath(), TKVFuzzEnvironment::regionPath()));
    describe(result);
    fuzzCheck(result.faults().isEmpty(), result.faults());
    environment.trimLog();
    return 0;
}
