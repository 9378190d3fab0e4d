#pragma once

#include <QStringList>

// The command line of `tender-intake` (without the program name); answers the exit status.
int runHostCommand(const QStringList& arguments);
