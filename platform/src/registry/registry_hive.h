// Registry hives kept in the machine root (internal). Each hive is one text
// file ("registry/HKLM.hive", "registry/HKCR.hive", "registry/users/<user>.hive"),
// rewritten whole and atomically under the hive's cross-process lock for every
// change, and read back whenever another process has replaced it.
#pragma once
#include "wintypes.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zolp::registry {

enum class Hive { ClassesRoot,
                  CurrentUser,
                  LocalMachine };

struct Value {
  std::u16string name;  // empty: the key's default value
  DWORD type = 0;
  std::string data;  // the exact bytes set
};

struct Key {
  std::u16string name;
  uint64_t lastWrite = 0;     // FILETIME ticks
  std::vector<Value> values;  // in the order first set
  std::vector<Key> subkeys;   // sorted without regard to case
};

// Host path of a hive file; the current user's hive follows the machine settings.
std::string HivePath(Hive hive);

// Splits "a\b\c" into its names: a leading "\" or an empty name inside gives
// 161, a name longer than 255 characters 87; a trailing "\" is allowed.
DWORD SplitKeyPath(const char16_t* path, std::vector<std::u16string>& names);

// The key at path below root, or null.
const Key* FindKey(const Key& root, const std::vector<std::u16string>& path);
Key* FindKey(Key& root, const std::vector<std::u16string>& path);
// Creates the missing keys along path; created tells whether the last was new.
Key& CreateKey(Key& root, const std::vector<std::u16string>& path, bool& created, uint64_t now);
const Value* FindValue(const Key& key, std::u16string_view name);

// The current FILETIME ticks.
uint64_t Now();

// The hive as last written, read anew when another process replaced the file.
// Null with error 1009 when the file is not a hive.
std::shared_ptr<const Key> Snapshot(Hive hive, DWORD& error);

// Runs change on a copy of the hive under the hive's lock; when it returns 0
// and sets changed, the copy is written atomically. Returns change's code or
// the Windows error of writing.
DWORD Change(Hive hive, const std::function<DWORD(Key& root, bool& changed)>& change);

// The registry changes of this process gathered into one write of each hive
// they touch: while a batch is open, this process reads its own changes and
// every other process the stored hives; Commit (or the end of the batch) lays
// the changes over each hive as stored then and writes it once, under its
// lock. A process killed before leaves the hives as they were. A batch opened
// inside another joins it; the outermost one writes.
class HiveBatch {
 public:
  HiveBatch();
  ~HiveBatch();
  HiveBatch(const HiveBatch&) = delete;
  HiveBatch& operator=(const HiveBatch&) = delete;
  // 0, or the Windows error of the first hive that could not be written
  // (it keeps what was stored); later calls do nothing.
  DWORD Commit();

 private:
  bool open_ = false;
};

// Text form of a hive (exposed for tests of the stored form).
std::string SerializeHive(const Key& root);
bool ParseHive(std::string_view text, Key& root);

}  // namespace zolp::registry
