// Character and paste filters of the edits.
#include "ui64/controls/control_input_filters.h"
#include <cstring>
#include <utility>
#include "description/block/description_block.h"
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "settings/text/language_tables.h"
#include "settings/units/display_units.h"
#include "ui64/controls/control_pending_ids.h"
#include "ui64/controls/edit_controls.h"

namespace {

// GetWindowTextW counts the terminator in this limit, so at most 1024 characters of the edit are
// looked at.
constexpr int kTextChars = 1025;
// Character kinds of a String option: ASCII letters and digits only.
constexpr uint16_t kAsciiOnly = 0x2;

// The field's size in bytes, with its terminator.
int FieldSize(const ControlRecord* control) { return int(control->field.entry->type & 0xFFFF); }

// Must hold before FieldSize or CharacterKinds is called, as both follow these pointers without
// testing them.
bool HasStringLimits(const ControlRecord* control) {
  return control && control->field.entry && control->optionNode &&
         LoadRecord<OptionNode>(control->optionNode).valueData;
}

char DecimalSeparator(SettingsContext* ctx) { return UsesDecimalComma(ctx) ? ',' : '.'; }

uint16_t CharacterKinds(const ControlRecord* control) {
  return LoadRecord<StringRecord>(LoadRecord<OptionNode>(control->optionNode).valueData).characterKinds;
}

// The edit's text without its selection, as ANSI bytes; -1 when it cannot be
// converted (the caller then lets the input through).
int UnselectedAnsiLength(HWND window, bool* hasSelection) {
  WCHAR text[kTextChars + 1] = {};
  int length = GetWindowTextW(window, text, kTextChars);
  DWORD start = 0, end = 0;
  SendMessageW(window, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  // The ends are ordered and then cut to the text that was read, so the move below stays inside
  // the buffer.
  if (start > end) std::swap(start, end);
  if (end > DWORD(length)) end = DWORD(length);
  if (start > end) start = end;
  if (hasSelection) *hasSelection = start != end;
  // The tail is moved over the selection, which typing would replace: "abcdef" with 2 to 4
  // selected becomes "abef", length 4. The ranges can overlap, hence memmove.
  std::memmove(text + start, text + end, (DWORD(length) - end) * sizeof(WCHAR));
  length -= int(end - start);
  // An empty rest is answered here because WideCharToMultiByte fails on a zero length, which would
  // come out as -1.
  if (length == 0) return 0;
  int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  return bytes > 0 ? bytes : -1;
}

int AnsiBytesOf(WCHAR c) {
  char bytes[8];
  // A failed conversion counts as one byte, and anything longer than one as two.
  int n = WideCharToMultiByte(CP_ACP, 0, &c, 1, bytes, sizeof bytes, nullptr, nullptr);
  return n > 1 ? 2 : 1;
}

}  // namespace

int FilterNumericEditChar(SettingsContext* ctx, WPARAM character) {
  const char c = char(character & 0xFF);
  if ((c >= '0' && c <= '9') || c == '\b' || c == DecimalSeparator(ctx)) return 1;
  return c == '-' && IsSignedNumberFormat(ctx) ? 1 : 0;
}

int AcceptNumericEditChar(SettingsContext* ctx, const ControlRecord* control, WPARAM character) {
  // The mark must be set before the filter runs, since the filter takes a minus sign only while
  // the signed format is on, and cleared after it so that the next edit does not inherit it.
  NoteAdjustPositionField(ctx, control);
  const int accepted = FilterNumericEditChar(ctx, character);
  ClearAdjustPositionField(ctx);
  if (accepted && char(character & 0xFF) == DecimalSeparator(ctx) && !NumericEditTakesDecimals(control)) return 0;
  return accepted;
}

int AcceptTextEditChar(SettingsContext*, ControlRecord* control, HWND window, WPARAM character) {
  if (!HasStringLimits(control)) return 1;
  const WCHAR c = WCHAR(character);
  if (CharacterKinds(control) & kAsciiOnly) {
    const bool alnum = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    if (!alnum && c != u'\b') return 0;
  }
  // Backspace adds nothing, so it is kept even when the field is full.
  if (c == u'\b') return 1;
  const int length = UnselectedAnsiLength(window, nullptr);
  if (length < 0) return 1;
  // One byte is kept for the terminator. In a field of 32 bytes holding 30, a one-byte character
  // fits and a two-byte one is dropped.
  return FieldSize(control) - 1 < length + AnsiBytesOf(c) ? 0 : 1;
}

int AcceptTextEditPaste(SettingsContext*, ControlRecord* control, HWND window) {
  if (!HasStringLimits(control)) return 1;
  bool selection = false;
  const int length = UnselectedAnsiLength(window, &selection);
  // A selection makes room by being replaced. Without one, a field of 32 bytes lets the paste
  // start at 30 bytes and refuses it at 31.
  if (selection || length < 0) return 1;
  return length >= FieldSize(control) - 1 ? 0 : 1;
}
