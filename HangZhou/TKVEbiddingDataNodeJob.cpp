/*
 * Makes the section nodes of a unit and takes the unit through its import, along with the steps of
 * the node base that write limits and rates into the unit's job model. Control runs from
 * readChildNodes: inside one update bracket it runs the importer's step, prepareSections and the
 * section nodes, and once that is committed it calls afterJobImport. The steps after the bracket
 * overwrite values the sections may have written, so their order decides which limit stays. The
 * two editor units reuse the same path and differ in the sections they make and in what they
 * prepare.
 */
#include "TKVEbiddingDataNodeJob.h"

#include "TKVEbiddingDataNodeBills.h"
#include "TKVEbiddingDataNodeMeasures.h"
#include "TKVEbiddingDataNodeOther.h"
#include "TKVEbiddingDataNodeSummary.h"

#include "Source/ITKVImportHost.h"
#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Source/TKVModelFile.h"
#include "Source/TKVRunContext.h"
#include "Source/TKVUnitWork.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"
#include "GStringObjectList.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace HangZhou {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

// ---------------------------------------------------------------------------------------------
// Unit steps of the node base

namespace {

// The other-data file of a unit, or an empty text when its name could reach outside the work
// folder: the name comes from the tender file.
QString otherFilePath(const QString& ownerGuid, QString* reason)
{
    // Braces and hyphens are let through so that a GUID in either common spelling passes; dots and
    // slashes are not, so "../x" is refused before a path is built from it.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_{}-]+$"));
    const QString workPath = TKVRunContext::instance().workPath();
    if (workPath.isEmpty()) {
        *reason = QStringLiteral("工作目录为空");
        return QString();
    }
    if (ownerGuid.isEmpty()) {
        *reason = QStringLiteral("OwnerGUID 为空");
        return QString();
    }
    if (!plainName.match(ownerGuid).hasMatch()) {
        *reason = QStringLiteral("OwnerGUID [%1] 不是合法的文件名").arg(ownerGuid);
        return QString();
    }
    // No separator is put in here, so the work path has to end with one. With "/w/job" and "A1"
    // the path would begin "/w/jobA1", and the folder check below refuses it.
    const QString path = workPath + ownerGuid + TKVFileNames::OtherFile;
    const QString folder = QDir::cleanPath(QFileInfo(toPlatformPath(workPath)).absoluteFilePath());
    const QString resolved = QDir::cleanPath(QFileInfo(toPlatformPath(path)).absoluteFilePath());
    // The added slash makes the folder name match as a whole: "/w/job2/x" starts with "/w/job" but
    // not with "/w/job/".
    if (!resolved.startsWith(folder + QLatin1Char('/'))) {
        *reason = QStringLiteral("文件 [%1] 不在工作目录 [%2] 内").arg(path, workPath);
        return QString();
    }
    return path;
}

} // namespace

