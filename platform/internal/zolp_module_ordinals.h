// Ordinals of a module's exports. A shared object has no ordinal table of its
// own, so a library that exports by ordinal lists its ordinals in an exported
// array named "ZolpOrdinalExports", ended by a row with ordinal 0;
// GetProcAddress with MAKEINTRESOURCEA(n) finds the row and then the named
// export of that module.
#pragma once
#include "wintypes.h"

struct ZolpOrdinalExport {
  WORD ordinal;
  const char* name;
};
