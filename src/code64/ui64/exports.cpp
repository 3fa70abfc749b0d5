// The exports of the library besides DllMain: thin entries that pass their
// arguments on unchanged, inside the entry guard.
#include <windows.h>
#include <winddiui.h>
#include "settings/library/entry_guard.h"
#include "ui64/install/printer_events.h"
#include "ui64/sheets/capability_queries.h"
#include "ui64/sheets/devmode_conversion.h"
#include "ui64/sheets/entry_points.h"
#include "ui64/sheets/print_check.h"
#include "ui64/sheets/property_sheets.h"

// C linkage keeps the names undecorated, so the spooler and the loader can look each export up by
// its plain name.
#define UI_EXPORT extern "C" __attribute__((visibility("default")))

UI_EXPORT LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  // The value before the lambda is the guard's fallback result. It must be one that the caller of
  // this particular entry reads as failure, here a negative LONG.
  return GuardEntry<LONG>(-1, [&]() -> LONG {
    return DevicePropertySheets(info, lParam);
  });
}

UI_EXPORT INT WINAPI DrvDocumentEvent(HANDLE printer, HDC hdc, int event, ULONG inSize, PVOID in, ULONG outSize,
                                      PVOID out) {
  // -1 is DOCUMENTEVENT_FAILURE. 0 would be DOCUMENTEVENT_UNSUPPORTED, which tells the caller that
  // the driver does not handle the event at all, so the two are not interchangeable.
  return GuardEntry<INT>(-1, [&]() -> INT {
    return DocumentEventEntry(printer, hdc, event, inSize, in, outSize, out);
  });
}

UI_EXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  return GuardEntry<LONG>(-1, [&]() -> LONG {
    return DocumentPropertySheets(info, lParam);
  });
}

UI_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, PDEVMODEW input, PDEVMODEW output, PLONG needed,
                                        DWORD mode) {
  // For the BOOL entries the fallback has to be FALSE: -1 is non-zero and would count as success.
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    return ConvertDevModeEntry(printerName, input, output, needed, mode);
  });
}

UI_EXPORT BOOL WINAPI DevQueryPrintEx(struct _DEVQUERYPRINT_INFO* info) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    return DevQueryPrintEntry(info);
  });
}

UI_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    return UpgradePrinterEntry(level, info);
  });
}

UI_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    return PrinterEventEntry(printerName, event, flags, lParam);
  });
}

UI_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability, PVOID output,
                                             PDEVMODEW devmode) {
  // GDI_ERROR is 0xFFFFFFFF, the DWORD form of the -1 that reports a failed capability query. 0
  // would not do, since it can be a genuine count or answer.
  return GuardEntry<DWORD>(DWORD(GDI_ERROR), [&]() -> DWORD {
    return DeviceCapabilitiesEntry(printer, deviceName, capability, output, devmode);
  });
}

UI_EXPORT LONG WINAPI DrvDocumentProperties(HWND hwnd, HANDLE printer, LPWSTR deviceName, PDEVMODEW devmodeOut,
                                            PDEVMODEW devmodeIn, DWORD mode) {
  // Results from 0 upward have meanings of their own: with mode 0 the needed DEVMODE size, after a
  // dialog IDOK or IDCANCEL. -1 stays apart from all of these.
  return GuardEntry<LONG>(-1, [&]() -> LONG {
    return DocumentPropertiesEntry(hwnd, printer, deviceName, devmodeOut, devmodeIn, mode);
  });
}

UI_EXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND hwnd, HANDLE printer, LPWSTR deviceName,
                                                    PDEVMODEW devmodeOut, PDEVMODEW devmodeIn) {
  return GuardEntry<LONG>(-1, [&]() -> LONG {
    return AdvancedDocumentPropertiesEntry(hwnd, printer, deviceName, devmodeOut, devmodeIn);
  });
}

UI_EXPORT BOOL WINAPI PrinterProperties(HWND hwnd, HANDLE printer) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    return PrinterPropertiesEntry(hwnd, printer);
  });
}
