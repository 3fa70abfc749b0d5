// Text fields: 8-bit text (K_PTEXT, K_TEXT) and wide text (K_WTEXT8, K_WTEXT),
// always cut to the field's size with a terminator.
#include <cstring>
#include <string>
#include "settings/fields/field_access.h"
#include "settings/library/common_services.h"
#include "settings/text/ansi_text.h"

namespace {

uint32_t TypeOf(const FieldEntry* entry) { return uint32_t(entry->type); }
bool IsEightBitText(uint32_t kind) { return kind == K_PTEXT || kind == K_TEXT; }
bool IsWideText(uint32_t kind) { return kind == K_WTEXT8 || kind == K_WTEXT; }

}  // namespace

// The kind of the field decides what value means: a resource string id for text, a choice for the
// rest. The results differ as well: text gives 1 or 0, while a choice gives the pending update
// flags, where 0 may also follow a successful write.
uint32_t SetOptionChoiceOrResourceText(SettingsContext* ctx, uint16_t id, uint64_t value) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  if (!entry) return 0;
  if (!FieldKindIsText(FieldTypeKind(TypeOf(entry)))) return SetFieldChoice(ctx, entry, uint32_t(value));
  // The string passes through the work area's shared text buffer, whose earlier content is
  // overwritten.
  if (!ctx->workArea) return 0;
  GetCommonServices().loadResourceString(ctx, UINT(value), ctx->workArea->textBuffer, kTextBufferChars, 0);
  return SetFieldString(ctx, entry, ctx->workArea->textBuffer) ? 1 : 0;
}

// Returns the field's address in the record, not the buffer; null means nothing was read. The
// buffer needs room for the whole field, terminator included.
BYTE* GetFieldString(const SettingsContext* ctx, const FieldEntry* entry, WCHAR* buffer) {
  if (!ctx || !entry || !buffer) return nullptr;
  BYTE* p = GetFieldAddress(ctx, entry);
  if (!p) return nullptr;
  uint32_t kind = FieldTypeKind(TypeOf(entry));
  uint32_t size = FieldTypeSize(TypeOf(entry));
  if (IsEightBitText(kind)) {
    AnsiToWide(buffer, reinterpret_cast<const char*>(p), int(size));
  } else if (IsWideText(kind)) {
    uint32_t chars = size / 2;
    if (chars == 0) return p;
    uint32_t n = 0;
    // Stops one unit early to keep room for the terminator: a 64-byte field holds 32 units, so at
    // most 31 are copied, even if the record has no terminator.
    for (; n + 1 < chars; ++n) {
      WCHAR c;
      std::memcpy(&c, p + 2 * n, 2);
      if (c == 0) break;
      buffer[n] = c;
    }
    buffer[n] = 0;
  } else {
    const char16_t wrong[] = u"wrong";
    std::memcpy(buffer, wrong, sizeof(wrong));
  }
  return p;
}

// Clearing through SetFieldValue also marks the field changed, and a null text leaves it at that.
// The text must not lie inside the field, as it is wiped before being read.
BYTE* SetFieldString(SettingsContext* ctx, FieldEntry* entry, const WCHAR* text) {
  if (!ctx || !entry) return nullptr;
  BYTE* p = GetFieldAddress(ctx, entry);
  if (!p) return nullptr;
  SetFieldValue(ctx, entry, 0);
  if (!text) return p;
  uint32_t kind = FieldTypeKind(TypeOf(entry));
  uint32_t size = FieldTypeSize(TypeOf(entry));
  if (IsEightBitText(kind)) {
    if (size > 1) WideToAnsi(reinterpret_cast<char*>(p), text, int(size - 1));
  } else if (IsWideText(kind)) {
    // The last unit keeps its zero from the clearing and ends the text. The size test stops the
    // subtraction from wrapping on a field too small for one unit.
    size_t room = size / 2 ? size / 2 - 1 : 0;
    size_t n = std::min(std::char_traits<WCHAR>::length(text), room);
    std::memcpy(p, text, n * sizeof(WCHAR));
  }
  return p;
}
