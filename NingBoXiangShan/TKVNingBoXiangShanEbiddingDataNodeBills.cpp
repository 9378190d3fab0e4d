#include "TKVNingBoXiangShanEbiddingDataNodeBills.h"

#include "Source/TKVModelReports.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace NingBoXiangShan {

namespace F = TKVFieldNames;

void TKVFBFXNode::addChildNodes()
{
    // A bill section without titles brings no bill: the titles of an earlier import stay.
    if (firstChildElement(m_xmlNode, TaiZhouLinHai::Tags::BillTitle).isNull())
        return;
    TaiZhouLinHai::TKVFBFXNode::addChildNodes();
}

QString TKVBQNode::provisionalRateAttribute() const { return QStringLiteral("暂定单价"); }

void TKVBQNode::writeLimitingRate(const NUXRecord& row)
{
    const QString price = attribute(provisionalRateAttribute());
    if (!sameValue(tkvReadFloat(price, 0, row, F::LimitingRate), 0, 1e-12))
        row.setAsString(F::LimitingRate, price);
}

} // namespace NingBoXiangShan
