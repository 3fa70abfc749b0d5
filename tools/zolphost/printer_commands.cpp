// zolphost printer add | connect | upgrade | delete | list | data.
#include "windows.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include "capabilities.h"
#include "commands.h"
#include "description/block/description_block.h"
#include "description/compiler/description_compiler.h"
#include "description/geometry/geometry_gaps.h"
#include "driver_files.h"
#include "files/file_store.h"
#include "files/host_files.h"
#include "files/path_map.h"
#include "ini/profile_rewrite.h"
#include "input_files.h"
#include "installed_description.h"
#include "installer_lock.h"
#include "listed_files_damage.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/process_locks.h"
#include "persistence/user_lists/listed_files.h"
#include "persistence/user_lists/shared_sections.h"
#include "persistence/user_lists/user_lists.h"
#include "process/debug_output.h"
#include "process/machine.h"
#include "registry/registry_hive.h"
#include "repair_record.h"
#include "settings/catalogue/catalogue.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "spooler/printer_store.h"
#include "spooler/printer_store_generation.h"
#include "text/utf.h"
#include "user_presets_again.h"
#include "user_settings.h"
#include "winddiui.h"

namespace zolphost {

namespace {

const char kDefaultDriverName[] = "ZOLP Printer";
// A description is the text of one printer model: more than this is none.
constexpr size_t kLargestDescription = size_t(64) << 20;

std::string PrintableWide(std::u16string_view s) { return zolphost::Printable(zolp::Utf16ToUtf8(s)); }

// The printer name a storage folder stands for: its %XX escapes undone (the
// name folded to capitals; names compare without regard to case).
std::string StorageNameAsText(const std::string& storage) {
  std::string out;
  for (size_t i = 0; i < storage.size(); ++i) {
    if (storage[i] == '%' && i + 2 < storage.size() && std::isxdigit((unsigned char)storage[i + 1]) &&
        std::isxdigit((unsigned char)storage[i + 2])) {
      out += char(std::stoi(storage.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += storage[i];
    }
  }
  return out;
}

// True when the bytes read as a printer description: they hold a
// "FileVersion" statement.
bool IsDescription(const std::vector<BYTE>& bytes) {
  WCHAR version[16] = {};
  return bytes.size() <= 0xFFFFFFFFu && ProbeDescriptionTextVersion(bytes.data(), DWORD(bytes.size()), version) &&
         version[0] != 0;
}

std::u16string Text16(const std::vector<BYTE>& data, size_t from, size_t* next) {
  std::u16string s;
  size_t i = from;
  for (; i + 1 < data.size(); i += 2) {
    char16_t c;
    std::memcpy(&c, data.data() + i, 2);
    if (c == 0) {
      i += 2;
      break;
    }
    s += c;
  }
  if (next) *next = i;
  return s;
}

const char* TypeName(DWORD type) {
  switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_DWORD_BIG_ENDIAN: return "REG_DWORD_BIG_ENDIAN";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    case REG_QWORD: return "REG_QWORD";
    default: return "type";
  }
}

std::string HexBytes(const std::vector<BYTE>& data) {
  constexpr size_t kShown = 32;
  std::string out;
  char buf[8];
  for (size_t i = 0; i < data.size() && i < kShown; ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", data[i]);
    out += buf;
  }
  if (data.size() > kShown) out += " ...";
  return out + " (" + std::to_string(data.size()) + " bytes)";
}

std::string ValueText(const zolp::PrinterDataValue& v) {
  switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      return "\"" + PrintableWide(Text16(v.data, 0, nullptr)) + "\"";
    case REG_MULTI_SZ: {
      std::string out;
      size_t at = 0;
      while (at + 1 < v.data.size()) {
        std::u16string s = Text16(v.data, at, &at);
        if (s.empty()) break;
        out += (out.empty() ? "\"" : ", \"") + PrintableWide(s) + "\"";
      }
      return out.empty() ? "(empty list)" : out;
    }
    case REG_DWORD:
      if (v.data.size() == 4) {
        uint32_t n;
        std::memcpy(&n, v.data.data(), 4);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%u (0x%08X)", n, n);
        return buf;
      }
      break;
    case REG_QWORD:
      if (v.data.size() == 8) {
        uint64_t n;
        std::memcpy(&n, v.data.data(), 8);
        return std::to_string(n);
      }
      break;
  }
  return v.data.empty() ? "(empty)" : HexBytes(v.data);
}

std::string AttributeNames(DWORD a) {
  static const struct {
    DWORD bit;
    const char* name;
  } kNames[] = {
      {PRINTER_ATTRIBUTE_DEFAULT, "default"},
      {PRINTER_ATTRIBUTE_SHARED, "shared"},
      {PRINTER_ATTRIBUTE_NETWORK, "network"},
      {PRINTER_ATTRIBUTE_LOCAL, "local"},
      {PRINTER_ATTRIBUTE_ENABLE_BIDI, "bidi"},
      {PRINTER_ATTRIBUTE_WORK_OFFLINE, "offline"},
      {PRINTER_ATTRIBUTE_PUBLISHED, "published"},
  };
  std::string out;
  for (const auto& n : kNames)
    if (a & n.bit) out += (out.empty() ? "" : ", ") + std::string(n.name);
  return out;
}

// The printer's user-interface library, loaded from its driver folder as the
// spooler loads it (the driver's files installed there first).
class DriverUi {
 public:
  explicit DriverUi(const zolp::PrinterRecord& printer) {
    library_ = LoadLibraryW((printer.driverFolder + u"\\" + printer.configFile).c_str());
    if (!library_) error_ = "cannot load the user-interface library (error " + std::to_string(GetLastError()) + ")";
  }
  ~DriverUi() {
    if (library_) FreeLibrary(library_);
  }
  DriverUi(const DriverUi&) = delete;
  DriverUi& operator=(const DriverUi&) = delete;

  // The export, or null with the reason in error().
  template <class Proc>
  Proc Export(const char* name) {
    Proc proc = library_ ? reinterpret_cast<Proc>(GetProcAddress(library_, name)) : nullptr;
    if (library_ && !proc) error_ = std::string("the library lacks ") + name;
    return proc;
  }
  const std::string& error() const { return error_; }

 private:
  HMODULE library_ = nullptr;
  std::string error_;
};

// Statements of the description the compiler drops: the driver takes the
// rest, so the printer is added all the same; the person learns how many
// and which come first.
void ReportDroppedStatements(const std::vector<BYTE>& description) {
  constexpr uint32_t kShown = 5;
  ParseContext* parsed = CompileDescriptionText(description.data(), description.size());
  if (!parsed) {
    std::printf("  description: not compiled (no memory)\n");
    return;
  }
  const CompileDiagnostic* first = nullptr;
  uint32_t kept = 0;
  uint32_t dropped = GetCompileDiagnostics(parsed, &first, &kept);
  if (dropped) {
    std::printf("  description: compiled with %u error%s (statement%s dropped)%s\n", unsigned(dropped),
                dropped == 1 ? "" : "s", dropped == 1 ? "" : "s", dropped > 1 ? ", the first:" : ":");
    uint32_t shown = std::min(kept, kShown);
    for (uint32_t i = 0; i < shown; ++i)
      std::printf("    line %u: *%s: %s\n", unsigned(first[i].line), zolphost::Printable(first[i].keyword).c_str(),
                  first[i].syntaxError ? "cannot be read" : "not understood");
    if (dropped > shown) std::printf("    ... and %u more\n", unsigned(dropped - shown));
  }
  FreeParseContext(parsed);
}

using PrinterEventProc = BOOL(WINAPI*)(LPWSTR, INT, DWORD, LPARAM);
using ConvertDevModeProc = BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
using UpgradePrinterProc = BOOL(WINAPI*)(DWORD, LPBYTE);

std::vector<BYTE> StoredDevmode(const std::u16string& name) {
  std::vector<BYTE> devmode;
  zolp::LoadPrinterDevmode(name, devmode);
  return devmode;
}

// Stores the DEVMODE as the printer's default, its other settings kept.
bool StoreDevmode(const std::u16string& name, std::vector<BYTE>& devmode) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(name.c_str(), &h, &all)) return false;
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  bool stored = needed && GetPrinterW(h, 2, info.data(), needed, &needed);
  if (stored) {
    PRINTER_INFO_2W level2;
    std::memcpy(&level2, info.data(), sizeof level2);
    level2.pDevMode = reinterpret_cast<DEVMODEW*>(devmode.data());
    stored = SetPrinterW(h, 2, reinterpret_cast<BYTE*>(&level2), 0) != 0;
  }
  ClosePrinter(h);
  return stored;
}

// The conversion the spooler asks for, with the size query first; the
// DEVMODE is stored when the library made it.
std::string ConvertAndStore(ConvertDevModeProc convert, const std::u16string& name, std::vector<BYTE>* input,
                            DWORD mode) {
  LPWSTR printer = const_cast<LPWSTR>(name.c_str());
  std::vector<BYTE> output;
  LONG needed = 0;
  if (mode == CDM_DRIVER_DEFAULT) {
    if (convert(printer, nullptr, nullptr, &needed, mode) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= 0)
      return "the library did not size the default DEVMODE";
    output.assign(size_t(needed), 0);
  } else {
    // The new DEVMODE takes the header of the stored one, this driver's.
    output = *input;
    needed = LONG(output.size());
  }
  auto* in = input ? reinterpret_cast<DEVMODEW*>(input->data()) : nullptr;
  if (!convert(printer, in, reinterpret_cast<DEVMODEW*>(output.data()), &needed, mode))
    return "failed (error " + std::to_string(GetLastError()) + ")";
  output.resize(std::min(output.size(), size_t(needed)));
  if (!StoreDevmode(name, output)) return "made, but the spooler did not store it";
  return "stored (" + std::to_string(output.size()) + " bytes)";
}

