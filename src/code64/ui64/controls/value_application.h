// A control's new value judged by the constraints of the printer description:
// the rule's message, the answer that keeps or reverts the change, the
// follow-up dialog and the settings command.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;
struct OptionNode;
struct AlertRecord;

// Private messages of the pages: the rule message posted after a numeric
// edit, and the notice offered to the modules after a refused value.
inline constexpr UINT kRuleMessage = WM_APP + 1;
inline constexpr UINT kValueRefused = WM_APP + 7;

// 1 when a conflict was shown and the change refused and reverted, else 0.
// With set = 1 `value` (a choice id) is written into the control's field
// first; with set = 0 the caller has written it.
int ApplyControlValue(SettingsContext* ctx, PageRecord* page, ControlRecord* control, uint32_t value, int set);
// ApplyControlValue with set = 1.
int SetControlValue(SettingsContext* ctx, PageRecord* page, ControlRecord* control, uint32_t value);
// The alert's message box (caption: the message row's caption string, else
// the printer name); its answer, 0 when the alert's message symbol has
// no message row.
int ShowRuleMessage(SettingsContext* ctx, const AlertRecord* alert, HWND owner);
// Shows the rule message of an option whose conditional value holds and opens
// the dialog the answer names (with a page); the answer, 0 when nothing was
// shown.
int RunRuleFollowUp(SettingsContext* ctx, PageRecord* page, const OptionNode* node);
// Runs the option's actions and the command and opens the dialog the actions
// name; 1 when a dialog was opened. No second dialog of the same option
// opens while the guard of the first is set.
int OpenRuleDialog(SettingsContext* ctx, PageRecord* page, const OptionNode* node, uint16_t command);
void ExecuteSettingsCommand(SettingsContext* ctx, uint16_t command);
// Clears the rule-dialog guard when a dialog ends (OK, Cancel, Yes, No, Close,
// PSN_APPLY, PSN_RESET) or when forced.
void ResetRuleDialogGuard(SettingsContext* ctx, UINT message, WPARAM wParam, LPARAM lParam, int force);
