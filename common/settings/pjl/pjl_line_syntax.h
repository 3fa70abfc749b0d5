// The syntax of "@PJL SET" lines: read strictly, written in one form.
#pragma once
#include "settings/pjl/pjl_command_table.h"
#include "settings/pjl/pjl_text_buffer.h"

// A name or value holds at most 271 characters; buffers hold 272 bytes.
constexpr int kPjlTokenMax = 271;
constexpr int kPjlTokenBytes = kPjlTokenMax + 1;

// Copies the bytes up to the next blank, line end or NUL into `out` (272
// bytes) with a NUL; returns the position after the token, or null when the
// token is longer than 271 bytes (`out` then holds nothing usable).
const char* CopyPjlToken(char* out, const char* text);
// Reads one line "@PJL SET name = value\r\n" (case-sensitive; blanks around
// "=" required before it and allowed after it, blanks allowed before the line
// end). Returns the bytes used, 0 when only blanks remain, -1 for a malformed
// line. `name` and `value` are 272-byte buffers.
int ParsePjlSetLine(const char* text, char* name, char* value);
// The value of the first line named `name` in a text of lines, into `value`
// (272 bytes); "" when no line has that name or a line does not parse first.
void FindPjlLineValue(const char* text, const char* name, char* value);
// Writes "@PJL SET " name " = " value " \r\n"; 1, or 0 with the text as it was.
int AppendPjlSetLine(TextBuffer* buffer, const char* name, const char* value);
// One such line for each extra line that has both a name and a value.
int AppendExtraPjlLines(TextBuffer* buffer, const PjlExtraLine* list);
