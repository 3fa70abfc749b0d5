// Option helpers of the settings context: the context's own last error.
#pragma once
#include <windows.h>

struct SettingsContext;

// Stores or reads an error code in the context's work area (callers store
// the Windows last error after a failed file write). A null context keeps
// nothing and reads 0.
void SetContextLastError(SettingsContext* ctx, DWORD code);
DWORD GetContextLastError(const SettingsContext* ctx);

struct OptionNode;
struct OptionValue;
// The value after `value` in the node's value list (the first value when
// `value` is null) for the list types PickOne and PickMany; otherwise null.
const OptionValue* GetNextValueOfListOption(const OptionNode* node, const OptionValue* value);

// Sorting is available unless the printer allows no sort type, or only 0.
int IsSortTypeAvailable(SettingsContext* ctx);
