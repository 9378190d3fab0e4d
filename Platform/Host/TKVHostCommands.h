#pragma once

#include <QByteArray>
#include <QList>

// The command line of `tender-intake` (without the program name), as the system gave it;
// answers the exit status. An argument that does not read in the locale's encoding is refused:
// decoded, it would name another file.
int runHostCommand(const QList<QByteArray>& arguments);
