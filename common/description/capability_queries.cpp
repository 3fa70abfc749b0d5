// Capability queries over the option model: what the description offers,
// minus what the constraints currently disable.
#include "description/capability_queries.h"

#include <algorithm>
#include <cstring>

#include "description/evaluator.h"
#include "description/option_model_access.h"
#include "description/option_value_checks.h"
#include "persistence/free_size_list.h"
#include "persistence/resource_strings.h"
#include "settings/catalogue.h"
#include "settings/display_units.h"
#include "settings/feature_modules.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/option_helpers.h"
#include "settings/static_tables.h"
#include "settings/user_size_table.h"

namespace {

constexpr int kEventOfferEverySource = 33;
constexpr uint16_t kTypeUnknown = 0x2000;

// Walks the values of the field's option in order. Sources and papers take
// only the offered values; other fields take every value. `visit` gets each
// value taken with its field value. The count, or -1 when the option is
// missing, of another type, empty, or a value lacks its field value.
template <typename Visit>
int WalkOfferedValues(SettingsContext* ctx, uint16_t fieldId, Visit visit, bool needValueName = true) {
  bool source = fieldId == kField_dmDefaultSource, paper = fieldId == kField_dmPaperSize;
  const OptionNode* node = (source || paper) ? FindOptionNode(fieldId, ctx) : GetOptionNode(fieldId, ctx);
  if (!node) return -1;
  uint16_t wanted = source ? kUiPickSlot : paper ? kUiPickPage : kUiPickOne;
  int values = GetOptionValueCount(fieldId, ctx);
  if (GetOptionType(fieldId, ctx) != wanted || values <= 0) return -1;
  bool everyValue = !(source || paper);
  if (source) {
    DWORD all = 0;
    BroadcastModuleEvent(ctx, kEventOfferEverySource, &all);
    if (all) everyValue = true;
  }
  int count = 0, seen = 0;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v && seen < values;
       v = GetNextValueOfListOption(node, v), ++seen) {
    uint32_t choice = uint32_t(LoadRecord<OptionValue>(v).choiceId);
    const ValueNameEntry* name = FindValueName(fieldId, choice);
    if (needValueName && (!name || !name->hasValue)) return -1;
    if (!everyValue && IsOptionValueDisabled(node, uint16_t(choice), ctx)) continue;
    visit(count, v, name && name->hasValue ? name->value : uint64_t(choice));
    ++count;
  }
  return count == 0 ? -1 : count;
}

int32_t DotsToTenths(int32_t dots) { return int32_t(DotsToDisplayUnits(kUnitTenthsMm, uint32_t(dots), kBaseDpi)); }

uint16_t ChoiceOf(const OptionValue* v) { return uint16_t(LoadRecord<OptionValue>(v).choiceId); }

// The paper's user-size slot, refreshed; null for other papers.
const FreeSizeSlot* RefreshedUserSizeSlot(SettingsContext* ctx, uint32_t paper) {
  if (!IsUserPaperSize(paper) && paper != kPaperFreeSize) return nullptr;
  int slot = GetUserSizeSlot(paper, ctx);
  if (slot <= 0 || slot > kUserSizeSlotCount) return nullptr;
  StoreFreeSizeInSlot(ctx, paper, slot);
  return &ctx->workArea->userSizes[slot - 1];
}

// Fills each requested out from the field's range option.
bool RangeOf(SettingsContext* ctx, uint16_t fieldId, int32_t* minimum, int32_t* maximum) {
  if (!minimum && !maximum) return true;
  return GetNumericOptionLimits(fieldId, ctx, minimum, maximum);
}

int PairedRanges(SettingsContext* ctx, uint16_t first, uint16_t second, int32_t* min1, int32_t* max1,
                 int32_t* min2, int32_t* max2) {
  if (!min1 && !max1 && !min2 && !max2) return 0;
  return RangeOf(ctx, first, min1, max1) && RangeOf(ctx, second, min2, max2) ? 1 : 0;
}

}  // namespace

const ResolutionEntry* FindResolutionEntry(uint32_t code) {
  if (code == 0) return nullptr;
  for (const ResolutionEntry* row = GetResolutionTable(); row->code != 0; ++row)
    if (row->code == code) return row;
  return nullptr;
}

uint16_t FindResolutionPair(uint16_t xDpi, uint16_t yDpi) {
  if (xDpi == 0 || yDpi == 0) return 0;
  for (const ResolutionEntry* row = GetResolutionTable(); row->code != 0; ++row)
    if (row->xDpi == xDpi && row->yDpi == yDpi) return row->code;
  return 0;
}

uint16_t FindResolutionCodeByDpi(uint16_t dpi) {
  for (const ResolutionEntry* row = GetResolutionTable(); row->code != 0; ++row)
    if (row->xDpi == dpi) return row->code;
  return 0;
}

uint16_t FindNextResolutionCodeByDpi(uint16_t dpi, uint16_t code) {
  const ResolutionEntry* row = GetResolutionTable();
  while (row->code != 0 && row->code != code) ++row;
  if (row->code == 0) return 0;
  for (++row; row->code != 0; ++row)
    if (row->xDpi == dpi) return row->code;
  return 0;
}

int CollectOfferedValueIds(SettingsContext* ctx, uint16_t* buffer, uint16_t, uint16_t) {
  return WalkOfferedValues(ctx, kField_dmDefaultSource, [&](int i, const OptionValue*, uint64_t value) {
    if (buffer) buffer[i] = uint16_t(value);
  });
}

int CollectOfferedFieldValues(SettingsContext* ctx, uint16_t* buffer, uint16_t fieldId) {
  return WalkOfferedValues(ctx, fieldId, [&](int i, const OptionValue*, uint64_t value) {
    if (buffer) buffer[i] = uint16_t(value);
  });
}

int GetEnabledOptionValues(SettingsContext* ctx, int32_t* buffer, uint16_t fieldId) {
  const OptionNode* node = GetOptionNode(fieldId, ctx);
  if (!node || GetOptionType(fieldId, ctx) != kUiPickOne) return -1;
  int count = 0;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    uint32_t choice = uint32_t(LoadRecord<OptionValue>(v).choiceId);
    const ValueNameEntry* name = FindValueName(fieldId, choice);
    if (!name || !name->hasValue) return -1;
    if (IsOptionValueDisabled(node, uint16_t(choice), ctx)) continue;
    if (buffer) buffer[count] = int32_t(name->value);
    ++count;
  }
  return count == 0 ? -1 : count;
}

int GetOfferedValueCount(SettingsContext* ctx, int32_t* buffer, uint16_t fieldId) {
  return GetEnabledOptionValues(ctx, buffer, fieldId);
}

int GetLandscapeRotation(SettingsContext* ctx) {
  // Slot 8 holds the landscape rotation.
  const ModelInfo* model = ctx && ctx->modelInfo ? ctx->modelInfo : GetSettingsCatalogue()->modelInfo;
  return int(int32_t(model->capabilityValue));
}

int IsOptionPresent(SettingsContext* ctx, uint16_t, uint16_t fieldId) {
  return GetOptionNode(fieldId, ctx) && !(GetOptionTypeFlags(fieldId, ctx) & kTypeUnknown) ? 1 : 0;
}

int IsDuplexUnitInstalled(SettingsContext* ctx) {
  return GetOptionValue(ctx, kField_zdmSourceOptionTypeDuplex) != 0 ? 1 : 0;
}

int EnumResolutionValues(SettingsContext* ctx, int32_t* buffer) {
  const OptionNode* node = GetOptionNode(kField_zdmDstResolutionW, ctx);
  if (!node) return -1;
  int count = 0;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    uint16_t choice = uint16_t(LoadRecord<OptionValue>(v).choiceId);
    if (IsOptionValueDisabled(node, choice, ctx)) continue;
    const ValueNameEntry* name = FindValueName(kField_zdmDstResolutionW, choice);
    if (!name || !name->hasValue) continue;
    if (buffer) {
      buffer[2 * count] = int32_t(name->value);
      buffer[2 * count + 1] = int32_t(name->value);
    }
    ++count;
  }
  return count;
}

int CollectOfferedValueTexts(SettingsContext* ctx, WCHAR* buffer, int width, uint16_t) {
  if (buffer && width <= 0) return -1;
  auto visit = [&](int i, const OptionValue* v, uint64_t) {
    if (!buffer) return;
    WCHAR* slot = buffer + size_t(i) * size_t(width);
    std::fill(slot, slot + width, WCHAR(0));
    LoadResourceString(ctx, ChoiceOf(v), slot, width, 1);
  };
  return WalkOfferedValues(ctx, kField_dmDefaultSource, visit, false);
}

int CollectPaperNamesWithUserSizes(SettingsContext* ctx, WCHAR* buffer, int width, uint16_t fieldId) {
  if (buffer && width <= 0) return -1;
  if (buffer) LoadFreeSizeList(ctx);
  return WalkOfferedValues(ctx, fieldId, [&](int i, const OptionValue* v, uint64_t paper) {
    if (!buffer) return;
    WCHAR* slot = buffer + size_t(i) * size_t(width);
    std::fill(slot, slot + width, WCHAR(0));
    if (!IsUserPaperSize(uint32_t(paper))) {
      LoadResourceString(ctx, ChoiceOf(v), slot, width, 1);
      return;
    }
    if (const FreeSizeSlot* user = RefreshedUserSizeSlot(ctx, uint32_t(paper))) {
      // The user-given name is ANSI text of at most 64 bytes.
      int bytes = int(strnlen(user->name, sizeof user->name));
      MultiByteToWideChar(CP_ACP, 0, user->name, bytes, slot, width - 1);
    }
  });
}

int GetPaperSizeList(SettingsContext* ctx, int32_t* buffer, uint16_t fieldId) {
  if (buffer) LoadFreeSizeList(ctx);
  bool pages = GetOptionType(fieldId, ctx) == kUiPickPage;
  return WalkOfferedValues(ctx, fieldId, [&](int i, const OptionValue* v, uint64_t paper) {
    if (!buffer) return;
    int32_t width = 0, length = 0;
    if (const FreeSizeSlot* user = RefreshedUserSizeSlot(ctx, uint32_t(paper))) {
      width = DotsToTenths(user->width);
      length = DotsToTenths(user->length);
    } else if (pages) {
      auto page = LoadRecord<PageOptionValue>(v);
      width = page.width;
      length = page.length;
    }
    buffer[2 * i] = width;
    buffer[2 * i + 1] = length;
  });
}

int32_t GetPaperExtentLong(SettingsContext* ctx, int32_t* buffer, int kind) {
  const ModelInfo* model = ctx && ctx->modelInfo ? ctx->modelInfo : GetSettingsCatalogue()->modelInfo;
  const uint64_t* limits = model->customPaperLimits;  // least/greatest width, least/greatest length
  bool largest = kind != 0;
  int32_t width = DotsToTenths(int32_t(limits[largest ? 1 : 0]));
  int32_t length = DotsToTenths(int32_t(limits[largest ? 3 : 2]));
  int32_t minimum = 0, maximum = 0;
  if (GetFreeSizeRangeInDisplayUnits(ctx, kField_wdmFreeSizeWidth, &minimum, &maximum))
    width = std::clamp(width, minimum, std::max(minimum, maximum));
  if (GetFreeSizeRangeInDisplayUnits(ctx, kField_wdmFreeSizeLength, &minimum, &maximum))
    length = std::clamp(length, minimum, std::max(minimum, maximum));
  if (buffer) {
    buffer[0] = width;
    buffer[1] = length;
  }
  return 1;
}

int32_t GetPaperExtent(SettingsContext* ctx, int16_t* buffer, int kind) {
  int32_t extent[2];
  GetPaperExtentLong(ctx, extent, kind == 4 ? 0 : 1);
  if (buffer) {
    buffer[0] = int16_t(extent[0]);
    buffer[1] = int16_t(extent[1]);
  }
  return int32_t((uint32_t(uint16_t(extent[1])) << 16) | uint16_t(extent[0]));
}

int32_t GetMaxCopies(SettingsContext* ctx) {
  int32_t minimum, maximum;
  if (GetNumericOptionLimits(kField_dmCopies, ctx, &minimum, &maximum)) return maximum;
  const ModelInfo* model = ctx && ctx->modelInfo ? ctx->modelInfo : GetSettingsCatalogue()->modelInfo;
  return int32_t(model->maxCopies);
}

int GetScaleRanges(SettingsContext* ctx, int16_t* minimums, int16_t* maximums) {
  if (!minimums && !maximums) return 0;
  int32_t minH, maxH, minV, maxV;
  if (!GetNumericOptionLimits(kField_zdmScaleH, ctx, &minH, &maxH)) return 0;
  if (!GetNumericOptionLimits(kField_zdmScaleV, ctx, &minV, &maxV)) return 0;
  if (minimums) {
    minimums[0] = int16_t(minH);
    minimums[1] = int16_t(minV);
  }
  if (maximums) {
    maximums[0] = int16_t(maxH);
    maximums[1] = int16_t(maxV);
  }
  return 1;
}

int GetShiftMarginRanges(SettingsContext* ctx, int32_t* minX, int32_t* maxX, int32_t* minY, int32_t* maxY) {
  return PairedRanges(ctx, kField_zdmShiftMarginX, kField_zdmShiftMarginY, minX, maxX, minY, maxY);
}

int GetOddEvenMarginRanges(SettingsContext* ctx, int32_t* minOdd, int32_t* maxOdd, int32_t* minEven,
                           int32_t* maxEven) {
  return PairedRanges(ctx, kField_zdmMarginOdd, kField_zdmMarginEven, minOdd, maxOdd, minEven, maxEven);
}

int GetCreepMarginRanges(SettingsContext* ctx, int32_t* minInside, int32_t* maxInside, int32_t* minOutside,
                         int32_t* maxOutside) {
  return PairedRanges(ctx, kField_zdmCreepMarginInside, kField_zdmCreepMarginOutside, minInside, maxInside,
                      minOutside, maxOutside);
}

int EnumResolutions(SettingsContext* ctx, int32_t* buffer, int mode) {
  constexpr int kEventOfferEveryResolution = 30;
  int count = 0;
  auto put = [&](int32_t x, int32_t y) {
    if (buffer && mode == 1) buffer[count] = FindResolutionPair(uint16_t(x), uint16_t(y));
    if (buffer && mode != 1) {
      buffer[2 * count] = x;
      buffer[2 * count + 1] = y;
    }
    ++count;
  };
  auto fallback = [&]() {
    const ModelInfo* model = ctx && ctx->modelInfo ? ctx->modelInfo : GetSettingsCatalogue()->modelInfo;
    count = 0;
    put(int32_t(model->resolutionCapability), int32_t(model->resolutionCapability));
    return count;
  };
  DWORD everyValue = 0;
  if (BroadcastModuleEvent(ctx, kEventOfferEveryResolution, &everyValue) != 0) everyValue = 1;
  int32_t current = int16_t(GetOptionValue(ctx, kField_zdmDstResolutionW));
  uint16_t field = kField_zdmDstResolutionW;
  uint16_t type = GetOptionType(field, ctx);
  if (type == kUiNumeric) {
    if (current == 0) return fallback();
    field = kField_zdmDstResolutionBoth;
    type = GetOptionType(field, ctx);
  }
  const OptionNode* node = GetOptionNode(field, ctx);
  if (!node) return fallback();
  if (type == kUiNumeric) {
    put(current, current);
    return count;
  }
  if (type != kUiPickOne || GetOptionValueCount(field, ctx) <= 0) return fallback();
  const ResolutionEntry* previous = nullptr;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    uint16_t choice = ChoiceOf(v);
    const ValueNameEntry* name = FindValueName(field, choice);
    if (!name || !name->hasValue) return fallback();
    if (!everyValue && IsOptionValueDisabled(node, choice, ctx)) continue;
    int32_t value = int32_t(name->value);
    if (field == kField_zdmDstResolutionW) {
      put(value, value);
      continue;
    }
    const ResolutionEntry* row = FindResolutionEntry(uint32_t(value));
    if (!row) return fallback();
    if (mode == 1) {
      if (buffer) buffer[count] = value;
      ++count;
      continue;
    }
    // Square resolutions only, each once in a row.
    if (row->xDpi != row->yDpi) continue;
    if (previous && previous->xDpi == row->xDpi && previous->yDpi == row->yDpi) continue;
    previous = row;
    put(row->xDpi, row->yDpi);
  }
  return count > 0 ? count : fallback();
}
