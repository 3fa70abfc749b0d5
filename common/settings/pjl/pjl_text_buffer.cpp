// The growing PJL text buffer.
#include "settings/pjl/pjl_text_buffer.h"
#include "settings/library/global_memory.h"

#include <cstring>
#include "settings/context/context.h"

namespace {
constexpr int32_t kTextBufferStep = 4096;
}

int InitTextBuffer(TextBuffer* buffer) {
  buffer->text = static_cast<char*>(AllocZeroed(kTextBufferStep));
  buffer->capacity = buffer->text ? kTextBufferStep : 0;
  buffer->length = 0;
  return buffer->text != nullptr;
}

void FreeTextBuffer(TextBuffer* buffer) {
  FreeZeroed(buffer->text);
  *buffer = {};
}

int ReserveTextBuffer(TextBuffer* buffer, int64_t extra) {
  if (extra < 0) return 0;
  // Counted in 64 bits so the sum cannot overflow before the INT32_MAX check. With length 4000 and
  // extra 100, need is 4101 and the capacity becomes 8192.
  int64_t need = int64_t(buffer->length) + extra + 1;
  int64_t capacity = buffer->capacity;
  while (capacity < need) capacity += kTextBufferStep;
  if (capacity > INT32_MAX) return 0;
  if (capacity == buffer->capacity && buffer->text) return 1;
  char* grown = static_cast<char*>(AllocZeroed(SIZE_T(capacity)));
  if (!grown) return 0;
  // Copies the counted bytes without their NUL; the zero-filled new block supplies it.
  if (buffer->text) std::memcpy(grown, buffer->text, size_t(buffer->length));
  FreeZeroed(buffer->text);
  buffer->text = grown;
  buffer->capacity = int32_t(capacity);
  return 1;
}

// The text must not lie inside the buffer itself, because growing frees the old block before the
// copy.
int AppendText(TextBuffer* buffer, const char* text) {
  size_t n = std::strlen(text);
  if (!ReserveTextBuffer(buffer, int64_t(n))) return 0;
  std::memcpy(buffer->text + buffer->length, text, n + 1);
  buffer->length += int32_t(n);
  return 1;
}

int AppendByte(TextBuffer* buffer, char byte) {
  if (!ReserveTextBuffer(buffer, 1)) return 0;
  // The byte may be NUL, so the size of such a text is length, not strlen.
  buffer->text[buffer->length++] = byte;
  buffer->text[buffer->length] = 0;
  return 1;
}

void TruncateTextBuffer(TextBuffer* buffer, int32_t length) {
  // A length beyond the current one is ignored, so this can shorten the text but not extend it.
  if (length < 0 || length > buffer->length) return;
  buffer->length = length;
  if (buffer->text) buffer->text[length] = 0;
}
