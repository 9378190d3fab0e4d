#pragma once

#include "TaiZhouLinHaiFixture.h"

#include "Vocabulary/TKVVocabulary.h"

#include <QVariant>

namespace TaiZhouLinHaiTests {

// A unit import of the tender's bid structure into a fresh job model of the region's template,
// with lookups into that model. Over ImportFixture (one region) or KindFixture (each region of the
// kind).
template<class Base>
class UnitJobFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        this->importer->initBidNodeTbl(this->bidNodes());
        this->importer->importProjectInfo(this->project);
        this->host.clearCalls();
        job = this->newJobModel();
    }

    bool importUnit(const QString& code, const NUXModel& model, bool latest = false)
    {
        return this->importer->importJobModelInfo(model, this->bidRow(2, code, latest));
    }
    NUXTable table(const QString& name) const { return job[0].findTable(name); }
    QList<NUXRecord> rows(const QString& name, const QString& field = QString(),
        const QVariant& value = QVariant()) const
    {
        QList<NUXRecord> found;
        const NUXTable t = table(name);
        for (int i = 0; i < t.recordCount(); ++i) {
            if (field.isEmpty() || t[i].asVariant(field) == value)
                found.append(t[i]);
        }
        return found;
    }
    NUXRecord row(const QString& name, const QString& field, const QVariant& value) const
    {
        const QList<NUXRecord> found = rows(name, field, value);
        return found.isEmpty() ? NUXRecord() : found.first();
    }
    NUXRecord formulaOf(const NUXRecord& item) const
    {
        return row(TKVTableNames::CSXMFormulaEstiItem, TKVFieldNames::MeasureItemID, item.id());
    }
    // The template's model with the options the importer copies, for comparisons.
    NUXModel untouchedJob(const NUXModel& imported) const
    {
        namespace O = TKVOptionNames;
        const NUXModel fresh = this->newJobModel();
        const NUXRecord option = fresh[0].findTable(TKVTableNames::Option)[0];
        const NUXRecord copied = imported[0].findTable(TKVTableNames::Option)[0];
        for (const QString& field :
            {O::JobTplName, O::BQLocked, O::IsOwner, O::BQItemRateHyper, O::BQItemRateLower}) {
            if (option.findField(field).isValid())
                option.setAsVariant(field, copied.asVariant(field));
        }
        return fresh;
    }

    NUXModel job;
};

} // namespace TaiZhouLinHaiTests
