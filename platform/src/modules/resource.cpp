// Resources of data modules: lookups by integer id, string tables in blocks
// of sixteen counted strings.
#include <cstring>
#include "module_table.h"
#include "winbase.h"
#include "winmodule.h"

namespace zolp {

namespace {

// An integer resource id, given as MAKEINTRESOURCE(id) or as text "#id".
bool ResourceId(LPCWSTR value, uint32_t& id) {
  if (!value) return false;
  if (IS_INTRESOURCE(value)) {
    id = uint32_t(reinterpret_cast<uintptr_t>(value));
    return id != 0;
  }
  if (value[0] != u'#' || value[1] == 0) return false;
  uint32_t n = 0;
  for (LPCWSTR p = value + 1; *p; ++p) {
    if (*p < u'0' || *p > u'9' || n > 0xFFFF) return false;
    n = n * 10 + uint32_t(*p - u'0');
  }
  id = n;
  return n != 0 && n <= 0xFFFF;
}

// The text of string id in its table block, or null when it is absent.
const char16_t* FindString(const ResourceBundle& bundle, UINT id, size_t& length) {
  DWORD error = 0;
  const BundleEntry* block = bundle.Find(kResourceString, (id >> 4) + 1, error);
  if (!block) return nullptr;
  const unsigned char* data = bundle.Data(*block);
  size_t at = 0;
  for (UINT i = 0;; ++i) {
    if (at + 2 > block->size) return nullptr;
    uint16_t count;
    std::memcpy(&count, data + at, 2);
    at += 2;
    if (at + size_t(count) * 2 > block->size) return nullptr;
    if (i == (id & 15)) {
      length = count;
      // Entries are 4-aligned and strings are whole 16-bit units from there.
      return count ? reinterpret_cast<const char16_t*>(data + at) : nullptr;
    }
    at += size_t(count) * 2;
  }
}

}  // namespace

}  // namespace zolp

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  using namespace zolp;
  DWORD error = 0;
  auto bundle = ModuleResources(hModule, error);
  if (!bundle) {
    SetLastError(error);
    return nullptr;
  }
  uint32_t type = 0, name = 0;
  if (!ResourceId(lpType, type)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  if (!ResourceId(lpName, name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const BundleEntry* entry = bundle->Find(type, name, error);
  if (!entry) {
    SetLastError(error);
    return nullptr;
  }
  return const_cast<BundleEntry*>(entry);
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
  using namespace zolp;
  DWORD error = 0;
  auto bundle = ModuleResources(hModule, error);
  if (!bundle || !bundle->Owns(hResInfo)) {
    SetLastError(bundle ? ERROR_INVALID_HANDLE : error);
    return nullptr;
  }
  const auto* entry = static_cast<const BundleEntry*>(hResInfo);
  return const_cast<unsigned char*>(bundle->Data(*entry));
}

// A loaded resource is already its data.
LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  using namespace zolp;
  DWORD error = 0;
  auto bundle = ModuleResources(hModule, error);
  if (!bundle || !bundle->Owns(hResInfo)) {
    SetLastError(bundle ? ERROR_INVALID_HANDLE : error);
    return 0;
  }
  return static_cast<const BundleEntry*>(hResInfo)->size;
}

int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  using namespace zolp;
  if (!lpBuffer || cchBufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD error = 0;
  auto bundle = ModuleResources(hInstance, error);
  size_t length = 0;
  const char16_t* text = bundle ? FindString(*bundle, uID, length) : nullptr;
  if (!text) {
    if (cchBufferMax > 0) lpBuffer[0] = 0;
    SetLastError(bundle ? ERROR_RESOURCE_NAME_NOT_FOUND : error);
    return 0;
  }
  if (cchBufferMax == 0) {
    // The caller receives a read-only pointer into the module's data.
    const char16_t* view = text;
    std::memcpy(lpBuffer, &view, sizeof view);
    return int(length);
  }
  size_t copied = length < size_t(cchBufferMax) ? length : size_t(cchBufferMax) - 1;
  std::memcpy(lpBuffer, text, copied * 2);
  lpBuffer[copied] = 0;
  return int(copied);
}
