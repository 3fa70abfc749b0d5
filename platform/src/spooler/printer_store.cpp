// The spooler's storage in the machine root: printers, their stored DEVMODE,
// printer data and jobs. Files are small; every write replaces a whole file.
#include "printer_store.h"
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include "files/file_security_store.h"
#include "files/host_files.h"
#include "files/path_map.h"
#include "ini/profile_rewrite.h"
#include "printer_data_file.h"
#include "printer_store_generation.h"
#include "process/machine.h"
#include "stored_check.h"
#include "text/name_hash.h"
#include "text/utf.h"
#include "text/wide_case.h"
#include "wingdi.h"
#include "winspool.h"

namespace fs = std::filesystem;

namespace zolp {

namespace {

// Values larger than this are refused; no printer-data value comes near it.
constexpr size_t kMaxStoredValueFileBytes = 64u << 20;
constexpr size_t kMaxStorageName = 120;

char16_t FoldChar(char16_t c) { return UpperCase(c); }

bool HasControlChars(std::u16string_view s) {
  return std::any_of(s.begin(), s.end(), [](char16_t c) { return c < 32 || c == 0x7F; });
}

// A file name inside the driver folder: a single name Windows accepts.
bool IsPlainFileName(std::u16string_view s) {
  if (s.empty() || s.size() > 255 || s == u"." || s == u"..") return false;
  for (char16_t c : s)
    if (c < 32 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
        c == u'>' || c == u'|')
      return false;
  return true;
}

std::string PrintersRoot() { return RootPath("printers"); }

bool ReadWholeFile(const std::string& path, std::vector<BYTE>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  BYTE chunk[8192];
  size_t n;
  bool ok = true;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    if (out.size() + n > kMaxStoredValueFileBytes) {
      ok = false;
      break;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  return ok;
}

// "Key=Value" lines, UTF-8; values never hold line ends (the writers refuse them).
std::vector<std::pair<std::string, std::string>> ParseKeyValues(const std::vector<BYTE>& bytes) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string text(bytes.begin(), bytes.end());
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return out;
}

DWORD ParseNumber(const std::string& s) { return DWORD(std::strtoul(s.c_str(), nullptr, 0)); }

std::string Hex(DWORD v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", unsigned(v));
  return buf;
}

bool WriteText(const std::string& path, const std::string& text) {
  return WriteFileAtomically(path, std::span<const BYTE>(reinterpret_cast<const BYTE*>(text.data()), text.size()));
}

bool PrinterStringsClean(const PrinterRecord& r) {
  for (const auto* s : {&r.name, &r.serverName, &r.driverName, &r.driverFolder, &r.dataFile, &r.driverFile,
                        &r.configFile, &r.helpFile, &r.portName, &r.shareName, &r.comment, &r.location})
    if (HasControlChars(*s)) return false;
  return true;
}

std::string PrinterIni(const PrinterRecord& r) {
  std::string out;
  auto put = [&](const char* key, const std::u16string& v) { out += std::string(key) + "=" + Utf16ToUtf8(v) + "\n"; };
  put("Name", r.name);
  put("ServerName", r.serverName);
  put("DriverName", r.driverName);
  put("DriverFolder", r.driverFolder);
  put("DataFile", r.dataFile);
  put("DriverFile", r.driverFile);
  put("ConfigFile", r.configFile);
  put("HelpFile", r.helpFile);
  put("PortName", r.portName);
  put("ShareName", r.shareName);
  put("Comment", r.comment);
  put("Location", r.location);
  out += "Attributes=" + Hex(r.attributes) + "\n";
  out += "Status=" + Hex(r.status) + "\n";
  out += "Priority=" + std::to_string(r.priority) + "\n";
  if (r.installing) out += "Installing=1\n";
  return out;
}

// The keys every record is written with, in order: a record without one of
// them was cut short or written by hand.
constexpr const char* kRecordKeys[] = {"Name", "ServerName", "DriverName", "DriverFolder", "DataFile",
                                       "DriverFile", "ConfigFile", "HelpFile", "PortName", "ShareName",
                                       "Comment", "Location", "Attributes", "Status", "Priority"};

// A printer's record from its folder; false when the folder holds no whole
// record, with why in *why (empty when there is no record file at all).
bool ReadPrinterRecord(const std::string& folder, PrinterRecord& r, std::string* why) {
  auto damaged = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (why) why->clear();
  const std::string path = folder + "/printer.ini";
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return damaged("the record printer.ini is not a file");
  std::vector<BYTE> bytes;
  if (!ReadWholeFile(path, bytes)) return damaged("the record printer.ini cannot be read");
  if (bytes.empty()) return damaged("the record printer.ini is empty");
  r = PrinterRecord{};
  std::vector<std::string> seen;
  for (const auto& [k, v] : ParseKeyValues(bytes)) {
    seen.push_back(k);
    std::u16string w = Utf8ToUtf16(v);
    if (k == "Name") r.name = w;
    else if (k == "ServerName") r.serverName = w;
    else if (k == "DriverName") r.driverName = w;
    else if (k == "DriverFolder") r.driverFolder = w;
    else if (k == "DataFile") r.dataFile = w;
    else if (k == "DriverFile") r.driverFile = w;
    else if (k == "ConfigFile") r.configFile = w;
    else if (k == "HelpFile") r.helpFile = w;
    else if (k == "PortName") r.portName = w;
    else if (k == "ShareName") r.shareName = w;
    else if (k == "Comment") r.comment = w;
    else if (k == "Location") r.location = w;
    else if (k == "Attributes") r.attributes = ParseNumber(v);
    else if (k == "Status") r.status = ParseNumber(v);
    else if (k == "Priority") r.priority = ParseNumber(v);
    else if (k == "Installing") r.installing = ParseNumber(v) != 0;
  }
  std::string missing;
  for (const char* key : kRecordKeys)
    if (std::find(seen.begin(), seen.end(), key) == seen.end()) missing += (missing.empty() ? "" : ", ") + std::string(key);
  if (seen.empty()) return damaged("the record printer.ini holds no settings");
  if (!missing.empty()) return damaged("the record printer.ini is cut short (no " + missing + ")");
  if (!IsValidPrinterName(r.name)) return damaged("the record printer.ini names no valid printer");
  for (const auto& [key, value] : {std::pair<const char*, const std::u16string*>{"DriverName", &r.driverName},
                                   {"DriverFolder", &r.driverFolder},
                                   {"DataFile", &r.dataFile},
                                   {"DriverFile", &r.driverFile},
                                   {"ConfigFile", &r.configFile}})
    if (value->empty()) return damaged(std::string("the record printer.ini has an empty ") + key);
  return true;
}

bool LoadPrinterFromFolder(const std::string& folder, PrinterRecord& r) { return ReadPrinterRecord(folder, r, nullptr); }

// Why the record in the folder of storage name `storage` is no printer;
// empty when it is a whole record of its own name or there is none.
std::string DamageOf(const std::string& folder, const std::string& storage, PrinterRecord* record) {
  PrinterRecord r;
  std::string why;
  if (ReadPrinterRecord(folder, r, &why)) {
    if (EscapeStorageName(r.name) != storage)
      why = "the record printer.ini names another printer ('" + Utf16ToUtf8(r.name) + "')";
    else if (record)
      *record = std::move(r);
  }
  return why;
}

bool MakeDirs(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

std::string JobsFolder(std::u16string_view printer) { return PrinterFolderPath(printer) + "/jobs"; }
// Takes the printer's folder out of the store, whatever its record holds.
// Caller holds the printers folder's add lock.
bool RemovePrinterFolder(std::u16string_view name);
// Takes the folder of a printer whose record is damaged out of the store and
// puts back, in a new folder of the name, its printer data and stored DEVMODE
// where each passes its own check: what the record's damage did not reach
// stays. Caller holds the printers folder's add lock.
bool ReplaceDamagedPrinterFolder(std::u16string_view name);
std::vector<DWORD> ReadJobIds(std::u16string_view printer);

bool JobStringsClean(const JobRecord& j) {
  for (const auto* s : {&j.document, &j.userName, &j.machineName, &j.notifyName, &j.datatype, &j.statusText})
    if (HasControlChars(*s)) return false;
  return std::none_of(j.outputFile.begin(), j.outputFile.end(),
                      [](char c) { return (unsigned char)c < 32 || c == 0x7F; });
}

// What this process last read of each printer (its record, stored DEVMODE
// and job ids), with the store's change count seen before the read: current
// while the count stays, so that printer queries that come again and again
// (every settings context asks) touch no file.
struct PrinterReads {
  uint64_t generation = 0;
  std::string root;
  std::optional<bool> found;  // the record was read (and whether it is there)
  PrinterRecord record;
  std::optional<bool> hasDevmode;
  std::vector<BYTE> devmode;
  std::string devmodeDamage;  // why the stored one was not read
  std::optional<std::vector<DWORD>> jobIds;
};

std::mutex& PrinterReadsLock() {
  static std::mutex lock;
  return lock;
}

std::unordered_map<std::u16string, PrinterReads>& PrinterReadsByName() {
  static auto* reads = new std::unordered_map<std::u16string, PrinterReads>;
  return *reads;
}

// Calls use with the current reads of a printer (started anew when the count
// or the root moved on); none when there is no count to go by. Caller holds
// the lock.
template <class Use>
void WithPrinterReads(std::u16string_view printer, const std::string& root, uint64_t generation, Use use) {
  if (generation == 0) return;
  PrinterReads& reads = PrinterReadsByName()[FoldName(printer)];
  if (reads.generation != generation || reads.root != root) {
    reads = PrinterReads{};
    reads.generation = generation;
    reads.root = root;
  }
  use(reads);
}

// A write moves the count on before it starts and again once it is done. The
// first keeps a writer killed midway from leaving other processes trusting
// what they read before it; the second covers a read made while it wrote.
struct StoreWrite {
  StoreWrite() { NotePrinterStoreChanged(MachineRoot()); }
  ~StoreWrite() { NotePrinterStoreChanged(MachineRoot()); }
  StoreWrite(const StoreWrite&) = delete;
  StoreWrite& operator=(const StoreWrite&) = delete;
};

}  // namespace

std::u16string FoldName(std::u16string_view name) {
  std::u16string out(name);
  for (auto& c : out) c = FoldChar(c);
  return out;
}

std::string EscapeStorageName(std::u16string_view name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size() + 8);
  auto escape = [&](unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  };
  // Value names are nearly always ASCII, whose folded UTF-8 is the folded
  // unit itself: no converted copy for them (every printer-data read names
  // its value file through here).
  bool ascii = true;
  for (char16_t c : name) ascii = ascii && c < 0x80;
  if (ascii) {
    for (char16_t c : name) escape(static_cast<unsigned char>(FoldChar(c)));
  } else {
    for (unsigned char c : Utf16ToUtf8(FoldName(name))) escape(c);
  }
  if (out.empty()) return "%";  // the empty name ("" is a valid value name)
  if (out.size() <= kMaxStorageName) return out;
  // Too long for one file name: keep a readable prefix (not cutting an escape)
  // and tell names apart by a hash of the whole; the stored record holds the
  // full name, which readers compare.
  const uint64_t h = NameHash(out);
  size_t cut = 96;
  while (cut > 0 && (out[cut - 1] == '%' || (cut > 1 && out[cut - 2] == '%'))) --cut;
  char tail[24];
  std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(h));
  return out.substr(0, cut) + tail;
}

