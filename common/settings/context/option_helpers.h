// Option helpers of the settings context: the context's own last error.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// Stores or reads an error code in the context's work area (callers store
// the Windows last error after a failed file write). A null context keeps
// nothing and reads 0.
void SetContextLastError(SettingsContext* ctx, DWORD code);
DWORD GetContextLastError(const SettingsContext* ctx);

struct OptionNode;

struct FieldPageBinding;
// The binding row of the field, or null.
const FieldPageBinding* FindFieldPageControl(uint16_t fieldId);
// True for the fields whose values are paper sources.
int IsTrayField(uint16_t fieldId);

// Characters a user may type: kind 1 names (never the double quote), kind 2
// any text; control characters other than backspace are refused.
int IsAllowedInputChar(WCHAR c, int kind);

// Pending user-interface update flags. 0 clears the word; flags with any of
// the low 16 bits replace the low half first. Returns the new word.
DWORD AddUpdateFlags(SettingsContext* ctx, DWORD flags);
DWORD GetUpdateFlags(SettingsContext* ctx);
// Clears flags in the word, and from 0x10000000 up also in the undo levels.
void ClearUpdateFlags(SettingsContext* ctx, DWORD flags);

// One-line presets of the environment bytes of the private DEVMODE part.
#define ZOLP_ENV_PRESET(operation, field, value) void operation(SettingsContext* ctx);
#include "settings/context/option_helpers_table.def"
#undef ZOLP_ENV_PRESET
