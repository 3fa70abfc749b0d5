// The state of controls under the constraints of the printer description:
// disabled and hidden values, whether a control needs a refresh after a
// change, alternative information texts and the alerts of an option.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;
struct OptionNode;
struct AlertRecord;

// The choice that is always offered disabled.
inline constexpr uint16_t kAlwaysDisabledChoice = 2478;

// 1 when the option (or, for lists, its choice) is disabled; 0 without a node.
int IsOptionChoiceDisabled(SettingsContext* ctx, const OptionNode* node, uint16_t choice);
// The control's hidden state as the modules (event 3) or the hide conditions
// decide it; the control's state word is not changed.
uint16_t ComputeControlHiddenState(SettingsContext* ctx, PageRecord* page, ControlRecord* control);
// 1 when the computed state differs from the control's bits, or a condition
// of that kind refers to a field changed since the last refresh.
int NeedsHiddenStateRefresh(SettingsContext* ctx, PageRecord* page, ControlRecord* control);
int NeedsDisabledStateRefresh(SettingsContext* ctx, ControlRecord* control);
// 1 when the control's alternative information message applies.
int IsAlternateInfoMessageActive(SettingsContext* ctx, const ControlRecord* control);
// The information condition of the option (choice 0) or of the choice's
// entry; 0 without one.
int EvaluateInfoCondition(const OptionNode* node, uint16_t choice, SettingsContext* ctx);
// The first alert of the list whose condition holds, or null.
const AlertRecord* FindTriggeredAlert(const AlertRecord* alerts, SettingsContext* ctx);
// Runs the actions of the alert's answer entry for the message-box answer and
// puts the focus on the control the entry names; 0 without such an entry,
// else the actions' result.
int ApplyAlertAnswer(const OptionNode* node, const AlertRecord* alert, int answer, SettingsContext* ctx);
