// Narrow text from outside (description files, INI files, names) goes through
// the code page tables: any bytes must convert without fault, and text once
// decoded must come back unchanged through an encode and a decode.
#include <cstdint>
#include <cstdlib>
#include <string>
#include "text/codepage.h"
#include "winnls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (UINT codePage : {1252u, 932u, 65001u}) {
    std::u16string wide, again;
    std::string narrow;
    if (!zolp::AnsiToWide(bytes, codePage, wide)) std::abort();
    if (!zolp::WideToAnsi(wide, codePage, narrow) || !zolp::AnsiToWide(narrow, codePage, again)) std::abort();
    if (again != wide) std::abort();
    // The same bytes read as UTF-16 (lone surrogates and all).
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2) units[i / 2] = char16_t(data[i] | (data[i + 1] << 8));
    zolp::WideToAnsi(units, codePage, narrow);
    if (!units.empty()) {
      int n = WideCharToMultiByte(codePage, 0, units.data(), int(units.size()), nullptr, 0, nullptr, nullptr);
      std::string out(size_t(n > 0 ? n : 0), '\0');
      if (n > 0 && WideCharToMultiByte(codePage, 0, units.data(), int(units.size()), out.data(), n, nullptr, nullptr) != n)
        std::abort();
    }
    if (size) {
      int n = MultiByteToWideChar(codePage, 0, bytes.data(), int(size), nullptr, 0);
      if (n != int(wide.size())) std::abort();
    }
  }
  return 0;
}
