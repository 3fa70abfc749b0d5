// The check and repair of the settings files the printer's lists name. A
// model's file ("KQ5CP02.zsr", a quality's "KQ5CQ01.zsr") is the user's copy
// of a file in the driver's folder, into which the installation imports the
// set of each printer that lists it: a damaged set is made again the same
// way, in a copy of the file beside it that keeps every other set, which
// then takes its place in one step. A user's own preset file has no such
// source. Each set is judged by the sheet's own reading of its own bytes
// (its section), through a settings context of its printer: damage in
// another printer's set is never its own, and a repair takes out and writes
// again only the sections of damaged sets.
#include "listed_files_damage.h"
#include "windows.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include "commands.h"
#include "driver_files.h"
#include "files/host_files.h"
#include "files/path_map.h"
#include "ini/profile_rewrite.h"
#include "installed_description.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/condition_rules.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/process_locks.h"
#include "persistence/user_lists/listed_files.h"
#include "persistence/user_lists/preset_file_check.h"
#include "persistence/user_lists/user_lists.h"
#include "session/contexts.h"
#include "text/utf.h"
#include "user_presets_again.h"
#include "user_settings.h"

namespace zolphost {

namespace {

constexpr DWORD kListedTextChars = MAX_PATH + 1;
// Quality lists have no limit of their own; a count past this is no count.
constexpr int kLargestQualityList = 256;
constexpr DWORD kListedReadChunk = 1 << 16;
constexpr DWORD kSystemTextChars = 512;
// The driver reads settings files as 8-bit ANSI text. The system's INI
// functions also read and write UTF-16 text after its byte-order mark, in
// which the sheet's reading finds no line: such a file is named, and never
// written in that form.
constexpr std::string_view kUtf16Mark = "\xFF\xFE";
constexpr char kAnsiRemedy[] = "save it as ANSI text";
// What is said of a folder in a file's place that is not known to be the
// file's alone: nothing of it is to be taken away.
constexpr char kFolderKept[] = "see what the folder holds (no repair takes it away)";

struct ListedFileEntry {
  bool preset;          // an entry of the preset list, else of a quality list
  std::u16string key;   // "PresetList<n>" or "QualityList<n>"
  std::u16string path;  // the file as listed
  std::u16string name;  // the entry's name
  std::u16string comment = {};  // a preset's comment
};

std::u16string ListedText(const std::u16string& ini, const std::u16string& section, const std::u16string& key) {
  WCHAR text[kListedTextChars] = {};
  ReadIniString(section.c_str(), key.c_str(), u"", text, kListedTextChars, ini.c_str());
  return text;
}

// The entries of the printer's lists that name a file, presets first, each
// list within its count as the driver reads it.
std::vector<ListedFileEntry> ListedFileEntries(const zolp::PrinterRecord& printer, std::u16string* iniOut = nullptr) {
  std::vector<ListedFileEntry> entries;
  std::u16string ini;
  bool perUser = false;
  if (printer.installing || !UserSettingsIniPath(printer, &ini, &perUser)) return entries;
  if (iniOut) *iniOut = ini;
  // A line whose value NUL bytes cut names no file: the list's damage, whose
  // repair lists the entry again; the cut value is never a path to act on.
  std::set<std::u16string> cut;
  bool present = false;
  if (std::string text; ReadListedFile(ini, &present, &text).cause.empty())
    for (const std::string& key : ListLinesCutByNul(text, printer.name)) cut.insert(zolp::FoldName(zolp::Utf8ToUtf16(key)));
  const struct {
    bool preset;
    const char16_t* countKey;
    int largest;
  } kLists[] = {{true, u"Count", kMaxPresets}, {false, u"QualityCount", kLargestQualityList}};
  for (const auto& list : kLists) {
    const int count = std::min(int(ReadIniInt(printer.name.c_str(), list.countKey, 0, ini.c_str())), list.largest);
    for (int i = 0; i < count; ++i) {
      WCHAR key[kListKeyChars];
      const std::u16string listKey = list.preset ? FormatPresetKey(key, i, 0) : FormatQualityKey(key, i);
      std::u16string path = ListedText(ini, printer.name, listKey);
      if (!path.empty() && !cut.count(zolp::FoldName(listKey)))
        entries.push_back({list.preset, listKey, std::move(path), ListedText(ini, printer.name, listKey + u"Name"),
                           list.preset ? ListedText(ini, printer.name, listKey + u"Comment") : u""});
    }
  }
  return entries;
}

std::string EntryText(const ListedFileEntry& e) {
  return std::string(e.preset ? "preset '" : "quality list '") + zolp::Utf16ToUtf8(e.name) + "'";
}

// The system's text of an error code, without its closing period.
std::string SystemText(DWORD error) {
  WCHAR text[kSystemTextChars] = {};
  if (!FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                      kSystemTextChars, nullptr))
    return "error " + std::to_string(error);
  std::string said = zolp::Utf16ToUtf8(text);
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == '.')) said.pop_back();
  return said;
}

// How a settings context of a printer is opened: for a reading that waits
// for no writer (the list reads what is stored whole at each moment: every
// file is replaced in one step), or under the settings lock the repair holds.
enum class SettingsOpen { kReadOnly, kUnderLock };

