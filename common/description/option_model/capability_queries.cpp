// Capability queries over the option model: what the description offers,
// minus what the constraints currently disable.
#include "description/option_model/capability_queries.h"

#include <algorithm>
#include <cstring>
#include <string>
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "description/value_checks/option_value_checks.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/common_services.h"
#include "settings/library/library_variant.h"
#include "settings/text/ansi_text.h"
#include "settings/units/display_units.h"
#include "settings/units/user_size_table.h"

namespace {

constexpr uint16_t kTypeUnknown = 0x2000;
constexpr int kMinimumExtent = 4;

const ModelInfo* ModelOf(const SettingsContext* ctx) {
  return ctx && ctx->modelInfo ? ctx->modelInfo : GetSettingsCatalogue()->modelInfo;
}

// One value taken by a walk: the record, its choice id and, when the walk
// asks for value-name rows, the field value.
struct TakenValue {
  const OptionValue* value;
  uint16_t choice;
  uint64_t fieldValue;
};

// Which values a walk takes.
enum class Take {
  Offered,       // the values the constraints do not disable
  OfferedOrAll,  // sources and papers offered, other fields every value
};

// Walks the values of the field's option in order, at most its value count.
// Sources and papers take their node straight from the field's slot and must
// be PickSlot or PickPage; other fields go through GetOptionNode and must be
// PickOne. `visit` gets the index and each value taken. The count, or -1 when
// the option is missing, of another type, empty, a value lacks its value-name
// row or field value (unless `needNames` is false), or nothing is taken.
template <typename Visit>
int WalkValues(SettingsContext* ctx, uint16_t fieldId, Take take, bool needNames, Visit visit) {
  bool source = fieldId == kField_dmDefaultSource, paper = fieldId == kField_dmPaperSize;
  const OptionNode* node = (source || paper) ? FindOptionNode(fieldId, ctx) : GetOptionNode(fieldId, ctx);
  if (!node) return -1;
  uint16_t wanted = source ? kUiPickSlot : paper ? kUiPickPage
                                                 : kUiPickOne;
  int values = GetOptionValueCount(fieldId, ctx);
  if (GetOptionType(fieldId, ctx) != wanted || values <= 0) return -1;
  bool everyValue = take == Take::OfferedOrAll && !(source || paper);
  if (source) {
    DWORD all = 0;
    BroadcastModuleEvent(ctx, kModuleEventListAllSources, &all);
    if (all) everyValue = true;
  }
  int count = 0, seen = 0;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v && seen < values;
       v = GetNextValueOfListOption(node, v), ++seen) {
    uint16_t choice = uint16_t(LoadRecord<OptionValue>(v).choiceId);
    uint64_t fieldValue = 0;
    if (needNames) {
      const ValueNameEntry* name = FindValueName(fieldId, choice);
      if (!name || !name->hasValue) return -1;
      fieldValue = name->value;
    }
    if (!everyValue && IsOptionValueDisabled(node, choice, ctx)) continue;
    visit(count, TakenValue{v, choice, fieldValue});
    ++count;
  }
  return count == 0 ? -1 : count;
}

// The slot of a registered user size or of the free size, refreshed; -1 for
// any other paper.
int RefreshedUserSizeSlot(SettingsContext* ctx, uint32_t paper) {
  if (!IsUserPaperSize(paper) && paper != kPaperFreeSize) return -1;
  int slot = GetUserSizeSlot(paper, ctx);
  if (!ctx->workArea || slot < 0 || slot >= kUserSizeSlotCount) return -1;
  StoreFreeSizeInSlot(ctx, paper, slot);
  return slot;
}

int32_t DotsToTenthsMm(int32_t dots) {
  return int32_t(DotsToDisplayUnits(kUnitTenthsMm, uint32_t(std::max(dots, 0)), kBaseDpi));
}

