// The section-name cleaner.
#include "persistence/ini/ini_section_name.h"

// Works in place, one character for one, so the length never changes.
WCHAR* SanitizeIniSectionName(WCHAR* text) {
  if (!text) return text;
  for (WCHAR* p = text; *p; ++p)
    if (*p == u'[' || *p == u']') *p = u',';
  return text;
}

namespace persistence {

void MakeCleanSectionName(const WCHAR* name, CleanSectionName& out) {
  DWORD n = 0;
  if (name)
    for (; n < kIniSectionNameMax && name[n]; ++n) out.text[n] = name[n];
  // The array has one place more than kIniSectionNameMax, so this zero fits after a cut name.
  out.text[n] = 0;
  SanitizeIniSectionName(out.text);
}

}  // namespace persistence
