// zolphost caps: asks the printer's user-interface library every device
// capability, as an application's DeviceCapabilities would, and prints the
// answers; papers and bins by name.
#include "windows.h"
#include <cstdio>
#include <string>
#include <vector>
#include "capabilities.h"
#include "commands.h"
#include "driver_files.h"
#include "spooler/printer_store.h"
#include "text/utf.h"
#include "ui64/sheets/capability_queries.h"

namespace zolphost {

namespace {

// Turns the answers of a printer's user-interface library into one line of text per capability.
// Caps prepares the printer, loads the library, finds its export, then walks the capability
// indexes and has Answer ask and format each through a Capabilities object. Answer picks the form
// by index: hexadecimal, a list, a pair of extents, a name or a plain number. Number, Hex and
// ListText show kNoAnswer as "none (-1)", so a refusal is not mistaken for a huge value.
std::string Number(DWORD value) {
  return value == kNoAnswer ? "none (-1)" : std::to_string(value);
}

std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", unsigned(value));
  return value == kNoAnswer ? "none (-1)" : text;
}

// Numbers with the names at the same places: "9 A4, 8 A3".
template <typename T>
std::string NamedList(const std::vector<T>& numbers, const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < numbers.size(); ++i) {
    out += (i ? ", " : "") + std::to_string(numbers[i]);
    // A missing or empty name leaves the number bare, so a short name list loses no entry: 9 and 8
    // with the single name A4 give "9 A4, 8".
    if (i < names.size() && !names[i].empty()) out += " " + names[i];
  }
  return out;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + (names[i].empty() ? "(no name)" : names[i]);
  return out;
}

// A list answer: its count and, when there is one, its items.
std::string ListText(DWORD count, const std::string& items) {
  if (count == kNoAnswer) return "none (-1)";
  // A count without items still prints: zero gives "0", and a count above kMostItems shows alone
  // because Items returns nothing for it.
  return std::to_string(count) + (items.empty() ? "" : ": " + items);
}

std::string Answer(const Capabilities& caps, WORD index) {
  DWORD count = 0;
  switch (index) {
    case DC_FIELDS: return Hex(caps.Count(index));
    case DC_PAPERS: {
      std::vector<WORD> papers = caps.Items<WORD>(index, 1, &count);
      // Numbers and names come from separate queries and are paired by position alone, so both
      // lists must keep the same order.
      return ListText(count, NamedList(papers, caps.Names(DC_PAPERNAMES, 64)));
    }
    case DC_BINS: {
      std::vector<WORD> bins = caps.Items<WORD>(index, 1, &count);
      return ListText(count, NamedList(bins, caps.Names(DC_BINNAMES, 24)));
    }
    case DC_PAPERSIZE:
    case DC_ENUMRESOLUTIONS: {
      std::vector<LONG> pairs = caps.Items<LONG>(index, 2, &count);
      std::string items;
      // Two LONGs make one item: 2100 and 2970 become "2100x2970". Only paper sizes get the unit
      // below, as resolutions are not lengths.
      for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        items += (i ? ", " : "") + std::to_string(pairs[i]) + "x" + std::to_string(pairs[i + 1]);
      return ListText(count, items) + (index == DC_PAPERSIZE && !items.empty() ? " (0.1 mm)" : "");
    }
    case DC_MINEXTENT:
    case DC_MAXEXTENT: {
      DWORD extent = caps.Count(index);
      // Both extents share one DWORD, width in the low word and length in the high: 0x0B9A0834
      // gives 2100x2970.
      return std::to_string(extent & 0xFFFF) + "x" + std::to_string(extent >> 16) + " (0.1 mm)";
    }
    // Names does not hand back the count it gets, so it is asked for again here.
    case DC_BINNAMES: count = caps.Count(index); return ListText(count, JoinNames(caps.Names(index, 24)));
    case DC_PAPERNAMES:
    case DC_MEDIAREADY: count = caps.Count(index); return ListText(count, JoinNames(caps.Names(index, 64)));
    case DC_PERSONALITY: {
      std::vector<std::string> names = caps.Names(index, 32);
      return names.empty() ? "none" : names[0];
    }
    case DC_NUP: {
      std::vector<DWORD> values = caps.Items<DWORD>(index, 1, &count);
      std::string items;
      for (size_t i = 0; i < values.size(); ++i) items += (i ? ", " : "") + std::to_string(values[i]);
      return ListText(count, items) + (items.empty() ? "" : " pages a sheet");
    }
    case DC_TRUETYPE: return Hex(caps.Count(index));
    case DC_VERSION:
    case DC_DRIVER: return Hex(caps.Count(index));
    default: return Number(caps.Count(index));
  }
}

}  // namespace

int Caps(const Args& args) {
  if (args.size() != 1) return Usage("caps takes one printer name");
  zolp::PrinterRecord record;
  int failed = 0;
  if (!PreparePrinter(args[0], record, &failed)) return failed;
  std::u16string name = record.name;
  HMODULE library = LoadLibraryW((record.driverFolder + u"\\" + record.configFile).c_str());
  if (!library) return Fail("cannot load the user-interface library (error " + std::to_string(GetLastError()) + ")");
  auto query = reinterpret_cast<CapabilitiesExport>(GetProcAddress(library, "DrvDeviceCapabilities"));
  HANDLE printer = nullptr;
  // From here a failure sets code instead of returning, so the library is still freed at the end.
  int code = 0;
  if (!query) {
    code = Fail("the library lacks DrvDeviceCapabilities");
  } else if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr)) {
    code = Fail("cannot open the printer");
  } else {
    Capabilities caps(query, printer, name);
    std::printf("device capabilities of %s:\n", Printable(args[0]).c_str());
    for (WORD index = DC_FIELDS; index <= DC_NUP; ++index)
      std::printf("  %2u %-21s %s\n", unsigned(index), FindDeviceCapability(index)->name,
                  Answer(caps, index).c_str());
    // query points into the library, so all asking and the closing of the printer come before
    // FreeLibrary.
    ClosePrinter(printer);
  }
  FreeLibrary(library);
  return code;
}

}  // namespace zolphost
