#pragma once

#include <functional>

// Ctrl-C, SIGTERM and SIGHUP during an import. The signal handler only wakes a watcher thread;
// the watcher waits for the step under way (a file being written, the output being put in
// place), runs the cleanups registered at that moment, and then lets the signal end the process
// as it would have without a handler, so that the caller sees the usual status (128 + signal).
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

// While it lives, a signal waits: what the step changes is whole when the cleanups run.
class Step
{
public:
    Step();
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
};

} // namespace TKVInterruption
