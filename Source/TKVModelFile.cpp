#include "TKVModelFile.h"

#include "TKVFileEnDecryptor.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GBlockMemoryStream.h"
#include "GCommon.h"
#include "GIStreamImpl.h"

namespace {

void loadInto(const NUXModel& model, const QString& path, const QString& hostPath, bool loadOption)
{
    const NUXModelPersistent persistent(model);
    // isEncryptedFile opens the path as it is given; the host's separators are not ours.
    if (!isEncryptedFile(toPlatformPath(hostPath))) {
        persistent.loadFromFile(hostPath, false, loadOption);
        return;
    }
    // The plain bytes exist only in this stream, never on disk.
    GBlockMemoryStream stream;
    stream.open(QIODevice::ReadWrite);
    stream.loadFromFile(hostPath);
    if (!decryptDevice(&stream))
        throw MRWException(TKVMessages::FileNotDecrypted.arg(path), -1);
    stream.seek(0);
    const GStreamRef wrapper = createIStream(&stream);
    persistent.loadFromStream(wrapper.get(), false, loadOption);
}

} // namespace

NUXModel loadModelFile(const QString& path, bool loadOption)
{
    if (!fileExists(path))
        throw MRWException(TKVMessages::FileNotFound.arg(path), -1);
    NUXModel model;
    try {
        const NUXEngine engine = nuxEngine(QString());
        model = engine.createModel(false, engine.defaultHWOEngine());
    } catch (const MRWException& e) {
        throw MRWException(TKVMessages::CreateModelFailed + e.message(), -1);
    }
    QString hostPath = path;
    hostPath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    try {
        loadInto(model, path, hostPath, loadOption);
    } catch (const MRWException& e) {
        // The callers see the plain type, whatever the library threw.
        throw MRWException(e.message(), e.code());
    }
    return model;
}
