/*
 * Adapts TaiZhou's unit import for organisational items, fee items and other items. An
 * organisational item learns in prepareRead whether it is a title, and the type lookup and
 * isMeasureTitle rely on that flag, so prepareRead has to run before them. For fee items and other
 * items, the texts of the file are translated into the numbers that the inherited sections work
 * with.
 */
#include "TKVJinHuaHengDianEbiddingDataNodeJob.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Vocabulary/TKVVocabulary.h"

namespace JinHuaHengDian {

namespace T = TKVTableNames;

ITKVEbiddingDataNode* TKVJobNode::createZZCSItemNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* parent, bool nested)
{
    return makeZZCSItem<TKVZZCSItemNode>(element, parent, nested);
}

ITKVEbiddingDataNode* TKVJobNode::createOtherNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVOtherNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createSummaryNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVSummaryNode>(element, row);
}

void TKVJobNode::afterProvisionalItems()
{
    TKVEbiddingUtils::markProvisionalItem(jobTable(T::Resource));
}

// ---------------------------------------------------------------------------------------------
// Organisational measures

void TKVZZCSItemNode::prepareRead()
{
    // Until this has run the flag is false, and a title item with code 11 would get type 5.
    m_isTitle = m_xmlNode.tagName() == HangZhou::Tags::MeasureTitle;
}

int TKVZZCSItemNode::measureItemTypeFromCode(int code) const
{
    // TaiZhou's table, whose 11 is type 5, but for a title item.
    if (code == 11 && m_isTitle)
        return 1;
    // A title item with another code, such as 10, ends here too: the flag matters for 11 alone.
    return TaiZhou::TKVNestedZZCSItemNode::measureItemTypeFromCode(code);
}

bool TKVZZCSItemNode::isMeasureTitle() const { return m_isTitle; }

// ---------------------------------------------------------------------------------------------
// Fee items

bool TKVSummaryNode::makesNodeWithoutSummaryRow(const MRWXMLNode& element) const
{
    // The two-argument arg fills both places in one pass, so a "%2" inside the fee's ID is not
    // replaced in turn. A missing attribute shows as empty brackets.
    TKV_LOG_AS(2,
        QStringLiteral("费用【%1】的费用类型【%2】没有对应的汇总记录，未导入")
            .arg(element.attribute(QStringLiteral("费用ID"), QString()),
                element.attribute(QStringLiteral("费用类型"), QString())),
        "addChildNodes");
    return false;
}

// The type is compared as text, not as a number: "4" gives 800, but "04" gives 0, as does a
// missing attribute.
int TKVSummaryNode::grossRateTypeOf(const MRWXMLNode& element) const
{
    const QString type = element.attribute(QStringLiteral("费用类型"), QString());
    if (type == QLatin1String("4"))
        return 800;
    if (type == QLatin1String("5"))
        return 900;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Other items

int TKVOtherNode::otherItemCodeFromDotted(const QString& text)
{
    // Several kinds share a code, so a code cannot be turned back into its dotted text: "1" and
    // "1.3" both give 2, and "4", "4.1" and "4.2" all give 7.
    static const struct
    {
        const char* dotted;
        int code;
    } table[] = {{"1", 2}, {"1.1", 9}, {"1.2", 4}, {"1.3", 2}, {"2", 3}, {"2.1", 32}, {"2.2", 31},
        {"2.3", 33}, {"3", 1}, {"3.1", 11}, {"3.2", 12}, {"3.3", 13}, {"4", 7}, {"4.1", 7},
        {"4.2", 7}};
    for (const auto& entry : table) {
        // Whole texts are compared, so "1" does not catch "1.1", and the order of the entries has
        // no effect.
        if (text == QLatin1String(entry.dotted))
            return entry.code;
    }
    // An unknown kind such as "5" is thus treated just like "1".
    return 2;
}

int TKVOtherNode::otherItemCode(const MRWXMLNode& element) const
{
    return otherItemCodeFromDotted(element.attribute(QStringLiteral("其他项目类型"), QString()));
}

bool TKVOtherNode::isOfOtherItemCode(const MRWXMLNode& element, int code) const
{
    // Compares translated codes, so one code can accept several kinds: 7 accepts "4", "4.1" and
    // "4.2", and 2 also accepts an element without the attribute.
    return otherItemCode(element) == code;
}

bool TKVOtherNode::readsOtherItemCodeAsNumber() const { return false; }

} // namespace JinHuaHengDian
