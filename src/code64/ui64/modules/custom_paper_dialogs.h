// The custom paper dialogs: the ten user free-size slots, the free-size input
// dialog of the paper and print sizes, and the display-unit dialog that keeps
// the inch and metric forms of the free size in step.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// True when the active length (or width) edit of the input dialog exists and
// `dots` equal the reference value of its option (the number just before the
// option's minimum and maximum).
bool IsFreeSizeAtReferenceValue(SettingsContext* ctx, int32_t dots, int isLength);
// The edit's limits in display units: the size-limit row of the page's tray
// and orientation when there is one, otherwise the option's own range made
// whole (minimum rounded up, maximum down). 0 (outputs untouched) when the
// edit has neither.
int GetFreeSizeEditRange(SettingsContext* ctx, const PageRecord* page, const ControlRecord* edit, int32_t* minimum,
                         int32_t* maximum);