bool IsValidPrinterName(std::u16string_view name) {
  if (name.empty() || name.size() > 220 || HasControlChars(name)) return false;
  if (name.find(u',') != std::u16string_view::npos) return false;
  if (name.size() >= 2 && name[0] == u'\\' && name[1] == u'\\') {
    size_t sep = name.find(u'\\', 2);
    if (sep == std::u16string_view::npos || sep == 2 || sep + 1 >= name.size()) return false;
    if (name.find(u'\\', sep + 1) != std::u16string_view::npos) return false;
  }
  return true;
}

std::string PrinterFolderPath(std::u16string_view name) { return PrintersRoot() + "/" + EscapeStorageName(name); }

bool WriteFileAtomically(const std::string& hostPath, std::span<const BYTE> bytes) {
  return ReplaceHostFile(hostPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) == 0;
}

bool CopyFileAtomically(const std::string& from, const std::string& hostPath) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  bool ok = fstat(in, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  // The same refusals as a rewrite: a read-only target or a folder stays.
  struct stat target {};
  mode_t mode = 0644;
  if (ok && lstat(hostPath.c_str(), &target) == 0 && !S_ISLNK(target.st_mode)) {
    ok = !S_ISDIR(target.st_mode) && (target.st_mode & S_IWUSR);
    mode = target.st_mode & 07777;
  }
  ok = ok && WriteFileBeside(hostPath, mode, [&](int out) { return CopyHostDescriptor(in, out); }) == 0;
  close(in);
  return ok;
}