// Copies the upper and lower limits from the unit's other-data file into the AWHLLimit rows of
// type 1 and type 10. It runs after the sections are read, so a lower limit that an item wrote
// through setAWHLLowerCostRatio gives way to the one in the file. A missing file, table or rate
// row ends the step quietly and leaves the limits as they are.
void TKVEbiddingDataNode::syncAWHLLimitFromOtherFile()
{
    const NUXTable bidNodes = hostTable(T::BidNode);
    const NUXRecord bidRow = bidNodes.isNull() ? NUXRecord() : bidNodes.findByID(bidNodeId());
    if (bidRow.isNull())
        return;
    // Editor units have no OwnerGUID and so no file of their own; a unit project without one
    // names no file of its own either, which the user should hear of.
    if (bidRow.asString(F::OwnerGUID).isEmpty() && bidRow.asInteger(F::NodeType) != 2)
        return;
    QString reason;
    const QString path = otherFilePath(bidRow.asString(F::OwnerGUID), &reason);
    if (path.isEmpty()) {
        TKV_LOG_HERE(2, QStringLiteral("跳过单位工程费率限值文件：") + reason);
        return;
    }
    if (!fileExists(path))
        return;
    const NUXModel otherData = loadModelFile(path, false);
    const NUXTable costRates = otherData[0].findTable(T::td_CostRate);
    const NUXTable limits = jobTable(T::AWHLLimit);
    if (costRates.isNull() || limits.isNull() || costRates.recordCount() == 0)
        return;
    // One rate row serves the whole unit; further rows of the table are not looked at.
    const NUXRecord rates = costRates.record(0);
    {
        // The bracket of the sections is closed by now, so these writes need one of their own.
        NUXUpdateBracket bracket(jobModel());
        for (int i = 0; i < limits.recordCount(); ++i) {
            const NUXRecord limit = limits.record(i);
            if (limit.isNull(F::MeasureItemTypeID))
                continue;
            const int type = limit.asInteger(F::MeasureItemTypeID);
            if (type == 1) {
                limit.setAsFloat(F::UpperCostRatio, rates.asFloat(F::cora_HJBHHyper));
                limit.setAsFloat(F::LowerCostRatio, rates.asFloat(F::cora_HJBHUnder));
            } else if (type == 10) {
                limit.setAsFloat(F::UpperCostRatio, rates.asFloat(F::cora_GLFHyper));
                limit.setAsFloat(F::LowerCostRatio, rates.asFloat(F::cora_GLFUnder));
            }
        }
        bracket.commit();
    }
    // Consumed only by a unit that lands: a retry of a failed one takes its limits again.
    TKVUnitWork::afterCommit([path] { deleteFile(path); });
}

// Takes the limits of the type 10 row from a project option, a list of name=value entries
// separated by semicolons. The name is the unit's OwnerGUID followed by Upper or Lower: for unit
// A1, "A1Upper=5;A1Lower=2" gives an upper limit of 5 and a lower one of 2. As it runs after
// syncAWHLLimitFromOtherFile, an entry here wins over the value from the file.
void TKVEbiddingDataNode::importGLFRatioLimits()
{
    const NUXRecord limit = locateRow(jobTable(T::AWHLLimit), F::MeasureItemTypeID, 10);
    const NUXTable bidNodes = hostTable(T::BidNode);
    const NUXRecord bidRow = bidNodes.isNull() ? NUXRecord() : bidNodes.findByID(bidNodeId());
    const NUXPropTable options(hostTable(T::Option));
    if (limit.isNull() || bidRow.isNull() || options.isNull()
        || !options.findField(TKVOptionNames::GLFRatioList).isValid())
        return;
    const QString ratioList = options.asString(TKVOptionNames::GLFRatioList);
    if (ratioList.isEmpty())
        return;
    GStringObjectList entries;
    entries.setDelimiter(QLatin1Char(';'));
    entries.setStrictDelimiter(true);
    entries.setDelimitedText(ratioList);
    const QString ownerGuid = bidRow.asString(F::OwnerGUID);
    const auto apply = [&](const QString& suffix, const QString& field) {
        const int index = entries.indexOfName(ownerGuid + suffix);
        // A bound without an entry keeps the value it has, so a list may give just one of the two.
        if (index < 0)
            return;
        const QStringList parts = entries.at(index).split(QLatin1Char('='));
        // A value that cannot be read as a number becomes 0 and still replaces the limit.
        if (parts.count() >= 2)
            limit.setAsFloat(field, strToFloatDef(parts.at(1), 0));
    };
    apply(QStringLiteral("Upper"), F::UpperCostRatio);
    apply(QStringLiteral("Lower"), F::LowerCostRatio);
}

