#pragma once

#include "Support/QtPrinters.h"
#include "Support/RecordingHost.h"
#include "Support/TestLogReader.h"

#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"

#include "NUXModel.h"

#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// The tests of the ShaoXing kind. ShaoXingXinChang is its reference; every region that reads the
// same format (its classes derived from ShaoXingXinChang's) adds a line to regions(), and every
// test of the shared behaviour runs for it too.
namespace ShaoXingTests {

struct Region
{
    const char* name;
    int functionId;
    std::function<std::unique_ptr<TaiZhouLinHai::TKVImportData>()> make;
    // Whether an organisational item of a type other than 1 and 5 gets the "参考费率：%1" remark.
    bool writesReferenceRateRemark;
    // Whether the project's 编制说明内容 fills the preface.
    bool writesProjectDescription = false;
    // Whether tentative and assigned materials take their 预算价.
    bool materialsTakeBudgetRate = false;
    // Whether a bill item's BidingBudget is its 综合单价 (and its 最高限价 is not read).
    bool billItemsTakeBudget = false;
    // The MeasureItemTypeID of an organisational item whose 数据类型 is a code no type is named
    // for (-1, 4, 12).
    int typeOfOtherCodes = 9;
    // Whether a bill or technical title that holds titles becomes a title row with title rows
    // under it (its items are then not read); otherwise the titles inside are not read.
    bool nestsTitles = false;
};

const std::vector<Region>& regions();
// The entry of regions() of that name.
const Region& region(const char* name);
void PrintTo(const Region& region, std::ostream* out);
std::string regionName(const ::testing::TestParamInfo<Region>& info);

// The template id the recording host serves for the region's function id.
inline const QString TemplateId = QStringLiteral("SX-TPL");

QString fixturePath(const QString& name);

// A project model from the region's host template, the recording host, the run context set up
// for the region's importer and the kind's fixture tender loaded into it.
class ShaoXingImport : public ::testing::TestWithParam<Region>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The tender the test starts with: the kind's fixture unless a region's suite has its own.
    virtual QString initialTender() const;
    // Loads another tender (a fixture name or an absolute path) into a fresh importer.
    void loadTender(const QString& path);
    // Writes the XML text into a file of the test's own folder and loads it.
    void loadTenderText(const QString& xml);
    // Keys the host's request holds besides the template id and the file (FileType and the like).
    QJsonObject requestExtras;
    NUXTable bidNodes() const;
    NUXTable hostTable(const QString& name) const;
    QList<NUXRecord> bidRows() const;
    // The last row of that NodeType and NodeCode (any code when empty): the latest structure's.
    NUXRecord bidRow(int nodeType, const QString& nodeCode = QString()) const;
    // A fresh job model from the region's host template, with the host's rules on it.
    NUXModel newJobModel() const;
    // The ProjectInfo row's Content for a key.
    QString projectInfo(const QString& keyField, const QString& key, int titleId) const;
    // The rows of a table of database 0 of the model, in table order, whose field holds the value
    // (all rows when the field is empty).
    static QList<NUXRecord> rowsOf(const NUXModel& model, const QString& table,
        const QString& field = QString(), const QVariant& value = QVariant());
    // The log file name the region's node classes log under.
    QString nodeLogFile() const;
    QString importerLogFile() const;

    RecordingHost host;
    NUXModel project;
    std::unique_ptr<TaiZhouLinHai::TKVImportData> importer;
    QTemporaryDir folder;
    int m_tenderFiles = 0;
};

// ShaoXingImport with the bid structure and the project information read, a fresh job model and
// the host's calls cleared.
class ShaoXingUnit : public ShaoXingImport
{
protected:
    void SetUp() override;

    // Imports the unit of that NodeCode into the model (the test's job model by default).
    bool importUnit(const QString& code, NUXModel model = NUXModel());
    NUXTable table(const QString& name) const;
    QList<NUXRecord> rows(const QString& name, const QString& field = QString(),
        const QVariant& value = QVariant()) const;
    NUXRecord row(const QString& name, const QString& field, const QVariant& value) const;
    NUXRecord formulaOf(const NUXRecord& item) const;
    // The names of the host's calls about the unit (jobReady, dealProvisionalBQ) in order.
    QStringList unitCalls() const;

    NUXModel job;
};

} // namespace ShaoXingTests
