/*
 * Adapts ShaoXingXinChang's nodes to this format. The project information puts the file type into
 * the shared run context, and the items read it back when they write their limit price, so the
 * project has to be read before the units. The job node is where the other classes come in: its
 * create methods return this format's titles and items in place of the base ones.
 */
#include "TKVYiWuEbiddingDataNode.h"

#include "ShaoXingShengZhou/TKVShaoXingShengZhouEbiddingDataNode.h"

#include "Source/TKVLogName.h"
#include "Source/TKVModelReports.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace YiWu {

namespace F = TKVFieldNames;
namespace Tags = TaiZhouLinHai::Tags;

namespace {
// The file type whose items take their price as their limit price.
constexpr int PricedFileType = 1;
const QString Price = QStringLiteral("综合单价");
} // namespace

void TKVProjectInfoNode::writeFileTypeRow(const NUXTable& info)
{
    const QString fileType = QStringLiteral("文件类型");
    // Stored before the base call, so the context is set whatever that call does with the table.
    TKVRunContext::instance().setFileType(
        tkvReadInt(attributeView(fileType), 0, TaiZhouLinHai::Tags::Project, fileType));
    ShaoXingXinChang::TKVProjectInfoNode::writeFileTypeRow(info);
}

// ---------------------------------------------------------------------------------------------

TaiZhouLinHai::TKVBQNode* TKVJobNode::createBQNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVTitleNode* title)
{
    return new TKVBQNode(element, NUXRecord(), title);
}

TaiZhouLinHai::TKVTitleNode* TKVJobNode::createTitleNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* section)
{
    return new TKVTitleNode(element, NUXRecord(), section);
}

TaiZhouLinHai::TKVZZCSItemNode* TKVJobNode::createZZCSItemNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVZZCSNode* section)
{
    // The organisational item reads as ShaoXingShengZhou's does.
    return new ShaoXingShengZhou::TKVZZCSItemNode(element, NUXRecord(), section);
}

// ---------------------------------------------------------------------------------------------

void TKVTitleNode::addChildNodes()
{
    // Bills and technical measures use different tags for titles and items; the section above
    // decides which pair applies.
    const bool bills = isUnderBillItems();
    const QList<MRWXMLNode> titles
        = childElements(m_xmlNode, bills ? Tags::BillTitle : Tags::TechTitle);
    // A title without titles below it is an ordinary one, and the base reads its items.
    if (titles.isEmpty()) {
        ShaoXingXinChang::TKVTitleNode::addChildNodes();
        return;
    }
    // With two titles and three items below it, this title logs three warnings and makes two
    // nodes.
    for (const MRWXMLNode& item : childElements(m_xmlNode, bills ? Tags::BillItem : Tags::TechItem))
        TKV_LOG_HERE(2,
            QStringLiteral("清单【%1】所在的标题【%2】含有下级标题，未导入")
                .arg(elementLabel(item, QStringLiteral("项目编码"), QStringLiteral("项目名称")),
                    attribute(TaiZhouLinHai::Attrs::Name)));
    // The new node is of this same class, so the choice is made afresh at each depth. The parent
    // passed in is its only link to the tree.
    for (const MRWXMLNode& title : titles)
        new TKVTitleNode(title, NUXRecord(), this);
}

// ---------------------------------------------------------------------------------------------

void TKVBQNode::writeLimitPrice(const NUXRecord& row)
{
    // The base writes first, so what it wrote stands unless a numeric price replaces it.
    ShaoXingXinChang::TKVBQNode::writeLimitPrice(row);
    if (TKVRunContext::instance().fileType() != PricedFileType || !m_xmlNode.hasAttribute(Price))
        return;
    const QStringView price = attributeView(Price);
    // "12.5" is written as 12.5, other text is logged and leaves the field alone, and a blank
    // price is passed over in silence.
    if (isNumeric(price))
        row.setAsFloat(F::LimitingRate, strToFloat(price));
    else if (!price.trimmed().isEmpty())
        tkvLogNotANumber(row, F::LimitingRate, price.toString());
}

} // namespace YiWu
