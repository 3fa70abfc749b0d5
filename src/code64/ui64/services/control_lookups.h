// Pages and controls found by their windows, and the values bound to controls.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;
struct FieldEntry;
struct OptionNode;
struct OptionValue;
struct ValueConstraintEntry;

// The page shown in `window`, or null.
PageRecord* FindPageByWindow(SettingsContext* ctx, HWND window);
// The control of `window` in the page, or without a page in all pages in
// order; null when none.
ControlRecord* FindControlByWindow(SettingsContext* ctx, PageRecord* page, HWND window);
// The control's extra record when its kind word is `kind`, else null.
const uint16_t* GetControlExtraRecord(const ControlRecord* control, uint16_t kind);
// The last control of the page, in table order, that has a window, is not
// hidden and whose window rectangle holds the screen point (right and bottom
// edges outside); null without a page or when none.
ControlRecord* FindControlAtPoint(PageRecord* page, int x, int y);
// The choice of the control's field, and setting it.
uint32_t GetControlChoice(SettingsContext* ctx, const ControlRecord* control);
uint32_t SetControlChoice(SettingsContext* ctx, ControlRecord* control, uint32_t choice);
// The text of the field of the first control with the id in any page, into
// buffer (the field's size); 0 when there is no such control or field.
BYTE* GetControlText(SettingsContext* ctx, uint16_t controlId, WCHAR* buffer);
// Sets it; nothing when there is no such control.
void SetControlText(SettingsContext* ctx, uint16_t controlId, const WCHAR* text);
// The choice of the field with the symbol id; its entry goes to `entry`
// (may be null).
uint32_t GetChoiceBySymbolId(SettingsContext* ctx, uint16_t symbolId, FieldEntry** entry);
// The choice id of a value: its own for lists, the first word of the record
// for text options, else 0. `entry` (may be null) receives, for a non-zero
// choice of an option with per-value constraints, the first per-value entry.
uint16_t GetValueChoiceId(const OptionNode* node, const void* value, const ValueConstraintEntry** entry);
