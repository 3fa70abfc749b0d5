// The bidirectional state values that the user-interface library keeps in
// printer data beside the common library's ("BidiFlag", "BidiFunc").
#pragma once
#include <windows.h>

// Printer data "BidiExFlag" as a 4-byte REG_BINARY value (bit 0: the user
// confirmed own settings after the printer's defaults were applied); 1 when
// written.
int WriteBidiExFlagToPrinterData(HANDLE printer, DWORD value);
