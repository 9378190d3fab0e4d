#pragma once

#include <QString>
#include <exception>

// The exception in which the host's libraries and the plug-in report every failure.
class MRWException : public std::exception
{
public:
    explicit MRWException(const QString& message, int code = -1);
    MRWException(const MRWException& other);
    MRWException& operator=(const MRWException& other);
    ~MRWException() override;

    QString message() const;
    int code() const;

private:
    QString m_message;
    int m_code;
};
