// zolphost ui: opens a printer's document or device sheet as the spooler
// would, runs a text script on it and prints the result and the DEVMODE
// fields the sheet changed.
#include "windows.h"
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include "commands.h"
#include "devmode_file.h"
#include "driver_files.h"
#include "input_files.h"
#include "settings/catalogue/catalogue.h"
#include "settings/fields/field_type.h"
#include "settings/records/record_sizes.h"
#include "spooler/printer_store.h"
#include "text/utf.h"
#include "winddiui.h"
#include "windows/window_driver.h"

namespace zolphost {

namespace {

// A script is steps a person writes: more than this is no script.
constexpr size_t kLargestScript = size_t(1) << 20;

// The DEVMODE fields whose values differ between the two records.
// A field's value as its kind reads it: signed kinds with their sign.
std::string ValueText(uint32_t type, uint32_t value) {
  switch (FieldTypeKind(type)) {
    case K_S8: return std::to_string(int8_t(value));
    case K_S16: return std::to_string(int16_t(value));
    default: return std::to_string(value);
  }
}

std::vector<std::string> ChangedFields(const BYTE* before, const BYTE* after) {
  std::vector<std::string> names;
  const CatalogueTable* table = GetSettingsCatalogue()->fields;
  const auto* rows = static_cast<const FieldDescriptor*>(table->rows);
  for (uint64_t i = 0; i < table->count; ++i) {
    const FieldDescriptor& f = rows[i];
    uint32_t type = uint32_t(f.type);
    uint32_t size = FieldTypeSize(type);
    if (FieldTypeBlock(type) != 1 || !f.name || size == 0 || f.offset + size > kDevmodeSize) continue;
    bool differs = false;
    uint32_t a = 0, b = 0;  // the values of fields of up to four bytes, shown with the name
    std::memcpy(&a, before + f.offset, std::min<uint32_t>(size, 4));
    std::memcpy(&b, after + f.offset, std::min<uint32_t>(size, 4));
    if (FieldTypeIsBit(type)) {
      uint32_t bit = FieldTypeKind(type) - K_BIT(0);
      a = (a >> bit) & 1;
      b = (b >> bit) & 1;
      differs = a != b;
    } else {
      differs = std::memcmp(before + f.offset, after + f.offset, size) != 0;
    }
    if (!differs) continue;
    std::string line = zolp::Utf16ToUtf8(f.name);
    if (FieldTypeIsBit(type) || size <= 4) line += " " + ValueText(type, a) + " -> " + ValueText(type, b);
    names.push_back(line);
  }
  return names;
}

// Whether pictures can be written into the folder: it exists (made when missing, as
// --pictures makes its folder) and a file can be made in it (a probe file, removed again).
bool WritableFolder(const std::string& folder, std::string* error) {
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (!std::filesystem::is_directory(folder, code)) {
    *error = "'" + Printable(folder) + "' is not a folder";
    return false;
  }
  const std::filesystem::path probe = std::filesystem::path(folder) / ".zolphost-probe";
  bool made = bool(std::ofstream(probe, std::ios::binary));
  std::filesystem::remove(probe, code);
  if (!made) *error = "cannot write in '" + Printable(folder) + "'";
  return made;
}

// Whether the script failed: a step found nothing to act on, steps were left
// that never ran, or it ended with a window still open. Each was told as it
// happened (or is told as the command ends).
bool ScriptFailed() {
  for (const std::string& event : zolp::ui::EventLog())
    if (event.rfind("step failed", 0) == 0) return true;
  return zolp::ui::StepsLeft() != 0 || !zolp::ui::StuckReport().empty();
}

}  // namespace

int Ui(const Args& args) {
  std::string printerName;
  bool haveName = false;
  std::string scriptPath;
  std::string pngFolder;              // a PNG file per page
  std::string picturesFolder;         // a PNG file per page and dialog, and nothing else
  std::string devmodeIn, devmodeOut;  // the DEVMODE an application passes in and keeps
  bool device = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool takesValue =
        a == "--script" || a == "--png" || a == "--devmode" || a == "--devmode-out" || a == "--pictures";
    if (takesValue && i + 1 >= args.size()) return Usage(a + " needs a value");
    if (a == "--device") device = true;
    else if (a == "--script") scriptPath = args[++i];
    else if (a == "--png") pngFolder = args[++i];
    else if (a == "--pictures") picturesFolder = args[++i];
    else if (a == "--devmode") devmodeIn = args[++i];
    else if (a == "--devmode-out") devmodeOut = args[++i];
    else if (a.rfind("--", 0) == 0) return Usage("unknown ui option '" + a + "'");
    else if (haveName) return Usage("ui takes one printer name (quote a name with spaces), not also '" + a + "'");
    else printerName = a, haveName = true;
  }
  // `ui --script FILE` with the name forgotten: say what is missing, not that FILE is no option.
  if (!haveName) return Usage("ui needs a printer name");
  if (!picturesFolder.empty() && (device || !scriptPath.empty() || !pngFolder.empty() || !devmodeIn.empty() ||
                                  !devmodeOut.empty()))
    return Usage("--pictures shows every page and dialog on its own, without other options");
  if (device && (!devmodeIn.empty() || !devmodeOut.empty()))
    return Usage("--devmode and --devmode-out belong to the document sheet, not --device");
  if (!pngFolder.empty()) {
    std::string error;
    if (!WritableFolder(pngFolder, &error)) return Fail("--png: " + error);
  }
  // Said before the sheet opens, not after the person went through it.
  if (std::error_code code; !devmodeOut.empty() && std::filesystem::is_directory(devmodeOut, code))
    return Fail("--devmode-out: '" + devmodeOut + "' is a folder, not a file");
  std::string script;  // the steps, as read
  if (!scriptPath.empty()) {
    std::string error;
    if (!ReadInputFile("--script", scriptPath, kLargestScript, script, &error)) return Fail(error);
  }
  std::vector<BYTE> given;  // the DEVMODE passed in, as read
  if (!devmodeIn.empty()) {
    std::string error;
    if (!ReadDevmodeFile(devmodeIn, given, &error)) return Fail(error);
  }
  zolp::PrinterRecord record;
  int failed = 0;
  if (!PreparePrinter(printerName, record, &failed)) return failed;
  std::u16string name = record.name;
  if (!picturesFolder.empty()) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, &all)) return Fail("cannot open the printer");
    int code = UiPictures(printer, picturesFolder);
    ClosePrinter(printer);
    return code;
  }
  zolp::ui::ResetDriver();
  // What the sheets show beside themselves (a message box, a step that found
  // nothing, a stuck script) is told where it happened among the steps, not
  // after the sheet closed.
  zolp::ui::SetReportSink([](const std::string& text, bool problem) {
    std::fflush(stdout);
    std::istringstream lines(text);
    bool first = true;  // a problem's first line says what happened; a window tree may follow
    for (std::string line; std::getline(lines, line); first = false)
      std::fprintf(problem ? stderr : stdout, "%s%s\n", problem && first ? "zolphost: " : "", Printable(line).c_str());
    std::fflush(problem ? stderr : stdout);
  });
  zolp::ui::SetCaptureFolder(pngFolder);
  if (!pngFolder.empty()) zolp::ui::CaptureSheetPages("page");
  if (!scriptPath.empty()) {
    std::string error;
    if (!zolp::ui::AddScriptText(script, &error))
      return Fail(scriptPath + ": " + error + " (`zolphost ui --help` lists the steps)");
  }
  HMODULE library = LoadLibraryW((record.driverFolder + u"\\" + record.configFile).c_str());
  if (!library) return Fail("cannot load the user-interface library (error " + std::to_string(GetLastError()) + ")");
  // The device sheet gets the handle the printers folder gives: one that may
  // change the printer when the user administers it, else a plain one and
  // the sheet is told it may not save.
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW administer{nullptr, nullptr, PRINTER_ALL_ACCESS};
  bool mayChange = device && OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, &administer);
  if (!mayChange && !OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr)) {
    FreeLibrary(library);
    return Fail("cannot open the printer");
  }
  auto callback = reinterpret_cast<PFNPROPSHEETUI>(
      GetProcAddress(library, device ? "DrvDevicePropertySheets" : "DrvDocumentPropertySheets"));
  int code = 0;
  if (!callback) {
    code = Fail("the library lacks its sheet callback");
  } else if (device) {
    DEVICEPROPERTYHEADER header{sizeof(DEVICEPROPERTYHEADER), WORD(mayChange ? 0 : DPS_NOPERMISSION), printer,
                                const_cast<LPWSTR>(name.c_str())};
    DWORD result = 0;
    LONG r = CommonPropertySheetUIW(nullptr, callback, LPARAM(&header), &result);
    std::printf("result %ld\n", long(r));
  } else {
    std::vector<BYTE> before(kDevmodeSize), after(kDevmodeSize);
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer;
    header.pszPrinterName = const_cast<LPWSTR>(name.c_str());
    if (given.empty()) {
      header.pdmOut = reinterpret_cast<DEVMODEW*>(before.data());
      header.fMode = DM_COPY;
      callback(nullptr, LPARAM(&header));  // the printer's settings as they are
      header.pdmIn = reinterpret_cast<DEVMODEW*>(before.data());
    } else {
      // The application's DEVMODE goes in as it is; the changes are counted
      // against it.
      std::memcpy(before.data(), given.data(), std::min(given.size(), before.size()));
      header.pdmIn = reinterpret_cast<DEVMODEW*>(given.data());
    }
    header.pdmOut = reinterpret_cast<DEVMODEW*>(after.data());
    header.fMode = DM_PROMPT | DM_COPY | DM_MODIFY;
    DWORD result = 0;
    LONG r = CommonPropertySheetUIW(nullptr, callback, LPARAM(&header), &result);
    std::printf("result %ld\n", long(r));
    if (r > 0)
      for (const std::string& field : ChangedFields(before.data(), after.data()))
        std::printf("changed %s\n", field.c_str());
    if (!devmodeOut.empty()) {
      // A sheet left with Cancel returns nothing an application would keep; nor
      // does a script that failed (a step, or its end with a window open): what
      // the sheet returned is not what the script meant to choose.
      std::string error;
      if (r <= 0) code = Fail("the sheet was not left with OK: no DEVMODE written to '" + devmodeOut + "'");
      else if (ScriptFailed())
        code = Fail("the script failed: no DEVMODE written to '" + devmodeOut + "'");
      else if (!WriteDevmodeFile(devmodeOut, after.data(), after.size(), &error)) code = Fail(error);
      else std::printf("devmode written to %s\n", Printable(devmodeOut).c_str());
    }
  }
  ClosePrinter(printer);
  FreeLibrary(library);
  // Steps never run (the sheet did not open, or closed before them) and a
  // step that found nothing to act on make a failed script, not a quiet one.
  if (size_t left = zolp::ui::StepsLeft())
    std::fprintf(stderr, "zolphost: %zu step%s of the script did not run (the sheet did not open, or closed first)\n",
                 left, left == 1 ? "" : "s");
  zolp::ui::SetReportSink(nullptr);
  // Failed steps and a stuck script were told as they happened; they fail the command.
  return ScriptFailed() ? 1 : code;
}

}  // namespace zolphost