// What the spooler does when a printer is deleted: the driver's delete event
// (when its library loads), then the printer goes with all it holds.
bool DeletePrinterWithEvent(const zolp::PrinterRecord& printer, std::string* error) {
  {
    DriverUi ui(printer);
    auto event = ui.Export<PrinterEventProc>("DrvPrinterEvent");
    const bool connection = !printer.serverName.empty();
    if (!event) {
      std::printf("  delete event: not sent (%s)\n", ui.error().c_str());
    } else {
      LPWSTR name = const_cast<LPWSTR>(printer.name.c_str());
      BOOL done = event(name, connection ? PRINTER_EVENT_DELETE_CONNECTION : PRINTER_EVENT_DELETE, 0, 0);
      std::printf("  delete event: %s\n", done ? "the driver removed its settings" : "failed");
    }
  }
  return zolp::RemovePrinter(printer.name, error);
}

// What becomes of the printer's stored DEVMODE around its installation event.
enum class DefaultDevmode {
  kMake,   // the driver's default is made and stored, as for a new printer
  kKeep,   // a whole one kept from before stays
  kLeave,  // not part of the run (the settings installed again in place)
};

// What the spooler does when a printer is created or a connection added: the
// printer event, then the driver's default DEVMODE, which it stores (as
// `devmode` says). False, with the reason in *error, when a step failed.
bool RunInstallationEvents(const zolp::PrinterRecord& printer, bool connection, DefaultDevmode devmode,
                           std::string* error) {
  if (!InstallDriverFiles(printer.name, error)) {
    *error = "cannot install the driver files: " + *error;
    return false;
  }
  DriverUi ui(printer);
  auto event = ui.Export<PrinterEventProc>("DrvPrinterEvent");
  auto convert = ui.Export<ConvertDevModeProc>("DrvConvertDevMode");
  if (!event || !convert) {
    *error = ui.error();
    return false;
  }
  LPWSTR name = const_cast<LPWSTR>(printer.name.c_str());
  // The driver sets its printer data value by value; like a spooler, which
  // keeps one store, the stand-in saves them together once the event is done.
  zolp::PrinterDataBatch data(printer.name);
  // Its registry values too: the system keeps its hives in memory and
  // writes them later, so each hive is written once.
  zolp::registry::HiveBatch hives;
  // And the attributes of the files it copies and marks, one side file each.
  zolp::AttributeBatch attributes;
  zolp::TakeDebugOutput();
  BOOL done = event(name, connection ? PRINTER_EVENT_ADD_CONNECTION : PRINTER_EVENT_INITIALIZE, 0, 0);
  std::string stored;
  if (devmode == DefaultDevmode::kKeep) stored = "kept (the stored one is whole)";
  else if (devmode == DefaultDevmode::kMake) stored = ConvertAndStore(convert, printer.name, nullptr, CDM_DRIVER_DEFAULT);
  DWORD saved = data.Commit();
  if (const DWORD registry = hives.Commit(); !saved) saved = registry;
  if (!attributes.Commit() && !saved) saved = ERROR_WRITE_FAULT;
  std::printf("  %-12s %s\n", connection ? "connection:" : "initialize:",
              saved  ? ("failed (the printer data, the registry or file attributes could not be saved: error " + std::to_string(saved) + ")").c_str()
              : done ? "printer data and settings written"
                     : "failed (the driver could not install the settings)");
  if (!stored.empty()) std::printf("  default:     DEVMODE %s\n", stored.c_str());
  // What the driver told a debugger while it installed: what it cut or
  // refused of the administrator's files.
  for (const std::string& notice : zolp::TakeDebugOutput())
    std::printf("  notice:      %s\n", zolphost::Printable(notice).c_str());
  if (saved) {
    *error = "the printer data, the registry or file attributes could not be saved (error " + std::to_string(saved) + ")";
    return false;
  }
  if (!done) {
    *error = "the driver could not install the settings";
    return false;
  }
  return true;
}

// A paper without a printable area at a resolution the description offers
// prints on the page computed before it: each such pair is named.
void WarnGeometryGaps(const std::vector<BYTE>& description) {
  ParseContext* context = CompileDescriptionText(description.data(), description.size());
  BYTE* block = context ? LayOutDescriptionBlock(context) : nullptr;
  if (!block) return;
  RelocateDescriptionBlock(block);
  const auto* header = reinterpret_cast<const DescriptionBlock*>(block);
  std::vector<GeometryGap> gaps(ListGeometryGaps(header, nullptr, 0));
  ListGeometryGaps(header, gaps.data(), uint32_t(gaps.size()));
  for (const GeometryGap& gap : gaps) {
    const ValueNameEntry* paper = FindValueName(kField_dmPaperSize, gap.paperChoice);
    const ValueNameEntry* resolution = FindValueName(kField_zdmDstResolutionW, gap.resolutionChoice);
    std::printf("  warning:     paper %s has no printable area at %s\n",
                paper ? paper->name : std::to_string(gap.paperChoice).c_str(),
                resolution ? resolution->name : std::to_string(gap.resolutionChoice).c_str());
  }
  std::free(block);
}

// A printer whose record loads but whose description or stored settings are
// damaged: what RepairPrinter mends; with `unreadable`, also its user
// settings or a settings file its lists name that cannot be read, or a file
// the repair cannot mend, which the repair names and fails on.
bool NeedsRepair(const zolp::PrinterRecord& printer, bool unreadable = true) {
  if (!zolp::StoredSettingsDamage(printer.name).empty() || !InstalledDescriptionDamage(printer, nullptr).empty() ||
      !UserSettingsDamage(printer).empty() || (unreadable && !UserSettingsUnreadable(printer).empty()))
    return true;
  // Last, as the one check that opens the printer's settings.
  const std::vector<ListedFileDamage> listed = ListedFilesDamage(printer);
  return std::any_of(listed.begin(), listed.end(),
                     [&](const ListedFileDamage& d) { return (d.readable && d.mendable) || unreadable; });
}


bool MarkSet(const zolp::PrinterDataValue& mark) {
  return std::any_of(mark.data.begin(), mark.data.end(), [](BYTE b) { return b != 0; });
}

// The printer data made what `values` hold, value for value, in one write:
// no state between is ever stored, and damaged data goes with its damage.
// 0 or the Windows error.
DWORD PutPrinterDataBack(const std::u16string& printer, const std::vector<zolp::PrinterDataValue>& values) {
  zolp::PrinterDataBatch batch(printer);
  for (const zolp::PrinterDataValue& now : zolp::ListPrinterData(printer, nullptr))
    if (std::none_of(values.begin(), values.end(), [&](const zolp::PrinterDataValue& v) {
          return zolp::FoldName(v.key) == zolp::FoldName(now.key) && zolp::FoldName(v.name) == zolp::FoldName(now.name);
        }))
      zolp::DeletePrinterData(printer, now.key, now.name);
  // Kept by the batch: each is stored with the commit or the drop.
  for (const zolp::PrinterDataValue& v : values) zolp::WritePrinterData(printer, v.key, v.name, v.type, v.data);
  if (!zolp::PrinterDataDamage(printer).empty()) {
    std::vector<std::string> dropped;
    return zolp::DropDamagedPrinterData(printer, &dropped);
  }
  return batch.Commit();
}

// The printer's settings installed into the machine's copy again: the driver
// installs a printer afresh when its mark says the installation is not done.
// The installation also writes the model's device options into the printer
// data: it is put back as the record holds it, in one write, but for the
// mark, which says what this installation did. The record says first that
// the installation may have begun: until its next writing the section is as
// before or as the installation left it. False with the reason.
bool InstallSettingsAgain(const zolp::PrinterRecord& printer, RepairRecord& record, std::string* error) {
  if (!InstallDriverFiles(printer.name, error)) return *error = "cannot install the driver files: " + *error, false;
  record.installing = true;
  if (!SaveRepairRecord(printer.name, record))
    return *error = "how far it has gone cannot be recorded in its folder", false;
  // The mark cleared, what the installation writes and the values put back
  // are stored in one write: a repair cut short leaves the printer data as
  // it was or as it is to be, never the model's device options.
  zolp::PrinterDataBatch batch(printer.name);
  zolp::PrinterDataValue mark;
  if (zolp::ReadPrinterData(printer.name, zolp::kDefaultDataKey, kInstalledMark, mark) == ERROR_SUCCESS &&
      zolp::WritePrinterData(printer.name, zolp::kDefaultDataKey, kInstalledMark, mark.type,
                             std::vector<BYTE>(mark.data.size(), 0)) != ERROR_SUCCESS)
    return *error = "its printer data cannot be written", false;
  // A connection's settings are installed by its add's event, which has no
  // mark to clear.
  const bool installed = RunInstallationEvents(printer, !printer.serverName.empty(), DefaultDevmode::kLeave, error);
  std::vector<zolp::PrinterDataValue> values = record.data;
  if (zolp::ReadPrinterData(printer.name, zolp::kDefaultDataKey, kInstalledMark, mark) == ERROR_SUCCESS)
    for (zolp::PrinterDataValue& v : values)
      if (zolp::FoldName(v.key) == zolp::FoldName(mark.key) && zolp::FoldName(v.name) == zolp::FoldName(mark.name)) v = mark;
  DWORD failed = PutPrinterDataBack(printer.name, values);
  if (failed == ERROR_SUCCESS) failed = batch.Commit();
  if (failed != ERROR_SUCCESS)
    return *error = "its printer data cannot be written back (error " + std::to_string(failed) + ")", false;
  return installed;
}

