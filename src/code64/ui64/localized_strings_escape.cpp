// Escape 122.
#include "ui64/localized_strings_escape.h"

void SendLocalizedStringsEscape(HANDLE, HDC hdc) {
  // The row with key 0 ends the table and is counted in the size sent.
  EscapeStringRecord rows[4] = {{731, 15000, {}}, {733, 15001, {}}, {735, 15002, {}}, {0, 0, {}}};
  ExtEscape(hdc, kLocalizedStringsEscape, int(sizeof rows), reinterpret_cast<LPCSTR>(rows), 0, nullptr);
}
