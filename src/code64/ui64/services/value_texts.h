// Display texts of current values, for the settings summary.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// The text of the current value of the field with the item symbol id, as its
// option shows it (choice strings, on/off, numbers and lengths with their
// unit, texts), into buffer of `capacity` characters (always terminated when
// the capacity is not 0). Returns the buffer.
// The string id of a list choice's text: the choice's own id unless the
// choice-text table gives another.
uint16_t GetChoiceTextStringId(uint16_t choice);
WCHAR* FormatOptionValueText(SettingsContext* ctx, uint16_t symbolId, WCHAR* buffer, int capacity);
