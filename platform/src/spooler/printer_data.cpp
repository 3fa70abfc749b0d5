// Printer data: every value of a printer in one file beside its record,
// "data.bin", written whole (beside, flushed, renamed over) on each save
// under the printer's data lock, so a save killed at any moment leaves the
// old values or the new ones. A batch gathers the saves of one process (a
// driver's installation writes a hundred values) into one.
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unistd.h>
#include "files/host_files.h"
#include "process/machine.h"
#include "printer_data_file.h"
#include "printer_store.h"
#include "printer_store_generation.h"
#include "ini/profile_rewrite.h"
#include "winerror.h"

namespace zolp {

namespace {

constexpr char kSetMagic[4] = {'Z', 'P', 'D', 'S'};
constexpr char kValueMagic[4] = {'Z', 'P', 'D', 'V'};
constexpr uint32_t kVersion = 1;
constexpr size_t kSetHeader = 12;    // magic, version, count
constexpr size_t kValueHeader = 24;  // magic, version, type, key length, name length, data size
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

// The printer's values as stored; empty when it has none (or the file is
// not a store).
PrinterDataSet ReadStoredSet(std::u16string_view printer) {
  PrinterDataSet values;
  std::string bytes;
  if (ReadHostText(DataFilePath(printer), bytes, kMaxDataFileBytes) == 0)
    ParsePrinterData(std::span<const BYTE>(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), values);
  return values;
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
  std::shared_ptr<const PrinterDataSet> values;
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
std::shared_ptr<const PrinterDataSet> CurrentSet(std::u16string_view printer) {
  const std::string root = MachineRoot();
  const uint64_t generation = root.empty() ? 0 : PrinterStoreGeneration(root);
  if (generation == 0) return std::make_shared<const PrinterDataSet>(ReadStoredSet(printer));
  DataState& state = State();
  const std::u16string folded = FoldName(printer);
  {
    std::lock_guard<std::mutex> guard(state.lock);
    auto it = state.reads.find(folded);
    if (it != state.reads.end() && it->second.generation == generation && it->second.root == root)
      return it->second.values;
  }
  auto values = std::make_shared<const PrinterDataSet>(ReadStoredSet(printer));
  std::lock_guard<std::mutex> guard(state.lock);
  state.reads[folded] = SetReads{generation, root, values};
  return values;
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
  PrinterDataSet values = ReadStoredSet(printer);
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
  for (const auto& [slot, v] : values) {
    out.insert(out.end(), kValueMagic, kValueMagic + 4);
    PutU32(out, kVersion);
    PutU32(out, v.type);
    PutU32(out, uint32_t(v.key.size()));
    PutU32(out, uint32_t(v.name.size()));
    PutU32(out, uint32_t(v.data.size()));
    PutText16(out, v.key);
    PutText16(out, v.name);
    out.insert(out.end(), v.data.begin(), v.data.end());
  }
  return out;
}

bool ParsePrinterData(std::span<const BYTE> bytes, PrinterDataSet& values) {
  values.clear();
  if (bytes.size() < kSetHeader || std::memcmp(bytes.data(), kSetMagic, 4) != 0 ||
      GetU32(bytes.data() + 4) != kVersion)
    return false;
  const uint64_t count = GetU32(bytes.data() + 8);
  size_t at = kSetHeader;
  for (uint64_t i = 0; i < count; ++i) {
    if (bytes.size() - at < kValueHeader) break;
    const BYTE* h = bytes.data() + at;
    if (std::memcmp(h, kValueMagic, 4) != 0 || GetU32(h + 4) != kVersion) break;
    const uint64_t keyLen = GetU32(h + 12), nameLen = GetU32(h + 16), size = GetU32(h + 20);
    const uint64_t length = kValueHeader + 2 * keyLen + 2 * nameLen + size;
    if (length > bytes.size() - at) break;
    PrinterDataValue v;
    v.type = GetU32(h + 8);
    const BYTE* p = h + kValueHeader;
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
  std::shared_ptr<const PrinterDataSet> values = CurrentSet(printer);
  auto it = values->find(slot);
  if (it == values->end()) return ERROR_FILE_NOT_FOUND;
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
  PrinterDataSet values = *CurrentSet(printer);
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
  PrinterDataSet values = ReadStoredSet(printer_);
  for (auto& [slot, change] : batch.changes) {
    if (change) values[slot] = std::move(*change);
    else values.erase(slot);
  }
  return WriteStoredSet(printer_, values);
}

}  // namespace zolp
