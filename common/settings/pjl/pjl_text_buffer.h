// The growing text buffer in which all PJL text is built.
#pragma once
#include <cstdint>

struct TextBuffer {
  int32_t capacity;
  int32_t length;  // counted bytes; a NUL stands behind them
  char* text;      // AllocZeroed block, freed with FreeTextBuffer
};

// A zero-filled 4096-byte text of length 0; 1, or 0 when memory runs out.
int InitTextBuffer(TextBuffer* buffer);
void FreeTextBuffer(TextBuffer* buffer);
// Grows the buffer in steps of 4096 bytes, keeping its content, until `extra`
// more bytes and a NUL fit; 1, or 0 (the buffer unchanged) when it cannot.
int ReserveTextBuffer(TextBuffer* buffer, int64_t extra);
// Appends the characters of a text (the NUL behind them written, not counted).
int AppendText(TextBuffer* buffer, const char* text);
// Appends one byte and counts it (NUL separators and terminators of lists).
int AppendByte(TextBuffer* buffer, char byte);
// Cuts the counted text back to `length` (a line that could not be finished).
void TruncateTextBuffer(TextBuffer* buffer, int32_t length);
