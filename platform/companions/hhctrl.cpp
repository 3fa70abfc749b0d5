// The HTML Help control, placed by tests as "hhctrl.ocx" (in the system
// directory, or wherever its class-id key under HKEY_CLASSES_ROOT points).
// HtmlHelpW is its export by ordinal 15. Every call is appended to
// <root>/companions/hhctrl.log as "HtmlHelpW <file> <command> <data>"; the
// answer is the number in <root>/companions/hhctrl.answer, else the caller's
// window.
#include <filesystem>
#include <fstream>
#include <string>
#include "../internal/zolp_module_ordinals.h"
#include "../src/process/machine.h"
#include "../src/text/utf.h"

#define HELP_EXPORT extern "C" __attribute__((visibility("default")))

HELP_EXPORT HWND HtmlHelpW(HWND caller, const WCHAR* file, UINT command, DWORD_PTR data) {
  if (zolp::MachineRoot().empty()) return caller;
  std::error_code ec;
  std::filesystem::create_directories(zolp::RootPath("companions"), ec);
  std::ofstream(zolp::RootPath("companions/hhctrl.log"), std::ios::app)
      << "HtmlHelpW " << zolp::Utf16ToUtf8(file ? file : u"") << " " << command << " " << data << "\n";
  std::ifstream answer(zolp::RootPath("companions/hhctrl.answer"));
  unsigned long long value = 0;
  if (answer >> value) return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
  return caller;
}

HELP_EXPORT const ZolpOrdinalExport ZolpOrdinalExports[] = {{15, "HtmlHelpW"}, {0, nullptr}};
