// Strings of the model's resource library.
#pragma once
#include <windows.h>

struct SettingsContext;

// Reads string `id` into `buffer` (capacity in characters), decorated with the
// current settings when `decorate` is set; the empty text when the library is
// not available. Returns the buffer.
WCHAR* LoadResourceString(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity, int decorate);
// Frees both resource modules of the context and clears their handles.
void UnloadResourceModules(SettingsContext* ctx);
