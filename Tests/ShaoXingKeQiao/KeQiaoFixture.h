#pragma once

// What ShaoXingKeQiao reads otherwise than ShaoXingXinChang. The behaviour the two share runs for
// both in the ShaoXing kind's tests (Tests/ShaoXingXinChang); these tests start from a tender of
// this format of their own.

#include "ShaoXingXinChang/ShaoXingFixture.h"

namespace KeQiaoTests {

inline QString keQiaoFixture(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/ShaoXingKeQiao/") + name;
}

inline const ShaoXingTests::Region& keQiao() { return ShaoXingTests::region("ShaoXingKeQiao"); }

// The bid structure and the project information of the region's tender read, a fresh job model.
class KeQiaoUnit : public ShaoXingTests::ShaoXingUnit
{
protected:
    QString initialTender() const override { return keQiaoFixture(QStringLiteral("tender.xml")); }
};

// The same start, without the bid structure and the project information.
class KeQiaoImport : public ShaoXingTests::ShaoXingImport
{
protected:
    QString initialTender() const override { return keQiaoFixture(QStringLiteral("tender.xml")); }
};

} // namespace KeQiaoTests
