// The controls of the job-type, authentication, advanced device, disk-limit,
// hidden-function, version and printer-options dialogs, and the few combos of
// the first pages that the job module watches.
#pragma once
#include <windows.h>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// Update flags of the passwords and keys typed twice.
inline constexpr DWORD kUpdateJobPasswordEdited = 0x8000000;
inline constexpr DWORD kUpdateNetworkKeyEdited = 0x400000;

// A message of a page (control null) or of one of its controls; non-zero
// when the message is consumed, 0 lets the framework go on. WM_COMMAND is
// acted on only for the control it names.
int HandleJobPageControl(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                         WPARAM wParam, LPARAM lParam);
