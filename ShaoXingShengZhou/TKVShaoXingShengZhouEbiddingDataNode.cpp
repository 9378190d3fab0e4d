/*
 * Builds organisational items whose empty remark hook leaves Remark untouched, while the inherited
 * rate handling still runs.
 */
#include "TKVShaoXingShengZhouEbiddingDataNode.h"

namespace ShaoXingShengZhou {

TaiZhouLinHai::TKVZZCSItemNode* TKVJobNode::createZZCSItemNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVZZCSNode* section)
{
    return new TKVZZCSItemNode(element, NUXRecord(), section);
}

void TKVZZCSItemNode::writeReferenceRateRemark(const NUXRecord&, const NUXRecord&) { }

} // namespace ShaoXingShengZhou
