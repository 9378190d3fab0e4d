#pragma once

#include "../../Support/QtPrinters.h"

#include "NUXModel.h"
#include "NUXTemplate.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline QString sampleTemplatePath()
{
    return QStringLiteral(TENDERINTAKE_SOURCE_DIR "/Tests/Platform/Model/templates/measures.json");
}

// A fresh model of the sample template (the template is read once).
inline NUXModel sampleModel()
{
    static const NUXTemplate sample = NUXTemplate::load(sampleTemplatePath());
    return sample.createModel();
}

inline NUXTable table(const NUXModel& model, const QString& name)
{
    return model.findTable(QStringLiteral("BusinessDB"), name);
}

// The message of the MRWException that `f` throws, or a marker when it throws none.
inline QString mrwMessage(const std::function<void()>& f)
{
    try {
        f();
    } catch (const MRWException& e) {
        return e.message();
    }
    return QStringLiteral("<no MRWException>");
}

inline QList<int> idsOf(const NUXRecordList& list)
{
    QList<int> ids;
    for (int i = 0; i < list.count(); ++i)
        ids << list[i].id();
    return ids;
}

inline QList<int> idsOf(const NUXTable& t)
{
    QList<int> ids;
    for (int i = 0; i < t.recordCount(); ++i)
        ids << t[i].id();
    return ids;
}

// A copy made through the file format, to compare a model with its earlier state.
inline NUXModel snapshot(const NUXModel& model)
{
    NUXModel copy
        = nuxEngine(QString()).createModel(false, nuxEngine(QString()).defaultHWOEngine());
    NUXModelPersistent(copy).loadFromBytes(NUXModelPersistent(model).saveToBytes());
    return copy;
}

#define EXPECT_MODELS_EQUAL(a, b)                                                                  \
    do {                                                                                           \
        QString difference_;                                                                       \
        EXPECT_TRUE(nuxModelsEqual((a), (b), &difference_)) << difference_.toStdString();          \
    } while (false)
