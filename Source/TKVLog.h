#pragma once

#include <QString>

// The process-wide log. Level 1 information, 2 warning, 3 error; anything else is dropped. A
// negative line is no line: the place then names the file alone.
class ITKVLog
{
public:
    virtual ~ITKVLog() = default;
    virtual void log(
        int level, const QString& message, const QString& file, const QString& function, int line)
        = 0;
};

// Writes every level it is given into the log file, one line per message.
class TKVInfoLog : public ITKVLog
{
public:
    explicit TKVInfoLog(const QString& path);

    void log(int level, const QString& message, const QString& file, const QString& function,
        int line) override;
    virtual void error(
        const QString& message, const QString& file, const QString& function, int line);
    virtual void info(
        const QString& message, const QString& file, const QString& function, int line);
    virtual void warn(
        const QString& message, const QString& file, const QString& function, int line);

    QString path() const;

protected:
    void writeLine(const char* prefix, const QString& message, const QString& file,
        const QString& function, int line);

private:
    QString m_path;
};

class TKVWarnLog : public TKVInfoLog
{
public:
    using TKVInfoLog::TKVInfoLog;
    void info(
        const QString& message, const QString& file, const QString& function, int line) override;
};

class TKVErrorLog : public TKVInfoLog
{
public:
    using TKVInfoLog::TKVInfoLog;
    void info(
        const QString& message, const QString& file, const QString& function, int line) override;
    void warn(
        const QString& message, const QString& file, const QString& function, int line) override;
};

class TKVNullLog : public ITKVLog
{
public:
    void log(int level, const QString& message, const QString& file, const QString& function,
        int line) override;
};

// Made on first use from the configured level; never replaced.
ITKVLog* logger();

// Logs from a place that names its own class: TKV_LOG(3, message, "TKVTenderIntakeFacade::init").
#define TKV_LOG(level, message, function)                                                          \
    logger()->log((level), (message), QStringLiteral(__FILE__), QStringLiteral(function), __LINE__)