// The files of `files` (folded Windows paths) that the installation
// changed, put back as `before` holds them, each in one step. False with
// *error.
bool PutBackFilesWithoutSource(const std::vector<std::u16string>& files,
                               const std::map<std::u16string, std::pair<std::u16string, std::string>>& before,
                               std::string* error) {
  for (const std::u16string& file : files) {
    const auto was = before.find(file);
    std::string host, now;
    if (was == before.end() || !zolp::MapPath(was->second.first, host)) continue;
    if (zolp::ReadHostText(host, now) == 0 && now == was->second.second) continue;
    const std::string& bytes = was->second.second;
    if (!zolp::WriteFileAtomically(host, std::span<const BYTE>(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size())))
      return *error = "the settings file " + zolp::Utf16ToUtf8(was->second.first) + " cannot be put back", false;
  }
  return true;
}

// The machine's section as a user's copy holds it, as the first use copies
// it: the listed files are the copies in the user's folder, the job-merge
// and preview folders the user's own.
std::u16string MachineSectionForUser(const std::u16string& machine, const std::u16string& printer,
                                     const std::u16string& folder) {
  std::vector<std::pair<std::u16string, std::u16string>> keys;
  for (const std::u16string& line : SectionLines(machine, printer)) {
    const size_t equals = line.find(u'=');
    if (equals != std::u16string::npos && equals > 0) keys.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  std::set<std::u16string> listKeys;
  for (const auto& [countKey, isPreset] : {std::pair{u"Count", true}, std::pair{u"QualityCount", false}}) {
    const int count = int(ReadIniInt(printer.c_str(), countKey, 0, machine.c_str()));
    for (int i = 0; i < count && i < 256; ++i) {
      WCHAR key[kListKeyChars];
      listKeys.insert(zolp::FoldName(isPreset ? FormatPresetKey(key, i, 0) : FormatQualityKey(key, i)));
    }
  }
  const struct {
    const char16_t* key;
    const char16_t* leaf;
  } kUserFolders[] = {{u"DrvDefJobMergePath", u"\\KSP"}, {u"DrvDefPreviewPath", u"\\PREVIEW"}};
  std::u16string lines;
  for (auto& [key, value] : keys) {
    if (listKeys.count(zolp::FoldName(key)) && !value.empty())
      value = folder + u"\\" + value.substr(value.find_last_of(u'\\') + 1);
    for (const auto& own : kUserFolders)
      if (zolp::FoldName(key) == zolp::FoldName(own.key)) value = folder + own.leaf;
    lines += key + u"=" + value;
    lines += u'\0';
  }
  return lines + u'\0';
}

// Another printer's part of the same user's copy, damaged with it, and what
// its section made again holds.
struct OtherPart {
  zolp::PrinterRecord printer;
  std::vector<std::string> damage;
  std::vector<std::u16string> held;  // PresetFilesNotDeleted before the repair
  PresetsListedAgain again;
};

// The other printers whose part of the user's copy `ini` is damaged, each
// as the list judges it.
std::vector<OtherPart> OtherDamagedParts(const zolp::PrinterRecord& printer, const std::u16string& ini) {
  std::vector<OtherPart> parts;
  for (const zolp::PrinterRecord& other : zolp::ListPrinters()) {
    std::u16string otherIni;
    bool perUser = false;
    if (zolp::FoldName(other.name) == zolp::FoldName(printer.name) || !UserSettingsIniPath(other, &otherIni, &perUser) ||
        !perUser || zolp::FoldName(otherIni) != zolp::FoldName(ini))
      continue;
    if (std::vector<std::string> damage = UserSettingsIniDamage(other); !damage.empty())
      parts.push_back({other, std::move(damage), PresetFilesNotDeleted(other.name, ini), {}});
  }
  return parts;
}

// A terminal-server user's copy made again beside the damaged one and put in
// its place in one step, so that the damaged copy is never gone before a
// whole one stands there: the machine's copy, what the damaged copy still
// held written over it, then the section of every printer whose part of the
// copy is damaged (this one and `others`) made again from the machine's, with
// the user's paths as the first use gives them, and what the damaged copy
// still held of it, its presets listed again from their files: no printer's
// part is the machine's alone. Under the settings lock from the read of the
// damaged copy to the last step: a save of the user's meanwhile waits, and is
// not lost. False with the reason.
bool MakeUserCopyAgain(const zolp::PrinterRecord& printer, const std::u16string& ini, std::string* damaged,
                       PresetsListedAgain* again, std::vector<OtherPart>* others, std::string* error) {
  std::u16string machine;
  std::string host, machineHost, machineText;
  if (!MachineSettingsIniPath(printer, &machine) || !zolp::MapPath(machine, machineHost) ||
      zolp::ReadHostText(machineHost, machineText) != 0)
    return *error = "the machine's user settings " + zolp::Utf16ToUtf8(machine) + " cannot be read", false;
  SettingsMutexHold hold;
  if (!zolp::MapPath(ini, host) || zolp::ReadHostText(host, *damaged) != 0)
    return *error = "the damaged copy " + zolp::Utf16ToUtf8(ini) + " cannot be read", false;
  // What each printer's presets' files held, before anything is written
  // beside them.
  const std::vector<std::u16string> held = PresetFilesNotDeleted(printer.name, ini);
  *others = OtherDamagedParts(printer, ini);
  const std::u16string folder = ini.substr(0, ini.find_last_of(u'\\'));
  // Beside the copy, under a name the driver never reads.
  const std::u16string made = ini + u".repair";
  auto unmade = [&](const std::string& why) {
    DeleteFileW(made.c_str());
    *error = why;
    return false;
  };
  const std::string unwritten = "the new copy " + zolp::Utf16ToUtf8(made) + " cannot be written";
  std::string madeHost;
  if (!zolp::MapPath(made, madeHost) ||
      !zolp::WriteFileAtomically(madeHost, std::span<const BYTE>(reinterpret_cast<const BYTE*>(machineText.data()),
                                                                 machineText.size())))
    return unmade(unwritten);
  if (!PutBackOtherSections(*damaged, made, printer.name)) return unmade(unwritten);
  // What the damaged copy held of the others' sections was put back too: it
  // is taken up by their rebuilds.
  {
    IniWriteGather gather;
    WriteIniSectionEntries(printer.name.c_str(), MachineSectionForUser(machine, printer.name, folder).c_str(),
                           made.c_str());
    for (const OtherPart& other : *others)
      WriteIniSectionEntries(other.printer.name.c_str(),
                             MachineSectionForUser(machine, other.printer.name, folder).c_str(), made.c_str());
    if (!gather.CommitOwn()) return unmade(unwritten);
  }
  *again = RebuildPrinterSection(printer.name, made, *damaged, held);
  if (!again->written) return unmade(unwritten);
  for (OtherPart& other : *others) {
    other.again = RebuildPrinterSection(other.printer.name, made, *damaged, other.held);
    if (!other.again.written) return unmade(unwritten);
  }
  if (!PutInPlaceOf(made, ini))
    return unmade("the new copy cannot take the place of " + zolp::Utf16ToUtf8(ini));
  std::printf(
      "  copied:      the machine's user settings, as at the user's first use, beside the damaged copy; what the "
      "damaged copy still held written over them; then put in its place in one step\n");
  return true;
}

// Each file of the folder (a Windows path) by its folded Windows path: its
// path and its bytes, as the installation a repair runs finds them.
std::map<std::u16string, std::pair<std::u16string, std::string>> FolderBytes(const std::u16string& folder) {
  std::map<std::u16string, std::pair<std::u16string, std::string>> bytes;
  std::string host;
  if (!zolp::MapPath(folder, host)) return bytes;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(host, ec)) {
    std::string text;
    const std::u16string file = folder + u"\\" + zolp::Utf8ToUtf16(entry.path().filename().string());
    if (entry.is_regular_file(ec) && zolp::ReadHostText(entry.path().string(), text) == 0)
      bytes.emplace(zolp::FoldName(file), std::pair{file, std::move(text)});
  }
  return bytes;
}

// What became of another printer's part of a user's copy made again: each
// line says which printer it is of. `told`: the unreadable files named
// already (each is named once), added to.
void TellOtherPart(const OtherPart& other, const std::string& damaged, const std::string& now,
                   std::set<std::u16string>* told) {
  const std::string of = "printer '" + zolphost::Printable(zolp::Utf16ToUtf8(other.printer.name)) + "': ";
  std::string damage;
  for (const std::string& why : other.damage) damage += (damage.empty() ? "" : "; ") + zolphost::Printable(why);
  std::printf(
      "  mended:      %sits part of the same copy was damaged too (%s): its section is made again in the new "
      "copy as this printer's, from what the damaged copy still held of it and the machine's as at the "
      "user's first use\n",
      of.c_str(), damage.c_str());
  const PresetsListedAgain& again = other.again;
  if (again.listWhole)
    std::printf("  kept:        %sits preset list, whole in the damaged section, as it was (%zu presets)\n", of.c_str(),
                again.kept);
  else if (again.kept)
    std::printf("  kept:        %sthe %zu presets the damaged section still listed, in their order\n", of.c_str(),
                again.kept);
  if (again.sectionRead)
    std::printf("  kept:        %swhat else the damaged section still held; what it lost is as installed\n", of.c_str());
  else
    std::printf("  reset:       %swhat else the lost section kept: nothing of it was left to read; it is as installed\n",
                of.c_str());
  const EarlierQualityNames earlier{QualityListNamesOfText(damaged, other.printer.name), "the damaged section",
                                    "the damage took it"};
  for (const std::string& line : QualityNamesNotKept(QualityListNamesOfText(now, other.printer.name), earlier))
    std::printf("  reset:       %s%s\n", of.c_str(), zolphost::Printable(line).c_str());
  for (const std::string& preset : again.installed)
    std::printf("  copied:      %spreset %s\n", of.c_str(), zolphost::Printable(preset).c_str());
  for (const std::string& preset : again.listed)
    std::printf("  listed:      %spreset %s\n", of.c_str(), zolphost::Printable(preset).c_str());
  for (const auto& [file, why] : again.notListed)
    std::printf("  not listed:  %s%s: %s\n", of.c_str(), PrintableWide(file).c_str(), zolphost::Printable(why).c_str());
  for (const auto& [file, why] : again.unreadable)
    if (told->insert(zolp::FoldName(file)).second)
      std::printf("  not mended:  %s: %s; once it reads, Preset Maintenance's Load lists its preset again\n",
                  PrintableWide(file).c_str(), zolphost::Printable(why).c_str());
}

