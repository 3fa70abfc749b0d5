// Printers opened by name for the installation entry points.
#include "ui64/install/printer_open.h"
#include "persistence/printer_data/printer_info.h"

bool PrinterByName::Open(const WCHAR* name, std::initializer_list<DWORD> rights) {
  Close();
  if (!name) return false;
  for (DWORD access : rights) {
    // No data type and no DEVMODE: the entry points read the printer's own.
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    if (OpenPrinterW(name, &handle_, &defaults)) return true;
    handle_ = nullptr;
  }
  return false;
}

void PrinterByName::Close() {
  if (handle_) ClosePrinter(handle_);
  handle_ = nullptr;
}

int IsRemotePrinterByName(const WCHAR* name) {
  PrinterByName printer(name, {PRINTER_READ});
  return printer && IsRemotePrinterHandle(printer.get()) ? 1 : 0;
}