namespace {

// The name of a printer whose data file is the one at target (driver folder
// and file name compared without regard to case) when that file holds other
// bytes than description; empty when there is none.
std::u16string PrinterUsingOtherData(const std::u16string& driverFolder, const std::u16string& dataFile,
                                     const std::string& target, const std::vector<BYTE>& description) {
  std::vector<BYTE> current;
  if (!ReadWholeFile(target, current) || current == description) return {};
  for (const PrinterRecord& p : ListPrinters())
    if (FoldName(p.driverFolder) == FoldName(driverFolder) && FoldName(p.dataFile) == FoldName(dataFile)) return p.name;
  return {};
}

}  // namespace

bool AddPrinter(PrinterRecord r, const std::string& descriptionHostFile, std::string* error, bool replaceDescription) {
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  if (MachineRoot().empty()) return fail("no machine root (ZOLP_WINROOT is not set)");
  if (!IsValidPrinterName(r.name)) return fail("invalid printer name");
  bool connection = r.name.size() > 2 && r.name[0] == u'\\' && r.name[1] == u'\\';
  if (connection) r.serverName = r.name.substr(0, r.name.find(u'\\', 2));
  if (r.driverName.empty() || r.driverName.size() > 220) return fail("invalid driver name");
  if (r.driverFolder.empty()) r.driverFolder = kDefaultDriverFolder;
  while (r.driverFolder.size() > 3 && (r.driverFolder.back() == u'\\' || r.driverFolder.back() == u'/'))
    r.driverFolder.pop_back();
  std::u16string fullFolder;
  if (!FullWindowsPath(r.driverFolder, fullFolder)) return fail("invalid driver folder");
  r.driverFolder = fullFolder;
  if (r.dataFile.empty() && !descriptionHostFile.empty()) {
    size_t slash = descriptionHostFile.rfind('/');
    r.dataFile = Utf8ToUtf16(slash == std::string::npos ? descriptionHostFile : descriptionHostFile.substr(slash + 1));
  }
  if (r.driverFile.empty()) r.driverFile = u"zolpgr.dll";
  if (r.configFile.empty()) r.configFile = u"zolpui.dll";
  if (r.portName.empty()) r.portName = u"FILE:";
  if (r.attributes == 0) r.attributes = connection ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL;
  if (!IsPlainFileName(r.dataFile)) return fail("invalid description file name");
  if (!IsPlainFileName(r.driverFile) || !IsPlainFileName(r.configFile) ||
      (!r.helpFile.empty() && !IsPlainFileName(r.helpFile)))
    return fail("invalid driver file name");
  if (!PrinterStringsClean(r)) return fail("control characters in a printer setting");

  // The check that the printer is new and the writes that make it are one
  // step: adds in other processes wait.
  PathLock lock("printer-add", PrintersRoot());
  if (lock.error()) return fail("cannot lock the printers folder");
  std::string folder = PrinterFolderPath(r.name);
  struct stat existing {};
  if (::lstat((folder + "/printer.ini").c_str(), &existing) == 0) {
    const std::string why = DamageOf(folder, EscapeStorageName(r.name), nullptr);
    if (why.empty()) return fail("printer already exists");
    if (!replaceDescription) return fail("printer exists but is damaged: " + why);
    if (!ReplaceDamagedPrinterFolder(r.name)) return fail("cannot remove the damaged printer");
  }

  std::string hostFolder;
  if (!MapPath(r.driverFolder, hostFolder) || !MakeDirs(hostFolder)) return fail("cannot create the driver folder");
  if (!descriptionHostFile.empty()) {
    std::vector<BYTE> description;
    struct stat st {};
    if (::stat(descriptionHostFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !ReadWholeFile(descriptionHostFile, description))
      return fail("cannot read the description file " + descriptionHostFile);
    std::string target;
    if (!MapPath(r.driverFolder + u"\\" + r.dataFile, target))
      return fail("cannot copy the description file into the driver folder");
    if (std::u16string user = PrinterUsingOtherData(r.driverFolder, r.dataFile, target, description);
        !user.empty() && !replaceDescription)
      return fail("the description file name " + Utf16ToUtf8(r.dataFile) + " is already used by printer '" +
                  Utf16ToUtf8(user) + "' with a different description");
    if (!WriteFileAtomically(target, description)) return fail("cannot copy the description file into the driver folder");
  }

  if (!MakeDirs(PrintersRoot())) return fail("cannot create the printers folder");
  if (::mkdir(folder.c_str(), 0755) == 0) NotePersistentWrite();
  else if (errno != EEXIST) return fail("cannot create the printer folder");
  bool written = [&] {
    StoreWrite change;
    return WriteText(folder + "/printer.ini", PrinterIni(r));
  }();
  if (!written) return fail("cannot write the printer settings");
  return true;
}

namespace {

// The printer's record (copied to *record when given), from what this process
// read while the store's change count stays.
bool FindPrinter(std::u16string_view name, PrinterRecord* record) {
  std::string root = MachineRoot();
  if (root.empty() || name.empty()) return false;
  uint64_t generation = PrinterStoreGeneration(root);
  {
    std::lock_guard<std::mutex> guard(PrinterReadsLock());
    bool known = false, found = false;
    WithPrinterReads(name, root, generation, [&](PrinterReads& reads) {
      if (!reads.found) return;
      known = true;
      found = *reads.found;
      if (found && record) *record = reads.record;
    });
    if (known) return found;
  }
  PrinterRecord r;
  bool found = LoadPrinterFromFolder(PrinterFolderPath(name), r) && FoldName(r.name) == FoldName(name);
  std::lock_guard<std::mutex> guard(PrinterReadsLock());
  WithPrinterReads(name, root, generation, [&](PrinterReads& reads) {
    reads.found = found;
    if (found) reads.record = r;
  });
  if (found && record) *record = std::move(r);
  return found;
}

}  // namespace

bool LoadPrinter(std::u16string_view name, PrinterRecord& record) { return FindPrinter(name, &record); }

bool PrinterExists(std::u16string_view name) { return FindPrinter(name, nullptr); }

bool SavePrinter(const PrinterRecord& record) {
  PrinterRecord existing;
  if (!LoadPrinter(record.name, existing) || !PrinterStringsClean(record)) return false;
  const std::string path = PrinterFolderPath(record.name) + "/printer.ini";
  const std::string text = PrinterIni(record);
  // A record saved as it stands (a new DEVMODE, kept beside it) leaves the file alone.
  if (std::string stored; ReadHostText(path, stored) == 0 && stored == text) return true;
  StoreWrite change;
  return WriteText(path, text);
}

bool RemovePrinter(std::u16string_view name, std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  if (MachineRoot().empty()) return fail("no machine root (ZOLP_WINROOT is not set)");
  // Not while an add of any printer is at work.
  PathLock lock("printer-add", PrintersRoot());
  if (lock.error()) return fail("cannot lock the printers folder");
  // A printer whose record is damaged goes as a whole one does.
  struct stat st {};
  if (::lstat((PrinterFolderPath(name) + "/printer.ini").c_str(), &st) != 0) return fail("no such printer");
  if (!RemovePrinterFolder(name)) return fail("cannot remove the printer folder");
  return true;
}

namespace {

bool RemovePrinterFolder(std::u16string_view name) {
  // Renamed out of the store first: no name maps to a dot-led folder, so
  // readers see the printer whole or not at all, and a removal cut short
  // leaves only this folder, which the next removal takes away.
  const std::string folder = PrinterFolderPath(name);
  const std::string gone = PrintersRoot() + "/.removed-" + EscapeStorageName(name);
  std::error_code ec;
  DropFolderSecurity(gone);
  fs::remove_all(gone, ec);
  {
    StoreWrite change;
    if (::rename(folder.c_str(), gone.c_str()) != 0) return false;
  }
  NotePersistentWrite();
  // The security of what it held goes with it.
  DropFolderSecurity(gone);
  if (fs::remove_all(gone, ec) > 0) NotePersistentWrite();
  return true;
}

}  // namespace

std::vector<PrinterRecord> ListPrinters() {
  std::vector<PrinterRecord> out;
  std::error_code ec;
  if (MachineRoot().empty()) return out;
  for (const auto& entry : fs::directory_iterator(PrintersRoot(), ec)) {
    PrinterRecord r;
    if (entry.is_directory(ec) && LoadPrinterFromFolder(entry.path().string(), r) &&
        entry.path().filename().string() == EscapeStorageName(r.name))
      out.push_back(std::move(r));
  }
  std::sort(out.begin(), out.end(),
            [](const PrinterRecord& a, const PrinterRecord& b) { return FoldName(a.name) < FoldName(b.name); });
  return out;
}

std::vector<DamagedPrinter> ListDamagedPrinters() {
  std::vector<DamagedPrinter> out;
  std::error_code ec;
  if (MachineRoot().empty()) return out;
  for (const auto& entry : fs::directory_iterator(PrintersRoot(), ec)) {
    const std::string storage = entry.path().filename().string();
    // Dot-led folders are removals under way, never printers.
    if (storage.empty() || storage[0] == '.' || !entry.is_directory(ec)) continue;
    DamagedPrinter d;
    d.storageName = storage;
    d.why = DamageOf(entry.path().string(), storage, nullptr);
    if (!d.why.empty()) out.push_back(std::move(d));
  }
  std::sort(out.begin(), out.end(),
            [](const DamagedPrinter& a, const DamagedPrinter& b) { return a.storageName < b.storageName; });
  return out;
}

std::string PrinterDamage(std::u16string_view name) {
  if (MachineRoot().empty() || name.empty()) return {};
  return DamageOf(PrinterFolderPath(name), EscapeStorageName(name), nullptr);
}

bool IsWellFormedDevmode(std::span<const BYTE> devmode) {
  constexpr size_t kLeast = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
  if (devmode.size() < kLeast) return false;
  WORD size, extra;
  std::memcpy(&size, devmode.data() + offsetof(DEVMODEW, dmSize), 2);
  std::memcpy(&extra, devmode.data() + offsetof(DEVMODEW, dmDriverExtra), 2);
  return size >= kLeast && size_t(size) + extra == devmode.size();
}

namespace {

// The stored DEVMODE's file: this header, then the DEVMODE. Older stores
// wrote the DEVMODE alone; its first four bytes, the device name's first two
// characters, would match the magic only for a name that begins with the two
// ideographs U+505A U+4D44.
struct StoredDevmodeHeader {
  char magic[4];     // kStoredDevmodeMagic
  uint32_t version;  // kStoredDevmodeVersion
  uint32_t size;     // the DEVMODE's bytes
  uint32_t check;    // StoredBytesCheck of them
};
static_assert(sizeof(StoredDevmodeHeader) == 16 && offsetof(StoredDevmodeHeader, size) == 8 &&
              offsetof(StoredDevmodeHeader, check) == 12);
constexpr char kStoredDevmodeMagic[4] = {'Z', 'P', 'D', 'M'};
constexpr uint32_t kStoredDevmodeVersion = 2;

std::string StoredDevmodePath(std::u16string_view printer) { return PrinterFolderPath(printer) + "/devmode.bin"; }

// The DEVMODE a stored file holds; false with why it holds none.
bool ParseStoredDevmode(std::span<const BYTE> bytes, std::vector<BYTE>& devmode, std::string& why) {
  StoredDevmodeHeader header{};
  if (bytes.size() >= sizeof header && std::memcmp(bytes.data(), kStoredDevmodeMagic, 4) == 0) {
    std::memcpy(&header, bytes.data(), sizeof header);
    const std::span<const BYTE> stored = bytes.subspan(sizeof header);
    if (header.version != kStoredDevmodeVersion) why = "its format (" + std::to_string(header.version) + ") is unknown";
    else if (header.size > stored.size()) why = "it is cut short";
    else if (header.size < stored.size()) why = "it has bytes past its end";
    else if (StoredBytesCheck(stored) != header.check) why = "it fails its check";
    else if (!IsWellFormedDevmode(stored)) why = "its sizes do not match its length";
    else devmode.assign(stored.begin(), stored.end());
  } else if (bytes.empty()) {
    why = "it is empty";
  } else if (!IsWellFormedDevmode(bytes)) {
    why = "it is no whole DEVMODE";
  } else {
    devmode.assign(bytes.begin(), bytes.end());  // as older stores wrote it, without a check
  }
  return why.empty();
}

// The printer's stored DEVMODE, from what this process read while the store's
// change count stays; false when there is none, or it is damaged (why in *damage).
bool ReadStoredDevmodeOf(std::u16string_view printer, std::vector<BYTE>* devmode, std::string* damage) {
  std::string root = MachineRoot();
  uint64_t generation = PrinterStoreGeneration(root);
  {
    std::lock_guard<std::mutex> guard(PrinterReadsLock());
    bool known = false, found = false;
    WithPrinterReads(printer, root, generation, [&](PrinterReads& reads) {
      if (!reads.hasDevmode) return;
      known = true;
      found = *reads.hasDevmode;
      if (found && devmode) *devmode = reads.devmode;
      if (damage) *damage = reads.devmodeDamage;
    });
    if (known) return found;
  }
  std::string bytes, why;
  std::vector<BYTE> read;
  if (int error = ReadHostText(StoredDevmodePath(printer), bytes, kMaxStoredValueFileBytes); error == 0)
    ParseStoredDevmode(std::span<const BYTE>(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), read, why);
  else if (error != ENOENT)
    why = std::string("it cannot be read (") + std::strerror(error) + ")";
  const bool found = !read.empty();
  std::lock_guard<std::mutex> guard(PrinterReadsLock());
  WithPrinterReads(printer, root, generation, [&](PrinterReads& reads) {
    reads.hasDevmode = found;
    reads.devmode = read;
    reads.devmodeDamage = why;
  });
  if (damage) *damage = why;
  if (found && devmode) *devmode = std::move(read);
  return found;
}

// Whether a stored file of the printer's folder passes its own check.
bool StoredFileIsSound(const std::string& path, bool devmode) {
  std::string bytes;
  if (ReadHostText(path, bytes, kMaxStoredValueFileBytes) != 0 || bytes.empty()) return false;
  const std::span<const BYTE> span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
  if (devmode) {
    std::vector<BYTE> read;
    std::string why;
    return ParseStoredDevmode(span, read, why) && why.empty();
  }
  PrinterDataSet values;
  return ParsePrinterData(span, values);
}

bool ReplaceDamagedPrinterFolder(std::u16string_view name) {
  const std::string folder = PrinterFolderPath(name);
  const std::string kept = PrintersRoot() + "/.kept-" + EscapeStorageName(name);
  std::error_code ec;
  fs::remove_all(kept, ec);
  if (!MakeDirs(kept)) return false;
  // Moved aside first, so that the removal of the folder takes nothing of them.
  for (const char* file : {"/data.bin", "/devmode.bin"})
    if (StoredFileIsSound(folder + file, std::string_view(file) == "/devmode.bin") &&
        ::rename((folder + file).c_str(), (kept + file).c_str()) == 0)
      NotePersistentWrite();
  if (!RemovePrinterFolder(name)) return false;
  StoreWrite change;
  // The new folder holds them, and no record until the add writes it.
  const bool moved = ::rename(kept.c_str(), folder.c_str()) == 0;
  if (moved) NotePersistentWrite();
  if (!moved) fs::remove_all(kept, ec);
  return moved;
}

}  // namespace

bool LoadPrinterDevmode(std::u16string_view printer, std::vector<BYTE>& devmode) {
  PrinterRecord r;
  return LoadPrinter(printer, r) && ReadStoredDevmode(r, devmode);
}

bool ReadStoredDevmode(const PrinterRecord& printer, std::vector<BYTE>& devmode) {
  return ReadStoredDevmodeOf(printer.name, &devmode, nullptr);
}

std::string StoredDevmodeDamage(std::u16string_view printer) {
  std::string why;
  if (!PrinterExists(printer)) return why;
  ReadStoredDevmodeOf(printer, nullptr, &why);
  return why;
}

std::vector<std::string> StoredSettingsDamage(std::u16string_view printer) {
  std::vector<std::string> damage;
  if (!PrinterExists(printer)) return damage;
  for (const std::string& why : PrinterDataDamage(printer)) damage.push_back("printer data (data.bin): " + why);
  if (std::string why = StoredDevmodeDamage(printer); !why.empty())
    damage.push_back("stored DEVMODE (devmode.bin): " + why);
  return damage;
}

bool SavePrinterDevmode(std::u16string_view printer, std::span<const BYTE> devmode) {
  PrinterRecord r;
  if (!LoadPrinter(printer, r)) return false;
  std::string path = StoredDevmodePath(printer);
  if (devmode.empty()) {
    StoreWrite change;
    if (::unlink(path.c_str()) == 0) return NotePersistentWrite(), true;
    return errno == ENOENT;
  }
  if (!IsWellFormedDevmode(devmode)) return false;
  StoredDevmodeHeader header{};
  std::memcpy(header.magic, kStoredDevmodeMagic, 4);
  header.version = kStoredDevmodeVersion;
  header.size = uint32_t(devmode.size());
  header.check = StoredBytesCheck(devmode);
  std::vector<BYTE> file(sizeof header + devmode.size());
  std::memcpy(file.data(), &header, sizeof header);
  std::memcpy(file.data() + sizeof header, devmode.data(), devmode.size());
  StoreWrite change;
  return WriteFileAtomically(path, file);
}


bool AddJob(std::u16string_view printer, JobRecord& job) {
  PrinterRecord r;
  if (!LoadPrinter(printer, r) || !JobStringsClean(job)) return false;
  if (!job.devmode.empty() && !IsWellFormedDevmode(job.devmode)) return false;
  std::string dir = JobsFolder(printer);
  if (!MakeDirs(dir)) return false;
  if (job.submittedMs == 0) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    job.submittedMs = int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  }
  auto ids = ListJobIds(printer);
  DWORD id = ids.empty() ? 1 : ids.back() + 1;
  // Claim the id with an exclusive create, so two writers never share one.
  for (;; ++id) {
    int fd = ::open((dir + "/" + std::to_string(id) + ".job").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      NotePersistentWrite();
      break;
    }
    if (errno != EEXIST) return false;
  }
  job.id = id;
  std::string text;
  auto put = [&](const char* k, const std::u16string& v) { text += std::string(k) + "=" + Utf16ToUtf8(v) + "\n"; };
  put("Document", job.document);
  put("UserName", job.userName);
  put("MachineName", job.machineName);
  put("NotifyName", job.notifyName);
  put("Datatype", job.datatype);
  put("StatusText", job.statusText);
  text += "OutputFile=" + job.outputFile + "\n";
  text += "Status=" + Hex(job.status) + "\nPriority=" + std::to_string(job.priority) +
          "\nTotalPages=" + std::to_string(job.totalPages) + "\nPagesPrinted=" + std::to_string(job.pagesPrinted) +
          "\nSize=" + std::to_string(job.size) + "\nSubmitted=" + std::to_string(job.submittedMs) + "\n";
  std::string base = dir + "/" + std::to_string(id);
  StoreWrite change;
  return (job.devmode.empty() || WriteFileAtomically(base + ".dm", job.devmode)) && WriteText(base + ".job", text);
}

