#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Ctrl-C, SIGTERM and SIGHUP during an import. The signal handler only wakes a watcher thread;
// the watcher waits for the step under way (a file being written, the output being put in
// place), runs the cleanups registered at that moment, and then ends the process. A step is
// short by design; one that has not ended within half a second is not waited for any longer, so
// that a signal always ends the command within a second.
//
// Until the import's output is in place, the process ends as the signal would have ended it
// without a handler, so that the caller sees the usual status (128 + signal), and the message
// says that the temporary files are removed. Once the output is in place, the new import is what
// the folder holds: the message says so, the report given beforehand goes to standard output
// when nothing else has been written there, and the status is ExitImportedThenFailed.
namespace TKVInterruption {

// Installs the handlers and starts the watcher; later calls do nothing.
void install();

// While it lives, its action runs when a signal ends the process.
class Cleanup
{
public:
    explicit Cleanup(std::function<void()> action);
    ~Cleanup();
    Cleanup(const Cleanup&) = delete;
    Cleanup& operator=(const Cleanup&) = delete;

private:
    std::function<void()> m_action;
};

// While it lives, a signal waits: what the step changes is whole when the cleanups run. Once a
// signal has come, a new step never begins.
class Step
{
public:
    Step();
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
};

// What a signal says once the output is in place: the message after "interrupted (SIGTERM) ", as
// the terminal shows it, and for a report on standard output that report (empty for none). Given
// before the output is put in place.
void setOutputInPlaceReport(const QString& message, const QByteArray& report);
// Marks the output as in place; called inside the step that puts it there.
void setOutputInPlace();

// Standard output belongs to whichever takes it first: the command's report, or a signal's once
// the output is in place. Returns once it is the command's; never when a signal's report has
// taken it (the process is ending).
void claimStandardOutput();
// The command's report is written whole: a signal now ends the command with its status.
void setReported(int exitCode);

} // namespace TKVInterruption
