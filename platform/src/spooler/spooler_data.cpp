// Printer data: named, typed values per printer, kept in the machine root.
// The calls return Windows codes; reads need only a valid handle, writes and
// deletes need administer access granted at open.
#include <cstring>
#include "spooler_handle.h"

namespace zolp {
namespace {

// Reads, writes, deletes and lists a printer's stored values. The exported calls are thin: those
// without a key name pass the default key, and both forms meet in GetData, SetData or DeleteData,
// which resolve the handle, check the arguments and then go to the printer store under the
// printer's name. Enumeration does its own work, over the default key alone. The outcome is the
// return value.
bool ValidKey(LPCWSTR key) { return key && *key; }

DWORD GetData(HANDLE printer, LPCWSTR key, LPCWSTR name, LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed) {
  auto handle = LookupPrinter(printer, nullptr);
  if (!handle) return ERROR_INVALID_HANDLE;
  if (!ValidKey(key) || !name || !needed) return ERROR_INVALID_PARAMETER;
  PrinterDataValue value;
  if (DWORD code = ReadPrinterData(handle->name, key, name, value)) return code;
  *needed = DWORD(value.data.size());
  if (type) *type = value.type;
  // Size and type are already reported here, so a caller with too small a buffer can allocate and
  // call again: a 10-byte value with size 4 gives needed 10, ERROR_MORE_DATA and no copied bytes.
  // An empty value succeeds even with null data.
  if (!data || size < value.data.size()) return value.data.empty() ? ERROR_SUCCESS : ERROR_MORE_DATA;
  if (!value.data.empty()) std::memcpy(data, value.data.data(), value.data.size());
  return ERROR_SUCCESS;
}

DWORD SetData(HANDLE printer, LPCWSTR key, LPCWSTR name, DWORD type, LPBYTE data, DWORD size) {
  PrinterRecord r;
  auto handle = LookupPrinter(printer, &r);
  if (!handle) return ERROR_INVALID_HANDLE;
  // Rights are checked before the arguments, so a handle without administer access gets
  // ERROR_ACCESS_DENIED even when the key is also bad.
  if (!(handle->granted & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  if (!ValidKey(key) || !name || (!data && size)) return ERROR_INVALID_PARAMETER;
  // Null data gets this far only with size 0, and then writes an empty value.
  return WritePrinterData(r.name, key, name, type, std::span<const BYTE>(data, data ? size : 0));
}

DWORD DeleteData(HANDLE printer, LPCWSTR key, LPCWSTR name) {
  PrinterRecord r;
  auto handle = LookupPrinter(printer, &r);
  if (!handle) return ERROR_INVALID_HANDLE;
  if (!(handle->granted & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  if (!ValidKey(key) || !name) return ERROR_INVALID_PARAMETER;
  return DeletePrinterData(r.name, key, name);
}

}  // namespace
}  // namespace zolp

using namespace zolp;

DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                             LPDWORD pcbNeeded) {
  return GetData(hPrinter, kDefaultDataKey, pValueName, pType, pData, nSize, pcbNeeded);
}

DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData,
                               DWORD nSize, LPDWORD pcbNeeded) {
  return GetData(hPrinter, pKeyName, pValueName, pType, pData, nSize, pcbNeeded);
}

DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  return SetData(hPrinter, kDefaultDataKey, pValueName, Type, pData, cbData);
}

DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData,
                               DWORD cbData) {
  return SetData(hPrinter, pKeyName, pValueName, Type, pData, cbData);
}

DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPCWSTR pValueName) {
  return DeleteData(hPrinter, kDefaultDataKey, pValueName);
}

DWORD WINAPI DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName) {
  return DeleteData(hPrinter, pKeyName, pValueName);
}

// Values of "PrinterDriverData" by index, in the order of their names. With
// both buffer sizes 0 it reports the largest name and data sizes instead.
DWORD WINAPI EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                              LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData) {
  PrinterRecord r;
  if (!LookupPrinter(hPrinter, &r)) return ERROR_INVALID_HANDLE;
  if (!pcbValueName || !pcbData) return ERROR_INVALID_PARAMETER;
  std::u16string key = kDefaultDataKey;
  // The list is read afresh on each call, so an index is a position, not a stable id: once the
  // value at index 0 is deleted, the former index 1 becomes 0, and a loop that deletes while
  // counting up skips values.
  auto values = ListPrinterData(r.name, &key);
  // This comes before the size query, so a printer with no values answers ERROR_NO_MORE_ITEMS to
  // that too.
  if (dwIndex >= values.size()) return ERROR_NO_MORE_ITEMS;
  if (cbValueName == 0 && cbData == 0) {
    size_t nameMax = 0, dataMax = 0;
    for (const auto& v : values) {
      // Name sizes are in bytes with the closing NUL, so a 4-character name counts 10.
      nameMax = std::max(nameMax, (v.name.size() + 1) * sizeof(WCHAR));
      dataMax = std::max(dataMax, v.data.size());
    }
    *pcbValueName = DWORD(nameMax);
    *pcbData = DWORD(dataMax);
    return ERROR_MORE_DATA;
  }
  const auto& v = values[dwIndex];
  DWORD nameBytes = DWORD((v.name.size() + 1) * sizeof(WCHAR));
  *pcbValueName = nameBytes;
  *pcbData = DWORD(v.data.size());
  if (pType) *pType = v.type;
  // Name and data must both fit, or neither is copied.
  if (!pValueName || cbValueName < nameBytes || (!pData && !v.data.empty()) || cbData < v.data.size())
    return ERROR_MORE_DATA;
  std::memcpy(pValueName, v.name.c_str(), nameBytes);
  if (!v.data.empty()) std::memcpy(pData, v.data.data(), v.data.size());
  return ERROR_SUCCESS;
}
