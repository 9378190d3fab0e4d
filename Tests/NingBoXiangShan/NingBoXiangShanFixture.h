#pragma once

#include "TaiZhouLinHai/TaiZhouLinHaiFixture.h"

#include <QVariant>

#include <vector>

namespace NingBoXiangShanTests {

using TaiZhouLinHaiTests::KindRegion;

// TaiZhouLinHai and NingBoXiangShan over the tenders of Tests/fixtures/NingBoXiangShan, for the
// behaviour the two share.
std::vector<KindRegion> kindRegions();

// A tender of one building with one unit "U" whose 专业工程列表 holds `content`; `parties` and
// `materials` are the attributes of 建设项目招标信息表 and the records of 人材机汇总表.
QString unitTender(const QString& content, const QString& parties = QString(),
    const QString& materials = QString());

// The kind's import fixture with the steps and lookups these tests share.
class KindFixture : public TaiZhouLinHaiTests::ImportFixture
{
protected:
    // initBidNodeTbl and importProjectInfo, then the host's calls are forgotten.
    void buildProject();
    bool importUnit(const QString& code, const NUXModel& job);

    static QList<NUXRecord> rows(const NUXModel& model, const QString& table,
        const QString& field = QString(), const QVariant& value = QVariant());
    static NUXRecord row(
        const NUXModel& model, const QString& table, const QString& field, const QVariant& value);
    // Whether the table holds the rows of the other model's table of that name, value for value
    // (expressions by their texts), in the same order; `difference` says where not.
    static bool sameRows(
        const NUXModel& model, const NUXModel& other, const QString& table, QString* difference);
};

// The behaviour every region of the kind shares, run for each of them.
class KindRegions : public KindFixture, public ::testing::WithParamInterface<KindRegion>
{
protected:
    KindRegion region() const override;
    bool isXiangShan() const;
};

// NingBoXiangShan's own behaviour.
class XiangShan : public KindFixture
{
protected:
    KindRegion region() const override;
};

} // namespace NingBoXiangShanTests
