/*
 * Reads one unit project into the job's tables and then ties its materials to the project's.
 * addChildNodes pairs each section element with its node class and, where the section has one, the
 * existing row it belongs under. The create methods supply this format's title, bill item and
 * measure item nodes. Once the sections are read, afterImportUpdate merges two material tables: a
 * job material either takes the GUID of an equal project row or is copied into the project. The
 * merge works on the rows the material sections have appended, so it can't run before them.
 */
#include "TKVWenZhouRuiAnEbiddingDataNodeJob.h"

#include "TKVWenZhouRuiAnEbiddingDataNodeBills.h"
#include "TKVWenZhouRuiAnEbiddingDataNodeMaterials.h"
#include "TKVWenZhouRuiAnEbiddingDataNodeMeasures.h"
#include "TKVWenZhouRuiAnEbiddingDataNodeOther.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVRecordCopy.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

#include <QHash>

namespace WenZhouRuiAn {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// Whether a project material is the job material: its code holds the job code's part before
// "@" (an empty part only an empty one), and unit, price, description and Spec agree.
bool isSameMaterial(const NUXRecord& hostRow, const NUXRecord& jobRow, const QString& codePart)
{
    // The unit is not compared here: mergeMaterials passes in only candidates of the job
    // material's unit.
    const QString hostCode = hostRow.asString(F::Code);
    // The code test is containment, not equality: job code "0101@2" gives the part "0101", which
    // matches project codes "0101" and "0101@5". The empty part needs its own branch because every
    // string contains the empty one.
    const bool codeMatches
        = codePart.isEmpty() ? textBeforeAt(hostCode).isEmpty() : hostCode.contains(codePart);
    // Prices are floating-point values, so they are compared with a tolerance of 1e-12.
    // Description and Spec ignore letter case, whereas the code test above does not.
    return codeMatches
        && sameValue(hostRow.asFloat(F::MarketRate), jobRow.asFloat(F::MarketRate), 1e-12)
        && hostRow.asString(F::Description)
               .compare(jobRow.asString(F::Description), Qt::CaseInsensitive)
        == 0
        && hostRow.asString(F::Spec).compare(jobRow.asString(F::Spec), Qt::CaseInsensitive) == 0;
}

} // namespace

void TKVJobNode::addChildNodes()
{
    // The measures element is looked up once because it holds two sections, organisational and
    // technical; the estimates element because it is read twice below.
    const MRWXMLNode measures = sectionElement(Tags::Measures);
    const MRWXMLNode estimates = sectionElement(Tags::ProvisionalEstimates);
    makeChild<TKVSummaryNode>(sectionElement(Tags::FeeSummary));
    makeChild<TKVFBFXNode>(sectionElement(Tags::Bills), firstJobRow(T::FBFXBQItemTitle));
    // Measure title row 1 belongs to the organisational measures and row 2 to the technical ones.
    makeChild<TKVZZCSNode>(
        firstChildElement(measures, Tags::OrganisationalMeasures), measureTitleRow(1));
    makeChild<TKVJSCSNode>(
        firstChildElement(measures, Tags::TechnicalMeasures), measureTitleRow(2));
    makeChild<TKVProvisionalAmountDetailRootNode>(
        sectionElement(Tags::ProvisionalSums), topRow(T::ProvisionalAmountDetail));
    // The same Zygczg element is read twice, under the top row of each of two detail tables, so
    // its entries go to both.
    makeChild<TKVProjectProvisionalResDetailRootNode>(
        estimates, topRow(T::ProjectProvisionalResDetail));
    makeChild<TKVProjectProvisionalResDetailRootNode>(
        estimates, topRow(T::SpecialTechnicalMeasuresDetail));
    makeChild<TKVJRGTitleRootNode>(sectionElement(Tags::DayWork), topRow(T::DayWorkItemTitle));
    makeChild<TKVOverallServiceCostRootNode>(
        sectionElement(Tags::ServiceFees), topRow(T::OverallServiceCost));
    makeChild<TKVTentativeMaterialRootNode>(sectionElement(Tags::TentativeMaterials));
    // Both owner sections use one root class, so their materials end up together in ZJOSMMaterial.
    makeChild<TKVZJOSMMaterialRootNode>(sectionElement(Tags::OwnerSuppliedMaterials));
    makeChild<TKVZJOSMMaterialRootNode>(sectionElement(Tags::OwnerProvidedMaterials));
}

