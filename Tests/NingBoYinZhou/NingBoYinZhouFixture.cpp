/*
 * Builds tender text for tests by loading the fixture tender and replacing what the YZ-01 unit
 * element holds; the result is empty if the file cannot be opened.
 */
#include "NingBoYinZhouFixture.h"

#include <QFile>
#include <QRegularExpression>

namespace NingBoYinZhouTests {

QString tenderWithUnitContent(const QString& content)
{
    QFile file(TaiZhouLinHaiTests::fixturePath(
        QStringLiteral("tender.xml"), QStringLiteral("NingBoYinZhou")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    // The lazy match stops at the first closing tag, sparing later units.
    const QRegularExpression unit(
        QStringLiteral("(<专业工程列表 专业工程代码=\"YZ-01\">).*?(</专业工程列表>)"),
        QRegularExpression::DotMatchesEverythingOption);
    return text.replace(unit, QStringLiteral("\\1") + content + QStringLiteral("\\2"));
}

} // namespace NingBoYinZhouTests
