// The record of a repair at work: a magic and its form's number, the check of
// what follows, then its parts, each a length and its bytes: its flags, the
// printer's name and the state the record was written in, then what the
// printer was.
#include "repair_record.h"
#include "windows.h"
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include "files/host_files.h"
#include "files/path_map.h"
#include "ini/profile_rewrite.h"
#include "persistence/ini/ini_access.h"
#include "spooler/stored_check.h"
#include "text/utf.h"
#include "user_presets_again.h"
#include "user_settings.h"

namespace zolphost {

namespace {

constexpr char kMagic[4] = {'Z', 'H', 'R', 'R'};
// 2: the record names its printer and the state it was written in.
// 3: that state takes in the printer's own sets of the user's preset files,
// not the files whole.
// 4: the record ends with the quality lists' names an earlier record held.
constexpr uint32_t kRecordFormat = 4;
// A record of form 2 or 3, as a repair cut short may have left one, is still
// used while the printer holds what it was written in, judged as then; it
// holds no earlier names.
constexpr uint32_t kWholePresetFilesFormat = 2;
constexpr uint32_t kOwnPresetSetsFormat = 3;
constexpr size_t kHeader = 12;  // magic, version, check
constexpr uint32_t kRepairsDevmode = 1;
constexpr uint32_t kDevmodeDone = 2;
constexpr uint32_t kInstalling = 4;
constexpr uint32_t kInstalled = 8;
constexpr uint32_t kListAgain = 16;
constexpr uint32_t kEarlierUnread = 32;
// No part of a record comes near this: the largest is the INI's text.
constexpr size_t kLargestRecord = size_t(64) << 20;

std::string RecordPath(const std::u16string& printer) { return zolp::PrinterFolderPath(printer) + "/repair.record"; }

void PutU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void PutBytes(std::string& out, std::string_view bytes) {
  PutU32(out, uint32_t(bytes.size()));
  out.append(bytes);
}
void PutText(std::string& out, const std::u16string& text) {
  PutBytes(out, std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2));
}
uint32_t Check(std::string_view body);

// Reads the parts in order; false once one does not fit what is left.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool U32(uint32_t* v) {
    if (bytes_.size() - at_ < 4) return false;
    std::memcpy(v, bytes_.data() + at_, 4);
    at_ += 4;
    return true;
  }
  bool Bytes(std::string* out) {
    uint32_t n = 0;
    if (!U32(&n) || bytes_.size() - at_ < n) return false;
    out->assign(bytes_.substr(at_, n));
    at_ += n;
    return true;
  }
  bool Text(std::u16string* out) {
    std::string bytes;
    if (!Bytes(&bytes) || bytes.size() % 2) return false;
    out->resize(bytes.size() / 2);
    std::memcpy(out->data(), bytes.data(), bytes.size());
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

uint32_t Check(std::string_view body) {
  return zolp::StoredBytesCheck(std::span<const BYTE>(reinterpret_cast<const BYTE*>(body.data()), body.size()));
}

std::string_view Bytes(const std::u16string& text) {
  return std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

// The lines of the printer's sections in an INI file's bytes, their headers
// among them, each ended by a NUL; empty when it holds none. Line ends and
// blank lines are left out: a rewrite of another section may add or take
// them, and they hold nothing of the printer's.
std::string PrinterSectionLines(const std::string& text, const std::u16string& printer) {
  std::string lines;
  bool own = false;
  for (std::string_view line : zolp::SplitHostText(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '[')
      own = FindPrinterSection(ParseIniText(std::string(line) + "\n"), printer) != nullptr;
    if (own && !line.empty()) lines.append(line).push_back('\0');
  }
  return lines;
}

}  // namespace

RepairState ReadRepairState(const std::u16string& printer, const std::u16string& ini, const std::u16string& userIni,
                            bool wholePresetFiles) {
  RepairState state;
  state.wholePresetFiles = wholePresetFiles;
  std::string bytes;
  for (const zolp::PrinterDataValue& v : zolp::ListPrinterData(printer, nullptr)) {
    if (zolp::FoldName(v.key) == zolp::FoldName(zolp::kDefaultDataKey) && zolp::FoldName(v.name) == zolp::FoldName(kInstalledMark))
      continue;
    PutU32(bytes, v.type);
    PutText(bytes, zolp::FoldName(v.key));
    PutText(bytes, zolp::FoldName(v.name));
    PutBytes(bytes, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size()));
  }
  state.data = Check(bytes);
  if (zolp::ReadHostText(zolp::PrinterFolderPath(printer) + "/devmode.bin", bytes) == 0) state.devmode = Check(bytes);
  if (!ini.empty()) state.section = SectionCheck(SectionText(ini, printer));
  bytes.clear();
  for (const std::u16string& file : UserPresetFiles(userIni)) {
    std::string host, content;
    if (!zolp::MapPath(file, host) || zolp::ReadHostText(host, content) != 0)
      content = "(unreadable)";  // it may hold the printer's set: it counts as the printer's
    else if (!wholePresetFiles)
      content = PrinterSectionLines(content, printer);
    if (content.empty() && !wholePresetFiles) continue;
    PutText(bytes, zolp::FoldName(file));
    PutBytes(bytes, content);
  }
  state.presets = Check(bytes);
  return state;
}

