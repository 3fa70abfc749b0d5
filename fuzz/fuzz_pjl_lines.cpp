// "@PJL SET" text from an outside program: the line reader walks it line by
// line, the value parsers read each value for every command of the table.
#include <cstddef>
#include <cstdint>
#include <string>
#include "description/option_model/pjl_value_text.h"
#include "settings/pjl/pjl_command_table.h"
#include "settings/pjl/pjl_line_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  char name[kPjlTokenBytes], value[kPjlTokenBytes], found[kPjlTokenBytes];
  const PjlOptionEntry* table = GetPjlOptionTable();
  for (const char* p = text.c_str();;) {
    int used = ParsePjlSetLine(p, name, value);
    if (used <= 0) break;
    FindPjlLineValue(text.c_str(), name, found);
    for (int i = 0; i < kPjlCommandCount; ++i) {
      uint32_t v;
      ParseTableValue(nullptr, &table[i], value, &v);
    }
    p += used;
  }
  return 0;
}
