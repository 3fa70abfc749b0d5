// How the description compiler resolves the names a description uses: the
// catalogue's "ZPD_" symbols, value names, dialog pages, controls and
// messages. One narrow interface, so the compiler does not depend on the
// catalogue's row layouts.
#pragma once
#include <windows.h>
#include <cstdint>

struct DescriptionSymbol {
  uint16_t fieldId;  // 0 for a symbol that names no field
  uint16_t symbolId;
};

// Each returns TRUE and fills *out when the name is known.
BOOL LookupDescriptionSymbol(const char* name, DescriptionSymbol* out);
BOOL LookupDescriptionValue(const char* name, uint32_t* choiceId);
BOOL LookupDescriptionPage(const char* name, uint16_t* pageId);
BOOL LookupDescriptionControl(const char* name, uint16_t* controlId);
BOOL LookupDescriptionMessage(const char* name, uint16_t* symbolId);