bool LoadJob(std::u16string_view printer, DWORD id, JobRecord& job) {
  std::string base = JobsFolder(printer) + "/" + std::to_string(id);
  std::vector<BYTE> bytes;
  if (id == 0 || !ReadWholeFile(base + ".job", bytes) || bytes.empty()) return false;
  JobRecord j;
  j.id = id;
  for (const auto& [k, v] : ParseKeyValues(bytes)) {
    std::u16string w = Utf8ToUtf16(v);
    if (k == "Document") j.document = w;
    else if (k == "UserName") j.userName = w;
    else if (k == "MachineName") j.machineName = w;
    else if (k == "NotifyName") j.notifyName = w;
    else if (k == "Datatype") j.datatype = w;
    else if (k == "StatusText") j.statusText = w;
    else if (k == "OutputFile") j.outputFile = v;
    else if (k == "Status") j.status = ParseNumber(v);
    else if (k == "Priority") j.priority = ParseNumber(v);
    else if (k == "TotalPages") j.totalPages = ParseNumber(v);
    else if (k == "PagesPrinted") j.pagesPrinted = ParseNumber(v);
    else if (k == "Size") j.size = ParseNumber(v);
    else if (k == "Submitted") j.submittedMs = std::strtoll(v.c_str(), nullptr, 10);
  }
  std::vector<BYTE> devmode;
  if (ReadWholeFile(base + ".dm", devmode) && IsWellFormedDevmode(devmode)) j.devmode = std::move(devmode);
  job = std::move(j);
  return true;
}

