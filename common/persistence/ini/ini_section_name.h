// The cleaned copy of a section name that every INI access uses.
#pragma once
#include <windows.h>
#include "persistence/ini/ini_access.h"

namespace persistence {

// A section name cut to 260 characters with "[" and "]" made ",", so that a
// printer name cannot open or close a section of its own.
struct CleanSectionName {
  WCHAR text[kIniSectionNameMax + 1];
};

// Fills out from name (null reads as empty).
void MakeCleanSectionName(const WCHAR* name, CleanSectionName& out);

}  // namespace persistence
