// The API version: read from the printer's driver INI, agreed with the
// caller, and the item ranges each version makes visible.
#include <algorithm>
#include <cstring>
#include "exclude/entry/query_api.h"
#include "persistence/printer_data/printer_info.h"
#include "settings/library/entry_guard.h"
#include "settings/text/ansi_text.h"

namespace {

// The row limits of one interface version, for status items and for capabilities. Each has a low
// limit, chosen by `which` 0 in the getters below, and a second one.
struct ApiVersionLimits {
  uint32_t lastLowStatus, lastStatus, lastLowCaps, lastCaps;
};

// The macro drops the version argument, so a row's position alone decides which version it serves.
// The .def file must list the versions upwards from 0 without gaps; the assertion below checks the
// number of rows but not their order.
constexpr ApiVersionLimits kVersionLimits[] = {
#define ZOLP_API_VERSION(version, lowStatus, status, lowCaps, caps) {lowStatus, status, lowCaps, caps},
#include "exclude/entry/api_versions.def"
#undef ZOLP_API_VERSION
};
static_assert(std::size(kVersionLimits) == kNewestApiVersion + 1);

const ApiVersionLimits& CurrentLimits() {
  // The clamp keeps the index inside the table: a version of -1 would read row 0.
  int32_t v = std::clamp(GetQueryApiGlobals().currentVersion, 0, kNewestApiVersion);
  return kVersionLimits[v];
}

}  // namespace

bool ToWidePrinterName(const char* name, WCHAR (&wide)[kNameChars + 1]) {
  wide[0] = 0;
  // False covers a null name, an empty one and one that does not fit into kNameChars characters.
  if (!name || !*name) return false;
  return MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, name, -1, wide, kNameChars + 1) > 0;
}

QueryApiGlobals& GetQueryApiGlobals() {
  // One instance serves the whole process, so a version agreed through one handle holds for the
  // others too.
  static QueryApiGlobals globals = {{}, {}, kInitialApiVersion, kNewestApiVersion};
  return globals;
}

void ResetQueryApiGlobals() {
  GetQueryApiGlobals() = {{}, {}, kInitialApiVersion, kNewestApiVersion};
  LoadShareMode* modes = GetLoadShareModeList();
  // Load share modes are part of the same process-wide state, so CapsLoadShareModes lists nothing
  // until they are marked available again.
  for (int i = 0; i < GetLoadShareModeCount(); ++i) modes[i].available = 0;
}

int32_t GetCurrentApiVersion() { return GetQueryApiGlobals().currentVersion; }
int32_t GetRequestedApiVersion() { return GetQueryApiGlobals().requestedVersion; }

uint32_t GetStatusRowLimit(int which) {
  return which == 0 ? CurrentLimits().lastLowStatus : CurrentLimits().lastStatus;
}

uint32_t GetCapsRowLimit(int which) {
  if (which == 0) return CurrentLimits().lastLowCaps;
  if (which == 1) return CurrentLimits().lastCaps;
  return kExtraCapsRowCount;
}

// 32 bytes hold the ids 1 to 256 and 64 bytes the ids 1 to 512; a caller below version 6 supplies
// the shorter bitmap.
int GetCallerBitmapBytes() { return GetCurrentApiVersion() < 6 ? 32 : 64; }

bool TestItemBit(const BYTE* bitmap, uint32_t id, int bytes) {
  // Id 0 is tested first because id - 1 would wrap. With 32 bytes, id 257 falls on byte 32 and is
  // refused.
  if (id == 0 || id > kLastBitmapId || (id - 1) / 8 >= uint32_t(bytes)) return false;
  // Ids count from 1 with the highest bit first: id 1 is 0x80 of byte 0, id 10 is 0x40 of byte 1.
  return (bitmap[(id - 1) / 8] & (0x80 >> ((id - 1) % 8))) != 0;
}

void SetItemBit(BYTE* bitmap, uint32_t id, int bytes) {
  // An id outside the bitmap is ignored without a sign to the caller.
  if (id == 0 || id > kLastBitmapId || (id - 1) / 8 >= uint32_t(bytes)) return;
  bitmap[(id - 1) / 8] |= BYTE(0x80 >> ((id - 1) % 8));
}