// A settings context of the printer, as its installation opens one; get()
// is null when none could be opened. Nothing read into it is stored.
// Opened on a printer whose section is lost or cut (`keptIn`: its INI),
// the driver writes into it what it lacks: the section is put back as it
// was once the context is gone, so that its own repair finds what the
// damage left, whichever repair runs first.
class PrinterSettings {
 public:
  PrinterSettings(const zolp::PrinterRecord& printer, SettingsOpen open, const std::u16string& keptIn = {})
      : name_(printer.name), keptIn_(keptIn) {
    if (!keptIn_.empty()) kept_ = SectionText(keptIn_, name_);
    if (!OpenPrinterW(const_cast<LPWSTR>(printer.name.c_str()), &handle_, nullptr)) handle_ = nullptr;
    if (handle_)
      ctx_ = CreateSettingsContext(handle_, handle_, nullptr, open == SettingsOpen::kReadOnly ? kOpenNoMutex : 0,
                                   kKindGraphicsAsPassed, 0, nullptr);
  }
  ~PrinterSettings() {
    if (ctx_) DestroySettingsContext(ctx_, kDestroyNow);
    if (handle_) ClosePrinter(handle_);
    if (keptIn_.empty() || SectionText(keptIn_, name_) == kept_) return;
    IniWriteGather gather;
    WriteIniString(name_.c_str(), nullptr, nullptr, keptIn_.c_str());
    if (!kept_.empty()) WriteIniSectionEntries(name_.c_str(), (kept_ + u'\0').c_str(), keptIn_.c_str());
    gather.CommitOwn();
  }
  PrinterSettings(const PrinterSettings&) = delete;
  PrinterSettings& operator=(const PrinterSettings&) = delete;
  SettingsContext* get() const { return ctx_ && ctx_->record ? ctx_ : nullptr; }

 private:
  std::u16string name_, keptIn_, kept_;
  HANDLE handle_ = nullptr;
  SettingsContext* ctx_ = nullptr;
};

// Why the driver cannot read a file of these bytes as text; empty when it can.
std::string TextFormFault(std::string_view bytes) {
  if (bytes.substr(0, kUtf16Mark.size()) == kUtf16Mark)
    return "is UTF-16 text (its first bytes are FF FE), which the driver does not read";
  return {};
}

// The keys the import of a driver's copy reads of every copy of its kind:
// the header, and what names the entry it is listed under (a quality's also
// the quality it selects and the place it is kept in). A copy without one
// of them was cut short of it.
constexpr const char16_t* kPresetCopyKeys[] = {u"ZstVersion", u"ZstMachine", u"setname"};
constexpr const char16_t* kQualityCopyKeys[] = {u"ZstVersion", u"ZstMachine", u"qualityname", u"zdmUserPrintMacro",
                                                u"wdmUserSetType"};

// What keeps a driver's copy of a model's file (a preset's `preset`, else a
// quality's) from being imported whole, read as the sheet reads a set:
// "is empty or damaged too" when its reading finds no key in the section of
// the printer's language, or stops at a zero byte before other bytes;
// "is cut short" when the set lacks a key its import reads or its last line
// has no line end. Empty when it is whole.
std::string DriverCopyFault(SettingsContext* ctx, const std::string& bytes, bool preset) {
  constexpr char kDamaged[] = "is empty or damaged too", kCut[] = "is cut short";
  if (!ctx || !TextFormFault(bytes).empty()) return kDamaged;
  // The reading ends at the first zero byte: what stands after it is not read.
  const size_t zero = bytes.find('\0');
  if (zero != std::string::npos && bytes.find_first_not_of('\0', zero) != std::string::npos) return kDamaged;
  std::string image = bytes.substr(0, zero);
  const bool lineEnded = !image.empty() && image.back() == '\n';
  image.push_back('\0');
  const char* set = FindIniImageSection(GetLanguageSection(ctx), image.data());
  bool anyKey = false;
  for (const char* line = set; line && *line && *line != '[';) {
    const char* end = line + std::strcspn(line, "\n");
    const void* equals = std::memchr(line, '=', size_t(end - line));
    anyKey = anyKey || (equals && equals != line);
    line = *end ? end + 1 : end;
  }
  if (!anyKey) return kDamaged;
  if (!lineEnded) return kCut;
  for (const char16_t* key : preset ? std::span<const char16_t* const>(kPresetCopyKeys) : std::span<const char16_t* const>(kQualityCopyKeys)) {
    WCHAR value[2] = {};
    DWORD position = 0;
    if (ReadIniImageString(key, u"\x01", value, 2, set, &position) == 1 && value[0] == u'\x01') return kCut;
  }
  return {};
}

// The printers whose lists name the file, by the rule every list reader of
// the driver's keeps.
std::vector<zolp::PrinterRecord> PrintersListing(const std::u16string& file) {
  std::vector<zolp::PrinterRecord> listing;
  for (const zolp::PrinterRecord& p : zolp::ListPrinters()) {
    std::u16string ini;
    bool perUser = false;
    if (!p.installing && UserSettingsIniPath(p, &ini, &perUser) &&
        IsSettingsFileListed(ini.c_str(), p.name.c_str(), file.c_str()))
      listing.push_back(p);
  }
  return listing;
}

// The other printers of the model (its driver folder and description) whose
// user settings are `ini` and whose lists there cannot be read: their
// section lost, a list cut short, a repair of theirs cut short, the file
// unreadable. Which of the model's files their lists named is not known.
std::vector<zolp::PrinterRecord> PrintersWithListsUnread(const zolp::PrinterRecord& printer, const std::u16string& ini) {
  std::vector<zolp::PrinterRecord> unread;
  for (const zolp::PrinterRecord& p : zolp::ListPrinters()) {
    std::u16string theirs;
    bool perUser = false;
    if (p.installing || zolp::FoldName(p.name) == zolp::FoldName(printer.name) ||
        zolp::FoldName(p.driverFolder) != zolp::FoldName(printer.driverFolder) ||
        zolp::FoldName(p.dataFile) != zolp::FoldName(printer.dataFile) || !UserSettingsIniPath(p, &theirs, &perUser) ||
        zolp::FoldName(theirs) != zolp::FoldName(ini))
      continue;
    if (!UserSettingsDamage(p).empty() || !UserSettingsUnreadable(p).empty()) unread.push_back(p);
  }
  return unread;
}

