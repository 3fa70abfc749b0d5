// Read-only file mapping over mmap. A view stays valid after its mapping and
// file handles are closed, until UnmapViewOfFile.
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include "file_store.h"
#include "process/allocation_granularity.h"
#include "winbase.h"
#include "winfile.h"

namespace {

// Maps files for reading in two steps. CreateFileMappingW checks the file and its size and keeps a
// duplicate descriptor in a MappingObject; MapViewOfFile then maps a range of it. The length of
// each view is recorded under its address in Views, guarded by g_viewLock, because UnmapViewOfFile
// receives only the address and munmap needs both.
constexpr DWORD kMappedAlignment = 1132;  // ERROR_MAPPED_ALIGNMENT

struct MappingObject : zolp::HandleObject {
  int fd = -1;
  uint64_t size = 0;
  ~MappingObject() override {
    if (fd >= 0) close(fd);
  }
};

std::mutex g_viewLock;
std::map<const void*, size_t>& Views() {
  // Never freed, so the map is still there for calls made while static objects are destroyed at
  // exit.
  static auto* views = new std::map<const void*, size_t>();
  return *views;
}

}  // namespace

HANDLE WINAPI CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                                 DWORD dwMaximumSizeLow, LPCWSTR) {
  auto file = zolp::LookupHandleAs<zolp::FileObject>(hFile);
  if (!file || file->directory) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if ((flProtect & 0xFF) != PAGE_READONLY) {
    SetLastError(ERROR_INVALID_PARAMETER);  // only read-only mappings are offered
    return nullptr;
  }
  if (!file->readable) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  struct stat st {};
  if (fstat(file->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  uint64_t size = (uint64_t(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
  // A maximum of 0 means the file's present size. An empty file leaves it at 0 and is refused, as
  // mmap cannot map zero bytes.
  if (size == 0) size = uint64_t(st.st_size);
  if (size == 0) {
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  if (size > uint64_t(st.st_size)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // a read-only mapping cannot grow the file
    return nullptr;
  }
  auto mapping = std::make_shared<MappingObject>();
  // The mapping owns its own descriptor, so closing hFile does not disturb it.
  mapping->fd = dup(file->fd);
  mapping->size = size;
  if (mapping->fd < 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return zolp::NewHandle(mapping);
}

LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                            DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap) {
  auto mapping = zolp::LookupHandleAs<MappingObject>(hFileMappingObject);
  if (!mapping) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (dwDesiredAccess & (FILE_MAP_WRITE | FILE_MAP_COPY) || !(dwDesiredAccess & FILE_MAP_READ)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  uint64_t offset = (uint64_t(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
  if (offset % zolp::kAllocationGranularity) {
    SetLastError(kMappedAlignment);
    return nullptr;
  }
  // The offset is tested first, so the subtraction cannot go below zero, and no sum is formed that
  // a huge length could overflow. For a mapping of 100 bytes at offset 0, a length of 101 is
  // refused.
  if (offset >= mapping->size || dwNumberOfBytesToMap > mapping->size - offset) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  size_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : size_t(mapping->size - offset);
  void* view = mmap(nullptr, length, PROT_READ, MAP_SHARED, mapping->fd, off_t(offset));
  if (view == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(g_viewLock);
  Views()[view] = length;
  return view;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress) {
  size_t length;
  {
    std::lock_guard<std::mutex> guard(g_viewLock);
    auto it = Views().find(lpBaseAddress);
    if (it == Views().end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    length = it->second;
    Views().erase(it);
  }
  // Runs after the entry is erased: once unmapped, the address may be given to a new view on
  // another thread, whose entry must not be the one removed.
  munmap(const_cast<void*>(lpBaseAddress), length);
  return TRUE;
}
