#pragma once

#include "TaiZhou/TaiZhouKindFixture.h"

#include "WenZhouRuiAn/TKVWenZhouRuiAnImportData.h"

#include <QString>

using TaiZhouKind::ProbeHost;
using TaiZhouKind::rowsOf;
using TaiZhouKind::rowWith;

// The WenZhouRuiAn importer on the TaiZhou kind's import fixture, over the region's own tenders.
class WenZhouRuiAnTest : public TaiZhouKind::ImportTest
{
protected:
    const TaiZhouKind::KindRegion& kindRegion() const override;

    // The fixture tender of Tests/fixtures/WenZhouRuiAn.
    static QString fixture(const QString& name = QStringLiteral("tender.xml"));
    // A file of the test's own in the work folder.
    QString writeFile(const QString& name, const QByteArray& content) const;
    // A tender of one single project "B" with one unit "U" of these sections.
    QString unitTender(const QByteArray& sections, const QByteArray& unitAttributes = QByteArray());

    static QString templatePath(const QString& file);
    // The unit's import into the job model; the exception's text, or empty when it imported.
    QString failedImport(const NUXModel& job, const QString& name);
};

// Whether the text is a GUID as the plug-in makes them: 32 hexadecimal digits.
bool isGuidText(const QString& text);