// The printer's section of the user-settings INI made again: the machine's
// copy installed again and made again from what the record holds of it
// before the installation, or a terminal-server user's copy made again
// beside it. What the damaged section still listed and the repair could not
// list again is named.
int RepairUserSettings(const zolp::PrinterRecord& printer, const std::vector<std::string>& damage, RepairRecord& record,
                       bool* notAll) {
  const std::string name = zolp::Utf16ToUtf8(printer.name);
  std::u16string ini;
  bool perUser = false;
  if (!UserSettingsIniPath(printer, &ini, &perUser) && record.ini.empty())
    return Fail("cannot repair printer '" + name + "': the path of its user settings cannot be built");
  for (const std::string& why : damage)
    std::printf("  reset:       %s\n", zolphost::Printable(why).c_str());
  std::string error, damaged;
  PresetsListedAgain again;
  std::vector<OtherPart> others;
  // What the installation finds of the settings files: a file it writes
  // was missing or damaged, and is named.
  std::map<std::u16string, std::pair<std::u16string, std::string>> filesBefore;
  if (!record.ini.empty()) {
    ini = record.ini;
    damaged = record.iniText;
    filesBefore = FolderBytes(ini.substr(0, ini.find_last_of(u'\\')));
    const std::vector<std::u16string> withoutSource = ModelFilesWithoutSource(printer, ini);
    if (!InstallSettingsAgain(printer, record, &error)) return Fail("cannot repair printer '" + name + "': " + error);
    // What the installation made of a driver's copy that holds no set is a
    // set of defaults, no preset: the file is put back as it was, and its
    // repair named once the copy is whole again.
    if (!PutBackFilesWithoutSource(withoutSource, filesBefore, &error))
      return Fail("cannot repair printer '" + name + "': " + error);
    // The record says what the installation left and what the rebuild
    // writes next, so that a repair cut short between is known again.
    bool recorded = true;
    again = RebuildPrinterSection(printer.name, ini, damaged, record.presetFiles, record.listAgain,
                                  [&](const std::u16string& lines) {
                                    record.installed = true;
                                    record.state = ReadRepairState(printer.name, record.ini, record.ini);
                                    record.sectionNext = SectionCheck(lines);
                                    return recorded = SaveRepairRecord(printer.name, record);
                                  });
    if (!recorded)
      return Fail("cannot repair printer '" + name + "': how far it has gone cannot be recorded in its folder");
  } else if (!MakeUserCopyAgain(printer, ini, &damaged, &again, &others, &error)) {
    return Fail("cannot repair printer '" + name + "': " + error);
  }
  if (!again.written)
    return Fail("cannot repair printer '" + name + "': its user settings " + zolp::Utf16ToUtf8(ini) +
                " cannot be written");
  std::vector<EntryNamedAgain> namedAgain;
  if (!record.ini.empty()) {
    bool written = true;
    namedAgain = NameEntriesOfUnmendableFiles(printer, ini, damaged, &written);
    if (!written)
      return Fail("cannot repair printer '" + name + "': its user settings " + zolp::Utf16ToUtf8(ini) +
                  " cannot be written");
    // The presets listed again are told by the names they have now.
    for (const EntryNamedAgain& entry : namedAgain)
      for (std::string& preset : again.installed)
        if (preset == "'" + zolp::Utf16ToUtf8(entry.installed) + "' from " + zolp::Utf16ToUtf8(entry.file))
          preset = "'" + zolp::Utf16ToUtf8(entry.name) + "' from " + zolp::Utf16ToUtf8(entry.file);
  }
  if (again.listWhole)
    std::printf("  kept:        its preset list, whole in the damaged section, as it was (%zu presets)\n", again.kept);
  else if (again.kept)
    std::printf("  kept:        the %zu presets the damaged section still listed, in their order\n", again.kept);
  // The quality lists' names held against what they were before the damage:
  // the damaged section's, or, where the section may be what a repair cut
  // short installed, its record's.
  EarlierQualityNames earlier{QualityListNamesOfText(damaged, printer.name), "the damaged section",
                              "the damage took it"};
  if (record.listAgain)
    earlier = {record.earlierQualityNames, "the record of the repair cut short",
               record.earlierUnread ? "the record of the repair cut short cannot be read"
                                    : "the record of the repair cut short does not hold it"};
  std::string iniHost, iniNow;
  if (!zolp::MapPath(ini, iniHost) || zolp::ReadHostText(iniHost, iniNow) != 0) iniNow.clear();
  const std::vector<std::string> namesNotKept =
      QualityNamesNotKept(QualityListNamesOfText(iniNow, printer.name), earlier);
  if (again.sectionRead && record.listAgain) {
    std::printf("  kept:        what else the section holds now (%sthe settings kept there)\n",
                namesNotKept.empty() ? "the quality lists and their names, " : "");
    // What it holds may be what a repair cut short installed.
    if (record.earlierUnread)
      std::printf(
          "  not kept:    what a repair cut short had changed in the section, which its record held: where its "
          "installation had run, the user's quality lists, their names and the settings kept there are as "
          "installed\n");
  } else if (again.sectionRead)
    std::printf("  kept:        what else the damaged section still held (%sthe settings kept there); what it lost is as "
                "installed\n",
                namesNotKept.empty() ? "the names of the user's quality lists, " : "");
  else
    // A section that is gone left nothing to read of what it kept besides.
    std::printf(
        "  reset:       what else the lost section kept (the settings kept there): nothing of it was left to read; "
        "it is as installed\n");
  for (const std::string& line : namesNotKept) std::printf("  reset:       %s\n", zolphost::Printable(line).c_str());
  // The files of the presets and quality lists: those the installation had
  // to write are named, the others kept.
  std::vector<std::pair<std::u16string, std::u16string>> rewritten;
  if (!record.ini.empty()) {
    const auto filesAfter = FolderBytes(ini.substr(0, ini.find_last_of(u'\\')));
    for (const auto& entry : ListedSettingsFiles(ini, printer.name)) {
      const auto now = filesAfter.find(entry.first);
      const auto was = filesBefore.find(entry.first);
      if (now != filesAfter.end() && (was == filesBefore.end() || was->second.second != now->second.second))
        rewritten.emplace_back(now->second.first, entry.second);
    }
  }
  std::printf("  kept:        the settings files of the presets and quality lists that were whole, as saved%s\n",
              rewritten.empty() ? "" : "; those that were missing or damaged are written again as the model gives them:");
  for (const auto& [file, listedAs] : rewritten)
    std::printf("  reset:       '%s' (%s): its file was missing or damaged; written again as the model gives it\n",
                PrintableWide(listedAs).c_str(), PrintableWide(file).c_str());
  // The presets the damage took, listed again: those of the installation
  // (of the machine's copy, for a user's), then the user's files.
  const bool machine = !record.ini.empty();
  for (const std::string& preset : again.installed)
    std::printf("  %-12s preset %s\n", machine ? "installed:" : "copied:", zolphost::Printable(preset).c_str());
  for (const std::string& preset : again.listed)
    std::printf("  listed:      preset %s\n", zolphost::Printable(preset).c_str());
  if (!again.installed.empty() || !again.listed.empty()) {
    std::vector<std::string> parts;
    if (again.kept) parts.push_back("those still listed, in their order");
    if (!again.installed.empty())
      parts.push_back(machine ? "those of the installation" : "those the machine's copy lists");
    if (!again.listed.empty()) parts.push_back("the user's in the order of their files");
    std::string order = parts.size() > 1 ? "first " : "";
    for (size_t i = 0; i < parts.size(); ++i) order += (i ? ", then " : "") + parts[i];
    std::printf("  notice:      the presets' old order is lost where the damage took it: %s\n", order.c_str());
  }
  // The other printers' parts of the same copy, made again with it.
  std::set<std::u16string> told;
  for (const auto& named : again.unreadable) told.insert(zolp::FoldName(named.first));
  for (const OtherPart& other : others) TellOtherPart(other, damaged, iniNow, &told);
  // The sections of the other lists the damage took whole (a stamp, a
  // custom size) are as installed: named, not kept.
  if (std::string iniHost, now; zolp::MapPath(ini, iniHost) && zolp::ReadHostText(iniHost, now) == 0) {
    std::set<std::u16string> held;
    for (const IniTextSection& section : ParseIniText(damaged)) held.insert(zolp::FoldName(section.name));
    const std::vector<IniTextSection> sections = ParseIniText(now);
    // The other printers' sections are told above.
    for (const OtherPart& other : others)
      if (const IniTextSection* made = FindPrinterSection(sections, other.printer.name))
        held.insert(zolp::FoldName(made->name));
    const IniTextSection* own = FindPrinterSection(sections, printer.name);
    std::string lost;
    for (const IniTextSection& section : sections)
      if (!section.name.empty() && !held.count(zolp::FoldName(section.name)) &&
          (!own || zolp::FoldName(section.name) != zolp::FoldName(own->name)))
        lost += (lost.empty() ? "" : ", ") + zolp::Utf16ToUtf8(section.name);
    if (!lost.empty())
      std::printf("  reset:       the sections the damage took (%s): nothing of them was left to read; they are as "
                  "installed\n",
                  zolphost::Printable(lost).c_str());
  }
  for (const EntryNamedAgain& entry : namedAgain)
    std::printf("  named:       %s\n", zolphost::Printable(entry.said).c_str());
  for (const auto& [file, why] : again.notListed) {
    std::printf("  not listed:  %s: %s\n", PrintableWide(file).c_str(), zolphost::Printable(why).c_str());
    // A damaged set of a user's file that another printer's set shares is
    // this printer's damage: it goes, and the others' sets stay whole.
    if (!IsUserPresetFileName(zolp::Utf16ToUtf8(file.substr(file.find_last_of(u'\\') + 1))) ||
        (why.rfind("its preset is cut short", 0) != 0 && why.rfind("its preset is damaged", 0) != 0))
      continue;
    bool taken = false;
    if (!TakeDamagedSetOutOfUserFile(printer, ini, file, &taken, &error))
      return Fail("cannot repair printer '" + name + "': " + error);
    if (taken)
      std::printf("  reset:       %s: the printer's damaged set was taken out of it, every other set in it kept as "
                  "it stood\n",
                  PrintableWide(file).c_str());
  }
  // Whose preset an unreadable file holds is not known: it is left as it is,
  // and the repair is not whole.
  for (const auto& [file, why] : again.unreadable)
    std::printf("  not mended:  %s: %s; once it reads, Preset Maintenance's Load lists its preset again\n",
                PrintableWide(file).c_str(), zolphost::Printable(why).c_str());
  if (notAll)
    *notAll = !again.unreadable.empty() || std::any_of(others.begin(), others.end(), [](const OtherPart& other) {
      return !other.again.unreadable.empty();
    });
  for (const auto& entry : ListedSettingsFilesOfText(damaged, printer.name)) {
    const std::u16string& file = entry.first;
    // Listed again under any spelling of its path or through a link.
    const bool still = IsSettingsFileListed(ini.c_str(), printer.name.c_str(), file.c_str());
    const auto named = [&](const auto& e) { return zolp::FoldName(e.first) == file; };
    const bool told = std::any_of(again.notListed.begin(), again.notListed.end(), named) ||
                      std::any_of(again.unreadable.begin(), again.unreadable.end(), named);
    if (!still && !told)
      std::printf("  not listed:  '%s' (%s): listed before the repair, not found again\n",
                  PrintableWide(entry.second).c_str(), PrintableWide(file).c_str());
  }
  return 0;
}