uint32_t SectionCheck(const std::u16string& lines) { return Check(Bytes(lines)) | 1; }

std::vector<std::string> StateChangedSince(const RepairRecord& record, const RepairState& now) {
  std::vector<std::string> changed;
  if (now.data != record.state.data) changed.push_back("its printer data");
  // The DEVMODE step under way writes the DEVMODE, the installation the
  // section, the rebuild the section it made beforehand.
  if (now.devmode != record.state.devmode && !(record.devmode && !record.devmodeDone))
    changed.push_back("its stored DEVMODE");
  if (now.section != record.state.section && !(record.installing && !record.installed) &&
      !(record.installed && now.section == record.sectionNext))
    changed.push_back("its section of the user settings " + zolp::Utf16ToUtf8(record.ini));
  if (now.presets != record.state.presets) changed.push_back("the user's preset files");
  return changed;
}

RecordRead LoadRepairRecord(const std::u16string& printer, RepairRecord* record, std::string* why) {
  std::string bytes;
  if (const int error = zolp::ReadHostText(RecordPath(printer), bytes, kLargestRecord); error == ENOENT)
    return RecordRead::kNone;
  else if (error != 0)
    return *why = "it cannot be read (" + std::string(std::strerror(error)) + ")", RecordRead::kDamaged;
  if (bytes.empty()) return *why = "it is empty", RecordRead::kDamaged;
  if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, 4) != 0)
    return *why = "it is no record of a repair (cut short or overwritten)", RecordRead::kDamaged;
  uint32_t version = 0, check = 0;
  std::memcpy(&version, bytes.data() + 4, 4);
  std::memcpy(&check, bytes.data() + 8, 4);
  const std::string_view body = std::string_view(bytes).substr(kHeader);
  if (version != kRecordFormat && version != kOwnPresetSetsFormat && version != kWholePresetFilesFormat)
    return *why = "it is of another form (version " + std::to_string(version) + ")", RecordRead::kDamaged;
  if (check != Check(body)) return *why = "its bytes are not those written (cut short or changed)", RecordRead::kDamaged;
  *why = "its parts do not fit its length";
  Reader in(body);
  RepairRecord read;
  uint32_t flags = 0, values = 0, files = 0;
  if (!in.U32(&flags) || !in.Text(&read.printer) || !in.U32(&read.state.data) || !in.U32(&read.state.devmode) ||
      !in.U32(&read.state.section) || !in.U32(&read.state.presets) || !in.U32(&read.sectionNext) || !in.U32(&values))
    return RecordRead::kDamaged;
  for (uint32_t i = 0; i < values; ++i) {
    zolp::PrinterDataValue v;
    std::string data;
    if (!in.U32(&v.type) || !in.Text(&v.key) || !in.Text(&v.name) || !in.Bytes(&data)) return RecordRead::kDamaged;
    v.data.assign(data.begin(), data.end());
    read.data.push_back(std::move(v));
  }
  if (!in.Text(&read.ini) || !in.Bytes(&read.iniText) || !in.U32(&files)) return RecordRead::kDamaged;
  for (uint32_t i = 0; i < files; ++i) {
    std::u16string file;
    if (!in.Text(&file)) return RecordRead::kDamaged;
    read.presetFiles.push_back(std::move(file));
  }
  uint32_t names = 0;
  if (version == kRecordFormat && !in.U32(&names)) return RecordRead::kDamaged;
  for (uint32_t i = 0; i < names; ++i) {
    uint32_t index = 0;
    std::u16string name;
    if (!in.U32(&index) || !in.Text(&name)) return RecordRead::kDamaged;
    read.earlierQualityNames.emplace(index, std::move(name));
  }
  if (!in.AtEnd()) return RecordRead::kDamaged;
  read.devmode = flags & kRepairsDevmode;
  read.devmodeDone = flags & kDevmodeDone;
  read.installing = flags & kInstalling;
  read.installed = flags & kInstalled;
  read.listAgain = flags & kListAgain;
  read.earlierUnread = flags & kEarlierUnread;
  read.state.wholePresetFiles = version == kWholePresetFilesFormat;
  const bool other = zolp::FoldName(read.printer) != zolp::FoldName(printer);
  *why = other ? "it is the record of printer '" + zolp::Utf16ToUtf8(read.printer) + "'" : "";
  *record = std::move(read);
  return other ? RecordRead::kOtherPrinter : RecordRead::kFound;
}