// Copies the project's two bill rate floats into the fee rate rows found by their description. It
// applies to a node of NodeType 3 alone and leaves other units untouched. A missing row or option
// skips that float and not the other.
void TKVEbiddingDataNode::syncBidRateFloat()
{
    const NUXTable bidNodes = hostTable(T::BidNode);
    const NUXPropTable options(hostTable(T::Option));
    if (bidNodes.isNull() || options.isNull())
        return;
    const NUXRecord bidRow = bidNodes.findByID(bidNodeId());
    if (bidRow.isNull() || bidRow.asInteger(F::NodeType) != 3)
        return;
    const NUXTable ratios = jobTable(T::ZJCostRatios);
    if (ratios.isNull())
        return;
    const auto copyFloat = [&](const QString& description, const QString& option) {
        const NUXRecord ratio = ratios.locate(F::Description, description);
        if (ratio.isNull() || !options.findField(option).isValid())
            return;
        // The rate row holds a size without a sign, as its description already tells the
        // direction: an option of -3 is stored as 3.
        const double value = std::fabs(options.asFloat(option));
        // The three fields get the same number, so that the current value does not differ from the
        // original and old ones after the import.
        ratio.setAsFloat(F::Value, value);
        ratio.setAsFloat(F::OrignalValue, value);
        ratio.setAsFloat(F::OldValue, value);
    };
    copyFloat(TKVDataTexts::UnitPriceUpwardFloat, TKVOptionNames::BQItemRateHyper);
    copyFloat(TKVDataTexts::UnitPriceDownwardFloat, TKVOptionNames::BQItemRateLower);
}

// Called by an organisational item while the sections are being read. Without a row of type 1 the
// value is dropped.
void TKVEbiddingDataNode::setAWHLLowerCostRatio(double value)
{
    const NUXRecord limit = locateRow(jobTable(T::AWHLLimit), F::MeasureItemTypeID, 1);
    if (!limit.isNull())
        limit.setAsFloat(F::LowerCostRatio, value);
}