// The stored DEVMODE made again as the driver's default. The driver makes
// the default of a printer without a stored DEVMODE, or whose installation
// mark reads cleared, by installing its settings anew, which would put its
// default presets over the user's and its device options over the
// printer's: a public DEVMODE, as any application passes, stands in for the
// damaged one, and the mark reads set, while the driver makes the default of
// an installed printer; the mark is put back after. Should the driver make
// none, the damaged file is put back as it was, so that the printer stays
// marked damaged rather than printing with the stand-in. Empty, or why not.
std::string RepairDevmode(const zolp::PrinterRecord& printer, const std::string& why) {
  std::string error;
  if (!InstallDriverFiles(printer.name, &error)) return "cannot install the driver files: " + error;
  DriverUi ui(printer);
  auto convert = ui.Export<ConvertDevModeProc>("DrvConvertDevMode");
  if (!convert) return ui.error();
  const std::string file = zolp::PrinterFolderPath(printer.name) + "/devmode.bin";
  std::string damaged;
  DEVMODEW stand{};
  stand.dmSize = sizeof stand;
  stand.dmSpecVersion = DM_SPECVERSION;
  std::vector<BYTE> standIn(sizeof stand);
  std::memcpy(standIn.data(), &stand, sizeof stand);
  if (zolp::ReadHostText(file, damaged) != 0 && !zolp::StoredDevmodeDamage(printer.name).empty())
    return "its DEVMODE cannot be read";
  zolp::PrinterDataValue mark;
  const bool hadMark = zolp::ReadPrinterData(printer.name, zolp::kDefaultDataKey, kInstalledMark, mark) == ERROR_SUCCESS;
  const bool markSet = hadMark && MarkSet(mark);
  const BYTE set[4] = {1, 0, 0, 0};
  if (!markSet && zolp::WritePrinterData(printer.name, zolp::kDefaultDataKey, kInstalledMark,
                                         hadMark ? mark.type : DWORD(REG_BINARY), set) != ERROR_SUCCESS)
    return "its printer data cannot be written";
  if (!zolp::SavePrinterDevmode(printer.name, standIn)) return "its DEVMODE cannot be stored";
  const std::string stored = ConvertAndStore(convert, printer.name, nullptr, CDM_DRIVER_DEFAULT);
  const DWORD markBack = markSet ? ERROR_SUCCESS
                         : hadMark ? zolp::WritePrinterData(printer.name, zolp::kDefaultDataKey, kInstalledMark, mark.type, mark.data)
                                   : zolp::DeletePrinterData(printer.name, zolp::kDefaultDataKey, kInstalledMark);
  if (stored.rfind("stored", 0) != 0) {
    if (!damaged.empty())
      zolp::WriteFileAtomically(file, std::span<const BYTE>(reinterpret_cast<const BYTE*>(damaged.data()), damaged.size()));
    zolp::NotePrinterStoreChanged(zolp::MachineRoot());
    return "the driver's default DEVMODE " + stored;
  }
  if (markBack != ERROR_SUCCESS) return "its printer data cannot be written back";
  std::printf("  reset:       stored DEVMODE (%s): the driver's default DEVMODE %s\n", why.c_str(), stored.c_str());
  return {};
}

// Why a description given to a repair is not applied: the repair keeps the
// description the printer was installed with.
std::string NotAppliedMessage(const zolp::PrinterRecord& printer, const std::string& description) {
  const std::string name = zolp::Utf16ToUtf8(printer.name);
  return "the description '" + description + "' differs from the one printer '" + name +
         "' was installed with, and was not applied: printer add --replace repairs a damaged printer " +
         "and keeps its description; to install the printer anew from it (its settings then begin " +
         "again as the description gives them): zolphost printer delete " + ShellWord(name) +
         ", then zolphost printer add " + ShellWord(name) + " --description " + ShellWord(description) +
         " --driver " + ShellWord(zolp::Utf16ToUtf8(printer.driverName));
}

