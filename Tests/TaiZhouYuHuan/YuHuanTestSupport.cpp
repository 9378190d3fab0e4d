/*
 * Supplies the region's importer, paths, tenders and job models to the tests, and two helpers for
 * reading and adding table rows. writeUnitTender wraps bare list markup into a whole tender, so a
 * test writes just the lists it is about.
 */
#include "YuHuanTestSupport.h"

#include "NUXTemplate.h"

namespace YuHuan {

const TaiZhouKind::KindRegion& YuHuanTest::kindRegion() const
{
    // Static because a reference to it is returned and has to stay valid after the call.
    static const TaiZhouKind::KindRegion region {"TaiZhouYuHuan",
        TaiZhouYuHuan::TKVImportData::FunctionId,
        [] { return std::make_unique<TaiZhouYuHuan::TKVImportData>(); }};
    return region;
}

QString YuHuanTest::fixture(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/TaiZhouYuHuan/") + name;
}

QString YuHuanTest::writeUnitTender(const QByteArray& lists, const QByteArray& unitName)
{
    return writeTender("<Zbwj><Gcxx Gcmc=\"P\"><DwgcCollector><Dwgc Mc=\"B\"><ZygcCollector>"
                       "<Zygc Mc=\""
        + unitName + "\">" + lists
        + "</Zygc></ZygcCollector></Dwgc></DwgcCollector></Gcxx></Zbwj>");
}

NUXModel YuHuanTest::newJobModel() const
{
    return NUXTemplate::createModel(
        QStringLiteral(TENDERINTAKE_TEMPLATES_DIR "/TaiZhouYuHuan/job.json"));
}

QStringList textsOf(const QList<NUXRecord>& rows, const QString& field)
{
    QStringList texts;
    for (const NUXRecord& row : rows)
        texts.append(row.asString(field));
    return texts;
}

NUXRecord addRow(const NUXModel& model, const QString& table, const QVariantMap& values)
{
    const NUXTable target = model[0].findTable(table);
    const NUXRecord row = target.newRecord();
    for (auto value = values.cbegin(); value != values.cend(); ++value) {
        // An invalid variant asks for NULL, which is written explicitly.
        if (!value.value().isValid())
            row.setIsNull(value.key(), true);
        else
            row.setAsVariant(value.key(), value.value());
    }
    // Appended once filled, so a change hook meets the finished row.
    target.append(row);
    return row;
}

} // namespace YuHuan
