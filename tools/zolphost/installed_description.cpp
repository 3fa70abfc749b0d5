// The record of the descriptions zolphost installed: one small file for each
// installed description under <root>/zolphost/descriptions, named after the
// description's path in the machine, holding
//   Source=<host path of the file it came from>
//   Size=<bytes>
//   Check=<CRC-32 of the bytes, hexadecimal>
// Printers that share a data file share its record: the last add that wrote
// the file wrote the record too.
#include "installed_description.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include "files/host_files.h"
#include "files/path_map.h"
#include "process/machine.h"
#include "spooler/stored_check.h"
#include "text/utf.h"

namespace zolphost {

namespace {

std::u16string InstalledDataFile(const zolp::PrinterRecord& printer) {
  return printer.driverFolder + u"\\" + printer.dataFile;
}

std::string DescriptionRecordPath(const zolp::PrinterRecord& printer) {
  return zolp::RootPath("zolphost/descriptions/" + zolp::EscapeStorageName(InstalledDataFile(printer)) + ".txt");
}

std::string CheckText(uint32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", n);
  return text;
}

// The value of "Key=" in the record's text; empty when absent.
std::string RecordValue(const std::string& text, const std::string& key) {
  const std::string start = key + "=";
  for (std::string_view line : zolp::SplitHostText(text, '\n'))
    if (line.substr(0, start.size()) == start) return std::string(line.substr(start.size()));
  return {};
}

bool PathHasControlCharacters(const std::string& text) {
  for (unsigned char c : text)
    if (c < 32 || c == 0x7F) return true;
  return false;
}

}  // namespace

bool RecordInstalledDescription(const zolp::PrinterRecord& printer, const std::string& source,
                                std::span<const BYTE> bytes) {
  // The source as a path that names it from anywhere, so that the repair
  // named later works from any folder; a path that cannot stand on one line
  // is not kept.
  char* full = ::realpath(source.c_str(), nullptr);
  std::string from = full ? full : "";
  std::free(full);
  if (PathHasControlCharacters(from)) from.clear();
  const std::string text = "Source=" + from + "\nSize=" + std::to_string(bytes.size()) +
                           "\nCheck=" + CheckText(zolp::StoredBytesCheck(bytes)) + "\n";
  const std::string path = DescriptionRecordPath(printer);
  ::mkdir(zolp::RootPath("zolphost").c_str(), 0755);
  ::mkdir(zolp::RootPath("zolphost/descriptions").c_str(), 0755);
  return zolp::WriteFileAtomically(path, std::span<const BYTE>(reinterpret_cast<const BYTE*>(text.data()), text.size()));
}

std::string InstalledDescriptionDamage(const zolp::PrinterRecord& printer, std::string* source) {
  std::string record;
  if (zolp::ReadHostText(DescriptionRecordPath(printer), record) != 0) return {};
  if (source) *source = RecordValue(record, "Source");
  const std::string size = RecordValue(record, "Size"), check = RecordValue(record, "Check");
  std::string host;
  if (size.empty() || check.empty() || !zolp::MapPath(InstalledDataFile(printer), host)) return {};
  std::string bytes;
  const std::string named = "its description " + zolp::Utf16ToUtf8(InstalledDataFile(printer));
  if (const int code = zolp::ReadHostText(host, bytes); code != 0)
    return named + (code == ENOENT ? " is missing" : " cannot be read");
  if (std::to_string(bytes.size()) != size)
    return named + " is damaged: it holds " + std::to_string(bytes.size()) + " bytes where " + size +
           " were installed";
  const uint32_t now =
      zolp::StoredBytesCheck(std::span<const BYTE>(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
  if (CheckText(now) != check) return named + " is damaged: its bytes are not those installed";
  return {};
}

std::string InstalledDescriptionSource(const zolp::PrinterRecord& printer) {
  std::string record;
  if (zolp::ReadHostText(DescriptionRecordPath(printer), record) != 0) return {};
  return RecordValue(record, "Source");
}

DescriptionMatch MatchInstalledDescription(const zolp::PrinterRecord& printer, std::span<const BYTE> bytes) {
  std::string record;
  if (zolp::ReadHostText(DescriptionRecordPath(printer), record) != 0) return DescriptionMatch::kUnknown;
  const std::string size = RecordValue(record, "Size"), check = RecordValue(record, "Check");
  if (size.empty() || check.empty()) return DescriptionMatch::kUnknown;
  return std::to_string(bytes.size()) == size && CheckText(zolp::StoredBytesCheck(bytes)) == check
             ? DescriptionMatch::kInstalled
             : DescriptionMatch::kOther;
}

}  // namespace zolphost
