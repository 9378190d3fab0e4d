#pragma once

#include "TaiZhou/TaiZhouKindFixture.h"

#include "TaiZhouYuHuan/TKVTaiZhouYuHuanImportData.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace YuHuan {

using TaiZhouKind::ProbeHost;
using TaiZhouKind::rowsOf;
using TaiZhouKind::rowWith;

// The TaiZhouYuHuan importer on the TaiZhou kind's import fixture, over the region's own tenders
// and job models without the host's rules.
class YuHuanTest : public TaiZhouKind::ImportTest
{
protected:
    const TaiZhouKind::KindRegion& kindRegion() const override;

    // A tender in Tests/fixtures/TaiZhouYuHuan.
    static QString fixture(const QString& name = QStringLiteral("tender.xml"));
    // A tender of one building "B" with one unit of that name holding these lists.
    QString writeUnitTender(const QByteArray& lists, const QByteArray& unitName = "U");

    NUXModel newJobModel() const override;
};

// The texts of a field over rows.
QStringList textsOf(const QList<NUXRecord>& rows, const QString& field);
// Appends a row with these values to a table of database 0.
NUXRecord addRow(const NUXModel& model, const QString& table, const QVariantMap& values);

} // namespace YuHuan
