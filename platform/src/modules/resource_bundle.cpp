// Loading and checking resource bundles. Nothing in a bundle is trusted:
// every row must lie inside the file before any lookup reads it.
#include "resource_bundle.h"
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include "winerror.h"

namespace zolp {

// Owns the memory copy of a bundle file and the checked table of its entries. Load reads the whole
// file, verifies the header and each row, and fills the table only when all of them pass; Find and
// Owns work on that table alone, so after a failed Load they match nothing. Pointers from Find
// last as long as the bundle.
ResourceBundle::~ResourceBundle() {
  if (base_) munmap(base_, mapped_);
}

bool ResourceBundle::Load(const std::string& hostPath) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) < sizeof(BundleHeader)) {
    close(fd);
    return false;
  }
  // Read into private memory that is then made read-only: a file changed
  // or cut short later cannot change or fault what callers hold.
  size_t size = size_t(st.st_size);
  void* mem = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) {
    close(fd);
    return false;
  }
  auto* base = static_cast<unsigned char*>(mem);
  size_t got = 0;
  while (got < size) {
    // read may return fewer bytes than asked, so it repeats until the size from fstat is reached.
    ssize_t n = read(fd, base + got, size - got);
    if (n <= 0) break;
    got += size_t(n);
  }
  close(fd);
  // Set before the checks, so the destructor unmaps the memory on each failure below.
  base_ = base;
  mapped_ = size;
  if (got != size) return false;
  size_ = size;

  BundleHeader header;
  std::memcpy(&header, base, sizeof header);
  if (std::memcmp(header.magic, kBundleMagic, sizeof kBundleMagic) != 0 || header.version != kBundleVersion) return false;
  // Dividing the space left avoids a product of count and row size that could overflow.
  if (header.count > (size - sizeof header) / sizeof(BundleEntry)) return false;
  std::vector<BundleEntry> entries(header.count);
  for (uint32_t i = 0; i < header.count; ++i) {
    BundleEntry e;
    std::memcpy(&e, base + sizeof header + i * sizeof e, sizeof e);
    // The sum is made in 64 bits: offset 0xFFFFFFF0 with size 0x20 gives 0x100000010, not a
    // wrapped 0x10.
    bool inside = uint64_t(e.offset) + e.size <= size;
    bool aligned = e.offset % 4 == 0;
    bool ids = e.type != 0 && e.type <= 0xFFFF && e.name != 0 && e.name <= 0xFFFF;
    bool strings = e.type != kResourceString || e.size % 2 == 0;
    if (!inside || !aligned || !ids || !strings) return false;
    entries[i] = e;
  }
  mprotect(base, size, PROT_READ);
  entries_ = std::move(entries);
  return true;
}

const BundleEntry* ResourceBundle::Find(uint32_t type, uint32_t name, DWORD& error) const {
  bool typeSeen = false;
  for (const BundleEntry& e : entries_) {
    if (e.type != type) continue;
    typeSeen = true;
    if (e.name == name) return &e;
  }
  error = typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
  return nullptr;
}

bool ResourceBundle::Owns(const void* entry) const {
  // Compared as integers, since the pointer comes from the caller and may belong to no entry; it
  // must also fall exactly on the start of one.
  auto p = reinterpret_cast<uintptr_t>(entry);
  auto first = reinterpret_cast<uintptr_t>(entries_.data());
  return !entries_.empty() && p >= first && p < first + entries_.size() * sizeof(BundleEntry) &&
         (p - first) % sizeof(BundleEntry) == 0;
}

}  // namespace zolp