std::vector<DWORD> ListJobIds(std::u16string_view printer) {
  std::string root = MachineRoot();
  uint64_t generation = PrinterStoreGeneration(root);
  {
    std::lock_guard<std::mutex> guard(PrinterReadsLock());
    std::optional<std::vector<DWORD>> known;
    WithPrinterReads(printer, root, generation, [&](PrinterReads& reads) { known = reads.jobIds; });
    if (known) return *known;
  }
  std::vector<DWORD> ids = ReadJobIds(printer);
  std::lock_guard<std::mutex> guard(PrinterReadsLock());
  WithPrinterReads(printer, root, generation, [&](PrinterReads& reads) { reads.jobIds = ids; });
  return ids;
}

std::string JobStreamPath(std::u16string_view printer, DWORD id) {
  return JobsFolder(printer) + "/" + std::to_string(id) + ".zolp";
}

namespace {

std::vector<DWORD> ReadJobIds(std::u16string_view printer) {
  std::vector<DWORD> ids;
  std::vector<std::string> names;
  ListHostFolder(JobsFolder(printer), names);
  for (const std::string& file : names) {
    if (file.size() < 5 || file.compare(file.size() - 4, 4, ".job") != 0) continue;
    std::string digits = file.substr(0, file.size() - 4);
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) continue;
    ids.push_back(DWORD(std::stoul(digits)));
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

bool RemoveJob(std::u16string_view printer, DWORD id) {
  if (id == 0) return false;
  const std::string base = JobsFolder(printer) + "/" + std::to_string(id);
  StoreWrite change;
  // The DEVMODE before the record: the record is the id's claim, and a job
  // that claims the id anew must not find this one's DEVMODE.
  const bool removed = ::unlink((base + ".dm").c_str()) == 0;
  if (removed) NotePersistentWrite();
  const bool devmode = removed || errno == ENOENT;
  const bool record = ::unlink((base + ".job").c_str()) == 0;
  if (record) NotePersistentWrite();
  return record && devmode;
}

void RemoveAllJobs(std::u16string_view printer) {
  std::error_code ec;
  StoreWrite change;
  if (fs::remove_all(JobsFolder(printer), ec) > 0) NotePersistentWrite();
}

}  // namespace zolp
