// Option-model access.
#include "description/option_model_access.h"

// The compiled description does not carry the resource library's name yet:
// no name is known, and callers treat the library as absent.
const WCHAR* GetUIResDLLName(SettingsContext*) { return nullptr; }
