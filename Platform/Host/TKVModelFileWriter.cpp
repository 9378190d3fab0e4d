#include "TKVModelFileWriter.h"

#include "TKVOutputFolder.h"

#include <system_error>

TKVModelFileWriter::TKVModelFileWriter(TKVOutputFolder& output)
    : m_output(output)
{
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) { }
}

TKVModelFileWriter::~TKVModelFileWriter()
{
    if (!m_thread.joinable())
        return;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_inFlight; });
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

std::exception_ptr TKVModelFileWriter::writeNow(
    const QString& fileName, const NUXModel& model, const NUXTemplate& modelTemplate)
{
    if (!modelTemplate.isNull()) {
        // Made again with the first file that needs it when it fails here.
        try {
            modelTemplate.prepareModelFiles();
        } catch (...) { }
        return nullptr;
    }
    try {
        m_output.writeFile(fileName, NUXModelPersistent(model).saveToBytes());
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void TKVModelFileWriter::waitForFile(std::unique_lock<std::mutex>& lock)
{
    m_changed.wait(lock, [this] { return !m_inFlight; });
    NUXModel written = std::move(m_model);
    m_model = NUXModel();
    m_template = NUXTemplate();
    std::exception_ptr failure = std::move(m_failure);
    m_failure = nullptr;
    lock.unlock();
    // Let go here, outside the lock: its rows go back on this thread.
    written = NUXModel();
    if (failure)
        std::rethrow_exception(failure);
}

void TKVModelFileWriter::write(const QString& fileName, const NUXModel& model)
{
    if (!m_thread.joinable()) {
        if (const std::exception_ptr failure = writeNow(fileName, model, NUXTemplate()))
            std::rethrow_exception(failure);
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForFile(lock);
    lock.lock();
    m_model = model;
    m_fileName = fileName;
    m_inFlight = true;
    lock.unlock();
    m_changed.notify_all();
}

void TKVModelFileWriter::prepare(const NUXTemplate& modelTemplate)
{
    if (!m_thread.joinable()) {
        writeNow(QString(), NUXModel(), modelTemplate);
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForFile(lock);
    lock.lock();
    m_template = modelTemplate;
    m_inFlight = true;
    lock.unlock();
    m_changed.notify_all();
}

void TKVModelFileWriter::finish()
{
    if (!m_thread.joinable())
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForFile(lock);
}

void TKVModelFileWriter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_inFlight || m_stopping; });
        if (!m_inFlight)
            return;
        lock.unlock();
        const std::exception_ptr failure = writeNow(m_fileName, m_model, m_template);
        lock.lock();
        m_failure = failure;
        m_inFlight = false;
        m_changed.notify_all();
    }
}
