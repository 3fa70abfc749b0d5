// The print-notification probe of the system directory.
#pragma once
#include <windows.h>

struct SettingsContext;

// The print-notification probe: the support and notification bits from
// "KSPNInf.dll" in the system directory; with bit 0 of the flags only the
// support bits.
void QueryPrintNotification(SettingsContext* ctx, DWORD flags);
