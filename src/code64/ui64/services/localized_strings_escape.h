// The localized strings that the graphics library prints in header texts,
// handed over with escape 122 at the start of every document.
#pragma once
#include <windows.h>
#include "settings/records/escape_string_record.h"

// Builds the table (rows for keys 731, 733 and 735 with strings 15000 to
// 15002, and the end row), fills the texts from the library named after the
// printer's help file (its extension replaced by "dll", in the driver
// directory, loaded as data only) and sends it on the device context. Texts
// the library lacks, or all three without a library, go out empty.
void SendLocalizedStringsEscape(HANDLE printer, HDC hdc);