// The repair of a printer whose description, stored settings or user
// settings are damaged, in place: a damaged description written again from
// the file given when it is the one installed, damaged printer-data values
// dropped (the driver takes its defaults for them), a damaged DEVMODE
// replaced by the driver's default, a user-settings INI that lost the
// printer's section or preset list made again with the user's presets;
// nothing else is touched, so its device options and whatever else is whole
// stay. Each line says what was reset. Another description than the one
// installed is not applied: the repair keeps the installed one, says so and
// fails. Before its first change that a kill could leave half done, the
// repair records what the printer was and the state it starts from, and
// writes the record again as it goes; a repair cut short is finished from
// that record while the printer holds what the repair left, and the record
// goes with its last step. A record that cannot be read, is another
// printer's or is older than what the printer holds is named and not
// applied: the repair works from what is there.
int RepairPrinter(const zolp::PrinterRecord& printer, const std::string& descriptionFile,
                  const std::vector<BYTE>& description) {
  const std::string name = zolp::Utf16ToUtf8(printer.name);
  const std::u16string dataFile = printer.driverFolder + u"\\" + printer.dataFile;
  std::string host, installed;
  if (!zolp::MapPath(dataFile, host)) return Fail("cannot repair printer '" + name + "': cannot map its driver folder");
  const std::string damage = InstalledDescriptionDamage(printer, nullptr);
  const bool readable = zolp::ReadHostText(host, installed) == 0;
  // A damaged description is written again only from the file it was
  // installed from; a whole one stays whatever file is given.
  const bool writeDescription = !damage.empty() || !readable;
  if (writeDescription && MatchInstalledDescription(printer, description) == DescriptionMatch::kOther)
    return Fail("cannot repair printer '" + name + "': " + damage + "; " + NotAppliedMessage(printer, descriptionFile) +
                "; or repair it from the file it was installed with: " + RepairCommand(printer, {}) +
                " (FILE: the description it was installed from); nothing was changed");
  const bool notApplied = !writeDescription && installed != std::string(description.begin(), description.end());
  std::printf("printer repaired: %s\n", PrintableWide(printer.name).c_str());
  if (writeDescription) {
    if (!zolp::WriteFileAtomically(host, description))
      return Fail("cannot repair printer '" + name + "': cannot write its description " + zolp::Utf16ToUtf8(dataFile));
    if (damage.empty())
      std::printf("  description: %s written from %s\n", PrintableWide(dataFile).c_str(),
                  zolphost::Printable(descriptionFile).c_str());
    else
      std::printf("  reset:       %s; written again from %s\n", zolphost::Printable(damage).c_str(),
                  zolphost::Printable(descriptionFile).c_str());
  } else if (notApplied) {
    std::printf("  not applied: the description %s (printer add --replace keeps the one installed, %s)\n",
                zolphost::Printable(descriptionFile).c_str(), PrintableWide(dataFile).c_str());
  }
  if (!notApplied && !RecordInstalledDescription(printer, descriptionFile, description))
    return Fail("cannot repair printer '" + name + "': cannot note its description");

  // From the reading of its record and its user settings to its last step
  // the repair holds the settings lock (the installation it runs takes the
  // same lock again on this thread): a sheet's save, rename or delete waits
  // and then finds what the repair made, and none is written over.
  SettingsMutexHold hold;
  std::u16string ini;
  bool perUser = false;
  const bool iniKnown = UserSettingsIniPath(printer, &ini, &perUser);
  // A repair cut short left what it started from: the printer data goes back
  // to it before anything reads it (the DEVMODE's conversion and the
  // installation read its installation mark), and the repair goes on from
  // that state rather than from the one it left half repaired; only while
  // the printer holds what that repair left.
  RepairRecord record;
  std::string unusable;
  // A record of this printer and of the state it holds, or why not.
  const bool unread = LoadUsableRepairRecord(printer.name, ini, &record, &unusable) == RecordRead::kDamaged;
  const bool resumed = unusable.empty() && !record.printer.empty();
  // The names the quality lists had before the damage, as far as a record
  // not applied still tells them: what its repair's installation wrote in
  // their place is then told, not called kept. Names it carried from an
  // earlier record are its own printer's.
  QualityListNames earlierQualityNames;
  if (!unusable.empty() && !unread && !record.listAgain)
    earlierQualityNames = QualityListNamesOfText(record.iniText, printer.name);
  else if (!unusable.empty() && !unread && zolp::FoldName(record.printer) == zolp::FoldName(printer.name))
    earlierQualityNames = record.earlierQualityNames;
  if (!unusable.empty()) {
    record = RepairRecord{};
    std::printf(
        "  notice:      the record of a repair cut short, in the printer's folder, is not applied: %s; this repair "
        "works from what the printer holds now\n",
        zolphost::Printable(unusable).c_str());
  } else if (resumed) {
    if (const DWORD error = PutPrinterDataBack(printer.name, record.data); error != ERROR_SUCCESS)
      return Fail("cannot repair printer '" + name + "': its printer data cannot be put back (error " +
                  std::to_string(error) + ")");
    std::printf("  resumed:     a repair cut short, from what the printer was before it: its printer data as it was\n");
  }
  // Damaged values dropped, the driver taking its defaults for them. The
  // values the driver keeps of the printer's own record are no settings with
  // a default: without its name the driver would take the printer for one
  // renamed and install its default presets over the user's. What the damage
  // took of them is written again from the record in the same write, so that
  // no state between is ever stored.
  if (!zolp::PrinterDataDamage(printer.name).empty()) {
    std::vector<std::string> dropped, written;
    {
      zolp::PrinterDataBatch batch(printer.name);
      const struct {
        const char16_t* name;
        const std::u16string& text;
      } kFromRecord[] = {{u"ZOLPPrinterName", printer.name}, {u"DriverName", printer.driverName}};
      for (const auto& value : kFromRecord) {
        zolp::PrinterDataValue now;
        if (zolp::ReadPrinterData(printer.name, zolp::kDefaultDataKey, value.name, now) != ERROR_FILE_NOT_FOUND)
          continue;
        const std::span<const BYTE> text(reinterpret_cast<const BYTE*>(value.text.c_str()),
                                         (value.text.size() + 1) * sizeof(char16_t));
        zolp::WritePrinterData(printer.name, zolp::kDefaultDataKey, value.name, REG_SZ, text);
        written.push_back(zolp::Utf16ToUtf8(std::u16string(zolp::kDefaultDataKey) + u"\\" + value.name));
      }
      if (const DWORD error = zolp::DropDamagedPrinterData(printer.name, &dropped); error != ERROR_SUCCESS)
        return Fail("cannot repair printer '" + name + "': its printer data cannot be written (error " +
                    std::to_string(error) + ")");
    }
    for (const std::string& why : dropped)
      std::printf("  reset:       printer data: %s (dropped: the driver takes its default)\n",
                  zolphost::Printable(why).c_str());
    for (const std::string& value : written)
      std::printf("  written:     printer data: value '%s' from the printer's record\n",
                  zolphost::Printable(value).c_str());
  }

  const std::string devmodeDamage = zolp::StoredDevmodeDamage(printer.name);
  const std::vector<std::string> userDamage = UserSettingsIniDamage(printer);
  // On a terminal server the machine's copy, which a new user's first use
  // copies, is installed again as a local printer's INI is.
  const std::vector<std::string> machineDamage = MachineCopyDamage(printer);
  // A repair whose record is not applied may have been cut short after its
  // installation wrote the section anew: the section may read whole and
  // lack the user's presets, which are listed again from their files.
  const bool listAgain = !unusable.empty() && iniKnown && !perUser;
  // The INI whose section the installation writes again; empty: none.
  std::u16string installedIni;
  if ((!userDamage.empty() || listAgain) && iniKnown && !perUser) installedIni = ini;
  else if (!machineDamage.empty() && !MachineSettingsIniPath(printer, &installedIni))
    return Fail("cannot repair printer '" + name + "': the path of the machine's user settings cannot be built");
  // What the steps below change is recorded before the first of them.
  bool toRecord = resumed;
  if (!resumed) record.data = zolp::ListPrinterData(printer.name, nullptr);
  if (!devmodeDamage.empty() && !record.devmode) record.devmode = toRecord = true;
  if (!installedIni.empty() && record.ini.empty()) {
    std::string iniHost;
    if (!zolp::MapPath(installedIni, iniHost) || zolp::ReadHostText(iniHost, record.iniText) != 0)
      return Fail("cannot repair printer '" + name + "': its user settings " + zolp::Utf16ToUtf8(installedIni) +
                  " cannot be read");
    // The model's files a damage took with the list are written again first,
    // with the sets of every printer whose list names them or cannot be
    // read: the installation finds this printer's set, and the others'
    // repairs theirs, in whatever order they run.
    if (std::string error; !MendModelFilesForUnreadList(printer, installedIni, &error))
      return Fail("cannot repair printer '" + name + "': " + error);
    record.ini = installedIni;
    record.presetFiles = PresetFilesNotDeleted(printer.name, installedIni);
    record.listAgain = listAgain;
    record.earlierUnread = unread;
    record.earlierQualityNames = std::move(earlierQualityNames);
    toRecord = true;
  }
  const bool userSettings = !record.ini.empty() || (!userDamage.empty() && perUser);
  const std::u16string userIni = record.ini.empty() ? ini : record.ini;
  // The state this run starts from, and how far it has gone.
  auto saveRecord = [&] {
    record.printer = printer.name;
    record.state = ReadRepairState(printer.name, record.ini, userIni);
    return SaveRepairRecord(printer.name, record);
  };
  record.devmodeDone = record.installing = record.installed = false;
  record.sectionNext = 0;
  if (toRecord && !saveRecord())
    return Fail("cannot repair printer '" + name + "': what it starts from cannot be recorded in its folder");

  if (record.devmode) {
    const std::string why = devmodeDamage.empty() ? "its repair was cut short" : devmodeDamage;
    if (const std::string failed = RepairDevmode(printer, why); !failed.empty())
      return Fail("cannot repair printer '" + name + "': " + failed);
    record.devmodeDone = true;
    if (userSettings && !saveRecord())
      return Fail("cannot repair printer '" + name + "': how far it has gone cannot be recorded in its folder");
  }
  bool userNotAll = false;
  if (userSettings) {
    // The machine's copy first: a user's copy made again starts from it.
    const bool machineFirst = perUser && !record.ini.empty();
    if (const int failed = RepairUserSettings(printer, machineFirst ? machineDamage : userDamage, record, &userNotAll);
        failed)
      return failed;
    bool copyNotAll = false;
    RepairRecord ownCopy;
    if (machineFirst && !userDamage.empty())
      if (const int failed = RepairUserSettings(printer, userDamage, ownCopy, &copyNotAll); failed) return failed;
    userNotAll = userNotAll || copyNotAll;
  }
  if (!RemoveRepairRecord(printer.name))
    return Fail("cannot repair printer '" + name + "': the record of the repair cannot be removed from its folder");
  // The settings files the lists name, damaged, once the lists are whole:
  // each mended in one step of its own.
  std::string listedError;
  const ListedFilesMended listed = MendListedFiles(printer, &listedError);
  if (listed == ListedFilesMended::kFailed) return Fail("cannot repair printer '" + name + "': " + listedError);
  // User settings the driver cannot read are the administrator's to mend:
  // nothing was read of them, and nothing of them is written.
  const std::string unreadableIni = UserSettingsUnreadable(printer);
  if (!unreadableIni.empty())
    std::printf("  not mended:  %s: nothing of them was changed\n", zolphost::Printable(unreadableIni).c_str());
  // Printer data a record that cannot be read held are not known: they
  // stay as the printer holds them.
  if (record.earlierUnread)
    std::printf(
        "  not kept:    the printer data as the record of the repair cut short held them: they are as the printer "
        "holds them (printer data shows them, the device sheet sets them)\n");
  if (userSettings)
    std::printf("  kept:        everything else: %sthe custom sizes and stamps that were whole\n",
                record.earlierUnread ? ""
                : listAgain          ? "its printer data and device options as they are, "
                                     : "its printer data and device options as they were, ");
  else
    std::printf("  kept:        everything else: its users' presets, custom sizes and stamps, its device options\n");
  if (notApplied) {
    std::fflush(stdout);
    return Fail(NotAppliedMessage(printer, descriptionFile));
  }
  // What a "not mended" line names is left as it was: the printer is not
  // whole, and a script that repairs it learns so.
  if (listed == ListedFilesMended::kNotAll || userNotAll || !unreadableIni.empty()) {
    std::fflush(stdout);
    return Fail("printer '" + name + "' is not repaired whole: what a 'not mended' line names is as it was");
  }
  return 0;
}

