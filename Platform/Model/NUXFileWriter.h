#pragma once

// Writing a model as a ".NUX" file, private to the data model.

#include <QtGlobal>

#include <memory>

namespace NUXPrivate {

struct ModelData;

// The bytes of a model file, in the buffer SQLite made them in.
class SerializedModel
{
public:
    SerializedModel(unsigned char* data, qint64 size);
    const char* data() const { return reinterpret_cast<const char*>(m_data.get()); }
    qint64 size() const { return m_size; }

private:
    struct Free
    {
        void operator()(unsigned char* data) const;
    };
    std::unique_ptr<unsigned char, Free> m_data;
    qint64 m_size;
};

// The model's file. Throws MRWException when SQLite cannot make it.
SerializedModel serializeModel(const ModelData& model);

} // namespace NUXPrivate
