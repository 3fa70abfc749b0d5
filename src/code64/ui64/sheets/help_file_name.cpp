// Help-file name.
#include "ui64/sheets/help_file_name.h"
#include "settings/text/wide_text.h"

int TakeHelpFileNamePart(const WCHAR* stored, WCHAR* name, size_t capacity) {
  if (!name || capacity == 0) return 0;
  name[0] = 0;
  if (!stored) return 0;
  // Printer data is written by whoever may change the printer: a path in it
  // must not lead out of the driver directory.
  const WCHAR* part = stored;
  for (const WCHAR* p = stored; *p; ++p)
    if (*p == u'\\' || *p == u'/' || *p == u':') part = p + 1;
  if (!*part) return 0;
  for (const WCHAR* p = part; *p; ++p)
    if (p[0] == u'.' && p[1] == u'.') return 0;
  return WideCopy(name, capacity, part) ? 1 : 0;
}
