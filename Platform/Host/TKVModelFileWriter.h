#pragma once

#include "NUXModel.h"
#include "NUXTemplate.h"

#include <QString>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

class TKVOutputFolder;

// Writes the units' model files into the output's staging folder on a thread of its own, while
// the importing thread goes on with the next unit. One file is in flight at a time, so that the
// import holds two unit models at most.
//
// Between handing a model over and the end of its file, the importing thread touches neither
// that model nor the output folder, and the writer thread touches nothing else: it reads the
// model (the plug-in changes a unit's model only within the call that imports it) and writes the
// file. Both hand-overs pass through one mutex, which orders what the two threads do. The model
// is let go on the importing thread, where it was made, once its file is written. A signal that
// ends the import waits for the file being written (the output folder's step), as on the
// importing thread.
class TKVModelFileWriter
{
public:
    // Without a thread of its own (none can be started) it writes each file at once, on the
    // importing thread.
    explicit TKVModelFileWriter(TKVOutputFolder& output);
    // Waits for the file in flight; its failure no longer counts, the import has failed already.
    ~TKVModelFileWriter();
    TKVModelFileWriter(const TKVModelFileWriter&) = delete;
    TKVModelFileWriter& operator=(const TKVModelFileWriter&) = delete;

    // Waits for the file before and throws its failure (MRWException, std::bad_alloc, ...); then
    // hands the model over for the file of that name.
    void write(const QString& fileName, const NUXModel& model);
    // Has what the files of the template's models share made ready meanwhile (at once when
    // nothing is in flight); a failure there counts for nothing, the file that needs it tells.
    void prepare(const NUXTemplate& modelTemplate);
    // Waits for the last file and throws its failure.
    void finish();

private:
    void run();
    // Writes the model's file, or makes the template's files ready; answers the failure.
    std::exception_ptr writeNow(
        const QString& fileName, const NUXModel& model, const NUXTemplate& modelTemplate);
    // Waits until no file is in flight; lets the last model go and throws the last failure.
    void waitForFile(std::unique_lock<std::mutex>& lock);

    TKVOutputFolder& m_output;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Set by the importing thread while no file is in flight, read by the writer thread while one
    // is.
    NUXModel m_model;
    QString m_fileName;
    NUXTemplate m_template; // to prepare instead of a file
    bool m_inFlight = false;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::thread m_thread; // started last, once the rest is made
};
