/*
 * Carries a failure's message and integer code to the catcher; what() is not overridden, so the
 * text comes from message().
 */
#include "MRWException.h"

MRWException::MRWException(const QString& message, int code)
    : m_message(message)
    , m_code(code)
{ }

MRWException::MRWException(const MRWException& other) = default;
MRWException& MRWException::operator=(const MRWException& other) = default;
MRWException::~MRWException() = default;

QString MRWException::message() const { return m_message; }

int MRWException::code() const { return m_code; }
