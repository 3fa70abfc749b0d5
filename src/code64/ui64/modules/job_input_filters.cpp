// The typing and pasting rules of the job and authentication edits, one row
// per page and control.
#include "ui64/modules/job_input_filters.h"
#include "settings/context/option_helpers.h"

namespace {

// Decides whether a typed character or a paste is refused for an edit, looked up by page and
// control number in two constant tables. Typing is judged one character at a time, while a paste
// is judged from a bounded copy of the clipboard's bytes. The tables are independent: control 2241
// has paste rows but no typing row, so its typing passes here. A pair without a row is not
// refused.
enum class CharRule { kNoQuote,
                      kName,
                      kText,
                      kPrintableAscii };
enum class PasteRule { kNever,
                       kLettersAndDigits,
                       kNoQuote,
                       kName };

struct CharRow {
  uint16_t page, control;
  CharRule rule;
};
constexpr CharRow kCharRows[] = {
    {1019, 2423, CharRule::kNoQuote},
    {1019, 2532, CharRule::kNoQuote},
    {1019, 2243, CharRule::kNoQuote},
    {1019, 3058, CharRule::kNoQuote},
    {1019, 3059, CharRule::kNoQuote},
    {1019, 3107, CharRule::kNoQuote},
    {4022, 3003, CharRule::kName},
    {4022, 3006, CharRule::kText},
    {4020, 2996, CharRule::kText},
    {4019, 2988, CharRule::kPrintableAscii},
    {4021, 2999, CharRule::kPrintableAscii},
};

struct PasteRow {
  uint16_t page, control;
  DWORD bytes;  // at most this many bytes of the clipboard's text are looked at
  PasteRule rule;
};
// The first row matching both numbers decides, so a pair belongs here once. A limit above 128
// would be cut to the buffer in IsJobEditPasteRefused.
constexpr PasteRow kPasteRows[] = {
    {1019, 2241, 8, PasteRule::kLettersAndDigits},
    {1010, 2241, 8, PasteRule::kLettersAndDigits},
    {1019, 2423, 16, PasteRule::kNoQuote},
    {1019, 2532, 17, PasteRule::kNoQuote},
    {1019, 3058, 17, PasteRule::kNoQuote},
    {1019, 3059, 17, PasteRule::kNoQuote},
    {1019, 3107, 17, PasteRule::kNoQuote},
    {1019, 2243, 65, PasteRule::kNoQuote},
    {1019, 2245, 0, PasteRule::kNever},
    {1019, 2533, 0, PasteRule::kNever},
    {1019, 3060, 0, PasteRule::kNever},
    {1019, 3108, 0, PasteRule::kNever},
    {4022, 3006, 0, PasteRule::kNever},
    {4019, 2988, 0, PasteRule::kNever},
    {4029, 3110, 0, PasteRule::kNever},
    {4022, 3003, 128, PasteRule::kName},
};

bool IsLetterOrDigit(BYTE b) { return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// One offending byte refuses the whole text; nothing is filtered out. Under kNoQuote the bytes A,
// B, quote are refused at index 2, while an empty text passes under every rule.
bool IsRefusedText(PasteRule rule, const BYTE* text, DWORD length) {
  for (DWORD i = 0; i < length; ++i) {
    const BYTE b = text[i];
    const bool lead = IsDBCSLeadByte(b) != 0;
    switch (rule) {
      case PasteRule::kLettersAndDigits:
        if (lead || !IsLetterOrDigit(b)) return true;
        break;
      case PasteRule::kName:
        if (lead || !IsAllowedInputChar(WCHAR(b), 1)) return true;
        break;
      case PasteRule::kNoQuote:
        // The byte after a lead byte belongs to its character, whatever it is.
        if (lead) ++i;
        else if (b == '"') return true;
        break;
      case PasteRule::kNever: return true;
    }
  }
  return false;
}

// The first `limit` bytes of the clipboard's CF_TEXT into `out`; their count,
// or -1 when there is no text to look at.
int ReadClipboardBytes(HWND window, BYTE* out, DWORD limit) {
  if (!OpenClipboard(window)) return -1;
  // Stays -1 without CF_TEXT or when the lock fails; an empty text gives 0.
  int count = -1;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* text = static_cast<const BYTE*>(GlobalLock(data))) {
      const SIZE_T size = GlobalSize(data);
      count = 0;
      // The size check stops the read at the end of the block when no terminator comes first. The
      // copy gets no terminator, so callers must use the count.
      while (DWORD(count) < limit && SIZE_T(count) < size && text[count]) {
        out[count] = text[count];
        ++count;
      }
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return count;
}

}  // namespace

int IsJobEditCharRefused(uint16_t pageId, uint16_t controlId, WPARAM character) {
  for (const CharRow& row : kCharRows) {
    if (row.page != pageId || row.control != controlId) continue;
    const WCHAR c = WCHAR(character);
    switch (row.rule) {
      case CharRule::kNoQuote: return c == u'"';
      case CharRule::kName: return !IsAllowedInputChar(c, 1);
      case CharRule::kText: return !IsAllowedInputChar(c, 2);
      // Backspace arrives as a character too (code 8) and must pass, or the user could not delete.
      case CharRule::kPrintableAscii: return c != VK_BACK && (c < 32 || c > 126);
    }
  }
  return 0;
}

int IsJobEditPasteRefused(uint16_t pageId, uint16_t controlId, HWND window) {
  for (const PasteRow& row : kPasteRows) {
    if (row.page != pageId || row.control != controlId) continue;
    // Answered before the clipboard is opened, so these edits refuse even an empty paste.
    if (row.rule == PasteRule::kNever) return 1;
    BYTE text[128];
    const int length = ReadClipboardBytes(window, text, row.bytes < sizeof text ? row.bytes : DWORD(sizeof text));
    // Both -1 and 0 let the paste go ahead.
    return length > 0 && IsRefusedText(row.rule, text, DWORD(length)) ? 1 : 0;
  }
  return 0;
}
