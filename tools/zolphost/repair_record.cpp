// The record of a repair at work: a magic and a version, the check of what
// follows, then its parts, each a length and its bytes.
#include "repair_record.h"
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include "files/host_files.h"
#include "ini/profile_rewrite.h"
#include "spooler/stored_check.h"

namespace zolphost {

namespace {

constexpr char kMagic[4] = {'Z', 'H', 'R', 'R'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeader = 12;  // magic, version, check
constexpr uint32_t kRepairsDevmode = 1;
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

}  // namespace

RecordRead LoadRepairRecord(const std::u16string& printer, RepairRecord* record) {
  std::string bytes;
  if (const int error = zolp::ReadHostText(RecordPath(printer), bytes, kLargestRecord); error == ENOENT)
    return RecordRead::kNone;
  else if (error != 0)
    return RecordRead::kDamaged;
  if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, 4) != 0) return RecordRead::kDamaged;
  uint32_t version = 0, check = 0;
  std::memcpy(&version, bytes.data() + 4, 4);
  std::memcpy(&check, bytes.data() + 8, 4);
  const std::string_view body = std::string_view(bytes).substr(kHeader);
  if (version != kVersion || check != Check(body)) return RecordRead::kDamaged;
  Reader in(body);
  RepairRecord read;
  uint32_t flags = 0, values = 0, files = 0;
  if (!in.U32(&flags) || !in.U32(&values)) return RecordRead::kDamaged;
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
  if (!in.AtEnd()) return RecordRead::kDamaged;
  read.devmode = flags & kRepairsDevmode;
  *record = std::move(read);
  return RecordRead::kFound;
}

bool SaveRepairRecord(const std::u16string& printer, const RepairRecord& record) {
  std::string body;
  PutU32(body, record.devmode ? kRepairsDevmode : 0);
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
  std::string bytes(kMagic, 4);
  PutU32(bytes, kVersion);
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