bool SamePrinter(const zolp::PrinterRecord& a, const zolp::PrinterRecord& b) {
  return zolp::FoldName(a.name) == zolp::FoldName(b.name);
}

// The user-settings INI of a printer whose lists cannot be read.
std::u16string UnreadIni(const zolp::PrinterRecord& printer) {
  std::u16string ini;
  bool perUser = false;
  return UserSettingsIniPath(printer, &ini, &perUser) ? ini : std::u16string();
}

// What the sheet makes of the printer's set in a file that reads, its set
// judged by its own bytes among the file's `bytes`: why it cannot use it
// ("is cut short"), or empty when it can. A preset's file as its pick reads
// it; a quality's as its load does, which makes a missing set again from the
// driver's file but reads a set cut short as far as it goes.
std::string SetDamage(SettingsContext* ctx, const std::u16string& file, const std::string& bytes, bool preset) {
  // Without a settings context of the printer its sheet does not open
  // either: nothing is judged.
  if (!ctx) return {};
  if (preset) {
    switch (CheckPresetSet(ctx, file.c_str(), bytes.data(), DWORD(bytes.size()), kPresetReadFlags)) {
      case ::PresetFileFault::kNoSet:
      case ::PresetFileFault::kNoSettings: return "is empty or damaged";
      case ::PresetFileFault::kCutShort: return "is cut short";
      default: return {};
    }
  }
  if (HoldsNothingButUseMark(file.c_str())) return "is empty or damaged";
  switch (CheckPresetSet(ctx, file.c_str(), bytes.data(), DWORD(bytes.size()), kTransferQuality)) {
    case ::PresetFileFault::kNoSettings:
    case ::PresetFileFault::kCutShort: return "holds the printer's set cut short";
    default: return {};
  }
}

// What the administrator does to put the driver's copy back whole: copy it
// from the driver package the printer was installed from (the folder of the
// description noted as its source), as the printer's add copied it.
std::string CopyFromPackage(SettingsContext* ctx, const zolp::PrinterRecord& printer, const std::u16string& copy,
                            bool preset) {
  std::string target;
  if (!zolp::MapPath(copy, target)) target = zolp::Utf16ToUtf8(copy);
  const std::string name = zolp::Utf16ToUtf8(copy.substr(copy.find_last_of(u'\\') + 1));
  const std::string then = "; printer list then names the repair";
  const std::string source = InstalledDescriptionSource(printer);
  if (source.empty())
    return "copy " + name + " of the driver package the printer was installed from to " + ShellWord(target) + then;
  const std::filesystem::path package = std::filesystem::path(source).parent_path();
  const std::string packaged = (package / name).string();
  if (std::string bytes; zolp::ReadHostText(packaged, bytes) == 0 && DriverCopyFault(ctx, bytes, preset).empty())
    // The command ends the line, to be taken whole from it.
    return "copy it again from the driver package the printer was installed from (printer list then names the "
           "repair): cp " +
           ShellWord(packaged) + " " + ShellWord(target);
  return "the driver package the printer was installed from (" + package.string() + ") holds none whole either: copy " +
         name + " of a whole driver package of the model to " + ShellWord(target) + then;
}

// Where a printer's set stands among a file's bytes: [begin, end), empty
// when the file holds none.
struct SetBytes {
  size_t begin = 0, end = 0;
  bool found() const { return end > begin; }
};

SetBytes SetBytesOf(const std::u16string& printer, const std::string& bytes) {
  DWORD length = 0;
  const char* set = FindIniSectionBytes(printer.c_str(), bytes.data(), DWORD(bytes.size()), &length);
  if (!set) return {};
  const size_t begin = size_t(set - bytes.data());
  return {begin, begin + length};
}

// The other printers whose lists name the file and whose sets in it stand
// after a zero byte of the printer's own: the sheet reads a file to its
// first zero byte, so theirs cannot read their sets until that set is
// mended. In the order of the printers.
std::vector<std::string> SetsStoppedBy(const zolp::PrinterRecord& printer, const std::u16string& file,
                                       const std::string& bytes) {
  std::vector<std::string> stopped;
  const SetBytes own = SetBytesOf(printer.name, bytes);
  const size_t zero = own.found() ? bytes.find('\0', own.begin) : std::string::npos;
  if (zero == std::string::npos || zero >= own.end) return stopped;
  for (const zolp::PrinterRecord& p : PrintersListing(file)) {
    if (zolp::FoldName(p.name) == zolp::FoldName(printer.name)) continue;
    if (const SetBytes theirs = SetBytesOf(p.name, bytes); theirs.found() && theirs.begin > zero)
      stopped.push_back(zolp::Utf16ToUtf8(p.name));
  }
  return stopped;
}

