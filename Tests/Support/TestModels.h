#pragma once

#include "RecordingHost.h"

#include "NUXModel.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Small host models for the tests of the shared import helpers, made from the templates in
// Tests/fixtures/utils.
namespace TestModels {

QString utilsFixture(const QString& name);
// A fresh model of a template of Tests/fixtures/utils ("job.json", "job-base.json", ...).
NUXModel utilsModel(const QString& templateName);

// Appends a row to a table of database 0 with the given field values: an expression field takes
// its text, an invalid QVariant makes a field NULL.
NUXRecord addRow(const NUXModel& model, const QString& table, const QVariantMap& values = {});
// The rows of a table of database 0 whose field equals the value, in table order.
QList<NUXRecord> rowsWhere(
    const NUXModel& model, const QString& table, const QString& field, const QVariant& value);

struct IndexRow
{
    QString code;
    int indexTypeId;
    double factor;
};
// Writes a bill-index dictionary file (plain .NUX) with the rows of its two tables, making the
// folders on the way.
void writeIndexDictionary(
    const QString& path, const QList<IndexRow>& civilRows, const QList<IndexRow>& installationRows);

} // namespace TestModels

// A test of the helpers with a recording host set as the callback; the run context is reset
// after each test.
class UtilsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    RecordingHost host;
};
