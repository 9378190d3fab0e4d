#pragma once

#include <QString>
#include <QStringList>

// The plug-in's log, as one import sees it. The plug-in writes its log into its data folder, which
// every import of the installation shares, and deletes the earlier log when its logger is made
// (once per process). So that an import reports its own lines only, it holds a lock on the data
// folder from before the plug-in is loaded until it has read the log; an import that finds the
// lock taken waits for the other one to end.
class TKVPluginLog
{
public:
    // The log file "tenderIntake.log" in the data folder (a path ending with a separator).
    explicit TKVPluginLog(const QString& dataFolder);
    ~TKVPluginLog();
    TKVPluginLog(const TKVPluginLog&) = delete;
    TKVPluginLog& operator=(const TKVPluginLog&) = delete;

    QString path() const;

    // Takes the lock and removes an earlier log, so that what the log holds afterwards is this
    // import's. Throws `MRWException` with the system's reason when the data folder or the log
    // cannot be written: the import's warnings and errors would be lost.
    void begin();

    // This import's warning and error lines, as the plug-in wrote them. No file: the plug-in
    // logged nothing. Throws `MRWException` with the system's reason when the file cannot be
    // read.
    void read(QStringList& warnings, QStringList& errors) const;

private:
    QString m_folder;
    QString m_path;
    int m_lockFile = -1;
};
