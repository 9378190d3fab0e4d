/*
 * Copies the attributes of two tender elements into tables the host project already has. One node
 * class fills the option flags, the ProjectInfo rows and the preface; the other fills the party
 * rows, the provisional amounts and the floating rates. Each read() has to pass
 * startProjectInfoRead() first and then runs its steps in a fixed order. Every step fetches its
 * own host table, so a table the model lacks ends that step alone and the next ones still run.
 * ProjectInfo rows are picked by a key field and value plus a title number, 2 for the parties and
 * 1 for the rest.
 */
#include "TKVTaiZhouLinHaiEbiddingDataNodeProjectInfo.h"

#include "Source/TKVCodeTables.h"
#include "Source/TKVLogName.h"
#include "Source/TKVModelReports.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"
#include "GTextCodecs.h"

namespace TaiZhouLinHai {

namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace P = TKVProjectInfoCodes;
namespace T = TKVTableNames;

namespace {

// Key fields for writeProjectInfoContent: a row is picked either by its code or by its description
// text, so the Chinese descriptions used below must match the template's wording.
const QString CodeKey = F::Code;
const QString DescriptionKey = F::Description;

} // namespace

TKVProjectInfoNode::TKVProjectInfoNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 2;
}

void TKVProjectInfoNode::read()
{
    if (!startProjectInfoRead())
        return;
    writeOptions();
    writeProjectInfo();
    writePreface();
}

// The two option tables are handled apart: a model with only one of them still gets the flags of
// that one.
void TKVProjectInfoNode::writeOptions()
{
    const NUXPropTable option(hostTable(T::Option));
    if (!option.isNull())
        setBooleanIfPresent(option.record(), O::IsOwner, true);
    const NUXPropTable bidOption(hostTable(T::BidOption));
    if (!bidOption.isNull()) {
        for (const QString& name : {O::IsImportBidFile, O::BidStruLocked, O::OwnerLocked})
            setBooleanIfPresent(bidOption.record(), name, true);
    }
}

void TKVProjectInfoNode::writeProjectInfo()
{
    const NUXTable info = hostTable(T::ProjectInfo);
    if (info.isNull()) {
        writeFileTypeRow(info);
        return;
    }
    // Exactly "0" selects the 2010 pricing basis. Any other text, or no attribute, counts as the
    // 2018 one.
    const bool pricing2010 = attribute(QStringLiteral("计价依据")) == QLatin1String("0");

    writeProjectInfoContent(info, CodeKey, P::BidCode, 1, attribute(Attrs::ProjectCode));
    // The project name is written without change events; its failure does not stop the read.
    try {
        // The pause is scoped to the try block, so it is destroyed before a handler runs and
        // before the later rows are written.
        const NUXEventPause pause(m_hostModel);
        writeProjectInfoContent(info, CodeKey, P::BidName, 1, attribute(Attrs::ProjectName));
    } catch (const MRWException& e) {
        TKV_LOG_HERE(2, QStringLiteral("写入项目名称失败：") + e.message());
    } catch (...) {
        TKV_LOG_HERE(2, QStringLiteral("写入项目名称失败：未知异常"));
    }
    // 清单类型 and 计价依据 both come from the one flag, so they cannot disagree: "0" gives 08清单 with
    // 10定额, everything else 13清单 with 18定额.
    const QList<QPair<QString, QString>> placeAndPricing = {
        {QStringLiteral("工程县区"), attribute(QStringLiteral("工程县区"))},
        {QStringLiteral("工程地市"), cityNameOf(m_xmlNode)},
        {QStringLiteral("工程地点"), attribute(QStringLiteral("工程地点"))},
        {QStringLiteral("投资类型"), investmentTypeOf(m_xmlNode)},
        {QStringLiteral("清单类型"),
            pricing2010 ? QStringLiteral("08清单") : QStringLiteral("13清单")},
        {QStringLiteral("计价依据"),
            pricing2010 ? QStringLiteral("10定额") : QStringLiteral("18定额")},
    };
    for (const auto& entry : placeAndPricing)
        writeProjectInfoContent(info, DescriptionKey, entry.first, 1, entry.second);
    writeFileTypeRow(info);
    // 地区级别 has two outcomes only: "1" becomes 市区, and any other value, a missing one included,
    // becomes 非市区.
    const QList<QPair<QString, QString>> kindAndArea = {
        {QStringLiteral("工程类别"), projectCategoryOf(m_xmlNode)},
        {QStringLiteral("工程类型"), projectTypeOf(m_xmlNode)},
        {QStringLiteral("工程分类"), buildingClassOf(m_xmlNode)},
        {QStringLiteral("结构类型"), structureTypeOf(m_xmlNode)},
        {QStringLiteral("工程特征"), attribute(QStringLiteral("工程特征"))},
        {QStringLiteral("地区级别"),
            attribute(QStringLiteral("地区级别")) == QLatin1String("1") ? QStringLiteral("市区")
                                                                        : QStringLiteral("非市区")},
    };
    for (const auto& entry : kindAndArea)
        writeProjectInfoContent(info, DescriptionKey, entry.first, 1, entry.second);
    writeProjectInfoContent(info, CodeKey, P::FloorArea, 1, attribute(Attrs::FloorArea));
}

