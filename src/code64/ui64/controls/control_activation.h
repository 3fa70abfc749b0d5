// Activating a control from a click on a linked label or picture.
#pragma once
#include <cstdint>
#include "ui64/controls/control_handlers.h"

struct OptionNode;
struct OptionValue;

// The value's choice id when the value may be chosen now (only values that
// carry a condition can be disabled), else 0.
uint16_t GetAvailableChoiceId(SettingsContext* ctx, const OptionNode* node, const OptionValue* value);

// Pictures and icons: moves the control's field to the next value of its
// option that is offered and not disabled, wrapping past the last; 1 when a
// value was written, 0 without an option, when the current choice is no value
// of it, or when no value qualifies.
ZOLP_ACTIVATE_HANDLER(SelectNextAvailableChoice);

// The page that holds the control record, or null.
PageRecord* FindPageOfControl(SettingsContext* ctx, const ControlRecord* control);
// The control with control id `id` on page `own` (may be null), else on
// any page: dialogs reuse their control ids, so a link means its own page's.
ControlRecord* FindLinkedControl(SettingsContext* ctx, PageRecord* own, int16_t id);
// What a click on a control linked to `linkedId` activates: the control with
// that control id on the linking control's own page `own` (may be null), or
// else on any page, as dialogs reuse their control ids; else, on the first
// page with a radio group of
// that item id, the member after the current one that is neither hidden nor
// disabled (without one, the first such member other than the current one).
// Null when there is none; `targetPage` (may be null) gets its page.
ControlRecord* FindActivationTarget(SettingsContext* ctx, PageRecord* own, int16_t linkedId, PageRecord** targetPage);
