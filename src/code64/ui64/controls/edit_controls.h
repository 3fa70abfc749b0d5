// Text edits (names, user ids, passwords, comments) and numeric edits that show
// a fixed-point number with the option's unit; length edits show 1200-dpi dots
// in the user's display unit.
#pragma once
#include <cstdint>
#include <string>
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
// language's decimal separator (from the separator when it comes first: .5 is
// a half); a '-' before it makes it negative, a missing decimal counts as 0.
// 0 without a digit and when the number does not fit in 32 bits.
int32_t ParseDisplayNumber(const WCHAR* text, int factor, SettingsContext* ctx);

// Whether the numeric edit's number has decimals: a length always has, any
// other number as its option's decimal factor says. One without them counts
// (copies) and takes no decimal separator.
bool NumericEditTakesDecimals(const ControlRecord* control);

// A key a user gives a numeric edit (a character, Delete, a paste or a cut),
// from before the edit takes it until it is done: the edit's text and
// selection as they were before it. A key that would make a number its field
// cannot hold is refused by putting them back, so that it changes nothing
// else. A key given while another is taken (a paste the edit sends itself)
// stands in the context's work area in front of it.
struct NumericEditKey {
  // Notes the edit's text and selection; the key stands from here on.
  NumericEditKey(SettingsContext* ctx, HWND edit);
  // A stand-in for a text the program set: `text`, the caret at its end.
  NumericEditKey(SettingsContext* ctx, HWND edit, std::u16string text);
  // The key within which this one was given stands again.
  ~NumericEditKey();
  NumericEditKey(const NumericEditKey&) = delete;
  NumericEditKey& operator=(const NumericEditKey&) = delete;

  SettingsContext* const ctx;
  const HWND edit;
  std::u16string text;
  DWORD from = 0, to = 0;    // the selection, as EM_GETSEL gives it
  bool puttingBack = false;  // the edit's change notice is for the text put back
  NumericEditKey* const outer;
};