// info may be null, because writeProjectInfo calls this before its early return; an override that
// touches the table itself has to test it.
void TKVProjectInfoNode::writeFileTypeRow(const NUXTable& info)
{
    writeProjectInfoContent(
        info, DescriptionKey, QStringLiteral("文件类型"), 1, QStringLiteral("投标报价"));
}

void TKVProjectInfoNode::writePreface()
{
    // The notes come Base64-encoded; an empty or broken text leaves the preface alone.
    const QString notes = base64DecodeText(attribute(QStringLiteral("编制说明")));
    if (notes.isEmpty())
        return;
    writePrefaceText(notes);
}

void TKVProjectInfoNode::writePrefaceText(const QString& text)
{
    const NUXRecord preface = firstRow(hostTable(T::Preface));
    if (preface.isNull()) {
        TKV_LOG_AS(2, QStringLiteral("编制说明 模板中没有编制说明记录，跳过"), "read");
        return;
    }
    // The same text goes into all three fields, so the formatted and preview versions do not keep
    // a text that differs from Content.
    for (const QString& field : {F::Content, F::FormatContent, F::PreviewContent})
        preface.setAsString(field, text);
}

// ---------------------------------------------------------------------------------------------

TKVOwnerProjectInfoNode::TKVOwnerProjectInfoNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 2;
}

void TKVOwnerProjectInfoNode::read()
{
    if (!startProjectInfoRead())
        return;
    writeTenderParties();
    writeTenderAmounts();
    writeFloatingRates();
}

// Each pair joins the code of a target row with the attribute that supplies its text. These rows
// use title number 2, unlike the amounts written next.
void TKVOwnerProjectInfoNode::writeTenderParties()
{
    const NUXTable info = hostTable(T::ProjectInfo);
    if (info.isNull())
        return;
    const QList<QPair<QString, QString>> parties = {
        {P::TenderPerson, QStringLiteral("招标人")},
        {P::TenderLegal, QStringLiteral("招标人法人或其授权人")},
        {P::TenderCostConsultant, QStringLiteral("工程造价咨询人")},
        {P::TenderCostfictitiousPerson, QStringLiteral("工程造价咨询人法人或其授权人")},
        {P::TenderEstablishPerson, QStringLiteral("编制人")},
        {P::TenderEstablishDate, QStringLiteral("编制时间")},
        {P::TenderCheckPerson, QStringLiteral("复核人")},
        {P::TenderCheckDate, QStringLiteral("复核时间")},
    };
    for (const auto& party : parties)
        writeProjectInfoContent(info, CodeKey, party.first, 2, attribute(party.second));
}

void TKVOwnerProjectInfoNode::writeTenderAmounts()
{
    const NUXTable info = hostTable(T::ProjectInfo);
    if (info.isNull())
        return;
    // The attribute and the row's description share one name, so a single string serves as lookup
    // key and as source.
    for (const QString& amount : {QStringLiteral("暂列金"), QStringLiteral("暂定项目金")})
        writeProjectInfoContent(info, DescriptionKey, amount, 1, attribute(amount));
}

// A limit is written only when the element carries its attribute and the option table has the
// field. Since hasAttribute is tested first, an absent attribute leaves the stored rate as it is
// and does not bring in 70 or 100.
void TKVOwnerProjectInfoNode::writeFloatingRates()
{
    const NUXPropTable option(hostTable(T::Option));
    if (option.isNull())
        return;
    const QString lower = QStringLiteral("投标单价下限浮动率");
    const QString upper = QStringLiteral("投标单价上限浮动率");
    if (m_xmlNode.hasAttribute(lower) && option.findField(O::BQItemRateLower).isValid())
        option.setAsFloat(O::BQItemRateLower,
            tkvReadFloat(m_xmlNode.attributeView(lower), 70, option.record(), O::BQItemRateLower));
    if (m_xmlNode.hasAttribute(upper) && option.findField(O::BQItemRateHyper).isValid())
        option.setAsFloat(O::BQItemRateHyper,
            tkvReadFloat(m_xmlNode.attributeView(upper), 100, option.record(), O::BQItemRateHyper));
}

} // namespace TaiZhouLinHai
