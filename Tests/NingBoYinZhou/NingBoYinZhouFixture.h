#pragma once

#include "TaiZhouLinHai/UnitJobFixture.h"

#include "NingBoYinZhou/TKVNingBoYinZhouImportData.h"

namespace NingBoYinZhouTests {

using TaiZhouLinHaiTests::ImportFixture;
using TaiZhouLinHaiTests::KindRegion;

// NingBoYinZhou over the tenders of Tests/fixtures/NingBoYinZhou.
template<class Base>
class NingBoYinZhouFixture : public Base
{
protected:
    KindRegion region() const override
    {
        return TaiZhouLinHaiTests::ningBoYinZhouRegion(QStringLiteral("NingBoYinZhou"));
    }
};

using ProjectImport = NingBoYinZhouFixture<ImportFixture>;
using UnitImport = NingBoYinZhouFixture<TaiZhouLinHaiTests::UnitJobFixture<ImportFixture>>;

// The tender of the fixture folder with the text of the unit YZ-01's content list replaced.
QString tenderWithUnitContent(const QString& content);

} // namespace NingBoYinZhouTests
