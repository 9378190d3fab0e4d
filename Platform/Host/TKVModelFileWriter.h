#pragma once

#include "NUXModel.h"
#include "NUXTemplate.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

class TKVOutputFolder;

// Writes the units' model files into the output's staging folder on a thread of its own, while
// the importing thread goes on with the next units. A few files may wait their turn, so that a
// large unit's file is still being written while the small units after it are imported; the
// import then holds `maxPending` unit models besides the one it imports, at most.
//
// Between handing a model over and the end of its file, the importing thread touches neither
// that model nor the output folder, and the writer thread touches nothing else: it reads the
// model (the plug-in changes a unit's model only within the call that imports it) and writes the
// file. Every hand-over passes through one mutex, which orders what the two threads do. A model
// is let go on the importing thread, where it was made, once its file is written. A signal that
// ends the import waits for the file being written (the output folder's step), as on the
// importing thread.
class TKVModelFileWriter
{
public:
    // Files handed over and not yet written.
    static constexpr int maxPending = 3;

    // Without a thread of its own (none can be started) it writes each file at once, on the
    // importing thread.
    explicit TKVModelFileWriter(TKVOutputFolder& output);
    // Writes none of the files still waiting and waits for the one being written; a failure no
    // longer counts, the import has failed already.
    ~TKVModelFileWriter();
    TKVModelFileWriter(const TKVModelFileWriter&) = delete;
    TKVModelFileWriter& operator=(const TKVModelFileWriter&) = delete;

    // Throws the failure of a file handed over before (MRWException, std::bad_alloc, ...), if
    // one has failed by now; else hands the model over for the file of that name, once fewer than
    // `maxPending` files wait.
    void write(const QString& fileName, const NUXModel& model);
    // Has what the files of the template's models share made ready before the files handed over
    // after it; a failure there counts for nothing, the file that needs it tells.
    void prepare(const NUXTemplate& modelTemplate);
    // Waits for every file and throws the first failure.
    void finish();

private:
    struct Job
    {
        QString fileName;
        NUXModel model;
        NUXTemplate modelTemplate; // to prepare instead of a file
    };

    void run();
    void hand(Job job);
    // Writes the model's file, or makes the template's files ready; answers the failure.
    std::exception_ptr writeNow(const Job& job);
    // Waits until fewer than `pending` files are in the writer's hands (or one has failed); lets
    // the written models go and throws the first failure.
    void waitForRoom(std::unique_lock<std::mutex>& lock, int pending);
    int pendingLocked() const { return int(m_queue.size()) + (m_busy ? 1 : 0); }

    TKVOutputFolder& m_output;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue; // handed over, not yet taken by the writer thread
    bool m_busy = false; // the writer thread is writing a job it took
    std::vector<Job> m_done; // written, to be let go on the importing thread
    bool m_stopping = false;
    std::exception_ptr m_failure; // the first; the files after it are not written
    std::thread m_thread; // started last, once the rest is made
};
