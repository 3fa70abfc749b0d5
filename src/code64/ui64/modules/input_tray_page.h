// The device option page: the installed-option list with its check boxes,
// and the list of input trays with the paper, orientation, media and lock of
// the tray shown in the edit controls below it.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;
struct OptionCheckRow;

// Bits of EnforceRequiredOptions.
inline constexpr int kRelistTrays = 0x1;
inline constexpr int kRepaintOptionList = 0x2;

// A message for one control of the device option page; non-zero when taken.
// 0 without a control, for a WM_COMMAND or WM_NOTIFY of another control, and
// for every control and message this page leaves to the framework.
int HandleOptionPageControl(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                            WPARAM wParam, LPARAM lParam);
// After `toggled` was switched: every entry that is on and needs one of a
// list of others, none of which is on, gets the first of them (the second
// when the first is `toggled` or has no row) switched on. Returns
// kRelistTrays and kRepaintOptionList as those rows ask.
int EnforceRequiredOptions(SettingsContext* ctx, const OptionCheckRow* toggled);
