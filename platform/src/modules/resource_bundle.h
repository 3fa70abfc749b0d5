// Resource bundles (internal): the data files that stand for resource-only
// libraries. A bundle is read as data and never run. Layout, little-endian:
//   BundleHeader   magic "ZOLPRSRC", version 1, entry count
//   BundleEntry[]  one row per resource: type id, name id, offset, size
//   data           each resource at a 4-byte aligned offset
// A string table (RT_STRING) is stored as Windows stores it: resource name
// (id / 16) + 1 holds the 16 strings id & ~15 .. id | 15, each a 16-bit
// length followed by that many UTF-16 units (an absent string has length 0).
#pragma once
#include "wintypes.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zolp {

struct BundleHeader {
  char magic[8];
  uint32_t version;
  uint32_t count;
};
static_assert(sizeof(BundleHeader) == 16 && offsetof(BundleHeader, version) == 8 && offsetof(BundleHeader, count) == 12);

struct BundleEntry {
  uint32_t type;
  uint32_t name;
  uint32_t offset;
  uint32_t size;
};
static_assert(sizeof(BundleEntry) == 16 && offsetof(BundleEntry, offset) == 8 && offsetof(BundleEntry, size) == 12);

constexpr char kBundleMagic[8] = {'Z', 'O', 'L', 'P', 'R', 'S', 'R', 'C'};
constexpr uint32_t kBundleVersion = 1;
constexpr uint32_t kResourceString = 6;   // RT_STRING
constexpr uint32_t kResourceRcData = 10;  // RT_RCDATA

inline bool LooksLikeBundle(const unsigned char* head, size_t size) {
  return size >= sizeof kBundleMagic && std::memcmp(head, kBundleMagic, sizeof kBundleMagic) == 0;
}

// A bundle loaded into read-only memory.
class ResourceBundle {
 public:
  ResourceBundle() = default;
  ResourceBundle(const ResourceBundle&) = delete;
  ResourceBundle& operator=(const ResourceBundle&) = delete;
  ~ResourceBundle();

  // Reads and checks a bundle file; false when it is not a sound bundle.
  bool Load(const std::string& hostPath);

  // The entry of (type, name), or null with the Windows error in error:
  // ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND.
  const BundleEntry* Find(uint32_t type, uint32_t name, DWORD& error) const;

  // True when entry is one of this bundle's rows (an HRSRC it handed out).
  bool Owns(const void* entry) const;

  const unsigned char* Data(const BundleEntry& entry) const { return base_ + entry.offset; }

 private:
  unsigned char* base_ = nullptr;  // the whole file, read-only
  size_t size_ = 0;
  size_t mapped_ = 0;
  std::vector<BundleEntry> entries_;  // copied out of the file, checked
};

}  // namespace zolp
