/*
 * Gives the region's tests their shared tools: the importer's identity, the paths of fixtures and
 * templates, small tenders written on demand and a check on GUID text. kindRegion() hands the base
 * fixture the region's name, function id and importer factory. unitTender() wraps sections in one
 * project and one unit before writeTender() stores them, and failedImport() turns a thrown
 * MRWException into its message.
 */
#include "WenZhouRuiAnTestSupport.h"

#include "MRWException.h"

#include <QFile>
#include <QRegularExpression>

const TaiZhouKind::KindRegion& WenZhouRuiAnTest::kindRegion() const
{
    static const TaiZhouKind::KindRegion region {"WenZhouRuiAn",
        WenZhouRuiAn::TKVImportData::FunctionId,
        [] { return std::make_unique<WenZhouRuiAn::TKVImportData>(); }};
    return region;
}

QString WenZhouRuiAnTest::fixture(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/WenZhouRuiAn/") + name;
}

QString WenZhouRuiAnTest::templatePath(const QString& file)
{
    return QStringLiteral(TENDERINTAKE_TEMPLATES_DIR "/WenZhouRuiAn/") + file;
}

QString WenZhouRuiAnTest::writeFile(const QString& name, const QByteArray& content) const
{
    const QString path = workPath + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

QString WenZhouRuiAnTest::unitTender(const QByteArray& sections, const QByteArray& unitAttributes)
{
    return writeTender("<Zbwj Xmmc=\"P\"><Dwgcxx Dwgcmc=\"B\"><Zygcxx Zygcmc=\"U\" "
        + unitAttributes + ">" + sections + "</Zygcxx></Dwgcxx></Zbwj>");
}

QString WenZhouRuiAnTest::failedImport(const NUXModel& job, const QString& name)
{
    // Catches MRWException alone, so an exception of another type still reaches the test runner.
    try {
        importer->importJobModelInfo(job, bidRowNamed(name));
    } catch (const MRWException& e) {
        return e.message();
    }
    return QString();
}

bool isGuidText(const QString& text)
{
    // Digits only, so a GUID with braces or hyphens does not match.
    static const QRegularExpression guid(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return guid.match(text).hasMatch();
}
