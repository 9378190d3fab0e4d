#pragma once

// Marks a function as exported from a plug-in under its plain, undecorated name.
#if defined(_WIN32)
#define G_PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define G_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif
