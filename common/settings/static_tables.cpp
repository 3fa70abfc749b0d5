// Small read-only tables of the settings model.
#include "settings/static_tables.h"

namespace {
constexpr ResolutionEntry kResolutions[] = {
#define ZOLP_RESOLUTION(code, x, y) {code, x, y},
#include "settings/resolutions.def"
#undef ZOLP_RESOLUTION
    {0, 0, 0},
};
}  // namespace

const ResolutionEntry* GetResolutionTable() { return kResolutions; }

int IsSizeInFitPaperList(uint16_t, uint16_t) { return 0; }
