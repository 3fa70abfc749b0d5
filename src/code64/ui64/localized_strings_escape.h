// The localized strings that the graphics library prints in header texts,
// handed over with escape 122 at the start of every document.
#pragma once
#include <windows.h>
#include "settings/escape_string_record.h"

// Sends the table (rows for keys 731, 733 and 735 and the ending row) on the
// device context. The texts are not loaded yet: every row goes out empty.
void SendLocalizedStringsEscape(HANDLE printer, HDC hdc);
