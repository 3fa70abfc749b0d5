// The two ids the work area holds while controls are drawn or edited: the
// label string of an owner-drawn control and the adjust-position field that
// the numeric key filter and the fixed-point formatter read.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct ControlRecord;

// The label shown for no text beside a control's picture.
inline constexpr uint16_t kNoGroupLabel = 0xFFFF;

// The pending label becomes the control's row of the label table, or 0 (then
// "..." is drawn).
void SelectGroupLabelStringId(SettingsContext* ctx, const ControlRecord* control);
void ClearGroupLabelStringId(SettingsContext* ctx);
// A control bound to an adjust-position field (701, 702, 708) makes that field
// pending; other controls leave it as it is.
void NoteAdjustPositionField(SettingsContext* ctx, const ControlRecord* control);
void ClearAdjustPositionField(SettingsContext* ctx);
