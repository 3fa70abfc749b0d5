// Text edits (names, user ids, passwords, comments) and numeric edits that show
// a fixed-point number with the option's unit; length edits show 1200-dpi dots
// in the user's display unit.
#pragma once
#include <cstdint>
#include "ui64/controls/control_handlers.h"

// Flag-word bits of the edit rows.
inline constexpr uint32_t kEditLimit260 = 0x400000;     // long text options are cut to 260 characters
inline constexpr uint32_t kEditKeepBlanks = 0x800000;   // leading and trailing blanks are kept
inline constexpr uint32_t kLengthControl = 0x80000000;  // the value is a length shown in display units

ZOLP_INIT_HANDLER(InitTextEdit);
ZOLP_UPDATE_HANDLER(UpdateTextEdit);
ZOLP_COMMAND_HANDLER(TextEditCommand);
ZOLP_INIT_HANDLER(InitNumericEdit);
ZOLP_UPDATE_HANDLER(UpdateNumericEdit);
ZOLP_COMMAND_HANDLER(NumericEditCommand);
ZOLP_MESSAGE_HANDLER(NumericEditMessage);

// The number a user typed, in units of 1/factor (factor 10: one decimal, 100:
// two, 0 or 1: whole numbers), read from the first digit on with the
// language's decimal separator; a '-' before it makes it negative, a missing
// decimal counts as 0. 0 without a digit and when the number does not fit in
// 32 bits.
int32_t ParseDisplayNumber(const WCHAR* text, int factor, SettingsContext* ctx);
