// The fixed order in which the framework calls a control's type handlers:
// the option modules first, then the type's slot.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// Attaches (or re-initialises) a control whose window is set: subclasses it
// with its type's window procedure once, and returns the init handler's
// result; 0 when a module took WM_INITDIALOG or the type has no init handler.
int AttachControl(SettingsContext* ctx, PageRecord* page, ControlRecord* control);
// Posts WM_PAINT to the page, whose handling updates every control it shows.
void PostRepaint(PageRecord* page);
// Shows the current setting unless a module takes WM_PAINT.
void UpdateControl(SettingsContext* ctx, PageRecord* page, ControlRecord* control);
// The type's command handler; 0 without one.
int DispatchControlCommand(SettingsContext* ctx, PageRecord* page, ControlRecord* control, WPARAM wParam,
                           LPARAM lParam);
// WM_COMMAND for one control: modules first, then the type when the low word
// of wParam is the control id. A non-zero result posts WM_PAINT to the page.
int HandleControlCommand(SettingsContext* ctx, PageRecord* page, ControlRecord* control, WPARAM wParam,
                         LPARAM lParam);
// The type's message handler; 0 without one, and for WM_LBUTTONDOWN of a slider.
int DispatchControlMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                           WPARAM wParam, LPARAM lParam);
// Any other page message for one control: nothing for a hidden control or a
// right click on the preset list; modules first, then the type. A non-zero
// result posts WM_PAINT to the page, except for owner drawing and colours.
int HandleControlMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                         WPARAM wParam, LPARAM lParam);
// Selects the first item of the combo `controlId` whose item data is `data`
// and runs its command handler as for CBN_SELCHANGE (that result); the item
// count when no item carries the data; 0 without such a control.
LRESULT SelectComboItemByData(SettingsContext* ctx, PageRecord* page, uint16_t controlId, LPARAM data);
// Bits 16-31 of a message parameter.
uint16_t GetHighWord(uint64_t value);
// 1 when value equals pointer.
int ParamEquals(LPARAM ignored, LPARAM value, const void* pointer);
