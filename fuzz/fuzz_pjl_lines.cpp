// "@PJL SET" lines come from outside programs: parse any bytes line by line,
// look values up in them, and write every parsed line back and parse it again.
#include <cstdint>
#include <cstring>
#include <string>
#include "description/pjl_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  char name[kPjlTokenMax + 1], value[kPjlTokenMax + 1], found[kPjlTokenMax + 1];
  TextBuffer out{};
  if (!InitTextBuffer(&out)) return 0;
  for (const char* p = text.c_str();;) {
    int used = ParsePjlSetLine(p, name, value);
    if (used <= 0) break;
    if (size_t(used) > std::strlen(p)) __builtin_trap();
    p += used;
    FindPjlLineValue(text.c_str(), name, found);
    AppendPjlSetLine(&out, name, value);
  }
  char again[kPjlTokenMax + 1], againValue[kPjlTokenMax + 1];
  for (const char* p = out.text; ParsePjlSetLine(p, again, againValue) > 0;) p += ParsePjlSetLine(p, again, againValue);
  FreeTextBuffer(&out);
  return 0;
}
