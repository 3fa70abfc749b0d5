// The bidirectional state values of the user-interface library in printer data.
#include "ui64/bidi_printer_data.h"
#include "persistence/registry_access.h"

int WriteBidiExFlagToPrinterData(HANDLE printer, DWORD value) {
  return SetPrinterDataValue(printer, &value, sizeof value, u"BidiExFlag") ? 1 : 0;
}
