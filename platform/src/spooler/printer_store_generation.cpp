// The printer store's change count, mapped shared from "printers.generation"
// in the machine root so that a write in one process is seen by the next
// read in every other.
#include "printer_store_generation.h"
#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolp {

namespace {

struct GenerationMap {
  std::mutex lock;
  std::string root;  // the root whose file is mapped
  uint64_t* count = nullptr;
};

GenerationMap& Map() {
  static GenerationMap* map = new GenerationMap;  // kept to process exit: readers run until then
  return *map;
}

// The count of root's file, mapped on first use; null when the file is not
// there (and create is false) or cannot be made or mapped.
uint64_t* CountOf(GenerationMap& map, const std::string& root, bool create) {
  if (map.count && map.root == root) return map.count;
  if (root.empty()) return nullptr;
  std::string path = root + "/printers.generation";
  // Never opened or made through a link planted at its name.
  int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return nullptr;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            (st.st_size >= off_t(sizeof(uint64_t)) || ::ftruncate(fd, sizeof(uint64_t)) == 0);
  void* view = ok ? ::mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  ::close(fd);
  if (view == MAP_FAILED) return nullptr;
  if (map.count) ::munmap(map.count, sizeof(uint64_t));
  map.count = static_cast<uint64_t*>(view);
  map.root = root;
  return map.count;
}

}  // namespace

uint64_t PrinterStoreGeneration(const std::string& root) {
  GenerationMap& map = Map();
  std::lock_guard<std::mutex> guard(map.lock);
  uint64_t* count = CountOf(map, root, false);
  return count ? std::atomic_ref<uint64_t>(*count).load(std::memory_order_acquire) + 1 : 0;
}

void NotePrinterStoreChanged(const std::string& root) {
  GenerationMap& map = Map();
  std::lock_guard<std::mutex> guard(map.lock);
  if (uint64_t* count = CountOf(map, root, true))
    std::atomic_ref<uint64_t>(*count).fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace zolp