// Whether zero bytes that no damaged set holds end the sheets' reading of
// the file before the printer's set, or before another's, and are this
// printer's to name: those its own set holds after its settings (the sets
// they stop in *stopped), or those before its set that stand in no set of a
// printer whose list names the file. Zero bytes in another such printer's
// set are that printer's to name; its line names the sets they stop.
bool StrayZeroBytes(const zolp::PrinterRecord& printer, const std::u16string& file, const std::string& bytes,
                    std::vector<std::string>* stopped) {
  *stopped = SetsStoppedBy(printer, file, bytes);
  if (!stopped->empty()) return true;
  const size_t zero = bytes.find('\0');
  const SetBytes own = SetBytesOf(printer.name, bytes);
  if (zero == std::string::npos || !own.found() || zero >= own.begin) return false;
  // A printer whose list cannot be read may list the file too: zero bytes
  // in its set are that set's damage, which its repair mends.
  std::vector<zolp::PrinterRecord> listing = PrintersListing(file);
  std::u16string ini;
  bool perUser = false;
  if (UserSettingsIniPath(printer, &ini, &perUser))
    for (zolp::PrinterRecord& p : PrintersWithListsUnread(printer, ini)) listing.push_back(std::move(p));
  for (const zolp::PrinterRecord& p : listing)
    if (const SetBytes theirs = SetBytesOf(p.name, bytes); theirs.found() && theirs.begin <= zero && zero < theirs.end)
      return false;
  return true;
}

// The bytes without their zero bytes, every other byte kept: a zero byte is
// no text of any set, and where it stands the sheet reads the file no
// further.
std::string WithoutZeroBytes(std::string bytes) {
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
  return bytes;
}

// The bytes with the printer's set taken out, every other byte kept.
std::string WithoutSet(const std::u16string& printer, std::string bytes) {
  if (const SetBytes set = SetBytesOf(printer, bytes); set.found()) bytes.erase(set.begin, set.end - set.begin);
  return bytes;
}

// The driver's copy a model's settings file is written again from: its name
// with the extension of its kind, in the driver's folder. None for a user's
// own preset file, which the driver has no copy of; `fault` when there is
// none to write it from (the copy of a quality or of a model's preset
// missing, or one that cannot be read or holds no set its import reads
// whole: emptied, damaged or cut short), and
// `remedy`, what the administrator does.
struct ModelSource {
  std::u16string file;
  std::string fault;
  std::string remedy;
};

ModelSource ModelSourceFile(SettingsContext* ctx, const zolp::PrinterRecord& printer, const ListedFileEntry& e) {
  const std::u16string own = e.path.substr(e.path.find_last_of(u'\\') + 1);
  const std::u16string name =
      own.substr(0, own.rfind(u'.')) + u"." + (e.preset ? kSettingFileExtension : kQualityFileExtension);
  const std::u16string source = printer.driverFolder + u"\\" + name;
  const std::string copy = "the driver's copy " + zolp::Utf16ToUtf8(source) + " that the repair writes it again from ";
  bool present = false;
  std::string bytes;
  if (const ReadFault fault = ReadListedFile(source, &present, &bytes); !fault.cause.empty())
    return {{}, copy + fault.cause, fault.remedy + "; printer list then names the repair"};
  if (!present && e.preset && IsUserPresetFileName(zolp::Utf16ToUtf8(own))) return {};
  const std::string fault = present ? DriverCopyFault(ctx, bytes, e.preset) : std::string();
  if (present && fault.empty()) return {source, {}, {}};
  const std::string form = TextFormFault(bytes);
  const std::string why = !present ? "is missing" : form.empty() ? fault : form;
  return {{}, copy + why, CopyFromPackage(ctx, printer, source, e.preset)};
}

// The file made again beside it as `content`, with `more` written into the
// copy in the same gather, then put in its place in one step once `whole`
// finds the copy's bytes whole. A repair cut short leaves the file as it
// was, and its leftover goes with the next. False with *error.
template <typename More, typename Whole>
bool ReplaceFileWith(const std::u16string& path, const std::string& content, More more, Whole whole,
                     std::string* error) {
  const std::u16string made = path + u".repair";
  DeleteFileW(made.c_str());
  auto failed = [&](const std::string& what) {
    DeleteFileW(made.c_str());
    *error = what;
    return false;
  };
  {
    IniWriteGather gather;
    if (!content.empty()) GatherIniFileContent(made.c_str(), content.data(), DWORD(content.size()));
    more(made);
    if (!gather.Commit()) return failed("the settings file " + zolp::Utf16ToUtf8(made) + " cannot be written");
  }
  bool present = false;
  std::string bytes;
  if (!ReadListedFile(made, &present, &bytes).cause.empty() || !present)
    return failed("the settings file " + zolp::Utf16ToUtf8(made) + " cannot be read back");
  if (const std::string fault = whole(made, bytes); !fault.empty()) return failed(fault);
  if (!PutInPlaceOf(made, path)) return failed("the new file cannot take the place of " + zolp::Utf16ToUtf8(path));
  return true;
}

