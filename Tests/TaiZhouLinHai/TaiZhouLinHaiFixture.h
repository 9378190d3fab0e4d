#pragma once

#include "Support/QtPrinters.h"
#include "Support/RecordingHost.h"
#include "Support/TestLogReader.h"

#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"

#include "NUXModel.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace TaiZhouLinHaiTests {

// The template id the recording host serves for the importer's function id.
inline const QString TemplateId = QStringLiteral("LH-TPL");

QString fixturePath(const QString& name);
QString projectTemplatePath();
QString jobTemplatePath();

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
    // The first (or last) row of that NodeType and OwnerGUID (any OwnerGUID when empty).
    NUXRecord bidRow(int nodeType, const QString& ownerGuid = QString(), bool last = false) const;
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
