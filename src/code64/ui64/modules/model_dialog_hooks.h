// The model's hooks of the dialogs: captions this model puts on a few
// controls, the field and control flags it marks when the controls are bound,
// the re-initialisation of list groups after other pages changed them, and
// the owner-drawn tray texts of the printer-options dialog.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// Offered every page message before the modules; acts on page-level
// WM_INITDIALOG only and always answers 0, so the others still see it.
int ModelDialogHook(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message);
// Marks model-dependent field and control flags and adjusts this model's
// catalogue rows; run once by the binding.
void ApplyModelFieldFlags(SettingsContext* ctx);

// Flag-word bits of the lists that re-initialise when a field of the same
// bit in its update mask changes.
inline constexpr uint32_t kControlReinitStaple = 0x10000;
inline constexpr uint32_t kControlReinitPunch = 0x20000;
inline constexpr uint32_t kControlReinitPrintType = 0x100000;
inline constexpr uint32_t kControlReinitFold = 0x1000000;
// Field update-mask bits: a change re-initialises the controls that carry
// the same bit in their flag word.
inline constexpr uint64_t kModelReinitBits = kControlReinitStaple | kControlReinitPunch | kControlReinitFold;
inline constexpr uint64_t kModelRemoteReinitBit = kControlReinitPrintType;
// The value is a length shown in display units with decimals; signed too.
inline constexpr uint64_t kModelLengthBit = 0x80000000;
inline constexpr uint64_t kModelSignedLengthBits = 0xC0000000;