// A model's file made again beside the damaged one: what it holds, less the
// section of each damaged set of a printer whose list names it, and of each
// set not whole of a printer in `unread` (whose list may have named it: its
// own repair then finds its set, as it would had the file not been
// damaged), each imported from the driver's file as the installation
// imports it; then, each such set found whole there by the sheet's reading,
// put in its place. A file that holds nothing but the in-use mark is made
// from nothing. A printer whose settings cannot be opened is named and
// passed over, its set left as it stands.
bool WriteModelFileAgain(const ListedFileEntry& e, const std::string& why, const std::string& bytes,
                         const std::u16string& source, const std::vector<zolp::PrinterRecord>& unread,
                         std::string* error) {
  struct Damaged {
    std::unique_ptr<PrinterSettings> settings;
    std::u16string printer;
  };
  std::vector<Damaged> damaged;
  std::string content = HoldsNothingButUseMark(e.path.c_str()) ? std::string() : bytes;
  std::vector<zolp::PrinterRecord> printers = PrintersListing(e.path);
  const size_t listing = printers.size();
  for (const zolp::PrinterRecord& p : unread)
    if (std::none_of(printers.begin(), printers.end(), [&](const zolp::PrinterRecord& q) { return SamePrinter(p, q); }))
      printers.push_back(p);
  std::vector<std::string> passedOver;
  for (size_t i = 0; i < printers.size(); ++i) {
    const zolp::PrinterRecord& p = printers[i];
    auto settings = std::make_unique<PrinterSettings>(p, SettingsOpen::kUnderLock, i < listing ? u"" : UnreadIni(p));
    if (!settings->get()) {
      passedOver.push_back(zolp::Utf16ToUtf8(p.name));
      continue;
    }
    const bool whole =
        SetDamage(settings->get(), e.path, bytes, e.preset).empty() &&
        (i < listing || CheckPresetSet(settings->get(), e.path.c_str(), bytes.data(), DWORD(bytes.size()),
                                       e.preset ? kPresetReadFlags : kTransferQuality) != ::PresetFileFault::kNoSet);
    if (whole) continue;
    content = WithoutSet(p.name, std::move(content));
    damaged.push_back({std::move(settings), p.name});
  }
  for (const std::string& name : passedOver)
    std::printf("  passed over: printer '%s' (%s): its settings cannot be opened: its set in the file is left as it "
                "stands (printer list names what is damaged in the printer)\n",
                Printable(name).c_str(), Printable(zolp::Utf16ToUtf8(e.path)).c_str());
  // No printer whose list names it finds its set damaged: nothing to write.
  if (damaged.empty()) return true;
  // No set is written again behind a zero byte, where the sheet's reading
  // ends: zero bytes left in whole sets go too.
  const bool zeros = content.find('\0') != std::string::npos;
  content = WithoutZeroBytes(std::move(content));
  std::vector<std::string> names;
  for (const Damaged& d : damaged) names.push_back(zolp::Utf16ToUtf8(d.printer));
  const bool replaced = ReplaceFileWith(
      e.path, content,
      [&](const std::u16string& made) {
        for (const Damaged& d : damaged)
          ImportUserSettingFile(made.c_str(), source.c_str(), e.preset ? kTransferSettings : kTransferQuality,
                                d.settings->get());
      },
      [&](const std::u16string& made, const std::string& written) {
        for (const Damaged& d : damaged)
          if (!SetDamage(d.settings->get(), made, written, e.preset).empty())
            return "the set of printer '" + zolp::Utf16ToUtf8(d.printer) + "' cannot be written whole into " +
                   zolp::Utf16ToUtf8(made);
        return std::string();
      },
      error);
  if (!replaced) return false;
  std::printf(
      "  written:     %s (%s): its file %s; written again from the driver's %s: the set of %s; every other set in "
      "it kept as it stood%s\n",
      Printable(EntryText(e)).c_str(), Printable(zolp::Utf16ToUtf8(e.path)).c_str(), why.c_str(),
      Printable(zolp::Utf16ToUtf8(source)).c_str(), Printable(Join(names)).c_str(),
      zeros ? ", the NUL bytes among them taken out" : "");
  return true;
}

// A user's file that holds the set of another printer whose list names it,
// made again without the printer's set, which nothing can restore: every
// other byte kept, so that their sheets read their sets. Any other file is
// left as it is (what is left would be no one's). True when nothing was to
// be done or the file was replaced (*taken); false with *error.
bool TakeSetOutOfSharedFile(const zolp::PrinterRecord& printer, const std::u16string& ini, const ListedFileEntry& e,
                            const std::string& bytes, bool* taken, std::string* error) {
  *taken = false;
  // A printer whose list cannot be read may list it too: its set is kept.
  std::vector<zolp::PrinterRecord> listing = PrintersListing(e.path);
  for (zolp::PrinterRecord& p : PrintersWithListsUnread(printer, ini)) listing.push_back(std::move(p));
  const bool shared = std::any_of(listing.begin(), listing.end(), [&](const zolp::PrinterRecord& p) {
    return zolp::FoldName(p.name) != zolp::FoldName(printer.name) && SetBytesOf(p.name, bytes).found();
  });
  if (!shared || !SetBytesOf(printer.name, bytes).found()) return true;
  const std::string content = WithoutZeroBytes(WithoutSet(printer.name, bytes));
  *taken = ReplaceFileWith(
      e.path, content, [](const std::u16string&) {},
      [&](const std::u16string& made, const std::string& written) {
        return written == content ? std::string() : "the settings file " + zolp::Utf16ToUtf8(made) + " cannot be written whole";
      },
      error);
  return *taken;
}

// A file whose sets are whole, made again without the zero bytes that end
// the sheets' reading of it, every other byte kept. False with *error.
bool TakeOutZeroBytes(const ListedFileEntry& e, const std::string& bytes, const std::vector<std::string>& stopped,
                      std::string* error) {
  const std::string content = WithoutZeroBytes(bytes);
  if (!ReplaceFileWith(
          e.path, content, [](const std::u16string&) {},
          [&](const std::u16string& made, const std::string& written) {
            return written == content ? std::string()
                                      : "the settings file " + zolp::Utf16ToUtf8(made) + " cannot be written whole";
          },
          error))
    return false;
  std::printf("  written:     %s (%s): its file held NUL bytes that ended the sheets' reading of it before %s: "
              "they were taken out, every set in it kept as it stood\n",
              Printable(EntryText(e)).c_str(), Printable(zolp::Utf16ToUtf8(e.path)).c_str(),
              stopped.empty() ? "the printer's set" : Printable("the sets of " + Join(stopped)).c_str());
  return true;
}