int AddPrinterWithSteps(const Args& args, bool connection) {
  std::string name, description, driver = kDefaultDriverName;
  bool haveName = false, haveDescription = false, replace = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--replace") {
      replace = true;
    } else if (args[i] == "--description" || args[i] == "--driver") {
      if (i + 1 >= args.size()) return Usage(args[i] + " needs a value");
      (args[i] == "--driver" ? driver : description) = args[i + 1];
      if (args[i] == "--description") haveDescription = true;
      ++i;
    } else if (args[i].rfind("--", 0) == 0) {
      return Usage("unknown option '" + args[i] + "'");
    } else if (haveName) {
      return Usage("printer add and connect take one printer name (quote a name with spaces)");
    } else {
      name = args[i];
      haveName = true;
    }
  }
  const std::string command = connection ? "printer connect" : "printer add";
  if (!haveName) return Usage(command + " needs a printer name");
  if (connection && (name.rfind("\\\\", 0) != 0 || name.find('\\', 2) == std::string::npos))
    return Usage("printer connect needs a name \\\\SERVER\\PRINTER");
  if (!haveDescription || description.empty()) return Usage(command + " needs --description FILE");
  if (!RequireMachineRoot()) return 1;
  // The driver files the printer's settings in the section of its name.
  switch (CheckPrinterSectionName(zolp::Utf8ToUtf16(name).c_str())) {
    case PrinterSectionFault::kNone: break;
    case PrinterSectionFault::kSharedSection:
      return Fail("cannot add printer '" + name + "': the settings files keep what all printers share under that " +
                  "name (a language, a stamp, a custom paper size, the user code used last or a section of the " +
                  "driver's own, such as PrinterInformation); choose another name");
    case PrinterSectionFault::kPadded:
      return Fail("cannot add printer '" + name + "': the name begins or ends with a blank, which the settings " +
                  "files drop from the names they keep, so its settings would be another name's; choose another name " +
                  "(without the blank)");
    case PrinterSectionFault::kBracket:
      return Fail("cannot add printer '" + name + "': the settings files keep '[' and ']' in a name as ',', so " +
                  "its settings would be those of every name that differs from it only there; choose another name");
    case PrinterSectionFault::kNotAnsi:
      return Fail("cannot add printer '" + name + "': the name has characters that the ANSI code page (" +
                  std::to_string(GetACP()) + ") lacks, and the settings files keep names in it; choose another name");
  }
  std::string text, error;
  if (!ReadInputFile("--description", description, kLargestDescription, text, &error)) return Fail(error);
  const std::vector<BYTE> bytes(text.begin(), text.end());
  // A printer made from a file that is no description would offer no options.
  if (!IsDescription(bytes))
    return Fail("'" + description + "' is not a printer description (it has no *FileVersion)");

  zolp::PrinterRecord record;
  record.name = zolp::Utf8ToUtf16(name);
  record.driverName = zolp::Utf8ToUtf16(driver);
  // The record says "installing" until the installation events have run, and
  // this lock is held as long: an add that finds the printer still installing
  // and gets the lock knows that installer was killed, and undoes its work
  // before doing it again. The lock tells a list what this command does: a
  // replacement of a printer there repairs it.
  const bool there = zolp::PrinterExists(record.name) || !zolp::PrinterDamage(record.name).empty();
  InstallerLock installer(record.name, replace && there ? InstallerWork::kRepair : InstallerWork::kAdd);
  if (installer.error()) return Fail("cannot lock the printer '" + name + "'");
  record.installing = true;
  if (zolp::PrinterRecord left; zolp::LoadPrinter(record.name, left) && left.installing) {
    installer.Tell(InstallerWork::kAdd);
    std::printf("unfinished installation of %s undone\n", PrintableWide(left.name).c_str());
    if (!DeletePrinterWithEvent(left, &error)) return Fail("cannot remove the unfinished printer '" + name + "': " + error);
  }
  // A printer whose description or stored settings are damaged is repaired
  // where it stands: what is whole is kept.
  if (zolp::PrinterRecord left; replace && zolp::LoadPrinter(record.name, left) && NeedsRepair(left)) {
    installer.Tell(InstallerWork::kRepair);
    return RepairPrinter(left, description, bytes);
  }
  // A whole printer is left as it is: a replacement repairs, and there is
  // nothing to repair.
  if (zolp::PrinterRecord left; replace && zolp::LoadPrinter(record.name, left) && !left.installing) {
    // A description other than the installed one is a request the repair
    // does not carry out: it says so, and fails.
    std::string host, installed;
    const bool same = zolp::MapPath(left.driverFolder + u"\\" + left.dataFile, host) &&
                      zolp::ReadHostText(host, installed) == 0 && installed == text;
    if (!same) {
      std::printf("printer %s is whole: nothing needs repair, nothing was changed\n", PrintableWide(left.name).c_str());
      std::fflush(stdout);
      return Fail(NotAppliedMessage(left, description));
    }
    std::printf("printer %s is whole: nothing needs repair, nothing was changed\n", PrintableWide(left.name).c_str());
    std::printf("  (printer add --replace repairs a damaged printer; printer delete and printer add install it anew)\n");
    return 0;
  }
  // A printer whose record is damaged keeps its printer data and DEVMODE
  // where each is whole.
  const bool recordDamaged = !zolp::PrinterDamage(record.name).empty();
  installer.Tell(replace && recordDamaged ? InstallerWork::kRepair : InstallerWork::kAdd);
  if (!zolp::AddPrinter(record, description, &error, replace)) {
    if (error.find("already used by printer") != std::string::npos) error += " (--replace replaces it)";
    if (zolp::PrinterRecord left;
        error == "printer already exists" && zolp::LoadPrinter(record.name, left) && NeedsRepair(left, false))
      error += " and is damaged (printer add --replace repairs it)";
    if (error.find("is damaged") != std::string::npos)
      error += " (printer add --replace replaces it, printer delete removes it)";
    return Fail("cannot add printer '" + name + "': " + error);
  }
  zolp::PrinterRecord added;
  zolp::LoadPrinter(record.name, added);
  std::printf("printer added: %s\n", PrintableWide(added.name).c_str());
  // What was installed, to know it again before each use.
  if (!RecordInstalledDescription(added, description, bytes))
    std::printf("  notice:      the description's size and check could not be noted: its damage will not be told\n");
  bool keptDevmode = false;
  if (recordDamaged) {
    // Its damaged record was replaced: what else it held is told, kept or reset.
    keptDevmode = !StoredDevmode(added.name).empty();
    const bool keptData = !zolp::ListPrinterData(added.name, nullptr).empty();
    std::printf("  replaced:    the damaged record\n");
    std::printf("  %-12s its printer data%s\n", keptData ? "kept:" : "reset:", keptData ? " (whole)" : " (it was damaged or missing)");
    std::printf("  %-12s its stored DEVMODE%s\n", keptDevmode ? "kept:" : "reset:",
                keptDevmode ? " (whole)" : " (it was damaged or missing)");
  }
  std::printf("  driver:      %s\n", PrintableWide(added.driverName).c_str());
  std::printf("  data file:   %s\\%s\n", PrintableWide(added.driverFolder).c_str(), PrintableWide(added.dataFile).c_str());
  ReportDroppedStatements(bytes);
  WarnGeometryGaps(bytes);
  // The package's model list goes in before the installation events read it.
  // A step that fails takes the printer away again: a half-installed printer
  // would print with settings nobody chose.
  auto undo = [&](const std::string& why) {
    std::string removal;
    if (!DeletePrinterWithEvent(added, &removal))
      return Fail("cannot add printer '" + name + "': " + why + "; and cannot remove it again: " + removal);
    return Fail("cannot add printer '" + name + "': " + why + " (the printer was removed again)");
  };
  bool modelList = false;
  if (!InstallModelList(added, description, &modelList, &error))
    return undo("cannot install the model list: " + zolphost::Printable(error));
  if (modelList)
    std::printf("  model list:  %s\\%s\n", PrintableWide(added.driverFolder).c_str(),
                PrintableWide(GetSettingsCatalogue()->modelInfo->modelListIniName).c_str());
  // The driver runs without one, so the printer is added; the person learns
  // what it then lacks (a printer added before may have brought one).
  else if (ModelListMissing(added))
    std::printf(
        "  warning:     no model list beside the description (no %s): the printer has no\n"
        "               stamps, no custom paper sizes and no presets of its model\n",
        zolphost::Printable(PackageModelListPath(description)).c_str());
  // What killed writers left in the driver folder goes.
  if (std::string driverFolder; zolp::MapPath(added.driverFolder, driverFolder)) zolp::RemoveLeftoverWrites(driverFolder);
  if (!RunInstallationEvents(added, connection, keptDevmode ? DefaultDevmode::kKeep : DefaultDevmode::kMake, &error))
    return undo(error);
  added.installing = false;
  if (!zolp::SavePrinter(added)) return Fail("cannot mark the printer '" + name + "' installed");
  return 0;
}

// What the list makes of a printer it read.
enum class InstallationSeen { kAtWork, kCutShort, kFinished, kGone };

// A command that adds, repairs or deletes the printer holds its installer
// lock from before its first change to its end (an add as long as the
// record says "installing"): held, the command is at work, and `look` says
// which; free, a record that says "installing" was cut short. While the
// look holds the lock no command begins, and the record is read again,
// since a command may have finished (or undone itself) after the list read
// it: printer is then the record as it is now.
InstallationSeen SeeUnfinishedInstallation(const InstallerLook& look, zolp::PrinterRecord& printer) {
  if (look.atWork() != InstallerWork::kNone) return InstallationSeen::kAtWork;
  // A lock that cannot be looked at tells nothing: the record is believed.
  if (look.error()) return printer.installing ? InstallationSeen::kCutShort : InstallationSeen::kFinished;
  zolp::PrinterRecord now;
  if (!zolp::LoadPrinter(printer.name, now)) return InstallationSeen::kGone;
  printer = std::move(now);
  return printer.installing ? InstallationSeen::kCutShort : InstallationSeen::kFinished;
}