// Fills the outs of a pair of numeric options in the order first, second.
int GetRangePair(SettingsContext* ctx, uint16_t first, uint16_t second, int32_t* minFirst, int32_t* maxFirst,
                 int32_t* minSecond, int32_t* maxSecond) {
  if (!minFirst && !maxFirst && !minSecond && !maxSecond) return 0;
  if ((minFirst || maxFirst) && !GetNumericOptionLimits(first, ctx, minFirst, maxFirst)) return 0;
  if ((minSecond || maxSecond) && !GetNumericOptionLimits(second, ctx, minSecond, maxSecond)) return 0;
  return 1;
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

int CollectOfferedValueIds(SettingsContext* ctx, uint16_t* out, uint16_t) {
  return WalkValues(ctx, kField_dmDefaultSource, Take::OfferedOrAll, true, [&](int i, const TakenValue& t) {
    if (out) out[i] = uint16_t(t.fieldValue);
  });
}

int CollectOfferedValueTexts(SettingsContext* ctx, WCHAR* out, int width, uint16_t) {
  if (out && width <= 0) return -1;
  return WalkValues(ctx, kField_dmDefaultSource, Take::OfferedOrAll, false, [&](int i, const TakenValue& t) {
    if (!out) return;
    WCHAR* slot = out + size_t(i) * size_t(width);
    std::fill(slot, slot + width, WCHAR(0));
    GetCommonServices().loadResourceString(ctx, t.choice, slot, width, 1);
  });
}

int CollectOfferedFieldValues(SettingsContext* ctx, uint16_t* out, uint16_t fieldId) {
  return WalkValues(ctx, fieldId, Take::OfferedOrAll, true, [&](int i, const TakenValue& t) {
    if (out) out[i] = uint16_t(t.fieldValue);
  });
}

void CopyUserSizeName(SettingsContext* ctx, int slot, WCHAR* out, int width) {
  if (!out || width <= 0) return;
  out[0] = 0;
  if (!ctx || !ctx->workArea || slot < 0 || slot >= kUserSizeSlotCount) return;
  const char* name = ctx->workArea->userSizes[slot].name;
  int length = int(strnlen(name, sizeof ctx->workArea->userSizes[slot].name));
  AnsiToWide(out, std::string(name, size_t(length)).c_str(), std::min(width, length + 1));
}

int CollectPaperNamesWithUserSizes(SettingsContext* ctx, WCHAR* out, int width, uint16_t fieldId) {
  if (out && width <= 0) return -1;
  GetCommonServices().loadFreeSizeList(ctx);
  return WalkValues(ctx, fieldId, Take::OfferedOrAll, true, [&](int i, const TakenValue& t) {
    if (!out) return;
    WCHAR* slot = out + size_t(i) * size_t(width);
    std::fill(slot, slot + width, WCHAR(0));
    // The free size typed for the job goes by its slot's title, as a stored
    // size by its name: without the size that the paper lists add.
    int userSlot = RefreshedUserSizeSlot(ctx, uint32_t(t.fieldValue));
    if (userSlot >= 0) {
      CopyUserSizeName(ctx, userSlot, slot, width);
    } else {
      GetCommonServices().loadResourceString(ctx, t.choice, slot, width, 1);
    }
  });
}

int GetPaperSizeList(SettingsContext* ctx, int32_t* out, uint16_t fieldId) {
  GetCommonServices().loadFreeSizeList(ctx);
  return WalkValues(ctx, fieldId, Take::OfferedOrAll, true, [&](int i, const TakenValue& t) {
    if (!out) return;
    int32_t* pair = out + 2 * size_t(i);
    int slot = RefreshedUserSizeSlot(ctx, uint32_t(t.fieldValue));
    if (slot >= 0) {
      const FreeSizeSlot& s = ctx->workArea->userSizes[slot];
      pair[0] = DotsToTenthsMm(s.width);
      pair[1] = DotsToTenthsMm(s.length);
    } else if (GetOptionType(fieldId, ctx) == kUiPickPage) {
      auto page = LoadRecord<PageOptionValue>(t.value);
      pair[0] = page.width;
      pair[1] = page.length;
    } else {
      pair[0] = pair[1] = 0;
    }
  });
}

int32_t GetPaperExtentLong(SettingsContext* ctx, int32_t* out, int kind) {
  const uint64_t* limits = ModelOf(ctx)->customPaperLimits;  // least/greatest width, least/greatest length
  bool maximum = kind != 0;
  int32_t width = DotsToTenthsMm(int32_t(limits[maximum ? 1 : 0]));
  int32_t length = DotsToTenthsMm(int32_t(limits[maximum ? 3 : 2]));
  // The free-size ranges are in the display unit; clamp in tenths of a
  // millimetre so that an inch display does not compare unlike units.
  auto clamp = [&](int32_t value, uint16_t fieldId) {
    int32_t low = 0, high = 0;
    if (!GetFreeSizeRangeInDisplayUnits(ctx, fieldId, &low, &high)) return value;
    if (GetDisplayUnitFlag(ctx) != kUnitTenthsMm) {
      low = DotsToTenthsMm(SetLengthFromDisplayUnits(ctx, 0, low));
      high = DotsToTenthsMm(SetLengthFromDisplayUnits(ctx, 0, high));
    }
    return std::clamp(value, low, std::max(low, high));
  };
  width = clamp(width, kField_wdmFreeSizeWidth);
  length = clamp(length, kField_wdmFreeSizeLength);
  if (out) {
    out[0] = width;
    out[1] = length;
  }
  return 1;
}

int32_t GetPaperExtent(SettingsContext* ctx, int16_t* out, int kind) {
  int32_t extent[2] = {};
  GetPaperExtentLong(ctx, extent, kind == kMinimumExtent ? 0 : 1);
  if (out) {
    out[0] = int16_t(extent[0]);
    out[1] = int16_t(extent[1]);
  }
  return int32_t(uint32_t(uint16_t(extent[1])) << 16 | uint16_t(extent[0]));
}

int GetLandscapeRotation(SettingsContext* ctx) {
  // Slot 8 holds the landscape rotation.
  return int(int32_t(ModelOf(ctx)->capabilityValue));
}

int32_t GetMaxCopies(SettingsContext* ctx) {
  int32_t maximum = 0;
  if (GetNumericOptionLimits(kField_dmCopies, ctx, nullptr, &maximum)) return maximum;
  return int32_t(ModelOf(ctx)->maxCopies);
}

int GetScaleRanges(SettingsContext* ctx, int16_t* minimums, int16_t* maximums) {
  if (!minimums && !maximums) return 0;
  int32_t minH = 0, maxH = 0, minV = 0, maxV = 0;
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
  return GetRangePair(ctx, kField_zdmShiftMarginX, kField_zdmShiftMarginY, minX, maxX, minY, maxY);
}

int GetOddEvenMarginRanges(SettingsContext* ctx, int32_t* minOdd, int32_t* maxOdd, int32_t* minEven,
                           int32_t* maxEven) {
  return GetRangePair(ctx, kField_zdmMarginOdd, kField_zdmMarginEven, minOdd, maxOdd, minEven, maxEven);
}

int GetCreepMarginRanges(SettingsContext* ctx, int32_t* minInside, int32_t* maxInside, int32_t* minOutside,
                         int32_t* maxOutside) {
  return GetRangePair(ctx, kField_zdmCreepMarginInside, kField_zdmCreepMarginOutside, minInside, maxInside,
                      minOutside, maxOutside);
}

int GetEnabledOptionValues(SettingsContext* ctx, int32_t* buffer, uint16_t fieldId) {
  if (fieldId == kField_dmDefaultSource || fieldId == kField_dmPaperSize) return -1;
  return WalkValues(ctx, fieldId, Take::Offered, true, [&](int i, const TakenValue& t) {
    if (buffer) buffer[i] = int32_t(t.fieldValue);
  });
}

int GetOfferedValueCount(SettingsContext* ctx, int32_t* buffer, uint16_t fieldId) {
  return GetEnabledOptionValues(ctx, buffer, fieldId);
}

int IsOptionPresent(SettingsContext* ctx, void*, uint16_t fieldId) {
  return GetOptionNode(fieldId, ctx) && !(GetOptionTypeFlags(fieldId, ctx) & kTypeUnknown) ? 1 : 0;
}

int IsDuplexUnitInstalled(SettingsContext* ctx) {
  return GetOptionValue(ctx, kField_zdmSourceOptionTypeDuplex) != 0 ? 1 : 0;
}

int EnumResolutions(SettingsContext* ctx, int32_t* buffer, int mode) {
  auto write = [&](int i, int32_t x, int32_t y) {
    if (!buffer) return;
    if (mode == kResolutionItemCode) {
      buffer[i] = x;
    } else {
      buffer[2 * i] = x;
      buffer[2 * i + 1] = y;
    }
  };
  auto fallback = [&] {
    // One item of the model's default resolution; a code item is the code of
    // its square row, so that a buffer sized for one code is never overrun.
    int32_t dpi = int32_t(ModelOf(ctx)->resolutionCapability);
    if (mode == kResolutionItemCode) write(0, FindResolutionPair(uint16_t(dpi), uint16_t(dpi)), 0);
    else write(0, dpi, dpi);
    return 1;
  };
  if (!ctx) return fallback();

  DWORD all = 0;
  BroadcastModuleEvent(ctx, kModuleEventResolutionList, &all);
  int32_t current = int32_t(GetOptionValue(ctx, kField_zdmDstResolutionW));

  uint16_t fieldId = kField_zdmDstResolutionW;
  uint16_t type = GetOptionType(fieldId, ctx);
  if (type == kUiNumeric) {
    fieldId = kField_zdmDstResolutionBoth;
    type = GetOptionType(fieldId, ctx);
  }
  if (type == kUiNumeric) {
    if (current == 0) return fallback();
    write(0, current, current);
    return 1;
  }
  if (type != kUiPickOne) return fallback();

  bool both = fieldId == kField_zdmDstResolutionBoth;
  Take take = all ? Take::OfferedOrAll : Take::Offered;
  // Counts the items, writing them when `emit`; -1 when a value has no
  // table row. The first pass only checks, so that a failure never leaves a
  // buffer sized for the fallback's single item overrun.
  auto walk = [&](bool emit) {
    int items = 0;
    bool failed = false;
    const ResolutionEntry* lastSquare = nullptr;
    auto put = [&](int32_t x, int32_t y) {
      if (emit) write(items, x, y);
      ++items;
    };
    int values = WalkValues(ctx, fieldId, take, true, [&](int, const TakenValue& t) {
      uint32_t v = uint32_t(t.fieldValue);
      if (failed) return;
      if (!both) {
        if (mode == kResolutionItemCode) put(FindResolutionPair(uint16_t(v), uint16_t(v)), 0);
        else put(int32_t(v), int32_t(v));
        return;
      }
      const ResolutionEntry* row = FindResolutionEntry(v);
      if (!row) {
        failed = true;
      } else if (mode == kResolutionItemCode) {
        put(int32_t(v), 0);
      } else if (row->xDpi == row->yDpi &&
                 !(lastSquare && (lastSquare->xDpi == row->xDpi || lastSquare->yDpi == row->yDpi))) {
        // Square rows only, and a row repeating the previous one is dropped.
        lastSquare = row;
        put(row->xDpi, row->yDpi);
      }
    });
    return values <= 0 || failed || items == 0 ? -1 : items;
  };
  int items = walk(false);
  if (items <= 0) return fallback();
  return buffer ? walk(true) : items;
}

int EnumResolutionValues(SettingsContext* ctx, int32_t* buffer) {
  return EnumResolutions(ctx, buffer, GetLibraryVariant().resolutionsAsDpiPairs ? kResolutionItemPair : kResolutionItemCode);
}
