// What typing and pasting may put into the edits: numeric edits take digits,
// the decimal separator and, in the adjust-position edits, a minus sign;
// text edits keep within their field's size in ANSI bytes.
#pragma once
#include <windows.h>

struct SettingsContext;
struct ControlRecord;

// 1 to accept a character typed into a numeric edit, 0 to drop it.
int FilterNumericEditChar(SettingsContext* ctx, WPARAM character);
// 1 when a character typed into the numeric edit is kept: what the filter
// above takes, with the field's adjust-position mark, less the decimal
// separator in an edit whose number counts.
int AcceptNumericEditChar(SettingsContext* ctx, const ControlRecord* control, WPARAM character);
// 1 when a character typed into the text edit `window` is kept, 0 when it is
// dropped. Controls without a field or option values take everything.
int AcceptTextEditChar(SettingsContext* ctx, ControlRecord* control, HWND window, WPARAM character);
// 1 when a paste into the text edit `window` may go ahead: with a selection
// always, else only while its text leaves room in the field.
int AcceptTextEditPaste(SettingsContext* ctx, ControlRecord* control, HWND window);