// Whether a folder standing at `file`, an entry's place, may be taken away:
// it stands directly in the settings folder of `ini` (so it is no settings
// folder, no user's folder and none above them), under a plain name, is no
// link, and holds no file any list of the INI names.
bool FolderMayBeTakenAway(const std::u16string& file, const std::u16string& ini) {
  const size_t slash = file.find_last_of(u'\\'), iniSlash = ini.find_last_of(u'\\');
  if (slash == std::u16string::npos || iniSlash == std::u16string::npos || file.find(u'/') != std::u16string::npos)
    return false;
  const std::u16string leaf = file.substr(slash + 1);
  if (leaf.empty() || leaf == u"." || leaf == u".." ||
      zolp::FoldName(file.substr(0, slash)) != zolp::FoldName(ini.substr(0, iniSlash)))
    return false;
  std::string host;
  std::error_code ec;
  if (!zolp::MapPath(file, host) || std::filesystem::is_symlink(host, ec) || ec) return false;
  const std::u16string inside = zolp::FoldName(file) + u"\\";
  for (const std::u16string& listed : ListedSettingsFilePaths(ini.c_str(), nullptr))
    if (zolp::FoldName(listed).compare(0, inside.size(), inside) == 0) return false;
  return true;
}

}  // namespace

bool PutInPlaceOf(const std::u16string& made, const std::u16string& path) {
  std::string madeHost, host;
  return zolp::MapPath(made, madeHost) && zolp::MapPath(path, host) &&
         zolp::TakeModeAndSecurityOf(host, madeHost) == 0 &&
         MoveFileExW(made.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

ReadFault ReadListedFile(const std::u16string& file, bool* present, std::string* bytes) {
  *present = false;
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    return {"cannot be read (" + SystemText(error) + ")", "make it readable"};
  }
  *present = true;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return {"cannot be read, a folder stands in its place", kFolderKept, true};
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {"cannot be read (" + SystemText(GetLastError()) + ")", "make it readable"};
  // Read to its end, whether its bytes are wanted or not: a read error may
  // come past the first block.
  const std::unique_ptr<char[]> chunk(new char[kListedReadChunk]);
  std::string held;
  DWORD got = 0;
  BOOL read;
  while ((read = ReadFile(handle, chunk.get(), kListedReadChunk, &got, nullptr)) && got)
    if (bytes) held.append(chunk.get(), got);
  const DWORD error = read ? ERROR_SUCCESS : GetLastError();
  CloseHandle(handle);
  if (!read) return {"cannot be read (" + SystemText(error) + ")", "make it readable"};
  if (bytes) *bytes = std::move(held);
  return {};
}

ReadFault ReadEntryFile(const std::u16string& file, const std::u16string& ini, bool* present, std::string* bytes) {
  ReadFault fault = ReadListedFile(file, present, bytes);
  if (fault.folderInPlace && FolderMayBeTakenAway(file, ini)) fault.remedy = "take away the folder";
  return fault;
}

std::vector<ListedFileDamage> ListedFilesDamage(const zolp::PrinterRecord& printer) {
  std::vector<ListedFileDamage> damage;
  // Opened at the first file that reads: a printer whose lists name none
  // opens nothing.
  std::optional<PrinterSettings> settings;
  std::u16string ini;
  for (const ListedFileEntry& e : ListedFileEntries(printer, &ini)) {
    const std::string file = "the settings file " + zolp::Utf16ToUtf8(e.path) + " of its " + EntryText(e);
    bool present = false;
    std::string bytes;
    if (const ReadFault fault = ReadEntryFile(e.path, ini, &present, &bytes); !fault.cause.empty()) {
      damage.push_back({file + " " + fault.cause + "; " + fault.remedy + " (a repair changes nothing of it)", false, true, {}});
      continue;
    }
    if (!present) continue;
    if (const std::string form = TextFormFault(bytes); !form.empty()) {
      damage.push_back({file + " " + form + "; " + kAnsiRemedy + " (a repair changes nothing of it)", true, false, {}});
      continue;
    }
    if (!settings) settings.emplace(printer, SettingsOpen::kReadOnly);
    const std::string why = SetDamage(settings->get(), e.path, bytes, e.preset);
    if (why.empty()) {
      if (std::vector<std::string> stopped; StrayZeroBytes(printer, e.path, bytes, &stopped))
        damage.push_back({file + (stopped.empty() ? " holds the printer's set whole, but NUL bytes before it, in no "
                                                    "printer's set, end its sheet's reading of the file"
                                                  : " holds NUL bytes in the printer's set, after its settings"),
                          true, true, std::move(stopped)});
      continue;
    }
    if (const ModelSource source = ModelSourceFile(settings->get(), printer, e); !source.fault.empty())
      damage.push_back({file + " " + why + ", and " + source.fault + "; " + source.remedy, true, false, {}});
    else
      damage.push_back({file + " " + why, true, true, SetsStoppedBy(printer, e.path, bytes)});
  }
  return damage;
}

ListedFilesMended MendListedFiles(const zolp::PrinterRecord& printer, std::string* error) {
  // The entries and files read and written in one hold: a sheet's save or
  // delete meanwhile waits, and what is written is what was read.
  SettingsMutexHold hold;
  std::u16string ini;
  // The files mended or named, folded: each once.
  std::set<std::u16string> done;
  std::optional<PrinterSettings> settings;
  bool all = true;
  for (const ListedFileEntry& e : ListedFileEntries(printer, &ini)) {
    const std::u16string folded = zolp::FoldName(e.path);
    if (done.count(folded)) continue;
    const std::string entry = Printable(EntryText(e)), file = Printable(zolp::Utf16ToUtf8(e.path));
    bool present = false;
    std::string bytes;
    if (const ReadFault fault = ReadEntryFile(e.path, ini, &present, &bytes); !fault.cause.empty()) {
      // What it holds is not known: it is no empty file to write again.
      std::printf("  not mended:  %s (%s): its file %s; %s: nothing of it, nor any entry that names it, was changed\n",
                  entry.c_str(), file.c_str(), fault.cause.c_str(), fault.remedy.c_str());
      done.insert(folded);
      all = false;
      continue;
    }
    if (!present) continue;
    // Judged by its form first: no set of it is written in a form the driver
    // does not read.
    if (const std::string form = TextFormFault(bytes); !form.empty()) {
      std::printf("  not mended:  %s (%s): its file %s; %s: nothing of it, nor any entry that names it, was changed\n",
                  entry.c_str(), file.c_str(), form.c_str(), kAnsiRemedy);
      done.insert(folded);
      all = false;
      continue;
    }
    if (!settings) settings.emplace(printer, SettingsOpen::kUnderLock);
    const std::string why = SetDamage(settings->get(), e.path, bytes, e.preset);
    if (why.empty()) {
      std::vector<std::string> stopped;
      if (!StrayZeroBytes(printer, e.path, bytes, &stopped)) continue;
      if (!TakeOutZeroBytes(e, bytes, stopped, error)) return ListedFilesMended::kFailed;
      done.insert(folded);
      continue;
    }
    // A model's file whose driver's copy holds no set is not taken for a
    // user's own: nothing of it, nor its entry, is changed.
    const ModelSource source = ModelSourceFile(settings->get(), printer, e);
    if (!source.fault.empty()) {
      std::printf("  not mended:  %s (%s): its file %s, and %s: nothing of it, nor any entry that names it, was "
                  "changed; %s\n",
                  entry.c_str(), file.c_str(), why.c_str(), Printable(source.fault).c_str(),
                  Printable(source.remedy).c_str());
      done.insert(folded);
      all = false;
      continue;
    }
    if (!source.file.empty()) {
      if (!WriteModelFileAgain(e, why, bytes, source.file, PrintersWithListsUnread(printer, ini), error))
        return ListedFilesMended::kFailed;
      done.insert(folded);
      continue;
    }
    // What the sheet does with a preset whose file it cannot use: the entry
    // keeps its name and comment and names no file. Its set goes first, so
    // that a repair cut short between leaves the entry naming a file that
    // lacks it, which the list names again.
    bool taken = false;
    if (!TakeSetOutOfSharedFile(printer, ini, e, bytes, &taken, error)) return ListedFilesMended::kFailed;
    IniWriteGather gather;
    WriteIniString(printer.name.c_str(), e.key.c_str(), u"", ini.c_str());
    if (!gather.CommitOwn()) {
      *error = "its user settings " + zolp::Utf16ToUtf8(ini) + " cannot be written";
      return ListedFilesMended::kFailed;
    }
    std::printf(
        "  reset:       %s (%s): its file %s, and nothing holds its settings to restore it from: %sthe preset stays "
        "listed without a file, as the sheet leaves a preset it cannot use (Preset Maintenance can delete it)\n",
        entry.c_str(), file.c_str(), why.c_str(),
        taken ? "its set was taken out of the file, every other set in it kept as it stood; " : "");
  }
  return all ? ListedFilesMended::kAll : ListedFilesMended::kNotAll;
}

namespace {

// The model's settings files of the INI's folder: each a copy ("*.zsr") of a
// file of the driver's folder of its name, whose extension tells its kind;
// and each that another printer's list names there and is gone. Each with
// the name (and a preset's comment) another printer's list gives it, else
// its own name.
std::vector<ListedFileEntry> ModelFilesOfFolder(const zolp::PrinterRecord& printer, const std::u16string& ini) {
  std::vector<ListedFileEntry> files;
  const std::u16string folder = ini.substr(0, ini.find_last_of(u'\\'));
  std::vector<std::u16string> paths;
  if (std::string host; zolp::MapPath(folder, host)) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(host, ec))
      paths.push_back(folder + u"\\" + zolp::Utf8ToUtf16(entry.path().filename().string()));
  }
  std::vector<ListedFileEntry> named;
  for (const zolp::PrinterRecord& p : zolp::ListPrinters()) {
    std::u16string theirs;
    bool perUser = false;
    if (p.installing || SamePrinter(p, printer) || !UserSettingsIniPath(p, &theirs, &perUser) ||
        zolp::FoldName(theirs) != zolp::FoldName(ini))
      continue;
    for (ListedFileEntry& e : ListedFileEntries(p)) named.push_back(std::move(e));
  }
  for (const ListedFileEntry& e : named) {
    bool present = false;
    if (zolp::FoldName(e.path.substr(0, e.path.find_last_of(u'\\'))) == zolp::FoldName(folder) &&
        ReadListedFile(e.path, &present).cause.empty() && !present)
      paths.push_back(e.path);
  }
  std::set<std::u16string> seen;
  for (const std::u16string& path : paths) {
    const std::u16string own = path.substr(path.find_last_of(u'\\') + 1);
    const size_t dot = own.rfind(u'.');
    if (dot == std::u16string::npos || zolp::FoldName(own.substr(dot + 1)) != zolp::FoldName(kUserCopyExtension) ||
        !seen.insert(zolp::FoldName(path)).second)
      continue;
    const std::u16string base = printer.driverFolder + u"\\" + own.substr(0, dot + 1);
    bool preset = false;
    if (GetFileAttributesW((base + kSettingFileExtension).c_str()) != INVALID_FILE_ATTRIBUTES)
      preset = true;
    else if (GetFileAttributesW((base + kQualityFileExtension).c_str()) == INVALID_FILE_ATTRIBUTES)
      continue;
    ListedFileEntry e{preset, {}, path, own.substr(0, dot)};
    for (const ListedFileEntry& n : named)
      if (n.preset == preset && zolp::FoldName(n.path) == zolp::FoldName(path) && !n.name.empty()) {
        e.name = n.name;
        e.comment = n.comment;
        break;
      }
    files.push_back(std::move(e));
  }
  return files;
}

}  // namespace

