#pragma once

#include "TKVRunContext.h"

#include "NUXModel.h"
#include "NUXTemplate.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <gtest/gtest.h>

#include <ostream>

// Shared by the tests of the rate, record-copy, code-table and cost-ratio helpers.


// A fresh model of a template under Tests/fixtures/rates (each template is read once).
inline NUXModel ratesModel(const QString& name)
{
    static QHash<QString, NUXTemplate> templates;
    auto it = templates.find(name);
    if (it == templates.end())
        it = templates.insert(
            name, NUXTemplate::load(QStringLiteral(TENDERINTAKE_FIXTURES "/rates/") + name));
    return it->createModel();
}

inline NUXTable tableOf(const NUXModel& model, const QString& name)
{
    return model[0].findTable(name);
}

// Leaves the run context as a fresh process has it.
class RunContextTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        TKVRunContext& context = TKVRunContext::instance();
        context.setCallback(nullptr);
        context.setModel(NUXModel());
        context.setRequest(QJsonObject());
    }
};
