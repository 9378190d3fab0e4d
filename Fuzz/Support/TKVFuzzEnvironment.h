#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// What every harness process shares: a folder of its own (in memory where the machine has one)
// that stands beside the host executable, with the plug-in's settings and log, a work folder and
// the tender file that each input is written to.
class TKVFuzzEnvironment
{
public:
    static TKVFuzzEnvironment& instance();

    bool isValid() const;
    QString workPath() const; // ends with a separator
    // The region data folder of the build (the host's RegionPath), ending with a separator.
    static QString regionPath();
    // Writes the input as the tender file and answers its path.
    QString writeTender(const uint8_t* data, size_t size) const;
    // Keeps the plug-in's log from filling the disk over a long run.
    void trimLog() const;

private:
    TKVFuzzEnvironment();

    QTemporaryDir m_root;
};

// A broken promise of the code under test: the reason goes to standard error and the process
// aborts, which the fuzzer reports as a crash with the input that caused it.
void fuzzCheck(bool holds, const QString& reason);
