#include "TKVModelFileWriter.h"

#include "TKVInterruption.h"
#include "TKVOutputFolder.h"

TKVModelFileWriter::TKVModelFileWriter(TKVOutputFolder& output)
    : m_output(output)
    , m_thread([this] { run(); })
{ }

TKVModelFileWriter::~TKVModelFileWriter()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_inFlight; });
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void TKVModelFileWriter::waitForFile(std::unique_lock<std::mutex>& lock)
{
    m_changed.wait(lock, [this] { return !m_inFlight; });
    NUXModel written = std::move(m_model);
    m_model = NUXModel();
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
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForFile(lock);
    lock.lock();
    m_model = model;
    m_fileName = fileName;
    m_inFlight = true;
    lock.unlock();
    m_changed.notify_all();
}

void TKVModelFileWriter::finish()
{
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
        std::exception_ptr failure;
        try {
            const QByteArray bytes = NUXModelPersistent(m_model).saveToBytes();
            // A signal waits for the file: the staging folder it removes then holds no half.
            const TKVInterruption::Step step;
            m_output.writeFile(m_fileName, bytes);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        m_failure = failure;
        m_inFlight = false;
        m_changed.notify_all();
    }
}
