// Printers the spooler names to the installation entry points: opened by
// name with the first access right the spooler grants, closed at scope end.
#pragma once
#include <windows.h>
#include <initializer_list>
#include <winspool.h>

class PrinterByName {
 public:
  PrinterByName() = default;
  // Tries the rights in order; no handle when none opens or the name is null.
  PrinterByName(const WCHAR* name, std::initializer_list<DWORD> rights) { Open(name, rights); }
  ~PrinterByName() { Close(); }
  PrinterByName(const PrinterByName&) = delete;
  PrinterByName& operator=(const PrinterByName&) = delete;

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Closes the handle held, then opens again as the constructor does.
  bool Open(const WCHAR* name, std::initializer_list<DWORD> rights);
  void Close();

 private:
  HANDLE handle_ = nullptr;
};

// 1 when the named printer is a connection to a print server (opened with
// PRINTER_READ for the test and closed again); 0 otherwise or when it does
// not open.
int IsRemotePrinterByName(const WCHAR* name);
