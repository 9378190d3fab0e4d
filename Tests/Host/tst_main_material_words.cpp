// A 主要材料 that is no yes or no word costs a TaiZhouLinHai-kind tender neither its project
// information nor its exit status: tender-intake imports it, exits 0 and reports the one warning.

#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

TEST(MainMaterialWords, aWordThatIsNoYesOrNoImportsWithOneWarning)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    for (const char* region : {"TaiZhouLinHai", "NingBoYinZhou", "NingBoXiangShan"}) {
        const QString folder
            = QStringLiteral(TENDERINTAKE_SOURCE_DIR "/examples/%1").arg(QLatin1String(region));
        const QStringList examples = QDir(folder).entryList({QStringLiteral("*.xml")});
        ASSERT_FALSE(examples.isEmpty()) << region;
        QString xml = QString::fromUtf8(fileBytes(folder + QLatin1Char('/') + examples.first()));
        // The first material's flag.
        const QRegularExpression flag(QStringLiteral("主要材料=\"[^\"]*\""));
        const QRegularExpressionMatch first = flag.match(xml);
        ASSERT_TRUE(first.hasMatch()) << region;
        for (const char* word : {"是", "Y", "2"}) {
            SCOPED_TRACE(std::string(region) + " " + word);
            QString odd = xml;
            odd.replace(first.capturedStart(), first.capturedLength(),
                QStringLiteral("主要材料=\"%1\"").arg(QString::fromUtf8(word)));
            const QString tender = sandbox.scratch() + QStringLiteral("/odd.xml");
            ASSERT_TRUE(writeBytes(tender, odd.toUtf8()));
            const HostSandbox::Run run = sandbox.run({QStringLiteral("import"), tender,
                QStringLiteral("--region"), QLatin1String(region), QStringLiteral("--out"),
                sandbox.scratch() + QStringLiteral("/out"), QStringLiteral("--json")});
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            const QJsonObject report = run.report();
            EXPECT_EQ(report.value("status").toString(), QStringLiteral("imported"));
            const QJsonArray warnings = report.value("log").toObject().value("warnings").toArray();
            int told = 0;
            for (const QJsonValue& warning : warnings) {
                told += warning.toString().contains(
                    QStringLiteral(".IsPrimary】的值不是数字，已置空：[%1]")
                        .arg(QString::fromUtf8(word)));
            }
            EXPECT_EQ(told, 1)
                << QJsonValue(warnings).toVariant().toStringList().join('\n').toStdString();
        }
    }
}

} // namespace