WCHAR* GetPrinterDriverDirectory(HANDLE printer, WCHAR* buffer, DWORD chars) {
  if (!buffer || chars == 0) return buffer;
  buffer[0] = 0;
  auto* info = static_cast<DRIVER_INFO_3W*>(GetPrinterDriverInfo(printer, 3));
  if (!info) return buffer;
  if (const WCHAR* path = info->pDriverPath) {
    size_t n = std::char_traits<WCHAR>::length(path);
    while (n > 0 && path[n - 1] != u'\\') --n;
    // The trailing backslash is kept, so a file name can be added directly. A path that does not
    // fit leaves the buffer empty.
    if (n < chars) {
      std::memcpy(buffer, path, n * sizeof(WCHAR));
      buffer[n] = 0;
    }
  }
  // The path points into this block, so it is freed only after the copy.
  GlobalFree(info);
  return buffer;
}

WCHAR* GetDriverIniPath(HANDLE printer, WCHAR* buffer, DWORD chars) {
  if (!buffer || chars == 0) return nullptr;
  buffer[0] = 0;
  const WCHAR* name = GetSettingsCatalogue()->modelInfo->userIniName;
  if (!name) return buffer;
  size_t nameLength = std::char_traits<WCHAR>::length(name);
  if (nameLength >= chars) return buffer;
  // A colon in second place marks a name with a drive letter, which is used as it stands without
  // the driver folder.
  if (nameLength > 1 && name[1] == u':') {
    std::memcpy(buffer, name, (nameLength + 1) * sizeof(WCHAR));
    return buffer;
  }
  GetPrinterDriverDirectory(printer, buffer, chars);
  size_t folder = std::char_traits<WCHAR>::length(buffer);
  if (folder + nameLength >= chars) folder = 0;  // the file name alone
  std::memcpy(buffer + folder, name, (nameLength + 1) * sizeof(WCHAR));
  return buffer;
}

int32_t ReadApiVersionFromDriverIni(const char* printerName) {
  WCHAR wide[kNameChars + 1];
  if (!ToWidePrinterName(printerName, wide)) return -1;
  HANDLE printer = nullptr;
  // A printer that cannot be opened is not an error yet: a path may still be formed without a
  // handle.
  if (!OpenPrinterW(wide, &printer, nullptr)) printer = nullptr;
  WCHAR path[MAX_PATH];
  GetDriverIniPath(printer, path, MAX_PATH);
  if (printer) ClosePrinter(printer);
  if (!path[0]) return -1;
  // A missing entry yields the default -1, the same answer as a name or path that could not be
  // built.
  return int32_t(GetPrivateProfileIntW(u"ZOLPAPI", u"ZOLPAPIVer", -1, path));
}

ZOLP_EXPORT int32_t ZOLPDrvCheckAPIVer(const char* printerName) {
  return GuardEntry<int32_t>(0, [&]() -> int32_t {
    if (!printerName || !*printerName) return 0;
    int32_t v = ReadApiVersionFromDriverIni(printerName);
    // -1 means no version was found and gives kInitialApiVersion. Other values are brought into
    // range: -5 becomes 0, and anything above kNewestApiVersion becomes that.
    if (v == -1) v = kInitialApiVersion;
    else if (v > kNewestApiVersion) v = kNewestApiVersion;
    else if (v < 0) v = 0;
    QueryApiGlobals& g = GetQueryApiGlobals();
    g.requestedVersion = v;
    // A newer version is only noted as requested here; it takes effect once ZOLPDrvInit has
    // learned that the caller knows it too.
    if (v <= kInitialApiVersion) g.currentVersion = v;
    return v;
  });
}

ZOLP_EXPORT int32_t ZOLPDrvInit(QueryApiHandle handle, const QueryApiInitRecord* record) {
  return GuardEntry<int32_t>(0, [&]() -> int32_t {
    if (!GetHandleContext(handle) || !record) return 0;
    QueryApiGlobals& g = GetQueryApiGlobals();
    // The lower version wins: a printer at 14 and a caller at 10 work with 10. ZOLPDrvCheckAPIVer
    // must run first for the requested version to be this printer's.
    g.currentVersion = std::min(g.requestedVersion, record->apiVersion);
    return 1;
  });
}
