#pragma once

#include <QByteArray>
#include <QString>

// For tests and the fuzz harness: reads the bytes with the fast reader and, when it accepts them,
// with the Qt reader too. Empty when both give the same tree or the fast reader declines; else
// what differs, the first difference only.
QString mrwxmlFastReaderDifference(const QByteArray& bytes, quint8 options);

// Whether the fast reader accepts the bytes.
bool mrwxmlFastReaderAccepts(const QByteArray& bytes, quint8 options);

// The same for a file read as a load reads it, its memory given back behind the reading; `accepted`
// says whether the fast reader took it.
QString mrwxmlFastReaderFileDifference(const QString& path, quint8 options, bool& accepted);