// Finds the nearest unit above this node. The search starts at the parent, so a unit asking for
// its own unit does not get itself. The result is null when no unit is above, and callers have to
// handle that.
TKVJobNode* TKVEbiddingDataNode::unitNode() const
{
    // The remembered unit counts only for the parent it was found from, so a node given another
    // parent searches again. A search that found nothing is not remembered and is repeated on the
    // next call.
    if (m_unit && m_unitSearchStart == m_parentNode)
        return m_unit;
    for (ITKVEbiddingDataNode* node = m_parentNode; node; node = node->parentNode()) {
        if (auto* unit = dynamic_cast<TKVJobNode*>(node)) {
            m_unitSearchStart = m_parentNode;
            m_unit = unit;
            return unit;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Unit nodes

TKVJobNode::TKVJobNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 11;
}

void TKVJobNode::read() { readContainer(); }

NUXRecord TKVJobNode::measureTitleRow(int titleType) const
{
    return locateRow(jobTable(T::CSXMMeasureItemTitle), F::MeasureItemTitleTypeID, titleType);
}

void TKVJobNode::logAddChildNodes()
{
    TKV_LOG_AS(1, QStringLiteral("添加单位工程子节点：单位工程ID ： %1").arg(bidNodeId()),
        "addChildNodes");
}

// A unit project makes no node for the other items; that section is added by the editor units
// only.
void TKVJobNode::addChildNodes()
{
    logAddChildNodes();
    addBillSection();
    addTechnicalMeasures();
    addOrganisationalMeasures();
    addOtherFees();
}

void TKVJobNode::addBillSection()
{
    createFBFXNode(sectionElement(Tags::BillSection), firstJobRow(T::FBFXBQItemTitle));
}

void TKVJobNode::addTechnicalMeasures()
{
    createJSCSNode(sectionElement(Tags::TechnicalMeasures), measureTitleRow(2));
}

void TKVJobNode::addOrganisationalMeasures()
{
    createZZCSNode(sectionElement(Tags::OrganisationalMeasures), measureTitleRow(1));
}

void TKVJobNode::addOtherItems()
{
    createOtherNode(sectionElement(Tags::OtherItems), firstJobRow(T::OtherItemTitle));
}

// This section gets a null row, unlike the others, which are handed a row of their template table.
void TKVJobNode::addOtherFees() { createSummaryNode(sectionElement(Tags::OtherFees), NUXRecord()); }

bool TKVJobNode::isReimport() const { return m_reimport; }

// The step has to be set before readChildNodes runs. It is kept after use, so reading the unit
// again runs it again, and setting another one replaces it.
void TKVJobNode::setBeforeSections(std::function<void()> step)
{
    m_beforeSections = std::move(step);
}

// Flags both measure title rows before any section is read. A template without one of the rows is
// accepted.
void TKVJobNode::prepareSections()
{
    for (const int titleType : {2, 1}) {
        const NUXRecord title = measureTitleRow(titleType);
        if (!title.isNull())
            title.setAsBoolean(F::IsOwnerNode, true);
    }
}

void TKVJobNode::readChildNodes()
{
    {
        NUXUpdateBracket bracket(jobModel());
        // Asked before anything is written, so that the importer's step and the sections can
        // already rely on isReimport().
        m_reimport = isImportedModel(jobModel());
        if (m_beforeSections)
            m_beforeSections();
        prepareSections();
        TKVEbiddingDataNode::readChildNodes();
        bracket.commit();
    }
    // Stands outside the block on purpose: the bracket is closed and the sections are committed
    // when the later steps start. If a section throws, neither the commit nor this call is
    // reached.
    afterJobImport();
}

void TKVJobNode::notifyJobReady()
{
    // A missing host is logged but does not stop the import; the steps after the notification
    // still run.
    if (ITKVImportHost* host = TKVRunContext::instance().callback())
        host->jobReady(bidNodeId(), jobModel());
    else
        TKV_LOG_AS(3, QStringLiteral("没有宿主回调，未通知单位工程 %1 导入完成").arg(bidNodeId()),
            "afterJobImport");
}

// The order matters. The limits from the file come first and those from the option second, so the
// option wins. The host is told after both, so it finds the final limits, but before the
// provisional bills are processed and the blank norm rows are added.
void TKVJobNode::afterJobImport()
{
    syncAWHLLimitFromOtherFile();
    importGLFRatioLimits();
    notifyJobReady();
    TKVEbiddingUtils::processProvisionalBQs(jobModel(), bidNodeId(), true);
    TKVEbiddingUtils::addNormItemBlankRows(jobModel(), bidNodeId());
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

ITKVEbiddingDataNode* TKVJobNode::createFBFXNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVFBFXNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createJSCSNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVJSCSNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createZZCSNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVZZCSNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createOtherNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVOtherNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createSummaryNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVSummaryNode>(element, row);
}

TKVBidEditorNode::TKVBidEditorNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVJobNode(element, record, parent)
{
    // The base constructor has run by now and set 11, so the kind has to be assigned here in the
    // body to replace it.
    m_nodeKind = 8;
}

// Replaces the base step and does not call it, so the measure title rows of this unit are not
// flagged as owner nodes.
void TKVBidEditorNode::prepareSections() { syncBidRateFloat(); }

// The bill section is left out, and the organisational measures come before the technical ones,
// the reverse of a unit project.
void TKVBidEditorNode::addChildNodes()
{
    addOrganisationalMeasures();
    addTechnicalMeasures();
    addOtherItems();
    addOtherFees();
}

TKVBuildingEditorNode::TKVBuildingEditorNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVJobNode(element, record, parent)
{
    m_nodeKind = 10;
}

// Empty in place of the base step, so no title row is flagged; this unit makes no measure
// sections.
void TKVBuildingEditorNode::prepareSections() { }

void TKVBuildingEditorNode::addChildNodes()
{
    addOtherItems();
    addOtherFees();
}

} // namespace HangZhou
