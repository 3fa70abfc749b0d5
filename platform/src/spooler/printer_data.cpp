// Printer data: every value of a printer in one file beside its record,
// "data.bin", written whole (beside, flushed, renamed over) on each save
// under the printer's data lock, so a save killed at any moment leaves the
// old values or the new ones. A batch gathers the saves of one process (a
// driver's installation writes a hundred values) into one.
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <unordered_map>
#include "files/host_files.h"
#include "ini/profile_rewrite.h"
#include "printer_data_file.h"
#include "printer_store.h"
#include "printer_store_generation.h"
#include "process/machine.h"
#include "stored_check.h"
#include "text/utf.h"
#include "winerror.h"

namespace zolp {

namespace {

constexpr char kSetMagic[4] = {'Z', 'P', 'D', 'S'};
constexpr char kValueMagic[4] = {'Z', 'P', 'D', 'V'};
constexpr uint32_t kVersion = 2;
constexpr size_t kSetHeader = 16;    // magic, version, count, check
constexpr size_t kValueHeader = 32;  // magic, version, type, key length, name length, data size, two checks
constexpr size_t kNameCheckAt = 24, kDataCheckAt = 28;
// Version 1 had no checks; its files are still read, whole or not at all.
constexpr uint32_t kUncheckedVersion = 1;
constexpr size_t kUncheckedSetHeader = 12;    // magic, version, count
constexpr size_t kUncheckedValueHeader = 24;  // magic, version, type, key length, name length, data size
// Values larger than this are refused; no printer-data value comes near it.
constexpr size_t kMaxValueBytes = 32u << 20;
// A file larger than this is no store of this stand-in.
constexpr size_t kMaxDataFileBytes = 256u << 20;

using Slot = std::pair<std::u16string, std::u16string>;

Slot SlotOf(std::u16string_view key, std::u16string_view name) { return {FoldName(key), FoldName(name)}; }

void PutU32(std::vector<BYTE>& out, uint32_t v) {
  BYTE b[4];
  std::memcpy(b, &v, 4);
  out.insert(out.end(), b, b + 4);
}

uint32_t GetU32(const BYTE* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void PutText16(std::vector<BYTE>& out, const std::u16string& s) {
  const BYTE* b = reinterpret_cast<const BYTE*>(s.data());
  out.insert(out.end(), b, b + s.size() * 2);
}

std::string DataFilePath(std::u16string_view printer) { return PrinterFolderPath(printer) + "/data.bin"; }

// A printer's values as stored, and what of its file could not be read.
struct StoredSet {
  PrinterDataSet values;
  std::vector<std::string> damage;
};

// The printer's values as stored; none when it has no file.
StoredSet ReadStoredSet(std::u16string_view printer) {
  StoredSet set;
  std::string bytes;
  if (int error = ReadHostText(DataFilePath(printer), bytes, kMaxDataFileBytes); error == 0)
    ParsePrinterData(std::span<const BYTE>(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), set.values,
                     &set.damage);
  else if (error != ENOENT)
    set.damage.push_back(std::string("the file cannot be read (") + std::strerror(error) + ")");
  return set;
}

// Writes the values as the printer's file; a printer that is gone has none.
DWORD WriteStoredSet(std::u16string_view printer, const PrinterDataSet& values) {
  std::vector<BYTE> bytes = SerializePrinterData(values);
  // The count moves before the file does and again after: no process keeps
  // what it read before, even when this one is killed in between.
  NotePrinterStoreChanged(MachineRoot());
  DWORD result = ReplaceHostFile(DataFilePath(printer),
                                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  NotePrinterStoreChanged(MachineRoot());
  return result ? ERROR_WRITE_FAULT : ERROR_SUCCESS;
}

// What this process read of each printer's data, with the store's change
// count seen before the read: current while the count stays, so that the
// values every settings context asks for touch no file.
struct SetReads {
  uint64_t generation = 0;
  std::string root;
  std::shared_ptr<const StoredSet> set;
};

// The changes of an open batch: a value, or none for a deleted one. A batch
// belongs to the process that opened it, not to a child forked from it.
struct Batch {
  int depth = 0;
  pid_t process = 0;
  std::string root;
  std::map<Slot, std::optional<PrinterDataValue>> changes;
};

struct DataState {
  std::mutex lock;
  std::unordered_map<std::u16string, SetReads> reads;  // by folded printer name
  std::unordered_map<std::u16string, Batch> batches;
};

DataState& State() {
  static auto* state = new DataState;  // kept to process exit: readers run until then
  return *state;
}

// The printer's stored values, from what this process read while the
// store's change count stays.
std::shared_ptr<const StoredSet> CurrentSet(std::u16string_view printer) {
  const std::string root = MachineRoot();
  const uint64_t generation = root.empty() ? 0 : PrinterStoreGeneration(root);
  if (generation == 0) return std::make_shared<const StoredSet>(ReadStoredSet(printer));
  DataState& state = State();
  const std::u16string folded = FoldName(printer);
  {
    std::lock_guard<std::mutex> guard(state.lock);
    auto it = state.reads.find(folded);
    if (it != state.reads.end() && it->second.generation == generation && it->second.root == root)
      return it->second.set;
  }
  auto set = std::make_shared<const StoredSet>(ReadStoredSet(printer));
  std::lock_guard<std::mutex> guard(state.lock);
  state.reads[folded] = SetReads{generation, root, set};
  return set;
}

// The open batch of the printer in this root, or null. Caller holds the lock.
Batch* OpenBatch(DataState& state, std::u16string_view printer) {
  auto it = state.batches.find(FoldName(printer));
  return it != state.batches.end() && it->second.process == ::getpid() && it->second.root == MachineRoot()
             ? &it->second
             : nullptr;
}

// Applies one change (a value, or none to delete) to the stored values under
// the printer's data lock.
DWORD ChangeStoredSet(std::u16string_view printer, const Slot& slot, const std::optional<PrinterDataValue>& value) {
  PathLock lock("printer-data", DataFilePath(printer));
  if (lock.error()) return ERROR_WRITE_FAULT;
  StoredSet stored = ReadStoredSet(printer);
  // A write would drop what is left of the damaged values, and the only
  // sign of them: the file stays as it is until the printer is replaced.
  if (!stored.damage.empty()) return ERROR_FILE_CORRUPT;
  PrinterDataSet& values = stored.values;
  auto it = values.find(slot);
  if (!value) {
    if (it == values.end()) return ERROR_FILE_NOT_FOUND;
    values.erase(it);
  } else if (it != values.end() && it->second.type == value->type && it->second.data == value->data &&
             it->second.key == value->key && it->second.name == value->name) {
    return ERROR_SUCCESS;  // stored as it is already: nothing to write
  } else {
    values[slot] = *value;
  }
  return WriteStoredSet(printer, values);
}

}  // namespace

std::vector<BYTE> SerializePrinterData(const PrinterDataSet& values) {
  std::vector<BYTE> out(kSetMagic, kSetMagic + 4);
  PutU32(out, kVersion);
  PutU32(out, uint32_t(values.size()));
  PutU32(out, StoredBytesCheck(out));
  for (const auto& [slot, v] : values) {
    const size_t start = out.size();
    out.insert(out.end(), kValueMagic, kValueMagic + 4);
    PutU32(out, kVersion);
    PutU32(out, v.type);
    PutU32(out, uint32_t(v.key.size()));
    PutU32(out, uint32_t(v.name.size()));
    PutU32(out, uint32_t(v.data.size()));
    PutU32(out, 0);  // the checks, once the bytes they cover are in
    PutU32(out, 0);
    PutText16(out, v.key);
    PutText16(out, v.name);
    const uint32_t nameCheck = StoredBytesCheck(
        std::span<const BYTE>(out.data() + start + kValueHeader, out.size() - start - kValueHeader),
        StoredBytesCheck(std::span<const BYTE>(out.data() + start + 4, kNameCheckAt - 4)));
    const uint32_t dataCheck = StoredBytesCheck(v.data);
    std::memcpy(out.data() + start + kNameCheckAt, &nameCheck, 4);
    std::memcpy(out.data() + start + kDataCheckAt, &dataCheck, 4);
    out.insert(out.end(), v.data.begin(), v.data.end());
  }
  return out;
}

namespace {

// A file of version 1, whole or not at all.
bool ParseUncheckedPrinterData(std::span<const BYTE> bytes, PrinterDataSet& values) {
  const uint64_t count = GetU32(bytes.data() + 8);
  size_t at = kUncheckedSetHeader;
  for (uint64_t i = 0; i < count; ++i) {
    if (bytes.size() - at < kUncheckedValueHeader) break;
    const BYTE* h = bytes.data() + at;
    if (std::memcmp(h, kValueMagic, 4) != 0 || GetU32(h + 4) != kUncheckedVersion) break;
    const uint64_t keyLen = GetU32(h + 12), nameLen = GetU32(h + 16), size = GetU32(h + 20);
    const uint64_t length = kUncheckedValueHeader + 2 * keyLen + 2 * nameLen + size;
    if (length > bytes.size() - at) break;
    PrinterDataValue v;
    v.type = GetU32(h + 8);
    const BYTE* p = h + kUncheckedValueHeader;
    v.key.resize(keyLen);
    if (keyLen) std::memcpy(v.key.data(), p, keyLen * 2);
    p += keyLen * 2;
    v.name.resize(nameLen);
    if (nameLen) std::memcpy(v.name.data(), p, nameLen * 2);
    p += nameLen * 2;
    v.data.assign(p, p + size);
    at += length;
    Slot slot = SlotOf(v.key, v.name);
    // The stand-in writes values in order, each name once.
    if (!values.empty() && !(values.rbegin()->first < slot)) break;
    values.emplace_hint(values.end(), std::move(slot), std::move(v));
  }
  if (values.size() != count || at != bytes.size()) {
    values.clear();
    return false;
  }
  return true;
}

// What stands at a place of a checked file.
struct ValueAt {
  enum Kind { kNone,
              kWhole,
              kDamagedData,
              kCutShort } kind = kNone;
  PrinterDataValue value;  // its key, name and type unless kNone; its data when kWhole
  uint64_t length = 0;
};

// The value whose header starts at `at`: kNone unless its magic, version and
// name check hold (its name is then trusted, whatever became of its data).
ValueAt ReadValueAt(std::span<const BYTE> bytes, size_t at) {
  ValueAt found;
  if (bytes.size() - at < kValueHeader) return found;
  const BYTE* h = bytes.data() + at;
  if (std::memcmp(h, kValueMagic, 4) != 0 || GetU32(h + 4) != kVersion) return found;
  const uint64_t keyLen = GetU32(h + 12), nameLen = GetU32(h + 16), size = GetU32(h + 20);
  const uint64_t head = kValueHeader + 2 * keyLen + 2 * nameLen;
  if (head > bytes.size() - at) return found;
  const uint32_t nameCheck = StoredBytesCheck(std::span<const BYTE>(h + kValueHeader, size_t(head - kValueHeader)),
                                              StoredBytesCheck(std::span<const BYTE>(h + 4, kNameCheckAt - 4)));
  if (nameCheck != GetU32(h + kNameCheckAt)) return found;
  PrinterDataValue& v = found.value;
  v.type = GetU32(h + 8);
  v.key.resize(keyLen);
  if (keyLen) std::memcpy(v.key.data(), h + kValueHeader, keyLen * 2);
  v.name.resize(nameLen);
  if (nameLen) std::memcpy(v.name.data(), h + kValueHeader + keyLen * 2, nameLen * 2);
  found.length = head + size;
  if (found.length > bytes.size() - at) {
    found.kind = ValueAt::kCutShort;
    return found;
  }
  const std::span<const BYTE> data(h + head, size_t(size));
  if (StoredBytesCheck(data) != GetU32(h + kDataCheckAt)) {
    found.kind = ValueAt::kDamagedData;
    return found;
  }
  v.data.assign(data.begin(), data.end());
  found.kind = ValueAt::kWhole;
  return found;
}

// Where the next value's magic stands at or after `from`; the end when none does.
size_t NextValueMagic(std::span<const BYTE> bytes, size_t from) {
  for (size_t at = from; at + 4 <= bytes.size(); ++at)
    if (std::memcmp(bytes.data() + at, kValueMagic, 4) == 0) return at;
  return bytes.size();
}

// The extent and name of what reads as a value's header at `at` though its
// name check fails: the name as it reads, which may be damaged itself. Zero
// when no such header fits there.
uint64_t UncheckedValueAt(std::span<const BYTE> bytes, size_t at, std::u16string& label) {
  if (bytes.size() - at < kValueHeader) return 0;
  const BYTE* h = bytes.data() + at;
  if (std::memcmp(h, kValueMagic, 4) != 0) return 0;
  const uint64_t keyLen = GetU32(h + 12), nameLen = GetU32(h + 16), size = GetU32(h + 20);
  const uint64_t length = kValueHeader + 2 * keyLen + 2 * nameLen + size;
  if (length > bytes.size() - at) return 0;
  label.assign(size_t(keyLen + 1 + nameLen), u'\\');
  std::memcpy(label.data(), h + kValueHeader, size_t(keyLen) * 2);
  std::memcpy(label.data() + keyLen + 1, h + kValueHeader + keyLen * 2, size_t(nameLen) * 2);
  return length;
}

std::string ValueLabel(const PrinterDataValue& v) { return "value '" + Utf16ToUtf8(v.key + u"\\" + v.name) + "'"; }

// A file of version 2, value by value: what reads sound is kept, the rest told.
void ParseCheckedPrinterData(std::span<const BYTE> bytes, PrinterDataSet& values, std::vector<std::string>& damage) {
  if (bytes.empty()) {
    damage.push_back("the file is empty");
    return;
  }
  const bool headerSound = bytes.size() >= kSetHeader && std::memcmp(bytes.data(), kSetMagic, 4) == 0 &&
                           GetU32(bytes.data() + 4) == kVersion &&
                           StoredBytesCheck(bytes.first(kUncheckedSetHeader)) == GetU32(bytes.data() + 12);
  uint64_t damagedValues = 0;
  bool lostStretch = false;
  size_t at = headerSound ? kSetHeader : NextValueMagic(bytes, 0);
  size_t lostFrom = SIZE_MAX;  // the start of bytes that hold no whole value
  // What reads as one value's header at their start, and where it would end.
  std::u16string lostLabel;
  uint64_t lostLength = 0;
  auto endLostStretch = [&](size_t end) {
    if (lostFrom == SIZE_MAX) return;
    std::string what = "bytes " + std::to_string(lostFrom) + " to " + std::to_string(end - 1) + " hold no whole value";
    // The stretch is that one value: its name, as it reads, helps a person
    // tell which it was.
    if (lostLength != 0 && lostFrom + lostLength == end)
      what += " (a value whose name reads '" + Utf16ToUtf8(lostLabel) + "', which may be damaged too)";
    damage.push_back(what);
    lostFrom = SIZE_MAX;
    lostStretch = true;
  };
  while (at < bytes.size()) {
    ValueAt found = ReadValueAt(bytes, at);
    if (found.kind == ValueAt::kNone) {
      if (lostFrom == SIZE_MAX) {
        lostFrom = at;
        lostLength = UncheckedValueAt(bytes, at, lostLabel);
      }
      at = NextValueMagic(bytes, at + 1);
      continue;
    }
    endLostStretch(at);
    if (found.kind == ValueAt::kCutShort) {
      damage.push_back(ValueLabel(found.value) + " is cut short: the file ends inside it");
      ++damagedValues;
      break;
    }
    at += size_t(found.length);
    if (found.kind == ValueAt::kDamagedData) {
      damage.push_back(ValueLabel(found.value) + " is damaged: its data fails its check");
      ++damagedValues;
      continue;
    }
    Slot slot = SlotOf(found.value.key, found.value.name);
    // The stand-in writes values in order, each name once.
    if (!values.empty() && !(values.rbegin()->first < slot)) {
      damage.push_back(ValueLabel(found.value) + " is out of order or stored twice");
      ++damagedValues;
      continue;
    }
    values.emplace_hint(values.end(), std::move(slot), std::move(found.value));
  }
  endLostStretch(bytes.size());
  if (!headerSound) {
    damage.insert(damage.begin(), values.empty() && damagedValues == 0
                                      ? "the file is no printer-data file of this spooler"
                                      : "the file's header is damaged (the count of its values is lost)");
  } else if (const uint64_t count = GetU32(bytes.data() + 8); !lostStretch && values.size() + damagedValues != count) {
    // Nothing else shows a file cut short between two values.
    damage.push_back("the file holds " + std::to_string(values.size() + damagedValues) + " of the " +
                     std::to_string(count) + " values it counts");
  }
}

}  // namespace

bool ParsePrinterData(std::span<const BYTE> bytes, PrinterDataSet& values, std::vector<std::string>* damage) {
  values.clear();
  std::vector<std::string> found;
  if (bytes.size() >= kUncheckedSetHeader && std::memcmp(bytes.data(), kSetMagic, 4) == 0 &&
      GetU32(bytes.data() + 4) == kUncheckedVersion) {
    if (!ParseUncheckedPrinterData(bytes, values))
      found.push_back("the file, of the older format without checks, is damaged: none of its values can be read");
  } else {
    ParseCheckedPrinterData(bytes, values, found);
  }
  const bool sound = found.empty();
  if (damage) *damage = std::move(found);
  return sound;
}

std::vector<std::string> PrinterDataDamage(std::u16string_view printer) { return CurrentSet(printer)->damage; }

DWORD DropDamagedPrinterData(std::u16string_view printer, std::vector<std::string>* dropped) {
  dropped->clear();
  PathLock lock("printer-data", DataFilePath(printer));
  if (lock.error()) return ERROR_WRITE_FAULT;
  StoredSet stored = ReadStoredSet(printer);
  if (stored.damage.empty()) return ERROR_SUCCESS;
  // The values that read sound are written again as they are; what failed
  // its check is what goes. The changes of a batch open for the printer go
  // in the same write, so that no state between the two is ever stored.
  DataState& state = State();
  {
    std::lock_guard<std::mutex> guard(state.lock);
    if (Batch* batch = OpenBatch(state, printer))
      for (const auto& [slot, change] : batch->changes) {
        if (change) stored.values[slot] = *change;
        else stored.values.erase(slot);
      }
  }
  if (const DWORD written = WriteStoredSet(printer, stored.values); written != ERROR_SUCCESS) return written;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    if (Batch* batch = OpenBatch(state, printer)) batch->changes.clear();
  }
  *dropped = std::move(stored.damage);
  return ERROR_SUCCESS;
}

DWORD ReadPrinterData(std::u16string_view printer, std::u16string_view key, std::u16string_view name,
                      PrinterDataValue& value) {
  const Slot slot = SlotOf(key, name);
  {
    DataState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (Batch* batch = OpenBatch(state, printer)) {
      auto it = batch->changes.find(slot);
      if (it != batch->changes.end()) {
        if (!it->second) return ERROR_FILE_NOT_FOUND;
        value = *it->second;
        return ERROR_SUCCESS;
      }
    }
  }
  std::shared_ptr<const StoredSet> stored = CurrentSet(printer);
  auto it = stored->values.find(slot);
  if (it == stored->values.end()) return ERROR_FILE_NOT_FOUND;
  value = it->second;
  return ERROR_SUCCESS;
}

DWORD WritePrinterData(std::u16string_view printer, std::u16string_view key, std::u16string_view name, DWORD type,
                       std::span<const BYTE> data) {
  if (data.size() > kMaxValueBytes) return ERROR_NOT_ENOUGH_MEMORY;
  PrinterDataValue value;
  value.key.assign(key);
  value.name.assign(name);
  value.type = type;
  value.data.assign(data.begin(), data.end());
  const Slot slot = SlotOf(key, name);
  {
    DataState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (Batch* batch = OpenBatch(state, printer)) {
      batch->changes[slot] = std::move(value);
      return ERROR_SUCCESS;
    }
  }
  return ChangeStoredSet(printer, slot, value);
}

DWORD DeletePrinterData(std::u16string_view printer, std::u16string_view key, std::u16string_view name) {
  const Slot slot = SlotOf(key, name);
  PrinterDataValue existing;
  bool batched = false;
  {
    DataState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    batched = OpenBatch(state, printer) != nullptr;
  }
  if (!batched) return ChangeStoredSet(printer, slot, std::nullopt);
  if (ReadPrinterData(printer, key, name, existing) != ERROR_SUCCESS) return ERROR_FILE_NOT_FOUND;
  DataState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (Batch* batch = OpenBatch(state, printer)) batch->changes[slot] = std::nullopt;
  return ERROR_SUCCESS;
}

std::vector<PrinterDataValue> ListPrinterData(std::u16string_view printer, const std::u16string* key) {
  PrinterDataSet values = CurrentSet(printer)->values;
  {
    DataState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (Batch* batch = OpenBatch(state, printer))
      for (const auto& [slot, change] : batch->changes) {
        if (change) values[slot] = *change;
        else values.erase(slot);
      }
  }
  std::vector<PrinterDataValue> out;
  const std::u16string folded = key ? FoldName(*key) : std::u16string();
  for (auto& [slot, v] : values)
    if (!key || slot.first == folded) out.push_back(std::move(v));
  return out;
}

PrinterDataBatch::PrinterDataBatch(std::u16string_view printer) : printer_(FoldName(printer)) {
  DataState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  Batch& batch = state.batches[printer_];
  if (batch.depth == 0 || batch.process != ::getpid()) batch = Batch{0, ::getpid(), MachineRoot(), {}};
  ++batch.depth;
  open_ = true;
}

PrinterDataBatch::~PrinterDataBatch() { Commit(); }

DWORD PrinterDataBatch::Commit() {
  if (!open_) return ERROR_SUCCESS;
  open_ = false;
  Batch batch;
  {
    DataState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    auto it = state.batches.find(printer_);
    if (it == state.batches.end() || it->second.process != ::getpid()) return ERROR_SUCCESS;
    // An inner batch leaves its changes to the outer one.
    if (--it->second.depth > 0) return ERROR_SUCCESS;
    batch = std::move(it->second);
    state.batches.erase(it);
  }
  if (batch.changes.empty()) return ERROR_SUCCESS;
  // Laid over what is stored now, so values another process saved meanwhile stay.
  PathLock lock("printer-data", DataFilePath(printer_));
  if (lock.error()) return ERROR_WRITE_FAULT;
  StoredSet stored = ReadStoredSet(printer_);
  if (!stored.damage.empty()) return ERROR_FILE_CORRUPT;  // kept as it is, as by a single write
  PrinterDataSet& values = stored.values;
  for (auto& [slot, change] : batch.changes) {
    if (change) values[slot] = std::move(*change);
    else values.erase(slot);
  }
  return WriteStoredSet(printer_, values);
}

}  // namespace zolp
