#include "TKVShaoXingShengZhouEbiddingDataNode.h"

namespace ShaoXingShengZhou {

TKVJobNode::TKVJobNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : ShaoXingXinChang::TKVJobNode(element, record, parent)
{ }

TaiZhouLinHai::TKVZZCSItemNode* TKVJobNode::createZZCSItemNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVZZCSNode* section)
{
    return new TKVZZCSItemNode(element, NUXRecord(), section);
}

TKVZZCSItemNode::TKVZZCSItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : ShaoXingXinChang::TKVZZCSItemNode(element, record, parent)
{ }

void TKVZZCSItemNode::writeReferenceRateRemark(const NUXRecord&, const NUXRecord&) { }

} // namespace ShaoXingShengZhou
