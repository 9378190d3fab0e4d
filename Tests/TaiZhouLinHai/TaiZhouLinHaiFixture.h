#pragma once

#include "Support/RecordingHost.h"

#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"

#include "NUXModel.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace TaiZhouLinHaiTests {

// The template id the recording host serves for the importer's function id.
inline const QString TemplateId = QStringLiteral("LH-TPL");

QString fixturePath(const QString& name);
QString projectTemplatePath();
QString jobTemplatePath();

// The log lines written since the mark was taken; the log file is the one the logger writes.
class LogMark
{
public:
    LogMark();
    QStringList lines() const;
    bool contains(const QString& text) const;

private:
    qint64 m_offset = 0;
};

// A project model from the host's template, the recording host, the run context set up for the
// TaiZhouLinHai importer and a tender loaded into it.
class ImportFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads another tender (a fixture name or an absolute path) into a fresh importer.
    void loadTender(const QString& path);
    // Writes the XML text into a file of the test's own folder and loads it.
    void loadTenderText(const QString& xml);
    NUXTable bidNodes() const;
    NUXTable hostTable(const QString& name) const;
    // The BidNode rows in table order.
    QList<NUXRecord> bidRows() const;
    NUXRecord bidRow(int nodeType, const QString& ownerGuid = QString()) const;
    NUXModel newJobModel() const;
    // The ProjectInfo row's Content for a key.
    QString projectInfo(const QString& keyField, const QString& key, int titleId) const;

    RecordingHost host;
    NUXModel project;
    std::unique_ptr<TaiZhouLinHai::TKVImportData> importer;
    QTemporaryDir folder;
    int m_tenderFiles = 0;
};

} // namespace TaiZhouLinHaiTests
