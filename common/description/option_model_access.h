// Access to the option model of a context (the compiled printer description).
#pragma once
#include <windows.h>

struct SettingsContext;

// The wide name of the user-interface resource library that the description
// names, or null when the context has no option model or no such name.
const WCHAR* GetUIResDLLName(SettingsContext* ctx);