RecordRead LoadUsableRepairRecord(const std::u16string& printer, const std::u16string& userIni, RepairRecord* record,
                                  std::string* why) {
  const RecordRead read = LoadRepairRecord(printer, record, why);
  if (read == RecordRead::kDamaged) *why = "it cannot be used: " + *why;
  if (read == RecordRead::kOtherPrinter) *why += " (brought with a copied folder?)";
  if (read != RecordRead::kFound) return read;
  const std::vector<std::string> changed =
      StateChangedSince(*record, ReadRepairState(printer, record->ini, record->ini.empty() ? userIni : record->ini,
                                                 record->state.wholePresetFiles));
  if (changed.empty()) return read;
  *why = "it is older than what the printer holds: ";
  for (size_t i = 0; i < changed.size(); ++i) *why += (i ? ", " : "") + changed[i];
  *why += " changed after it was written";
  return RecordRead::kOlder;
}

bool SaveRepairRecord(const std::u16string& printer, const RepairRecord& record) {
  std::string body;
  PutU32(body, (record.devmode ? kRepairsDevmode : 0) | (record.devmodeDone ? kDevmodeDone : 0) |
                   (record.installing ? kInstalling : 0) | (record.installed ? kInstalled : 0) |
                   (record.listAgain ? kListAgain : 0) | (record.earlierUnread ? kEarlierUnread : 0));
  PutText(body, record.printer);
  for (uint32_t part : {record.state.data, record.state.devmode, record.state.section, record.state.presets,
                        record.sectionNext})
    PutU32(body, part);
  PutU32(body, uint32_t(record.data.size()));
  for (const zolp::PrinterDataValue& v : record.data) {
    PutU32(body, v.type);
    PutText(body, v.key);
    PutText(body, v.name);
    PutBytes(body, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size()));
  }
  PutText(body, record.ini);
  PutBytes(body, record.iniText);
  PutU32(body, uint32_t(record.presetFiles.size()));
  for (const std::u16string& file : record.presetFiles) PutText(body, file);
  // Form 2 has no place for them: such a record never held any.
  if (!record.state.wholePresetFiles) {
    PutU32(body, uint32_t(record.earlierQualityNames.size()));
    for (const auto& [index, name] : record.earlierQualityNames) {
      PutU32(body, index);
      PutText(body, name);
    }
  }
  std::string bytes(kMagic, 4);
  // A state read as the earlier form holds it is stored in that form.
  PutU32(bytes, record.state.wholePresetFiles ? kWholePresetFilesFormat : kRecordFormat);
  PutU32(bytes, Check(body));
  bytes += body;
  return zolp::WriteFileAtomically(RecordPath(printer),
                                   std::span<const BYTE>(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
}

bool RemoveRepairRecord(const std::u16string& printer) {
  const std::string path = RecordPath(printer);
  if (::unlink(path.c_str()) == 0) {
    zolp::NotePersistentWrite();
    return true;
  }
  return errno == ENOENT;
}

bool RepairWasCutShort(const std::u16string& printer) {
  return ::access(RecordPath(printer).c_str(), F_OK) == 0;
}

}  // namespace zolphost
