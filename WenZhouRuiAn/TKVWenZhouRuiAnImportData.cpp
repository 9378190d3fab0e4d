/*
 * Fits this format into TaiZhou's import by overriding the steps where the two differ. The create
 * methods hand the base class new nodes of this namespace, owned by the caller, or null where the
 * format has nothing to read. The remaining overrides choose the root element and the option
 * table, or leave a step out.
 */
#include "TKVWenZhouRuiAnImportData.h"

#include "TKVWenZhouRuiAnEbiddingDataNode.h"
#include "TKVWenZhouRuiAnEbiddingDataNodeJob.h"

#include "Source/TKVNullImport.h"
#include "Vocabulary/TKVVocabulary.h"

namespace WenZhouRuiAn {

namespace O = TKVOptionNames;
namespace T = TKVTableNames;

TKVImportData::TKVImportData()
    : TaiZhou::TKVImportData(FunctionId)
{ }

bool TKVImportData::importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    return TKVNullImport::skipImport(jobModel, bidNode);
}

bool TKVImportData::importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    return TKVNullImport::skipImport(jobModel, bidNode);
}

// The order around the base call matters: the project's option is turned off first, so the copy
// runs with it off, and the job's option is set last, so the copy cannot overwrite the 3.
void TKVImportData::copyJobTemplateOption(const NUXModel& jobModel) const
{
    const NUXPropTable projectOptions(TKVDataNodeBase::modelTable(m_model, T::Option));
    // An option is set only where the table already has its field; none is added.
    if (!projectOptions.isNull() && projectOptions.findField(O::InTJFactor).isValid())
        projectOptions.setAsBoolean(O::InTJFactor, false);
    TaiZhou::TKVImportData::copyJobTemplateOption(jobModel);
    const NUXPropTable jobOptions(TKVDataNodeBase::modelTable(jobModel, T::Option));
    if (!jobOptions.isNull() && jobOptions.findField(O::SyncQuantityCalcRule).isValid())
        jobOptions.setAsInteger(O::SyncQuantityCalcRule, 3);
}

QString TKVImportData::decodeOptionTable() const { return T::Option; }

// The document element is itself the bid, with no search below it.
MRWXMLNode TKVImportData::bidRootElement() const { return m_documentElement; }

std::unique_ptr<HangZhou::TKVBidNode> TKVImportData::createBidNode(
    const MRWXMLNode& element, const NUXRecord& projectRow) const
{
    return makeBidNode<TKVBidNode>(element, projectRow);
}

std::unique_ptr<ITKVEbiddingDataNode> TKVImportData::createProjectInfoNode(
    const MRWXMLNode& element) const
{
    return std::make_unique<TKVProjectInfoNode>(element, NUXRecord(), nullptr);
}

std::unique_ptr<ITKVEbiddingDataNode> TKVImportData::createMaterialNode(const MRWXMLNode&) const
{
    // The materials come with each unit.
    return nullptr;
}

void TKVImportData::notifyProjectInfoReady() { }

// The job node has no parent, so each unit is the top of its own tree.
std::unique_ptr<HangZhou::TKVJobNode> TKVImportData::createJobNode(
    const MRWXMLNode& element, const NUXRecord& row) const
{
    return std::make_unique<TKVJobNode>(element, row, nullptr);
}

} // namespace WenZhouRuiAn
