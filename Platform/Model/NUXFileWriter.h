#pragma once

// Writing a model as a ".NUX" file, private to the data model.

#include <QByteArray>

namespace NUXPrivate {

struct ModelData;

// The model's file. Throws MRWException when the model's tables cannot make one (a name SQLite
// would refuse, too many columns). Models may be written from several threads at once, each
// model by one thread.
QByteArray serializeModel(const ModelData& model);

} // namespace NUXPrivate