bool MendModelFilesForUnreadList(const zolp::PrinterRecord& printer, const std::u16string& ini, std::string* error) {
  SettingsMutexHold hold;
  std::optional<PrinterSettings> settings;
  std::vector<zolp::PrinterRecord> unread;
  for (const ListedFileEntry& e : ModelFilesOfFolder(printer, ini)) {
    bool present = false;
    std::string bytes;
    if (!ReadListedFile(e.path, &present, &bytes).cause.empty() || !TextFormFault(bytes).empty()) continue;
    // Gone or left with the mark alone while no list names it: the sheet's
    // delete leaves a file so. Else the file as a damage left it.
    const bool listed = !PrintersListing(e.path).empty();
    std::string why;
    if (!present)
      why = "is missing";
    else if (FileSetsCannotBeTold(e.path))
      why = bytes.empty() ? "is empty" : bytes.back() != '\n' ? "is cut short" : "is empty or damaged";
    else if (HoldsNothingButUseMark(e.path.c_str()))
      why = "holds nothing but the in-use mark";
    const bool told = present && why != "holds nothing but the in-use mark";
    if (why.empty() || (!listed && !told)) continue;
    if (!settings) settings.emplace(printer, SettingsOpen::kUnderLock, ini);
    if (!settings->get()) return true;
    const ModelSource source = ModelSourceFile(settings->get(), printer, e);
    // What no repair can write again is left as it is: the printer's repair
    // names it.
    if (!source.fault.empty() || source.file.empty()) continue;
    if (unread.empty()) {
      unread = PrintersWithListsUnread(printer, ini);
      unread.insert(unread.begin(), printer);
    }
    if (!WriteModelFileAgain(e, why, bytes, source.file, unread, error)) return false;
  }
  return true;
}

