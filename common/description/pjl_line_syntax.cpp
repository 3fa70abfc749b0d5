// "@PJL SET" lines: the strict syntax the sessions read, the form they write,
// and the growing buffer the text is built in.
#include <cstring>
#include "description/pjl_commands.h"
#include "settings/context.h"

namespace {

// Reads and writes "@PJL SET" lines over plain strings and a growing buffer. The parser consumes
// one line per call and returns its byte count, which the lookup adds to its position to reach the
// next line. Writing goes through the append functions, which make room first and keep a NUL
// behind the counted text. A buffer must be initialised before the first append and freed by its
// owner.
constexpr int32_t kTextStep = 4096;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// Copies the token up to a blank, a line end or the end; null when it is
// longer than a token may be.
const char* CopyPjlToken(char* out, const char* text) {
  int n = 0;
  while (text[n] && !IsBlank(text[n]) && !IsLineEnd(text[n])) {
    // Leaves without writing a NUL, so the output is not a usable string after a null result.
    if (n == kPjlTokenMax) return nullptr;
    out[n] = text[n];
    ++n;
  }
  out[n] = 0;
  return text + n;
}

// Always leaves at least one byte spare. With 4090 characters held, appending 5 needs 4096 bytes
// with the NUL, which is not below the capacity of 4096, so the buffer grows to 8192.
bool Grow(TextBuffer* buffer, int32_t needed) {
  if (needed < buffer->capacity) return true;
  int64_t capacity = buffer->capacity;
  while (capacity <= needed) capacity += kTextStep;
  if (capacity > INT32_MAX) return false;
  // The old block is released only after the new one is filled, so a failed allocation leaves the
  // buffer intact. Pointers into the old text become invalid on growth.
  auto* text = static_cast<char*>(AllocZeroed(SIZE_T(capacity)));
  if (!text) return false;
  if (buffer->text) std::memcpy(text, buffer->text, size_t(buffer->length));
  FreeZeroed(buffer->text);
  buffer->text = text;
  buffer->capacity = int32_t(capacity);
  return true;
}

}  // namespace

bool InitTextBuffer(TextBuffer* buffer) {
  buffer->length = 0;
  buffer->text = static_cast<char*>(AllocZeroed(kTextStep));
  buffer->capacity = buffer->text ? kTextStep : 0;
  return buffer->text != nullptr;
}

void FreeTextBuffer(TextBuffer* buffer) {
  FreeZeroed(buffer->text);
  *buffer = {};
}

bool AppendText(TextBuffer* buffer, const char* text) {
  size_t n = std::strlen(text);
  // Keeps the 32-bit length sum below from overflowing.
  if (n > size_t(INT32_MAX - 2 - buffer->length)) return false;
  if (!Grow(buffer, buffer->length + int32_t(n) + 1)) return false;
  std::memcpy(buffer->text + buffer->length, text, n + 1);
  buffer->length += int32_t(n);
  return true;
}

bool AppendByte(TextBuffer* buffer, char byte) {
  if (buffer->length > INT32_MAX - 3 || !Grow(buffer, buffer->length + 2)) return false;
  buffer->text[buffer->length++] = byte;
  buffer->text[buffer->length] = 0;
  return true;
}

int ParsePjlSetLine(const char* text, char* name, char* value) {
  const char* p = SkipBlanks(text);
  if (!*p) return 0;
  if (std::strncmp(p, "@PJL", 4) != 0) return -1;
  p = SkipBlanks(p + 4);
  if (std::strncmp(p, "SET", 3) != 0) return -1;
  p = SkipBlanks(p + 3);
  // A token ends only at a blank or line end, so "A=1" is read whole as the name and fails at the
  // '=' test; a blank before '=' is required. The name may not be empty, but the value may.
  if (!(p = CopyPjlToken(name, p)) || !*name) return -1;
  p = SkipBlanks(p);
  if (*p != '=') return -1;
  p = SkipBlanks(p + 1);
  if (!(p = CopyPjlToken(value, p))) return -1;
  p = SkipBlanks(p);
  // Only CR LF ends a line. For "@PJL SET COPIES = 2 \r\n" the result is 22.
  if (p[0] != '\r' || p[1] != '\n') return -1;
  return int(p + 2 - text);
}

void FindPjlLineValue(const char* text, const char* name, char* value) {
  value[0] = 0;
  char lineName[kPjlTokenMax + 1];
  char lineValue[kPjlTokenMax + 1];
  while (text) {
    int used = ParsePjlSetLine(text, lineName, lineValue);
    // A malformed line ends the search, so matching lines behind it are not found.
    if (used <= 0) return;
    if (std::strcmp(lineName, name) == 0) {
      std::strcpy(value, lineValue);
      return;
    }
    text += used;
  }
}

bool AppendPjlSetLine(TextBuffer* buffer, const char* name, const char* value) {
  // An offset is kept rather than a pointer, since growth may move the text while the line is
  // being built.
  int32_t start = buffer->length;
  bool ok = AppendText(buffer, "@PJL SET ") && AppendText(buffer, name) && AppendText(buffer, " = ") &&
            AppendText(buffer, value) && AppendText(buffer, " \r\n");
  if (!ok) {
    buffer->length = start;
    if (buffer->text) buffer->text[start] = 0;
  }
  return ok;
}