ITKVEbiddingDataNode* TKVJobNode::createTitleNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* parent)
{
    return makeChildOf<TKVTitleNode>(parent, element);
}

ITKVEbiddingDataNode* TKVJobNode::createBQNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* title)
{
    return makeChildOf<TKVBQNode>(title, element);
}

ITKVEbiddingDataNode* TKVJobNode::createZZCSItemNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* parent, bool nested)
{
    return makeZZCSItem<TKVZZCSItemNode>(element, parent, nested);
}

// A missing table and a table without a top-level row both give a null record. With several such
// rows the first one counts.
NUXRecord TKVJobNode::topRow(const QString& table) const
{
    const NUXTable rows = jobTable(table);
    if (rows.isNull())
        return NUXRecord();
    const NUXRecordList top = rows.createRecordList(QStringLiteral("IsNull(PID)"));
    return top.isEmpty() ? NUXRecord() : top.at(0);
}

void TKVJobNode::prepareSections() { }

void TKVJobNode::afterImportUpdate()
{
    // No item links a tender material here, so TaiZhou's linking step has nothing to do.
    copyJobTemplateOption();
    // Each table is merged with the project table of the same name, so a tentative material never
    // matches an owner-supplied one.
    mergeMaterials(T::TentativeMaterial);
    mergeMaterials(T::ZJOSMMaterial);
}

void TKVJobNode::afterProvisionalItems()
{
    TKVEbiddingUtils::markProvisionalItem(jobTable(T::Resource));
}

// Does nothing when either table is missing. Project rows that match are left as they are; it is
// the job row that changes.
void TKVJobNode::mergeMaterials(const QString& tableName)
{
    const NUXTable job = jobTable(tableName);
    const NUXTable host = hostTable(tableName);
    if (job.isNull() || host.isNull())
        return;
    // The project's rows by unit, in table order; the rows copied here join them.
    QHash<QString, QList<NUXRecord>> hostRowsByUnit;
    for (int i = 0; i < host.recordCount(); ++i) {
        const NUXRecord row = host.record(i);
        // Grouping by unit spares comparing each job material with the whole project table. The
        // key is case-sensitive, so "m3" and "M3" are different groups.
        hostRowsByUnit[row.asString(F::Unit)].append(row);
    }
    for (int i = 0; i < job.recordCount(); ++i) {
        const NUXRecord material = job.record(i);
        const QString codePart = textBeforeAt(material.asString(F::Code));
        // For a unit not seen before, operator[] inserts an empty list, which the append at the
        // end of the loop can then fill. The reference stays valid during this pass because
        // nothing else is inserted into the hash.
        QList<NUXRecord>& candidates = hostRowsByUnit[material.asString(F::Unit)];
        NUXRecord match;
        // The loop runs to the end, so among several equal project rows the last one lends its
        // GUID.
        for (const NUXRecord& candidate : qAsConst(candidates)) {
            if (isSameMaterial(candidate, material, codePart))
                match = candidate;
        }
        if (!match.isNull()) {
            material.setAsString(F::GUID, match.asString(F::GUID));
            continue;
        }
        const NUXRecord copy = host.newRecord();
        copyMaterialRecord(material, copy);
        host.append(copy);
        // A later job material that equals this copy now finds it and takes its GUID, where it
        // would otherwise add a second project row.
        candidates.append(copy);
    }
}

void TKVJobNode::copyMaterialRecord(const NUXRecord& jobRow, const NUXRecord& hostRow)
{
    // The general copy goes first so that the two fields set below have the last word.
    copyZBMaterialRecord(jobRow, hostRow);
    // The project's copy counts as a material (cost type 2), whatever the job row holds.
    hostRow.setAsInteger(F::CostTypeID, 2);
    hostRow.setAsString(F::ZBRecID, jobRow.asString(F::ZBRecID));
}

} // namespace WenZhouRuiAn
