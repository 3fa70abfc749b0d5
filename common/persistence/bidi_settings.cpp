// Bidirectional state from printer data. The bidirectional-settings INI is
// read with the bidirectional communication itself; until then a printer has
// no settings there.
#include "persistence/bidi_settings.h"
#include <winspool.h>

int IsBidiSettingsFlagOn(SettingsContext* ctx) { return 0; }

int HasBidiSettings(SettingsContext* ctx) { return 0; }

int LoadBidiSettings(SettingsContext* ctx) { return 1; }

int IsBidiFlagOn(HANDLE printer, SettingsContext* ctx) {
  DWORD type = 0, value = 0, needed = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"BidiFlag"), &type, reinterpret_cast<BYTE*>(&value), sizeof value,
                      &needed) != ERROR_SUCCESS || needed < 1)
    return 0;
  return value & 1 ? 1 : 0;
}
