#pragma once

#include <QString>
#include <QStringList>

// Every test program that links the test support logs at level 1 into a log file of its own (the
// support's main points the plug-in's data folder at a temporary folder before any test runs).

// The path of the log file the plug-in writes.
QString testLogPath();
// The lines written since the last clearTestLog.
QStringList testLogLines();
void clearTestLog();
// True when some line holds the text.
bool testLogContains(const QString& text);
