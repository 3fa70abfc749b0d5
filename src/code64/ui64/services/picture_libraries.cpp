// Picture libraries.
#include "ui64/services/picture_libraries.h"
#include "description/option_model/option_model_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/resource_strings.h"
#include "settings/context/context.h"
#include "settings/text/wide_text.h"

namespace {

struct PictureIdRange {
  unsigned first;  // 0 ends the table
  unsigned last;
  bool neutral;
};

// Tried in order: the first range holding the id wins. The n-up, duplex,
// punch and staple lists draw their items' choice ids (3000 to 3414) as
// pictures: without a range of their own those lists could never show one.
constexpr PictureIdRange kPictureIdRanges[] = {
    {8213, 10000, true},
    {6001, 6228, false},
    {6239, 6400, false},
    {7955, 7972, false},
    {7983, 7999, false},
    {8101, 8169, false},
    {8184, 8212, false},
    {6229, 6238, true},
    {6401, 7954, true},
    {7973, 7982, true},
    {8000, 8100, true},
    {8170, 8183, true},
    {3000, 3414, true},
    {0, 0, false},
};

}  // namespace

PictureLibrary FindPictureLibrary(unsigned id) {
  for (const PictureIdRange* r = kPictureIdRanges; r->first; ++r)
    if (id >= r->first && id <= r->last) return r->neutral ? kPictureNeutral : kPictureLocalized;
  return kPictureNoLibrary;
}

WCHAR* GetNeutralResourceDllPath(SettingsContext* ctx) {
  const WCHAR* name = GetUIResDLLName(ctx);
  if (!name || !*name) return nullptr;
  WCHAR* path = GetDriverDirectory(ctx);
  if (!WideAppend(path, MAX_PATH, name)) return nullptr;
  size_t n = WideLength(path);
  if (n < 8) return nullptr;
  path[n - 8] = u'C';
  path[n - 6] = u'X';
  path[n - 5] = u'X';
  return path;
}

HMODULE GetNeutralResourceModule(SettingsContext* ctx) {
  if (!ctx) return nullptr;
  if (!ctx->resourceModule2) {
    const WCHAR* path = GetNeutralResourceDllPath(ctx);
    if (path) ctx->resourceModule2 = LoadLibraryW(path);
  }
  return ctx->resourceModule2;
}

HMODULE GetPictureModule(SettingsContext* ctx, unsigned id) {
  switch (FindPictureLibrary(id)) {
    case kPictureLocalized: return GetResourceModule(ctx);
    case kPictureNeutral: return GetNeutralResourceModule(ctx);
    default: return nullptr;
  }
}
