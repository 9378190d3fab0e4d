#pragma once

// Writing a model as a ".NUX" file, private to the data model.

#include <QByteArray>

namespace NUXPrivate {

struct ModelData;

// The model's file. Throws MRWException when the model's tables cannot make one (a name SQLite
// would refuse, too many columns). Models may be written from several threads at once, each
// model by one thread.
QByteArray serializeModel(const ModelData& model);
// Makes ready what the files of models with the model's tables share, so that the first of them
// costs no more than the others. Safe beside any other thread's work on other models.
void prepareModelFiles(const ModelData& model);

} // namespace NUXPrivate
