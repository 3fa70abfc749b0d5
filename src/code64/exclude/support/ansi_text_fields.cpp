// Text fields that outside programs hand in and read back as ANSI text.
#include <cstring>
#include "exclude/support/query_support.h"
#include "settings/text/ansi_text.h"

// Null counts as safe. The bytes are read as unsigned, because with a signed char those from 0x80
// up would be negative and fail the test for control characters.
bool IsPjlSafeTextA(const char* text) {
  if (!text) return true;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p == '"' || *p < 0x20 || *p == 0x7f) return false;
  return true;
}

RecordText ReadRecordText(const void* record, size_t at, size_t bytes) {
  RecordText out = {};
  if (bytes > kRecordTextBytes) bytes = kRecordTextBytes;
  // The last copied byte gives way to the terminator, so a field of 8 bytes without a terminator
  // of its own yields 7 characters.
  std::memcpy(out.text, static_cast<const BYTE*>(record) + at, bytes);
  out.text[bytes - 1] = 0;
  out.length = std::strlen(out.text);
  return out;
}

void SetAnsiTextField(SettingsContext* ctx, uint16_t field, const char* text) {
  WCHAR wide[kTextBufferChars];
  AnsiToWide(wide, text, kTextBufferChars);
  SetFieldString(ctx, FindFieldDescriptor(ctx, field), wide);
}

// The full length is returned even when the text does not fit, and out is then left untouched. A
// text of 10 bytes needs a buffer of at least 11.
size_t GetAnsiTextField(SettingsContext* ctx, uint16_t field, char* out, size_t bytes) {
  WCHAR wide[kTextBufferChars] = {};
  GetFieldString(ctx, FindFieldDescriptor(ctx, field), wide);
  wide[kTextBufferChars - 1] = 0;
  char ansi[kTextBufferChars * 2];
  WideToAnsi(ansi, wide, int(sizeof ansi));
  ansi[sizeof ansi - 1] = 0;
  size_t length = std::strlen(ansi);
  if (out && length < bytes) std::memcpy(out, ansi, length + 1);
  return length;
}

bool AnsiTextFieldEquals(SettingsContext* ctx, uint16_t field, const char* text) {
  char stored[kTextBufferChars * 2] = {};
  size_t length = GetAnsiTextField(ctx, field, stored, sizeof stored);
  return length < sizeof stored && std::strcmp(stored, text) == 0;
}
