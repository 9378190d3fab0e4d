/*
 * Passes jobs through a small queue to a second thread, which writes a model file or prepares a
 * template for each. A job moves from m_queue to that thread and then to m_done, which the handing
 * thread empties; m_busy covers the time between. One mutex guards this state, and one condition
 * variable serves both directions, so each wait tests its own condition. The first failure stays
 * set and is rethrown on the calling thread.
 */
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
    std::deque<Job> dropped;
    std::vector<Job> done;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Emptied before the wait, so the thread finds no further job once the current one ends.
        dropped.swap(m_queue);
        m_changed.wait(lock, [this] { return !m_busy; });
        done.swap(m_done);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

std::exception_ptr TKVModelFileWriter::writeNow(const Job& job)
{
    if (!job.modelTemplate.isNull()) {
        // Made again with the first file that needs it when it fails here.
        try {
            job.modelTemplate.prepareModelFiles();
        } catch (...) { }
        return nullptr;
    }
    try {
        m_output.writeFile(job.fileName, NUXModelPersistent(job.model).saveToBytes());
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void TKVModelFileWriter::waitForRoom(std::unique_lock<std::mutex>& lock, int pending)
{
    // With pending 3, two queued jobs and one being written wait; the next one finished leaves 2.
    m_changed.wait(lock, [&] { return pendingLocked() < pending || m_failure; });
    std::vector<Job> done;
    done.swap(m_done);
    const std::exception_ptr failure = m_failure;
    lock.unlock();
    // Let go here, outside the lock: their rows go back on this thread.
    done.clear();
    if (failure)
        std::rethrow_exception(failure);
}

void TKVModelFileWriter::hand(Job job)
{
    if (!m_thread.joinable()) {
        if (const std::exception_ptr failure = writeNow(job))
            std::rethrow_exception(failure);
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForRoom(lock, maxPending);
    // waitForRoom returns unlocked; the room remains, since only the handing thread adds jobs.
    lock.lock();
    m_queue.push_back(std::move(job));
    lock.unlock();
    m_changed.notify_all();
}

void TKVModelFileWriter::write(const QString& fileName, const NUXModel& model)
{
    hand(Job {fileName, model, NUXTemplate()});
}

void TKVModelFileWriter::prepare(const NUXTemplate& modelTemplate)
{
    hand(Job {QString(), NUXModel(), modelTemplate});
}

void TKVModelFileWriter::finish()
{
    if (!m_thread.joinable())
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    // waitForRoom alone would return at the first failure, with jobs still queued.
    m_changed.wait(lock, [this] { return pendingLocked() == 0; });
    waitForRoom(lock, 1);
}

void TKVModelFileWriter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
        if (m_queue.empty())
            return;
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        // After a failure, jobs are still taken and passed on unwritten, so the pending count
        // reaches 0.
        const bool failedBefore = bool(m_failure);
        lock.unlock();
        const std::exception_ptr failure = failedBefore ? nullptr : writeNow(job);
        lock.lock();
        if (failure && !m_failure)
            m_failure = failure;
        m_done.push_back(std::move(job));
        m_busy = false;
        m_changed.notify_all();
    }
}
