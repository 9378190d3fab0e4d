#pragma once

#include <QString>
#include <functional>

// The debug message box. It goes through a replaceable hook: the default writes the text to the
// terminal (standard error, in the locale's code page) and, when standard input is a terminal,
// waits for Enter; otherwise it returns at once. Tests install a recorder.
using GMessageBoxHook = std::function<void(const QString& text)>;

void gMessageBox(const QString& text);
// Installs a hook and answers the one it replaces; an empty hook restores the default.
GMessageBoxHook setMessageBoxHook(GMessageBoxHook hook);

// Installs a hook for the lifetime of the object, then puts the previous one back.
class GScopedMessageBoxHook
{
public:
    explicit GScopedMessageBoxHook(GMessageBoxHook hook);
    ~GScopedMessageBoxHook();
    GScopedMessageBoxHook(const GScopedMessageBoxHook&) = delete;
    GScopedMessageBoxHook& operator=(const GScopedMessageBoxHook&) = delete;

private:
    GMessageBoxHook m_previous;
};
