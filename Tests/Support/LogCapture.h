#pragma once

#include <QString>

// The process's log file as a test reads it. The first use points the data folder at a temporary
// one whose settings let every level through and makes the logger there; a logger that another
// test made before stays, whatever its level.
class LogCapture
{
public:
    // Remembers where the log file ends now.
    LogCapture();

    // False when the process's logger writes no warnings into a file (a test may skip then).
    bool capturesWarnings() const;
    // The lines written since construction.
    QString newText() const;

private:
    QString m_path;
    qint64 m_start = 0;
};