// What a list says of a printer that another process is changing: which
// command, and that nothing of the printer is checked meanwhile.
void TellWorkInProgress(InstallerWork work) {
  const char* what = work == InstallerWork::kDelete   ? "a delete removing it"
                     : work == InstallerWork::kRepair ? "a repair mending it"
                                                      : "an add installing it";
  std::printf("  in progress: another process is changing the printer (%s); nothing of it is checked now\n", what);
}

}  // namespace

int PrinterAdd(const Args& args) { return AddPrinterWithSteps(args, false); }
int PrinterConnect(const Args& args) { return AddPrinterWithSteps(args, true); }

int PrinterUpgrade(const Args& args) {
  if (args.size() != 1) return Usage("printer upgrade takes one printer name");
  // This build's driver files replace the printer's: that is the upgrade.
  zolp::PrinterRecord printer;
  int failed = 0;
  if (!PreparePrinter(args[0], printer, &failed)) return failed;
  DriverUi ui(printer);
  auto upgrade = ui.Export<UpgradePrinterProc>("DrvUpgradePrinter");
  auto convert = ui.Export<ConvertDevModeProc>("DrvConvertDevMode");
  if (!upgrade || !convert) return Fail(ui.error());
  std::printf("printer upgraded: %s\n", PrintableWide(printer.name).c_str());
  DRIVER_UPGRADE_INFO_1W info{const_cast<LPWSTR>(printer.name.c_str()), const_cast<LPWSTR>(printer.driverFolder.c_str())};
  bool registered = upgrade(1, reinterpret_cast<LPBYTE>(&info));
  std::printf("  libraries:   %s\n", registered ? "file names registered in printer data"
                                                : ("not registered (error " + std::to_string(GetLastError()) + ")").c_str());
  std::vector<BYTE> stored = StoredDevmode(printer.name);
  std::printf("  converted:   DEVMODE %s\n",
              stored.empty() ? "none stored" : ConvertAndStore(convert, printer.name, &stored, CDM_CONVERT).c_str());
  return registered ? 0 : 1;
}

int PrinterDelete(const Args& args) {
  if (args.size() != 1) return Usage("printer delete takes one printer name");
  if (!RequireMachineRoot()) return 1;
  const std::u16string name = zolp::Utf8ToUtf16(args[0]);
  // Not while an installation of the printer is at work.
  InstallerLock installer(name, InstallerWork::kDelete);
  if (installer.error()) return Fail("cannot lock the printer '" + args[0] + "'");
  zolp::PrinterRecord printer;
  std::string error;
  if (!zolp::LoadPrinter(name, printer)) {
    // A damaged printer has no driver to tell: it goes as it is.
    const std::string why = zolp::PrinterDamage(name);
    if (why.empty()) return Fail("no printer '" + args[0] + "'");
    std::printf("printer deleted: %s\n", zolphost::Printable(args[0]).c_str());
    std::printf("  delete event: not sent (the printer is damaged: %s)\n", why.c_str());
    if (!zolp::RemovePrinter(name, &error)) return Fail("cannot delete printer '" + args[0] + "': " + error);
    return 0;
  }
  std::printf("printer deleted: %s\n", PrintableWide(printer.name).c_str());
  if (!DeletePrinterWithEvent(printer, &error)) return Fail("cannot delete printer '" + args[0] + "': " + error);
  return 0;
}

int PrinterList(const Args& args) {
  if (!args.empty()) return Usage("printer list takes no arguments");
  if (!RequireMachineRoot()) return 1;
  auto printers = zolp::ListPrinters();
  auto damaged = zolp::ListDamagedPrinters();
  if (printers.empty() && damaged.empty()) {
    std::printf("no printers\n");
    return 0;
  }
  // Every printer is listed; a damaged one, or one whose installation was
  // cut short, makes the list fail, so that a script that checks the
  // printers learns of it. One being added, repaired or deleted now is
  // neither: what it holds is that command's work in hand.
  bool anyDamaged = false;
  for (auto& p : printers) {
    const InstallerLook look(p.name);
    const InstallationSeen seen = SeeUnfinishedInstallation(look, p);
    if (seen == InstallationSeen::kGone) continue;
    std::printf("%s\n", PrintableWide(p.name).c_str());
    if (!p.serverName.empty()) std::printf("  server:      %s\n", PrintableWide(p.serverName).c_str());
    std::printf("  driver:      %s\n", PrintableWide(p.driverName).c_str());
    std::printf("  data file:   %s\\%s\n", PrintableWide(p.driverFolder).c_str(), PrintableWide(p.dataFile).c_str());
    std::printf("  port:        %s\n", PrintableWide(p.portName).c_str());
    std::printf("  attributes:  0x%08X (%s)\n", unsigned(p.attributes), AttributeNames(p.attributes).c_str());
    if (seen == InstallationSeen::kAtWork) {
      TellWorkInProgress(look.atWork());
      continue;
    }
    if (seen == InstallationSeen::kCutShort) {
      std::printf("  installation: unfinished (printer add finishes it, printer delete removes it)\n");
      anyDamaged = true;
    }
    for (const std::string& why : zolp::StoredSettingsDamage(p.name)) {
      std::printf("  damaged:     %s (printer add --replace repairs it)\n", zolphost::Printable(why).c_str());
      anyDamaged = true;
    }
    // A file that cannot be read, or that the repair cannot mend, is the
    // administrator's to mend: no command that would fail on it is named,
    // but what to do.
    const std::string unreadable = UserSettingsUnreadable(p);
    if (!unreadable.empty()) {
      std::printf("  unreadable:  %s (a repair changes nothing of them)\n", zolphost::Printable(unreadable).c_str());
      anyDamaged = true;
    }
    const std::vector<std::string> userDamage = UserSettingsDamage(p);
    for (const std::string& why : userDamage) {
      std::printf("  damaged:     %s; repair it with: %s\n", zolphost::Printable(why).c_str(),
                  zolphost::Printable(RepairCommand(p, {})).c_str());
      anyDamaged = true;
    }
    // The files the lists name are judged once the lists are whole and read:
    // the settings opened on a damaged section write into it what it lacks,
    // and the repair named mends the lists before their files.
    const std::vector<ListedFileDamage> listedDamage =
        userDamage.empty() && unreadable.empty() ? ListedFilesDamage(p) : std::vector<ListedFileDamage>();
    for (const ListedFileDamage& damage : listedDamage) {
      if (!damage.readable)
        std::printf("  unreadable:  %s\n", zolphost::Printable(damage.why).c_str());
      else if (!damage.mendable)
        std::printf("  unmendable:  %s\n", zolphost::Printable(damage.why).c_str());
      else
        // Any note goes before the command, which ends the line.
        std::printf("  damaged:     %s%s; repair it with: %s\n", zolphost::Printable(damage.why).c_str(),
                    damage.stopped.empty()
                        ? ""
                        : zolphost::Printable("; until the repair has run, the sheets of " + Join(damage.stopped) +
                                              " cannot read their sets in the file (the NUL bytes in this set stop "
                                              "their reading)")
                              .c_str(),
                    zolphost::Printable(RepairCommand(p, {})).c_str());
      anyDamaged = true;
    }
    if (std::string source, why = InstalledDescriptionDamage(p, &source); !why.empty()) {
      anyDamaged = true;
      std::printf("  damaged:     %s; repair it with: %s\n", zolphost::Printable(why).c_str(),
                  zolphost::Printable(RepairCommand(p, source)).c_str());
    }
  }
  // Damaged printers under the name their folder has (their record may name
  // none): printer delete and printer add --replace take that name too.
  for (const auto& d : damaged) {
    const std::string name = StorageNameAsText(d.storageName);
    std::printf("%s\n", zolphost::Printable(name).c_str());
    if (const InstallerLook look(zolp::Utf8ToUtf16(name)); look.atWork() != InstallerWork::kNone) {
      TellWorkInProgress(look.atWork());
      continue;
    }
    std::printf("  damaged:     %s (printer delete removes it, printer add --replace replaces it)\n", d.why.c_str());
    anyDamaged = true;
  }
  return anyDamaged ? 1 : 0;
}

int PrinterData(const Args& args) {
  if (args.size() != 1) return Usage("printer data takes one printer name");
  if (!RequireMachineRoot()) return 1;
  zolp::PrinterRecord printer;
  // A damaged record is named as the other commands name it.
  if (!zolp::LoadPrinter(zolp::Utf8ToUtf16(args[0]), printer)) {
    if (zolp::PrinterDamage(zolp::Utf8ToUtf16(args[0])).empty()) return Fail("no printer named '" + args[0] + "'");
    return LoadUsablePrinter(args[0], printer), 1;
  }
  auto values = zolp::ListPrinterData(printer.name, nullptr);
  std::printf("printer data of %s:\n", PrintableWide(printer.name).c_str());
  if (values.empty()) std::printf("  (none)\n");
  for (const auto& v : values) {
    std::u16string name = zolp::FoldName(v.key) == zolp::FoldName(zolp::kDefaultDataKey) ? v.name : v.key + u"\\" + v.name;
    std::printf("  %-28s %-13s %s\n", PrintableWide(name).c_str(), TypeName(v.type), ValueText(v).c_str());
  }
  // The values above are those that read sound; what did not is named.
  std::fflush(stdout);
  if (std::string damage = StoredDamageMessage(printer); !damage.empty()) return Fail(damage);
  if (std::string damage = DescriptionDamageMessage(printer); !damage.empty()) return Fail(damage);
  if (std::string damage = UserSettingsDamageMessage(printer); !damage.empty()) return Fail(damage);
  return 0;
}

}  // namespace zolphost
