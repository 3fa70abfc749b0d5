// Reading and writing "@PJL SET" lines.
#include "settings/pjl/pjl_line_syntax.h"

#include <cstring>

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}
}  // namespace

const char* CopyPjlToken(char* out, const char* text) {
  int n = 0;
  while (text[n] && !IsBlank(text[n]) && !IsLineEnd(text[n])) {
    // Tested before the byte is stored, so 271 characters still fit with their NUL at out[271],
    // and a 272nd makes the token fail.
    if (n == kPjlTokenMax) {
      out[0] = 0;
      return nullptr;
    }
    out[n] = text[n];
    ++n;
  }
  out[n] = 0;
  return text + n;
}

int ParsePjlSetLine(const char* text, char* name, char* value) {
  name[0] = value[0] = 0;
  const char* p = SkipBlanks(text);
  if (!*p) return 0;
  if (std::strncmp(p, "@PJL", 4) != 0) return -1;
  p = SkipBlanks(p + 4);
  if (std::strncmp(p, "SET", 3) != 0) return -1;
  p = SkipBlanks(p + 3);
  p = CopyPjlToken(name, p);
  if (!p) return -1;
  p = SkipBlanks(p);
  // A token ends only at a blank, line end or NUL, so in "A=B" the whole text is taken as the name
  // and the line fails here.
  if (*p != '=') return -1;
  p = SkipBlanks(p + 1);
  p = CopyPjlToken(value, p);
  if (!p) return -1;
  p = SkipBlanks(p);
  if (p[0] != '\r' || p[1] != '\n') return -1;
  // For "@PJL SET A = B\r\n" this is 16, the offset at which the next line starts.
  return int(p + 2 - text);
}

void FindPjlLineValue(const char* text, const char* name, char* value) {
  char lineName[kPjlTokenBytes], lineValue[kPjlTokenBytes];
  value[0] = 0;
  for (const char* p = text; p;) {
    int used = ParsePjlSetLine(p, lineName, lineValue);
    // Both the end of the text (0) and a malformed line (-1) stop the search, so lines after a
    // malformed one are not seen.
    if (used <= 0) return;
    if (std::strcmp(lineName, name) == 0) {
      std::memcpy(value, lineValue, std::strlen(lineValue) + 1);
      return;
    }
    p += used;
  }
}

int AppendPjlSetLine(TextBuffer* buffer, const char* name, const char* value) {
  int32_t start = buffer->length;
  if (AppendText(buffer, "@PJL SET ") && AppendText(buffer, name) && AppendText(buffer, " = ") &&
      AppendText(buffer, value) && AppendText(buffer, " \r\n"))
    return 1;
  // An append may fail midway, so the part already written is cut off again. AppendExtraPjlLines
  // relies on this, but keeps the complete lines it added before a failure.
  TruncateTextBuffer(buffer, start);
  return 0;
}

int AppendExtraPjlLines(TextBuffer* buffer, const PjlExtraLine* list) {
  for (; list; list = list->next)
    if (list->name && list->value && !AppendPjlSetLine(buffer, list->name, list->value)) return 0;
  return 1;
}
