#pragma once

#include "TaiZhouLinHai/TaiZhouLinHaiFixture.h"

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
inline const QString TemplateId = TaiZhouLinHaiTests::TemplateId;

QString fixturePath(const QString& name);

// The kind's import fixture over a region of regions(), with models from the host's templates (the
// host's rules on them) and the kind's fixture tender.
class ShaoXingImport : public TaiZhouLinHaiTests::ImportFixture,
                       public ::testing::WithParamInterface<Region>
{
protected:
    TaiZhouLinHaiTests::KindRegion region() const override;
    NUXModel createProjectModel() const override;
    NUXModel newJobModel() const override;
    // The last row of that NodeType and NodeCode (any code when empty): the latest structure's.
    NUXRecord bidRow(int nodeType, const QString& nodeCode = QString()) const;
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

    NUXModel job;
};

} // namespace ShaoXingTests