std::vector<std::u16string> ModelFilesWithoutSource(const zolp::PrinterRecord& printer, const std::u16string& ini) {
  std::vector<std::u16string> files;
  std::optional<PrinterSettings> settings;
  for (const ListedFileEntry& e : ModelFilesOfFolder(printer, ini)) {
    if (!settings) settings.emplace(printer, SettingsOpen::kReadOnly, ini);
    if (!settings->get()) break;
    if (!ModelSourceFile(settings->get(), printer, e).fault.empty()) files.push_back(zolp::FoldName(e.path));
  }
  return files;
}

std::vector<EntryNamedAgain> NameEntriesOfUnmendableFiles(const zolp::PrinterRecord& printer, const std::u16string& ini,
                                                          const std::string& damaged, bool* written) {
  *written = true;
  std::vector<EntryNamedAgain> named;
  std::set<std::u16string> kept;
  for (const auto& [file, name] : ListedSettingsFilesOfText(damaged, printer.name))
    if (!name.empty()) kept.insert(file);
  std::vector<ListedFileEntry> entries;
  std::vector<ListedFileEntry> models;
  std::optional<PrinterSettings> settings;
  SettingsMutexHold hold;
  IniWriteGather gather;
  for (const ListedFileEntry& e : ListedFileEntries(printer)) {
    if (kept.count(zolp::FoldName(e.path))) continue;
    if (models.empty()) models = ModelFilesOfFolder(printer, ini);
    const auto model = std::find_if(models.begin(), models.end(), [&](const ListedFileEntry& m) {
      return zolp::FoldName(m.path) == zolp::FoldName(e.path);
    });
    if (model == models.end()) continue;
    if (!settings) settings.emplace(printer, SettingsOpen::kUnderLock);
    if (!settings->get()) break;
    // A name or comment the installation read from a copy cut short is not
    // kept: only what another printer's list gives, or the file's name.
    if (ModelSourceFile(settings->get(), printer, e).fault.empty() ||
        (e.name == model->name && (!e.preset || e.comment == model->comment)))
      continue;
    WriteIniString(printer.name.c_str(), (e.key + u"Name").c_str(), model->name.c_str(), ini.c_str());
    if (e.preset) WriteIniString(printer.name.c_str(), (e.key + u"Comment").c_str(), model->comment.c_str(), ini.c_str());
    const bool own = model->name == model->path.substr(model->path.find_last_of(u'\\') + 1, model->name.size());
    named.push_back({e.path, e.name, model->name,
                     std::string(e.preset ? "preset" : "quality list") + " '" + zolp::Utf16ToUtf8(model->name) +
                         "' (" + zolp::Utf16ToUtf8(e.path) + "): named " +
                         (own ? "after its file" : "as another printer's list names its file") +
                         ", for the driver's copy holds no set to take its name from"});
  }
  if (!named.empty()) *written = gather.CommitOwn() != 0;
  return named;
}

bool TakeDamagedSetOutOfUserFile(const zolp::PrinterRecord& printer, const std::u16string& ini,
                                 const std::u16string& file, bool* taken, std::string* error) {
  *taken = false;
  SettingsMutexHold hold;
  bool present = false;
  std::string bytes;
  if (!ReadListedFile(file, &present, &bytes).cause.empty() || !present || !TextFormFault(bytes).empty()) return true;
  return TakeSetOutOfSharedFile(printer, ini, {true, {}, file, {}}, bytes, taken, error);
}

}  // namespace zolphost
