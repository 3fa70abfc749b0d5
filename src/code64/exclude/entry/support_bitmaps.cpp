// The support bitmaps: the status and capability ids that exist for the model
// at the requested API version.
#include <cstring>
#include "exclude/entry/query_api.h"
#include "settings/context/feature_modules.h"

namespace {

// Builds one bitmap at the requested version; the current version is put back.
void BuildBitmap(BYTE* bitmap, const BYTE* modelMask, uint32_t lastId, const ApiItemEntry* (*find)(uint32_t)) {
  std::memset(bitmap, 0, kSupportBitmapBytes);
  for (uint32_t id = 1; id <= lastId; ++id) {
    const ApiItemEntry* row = find(id);
    if (row && row->enabled && TestItemBit(modelMask, id)) SetItemBit(bitmap, id);
  }
}

}  // namespace

void BuildApiSupportBitmaps() {
  QueryApiGlobals& g = GetQueryApiGlobals();
  int32_t current = g.currentVersion;
  g.currentVersion = g.requestedVersion;
  BuildBitmap(g.capsSupport, GetDefaultApiCapabilityMask(0), kCapsHighLast, FindCapsRow);
  BuildBitmap(g.statusSupport, GetDefaultApiCapabilityMask(1), kStatusHighLast, FindStatusRow);
  g.currentVersion = current;
}

bool IsApiItemSupported(int statusFlag, uint32_t id) {
  QueryApiGlobals& g = GetQueryApiGlobals();
  if (!statusFlag && FindExtraCapsRow(id)) return true;
  return TestItemBit(statusFlag ? g.statusSupport : g.capsSupport, id);
}
