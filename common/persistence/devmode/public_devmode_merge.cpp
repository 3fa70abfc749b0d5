// The public DEVMODE merge and the derived settings.
#include "persistence/devmode/public_devmode_merge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include "description/geometry/page_geometry.h"
#include "description/geometry/paper_dot_fields.h"
#include "description/option_model/capability_queries.h"
#include "description/option_model/option_model_access.h"
#include "description/option_model/option_model_helpers.h"
#include "description/predicates/predicate_resolution.h"
#include "description/value_checks/field_validation.h"
#include "description/value_checks/option_value_state.h"
#include "description/value_checks/value_checks.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/user_lists/free_size_list.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/derived_defaults.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_validators.h"
#include "settings/library/library_variant.h"
#include "settings/records/record_sizes.h"
#include "settings/units/custom_paper_limits.h"
#include "settings/units/display_units.h"
#include "settings/units/paper_geometry.h"
#include "settings/units/user_size_table.h"

namespace {
constexpr uint16_t kModuleCommandAfterMerge = 124;
constexpr DWORD kLoadNoForcedQuality = 0x10000000;
constexpr DWORD kLoadUserMacro = 0x2000000;
constexpr DWORD kLoadQualityLists = 0x4;
constexpr int32_t kDefaultSourceFallback = 7;
// zdmScaleType's value for a zoom, both ways by one scale.
constexpr int32_t kScaleTypeZoom = 1;
// The scale at which a page prints as it is.
constexpr int32_t kScaleAsItIs = 100;
constexpr int32_t kOrientationFallback = 1;
constexpr int32_t kPaperFallback = 9;
constexpr int32_t kQualityFallback = 600;
constexpr DWORD kLengthAndWidth = DM_PAPERLENGTH | DM_PAPERWIDTH;

int32_t Read(SettingsContext* ctx, uint16_t id) { return int32_t(GetOptionValue(ctx, id)); }
void Write(SettingsContext* ctx, uint16_t id, int32_t value) { SetOptionValue(ctx, id, uint32_t(value)); }
bool HasOption(SettingsContext* ctx, uint16_t id) { return GetOptionNode(id, ctx) != nullptr; }
DWORD LoadFlags(SettingsContext* ctx) { return ctx->workArea ? ctx->workArea->loadFlags : 0; }

// The default of a member: the description's when it has an option, else the model's.
void ResetOrFallback(SettingsContext* ctx, uint16_t id, short* member, int32_t fallback) {
  if (HasOption(ctx, id)) {
    ResetFieldToDefault(ctx, FindFieldDescriptor(ctx, id));
  } else {
    *member = short(fallback);
  }
}

// A member an incoming DEVMODE names with a value the printer lacks takes the
// printer's own setting, the one the merge started from (what an untouched
// sheet shows), while that one is acceptable; else the description's default.
void KeepOwnOrReset(SettingsContext* ctx, uint16_t id, short* member, short own, int32_t fallback,
                    int (*acceptable)(int32_t, SettingsContext*)) {
  if (acceptable(own, ctx)) *member = own;
  else ResetOrFallback(ctx, id, member, fallback);
}

int IsPaperOwnAcceptable(int32_t code, SettingsContext* ctx) {
  return !IsUserSizeSlotPaper(code) && IsPaperSizeAllowed(short(code), ctx) ? 1 : 0;
}

int IsPrintQualityOwnAcceptable(int32_t quality, SettingsContext* ctx) {
  return quality > 0 && IsPrintQualityValid(short(quality), ctx) ? 1 : 0;
}

// The range of a member: the Numeric option's when it has one, else the model's.
void MemberRange(SettingsContext* ctx, uint16_t id, int modelSlot, int32_t* low, int32_t* high) {
  *low = int32_t(ctx->modelInfo->carried29[modelSlot]);
  *high = int32_t(ctx->modelInfo->carried29[modelSlot + 1]);
  if (GetOptionType(id, ctx) != kUiNumeric) return;
  if (const void* list = GetOptionValueList(id, ctx, nullptr)) {
    RangeValue range = LoadRecord<RangeValue>(list);
    *low = range.minimum;
    *high = range.maximum;
  }
}

// The free size's dots: the private part carries them beside the DEVMODE's
// length and width (either side's, the pair may have turned).
void StoreFreeSizeFields(SettingsContext* ctx, const DEVMODEW* d) {
  const uint32_t carried[2] = {GetOptionChoice(ctx, kField_zdmPaperFreeSizeLength),
                               GetOptionChoice(ctx, kField_zdmPaperFreeSizeWidth)};
  SetOptionChoice(ctx, kField_zdmPaperFreeSizeLength,
                  CustomLengthToDots(uint32_t(uint16_t(d->dmPaperLength)), carried, kBaseDpi));
  SetOptionChoice(ctx, kField_zdmPaperFreeSizeWidth,
                  CustomLengthToDots(uint32_t(uint16_t(d->dmPaperWidth)), carried, kBaseDpi));
}

// A custom size from a caller, in tenths of a millimetre, held to the
// free-size range the device capabilities answer (DC_MINEXTENT and
// DC_MAXEXTENT): the width to the widths, the length to the lengths, as the
// sheet holds what a user types to its boxes' ranges.
void BoundCustomSize(DEVMODEW* d) {
  int32_t least[2] = {}, most[2] = {};  // {width, length}
  // Without a context, as the device capabilities ask: in tenths of a
  // millimetre, not narrowed to whole units of the sheet's display.
  GetPaperExtentLong(nullptr, least, 0);
  GetPaperExtentLong(nullptr, most, 1);
  d->dmPaperWidth = short(std::clamp<int32_t>(d->dmPaperWidth, least[0], std::max(least[0], most[0])));
  d->dmPaperLength = short(std::clamp<int32_t>(d->dmPaperLength, least[1], std::max(least[1], most[1])));
}

void TakeOptionPaperSize(SettingsContext* ctx, DEVMODEW* d) {
  PaperPair pair;
  if (GetPaperSizeOfOption(ctx, &pair, 0)) {
    d->dmPaperLength = short(pair.length);
    d->dmPaperWidth = short(pair.width);
  }
}

void MergePaper(DEVMODEW* d, const DEVMODEW* in, const DEVMODEW& own, DWORD f, SettingsContext* ctx) {
  bool graphics = GetLibraryVariant().graphicsUserSizes != 0;
  bool landscape = d->dmOrientation == 2;
  bool shortOver = Read(ctx, kField_zdmFuncSelectFreeShortOver) == 1;
  bool userCode = IsUserDefinedPaperSize(in->dmPaperSize);
  // A free size named with sizes no paper has is taken bounded like any other.
  bool freeSizeNamed = uint32_t(uint16_t(in->dmPaperSize)) == kPaperFreeSize;
  bool lengthAndWidth = (f & kLengthAndWidth) == kLengthAndWidth &&
                        ((in->dmPaperLength >= 1 && in->dmPaperWidth >= 1) || freeSizeNamed);
  // The graphics library also takes the pair of a user-defined paper code.
  if (lengthAndWidth && (!(f & DM_PAPERSIZE) || (graphics && userCode))) {
    d->dmPaperSize = graphics && !userCode ? short(kPaperFreeSize) : in->dmPaperSize;
    d->dmPaperLength = in->dmPaperLength;
    d->dmPaperWidth = in->dmPaperWidth;
    BoundCustomSize(d);
    d->dmFields |= kLengthAndWidth;
    if (Read(ctx, kField_zdmHidden2Func24)) d->dmFields |= DM_PAPERSIZE;
    else d->dmFields &= ~DWORD(DM_PAPERSIZE);
    // The event's data is its record {DEVMODE}, as the custom paper module reads it.
    uint64_t taken[1] = {uint64_t(uintptr_t(d))};
    BroadcastModuleEvent(ctx, kModuleEventFreeSizeTaken, taken);
    if (graphics && landscape) std::swap(d->dmPaperLength, d->dmPaperWidth);
    StoreFreeSizeFields(ctx, d);
    return;
  }
  if (f & DM_PAPERSIZE) {
    uint32_t code = uint32_t(uint16_t(in->dmPaperSize));
    if (IsUserSizeSlotPaper(int32_t(code))) {
      if (shortOver) {
        d->dmPaperSize = in->dmPaperSize;
        d->dmFields &= ~kLengthAndWidth;
      } else {
        LoadFreeSizeList(ctx);
        int slot = GetUserSizeSlot(code, ctx);
        StoreFreeSizeInSlot(ctx, code, slot);
        const FreeSizeSlot& s = ctx->workArea->userSizes[slot];
        d->dmPaperLength = short(DotsToDisplayUnits(kUnitTenthsMm, uint32_t(s.length), kBaseDpi));
        d->dmPaperWidth = short(DotsToDisplayUnits(kUnitTenthsMm, uint32_t(s.width), kBaseDpi));
        if (graphics && landscape) std::swap(d->dmPaperLength, d->dmPaperWidth);
        d->dmPaperSize = in->dmPaperSize;
        d->dmFields |= kLengthAndWidth;
      }
    } else if (IsPaperSizeAllowed(in->dmPaperSize, ctx)) {
      d->dmPaperSize = in->dmPaperSize;
      d->dmFields &= ~kLengthAndWidth;
      if (!shortOver) TakeOptionPaperSize(ctx, d);
    } else {
      KeepOwnOrReset(ctx, kField_dmPaperSize, &d->dmPaperSize, own.dmPaperSize, kPaperFallback, IsPaperOwnAcceptable);
      d->dmFields &= ~kLengthAndWidth;
      if (!shortOver) TakeOptionPaperSize(ctx, d);
    }
    d->dmFields |= DM_PAPERSIZE;
    return;
  }
  if (f & DM_ORIENTATION) {
    if ((d->dmFields & DM_PAPERSIZE) && !IsUserSizeSlotPaper(d->dmPaperSize)) {
      TakeOptionPaperSize(ctx, d);
    } else if (graphics && uint32_t(uint16_t(d->dmPaperSize)) == kPaperFreeSize) {
      std::swap(d->dmPaperLength, d->dmPaperWidth);
      StoreFreeSizeFields(ctx, d);
    }
    return;
  }
  if (f & DM_FORMNAME) {
    // Every form name is acceptable in this build.
    if (!in->dmFormName[0] || !d->dmFormName[0]) {
      if (!in->dmFormName[0]) std::memset(d->dmFormName, 0, sizeof d->dmFormName);
      d->dmFields &= ~DWORD(DM_FORMNAME);
    } else {
      std::memcpy(d->dmFormName, in->dmFormName, sizeof d->dmFormName);
      d->dmFields |= DM_FORMNAME;
    }
  }
}

bool IsTopBinding(int32_t t) { return t == 1 || t == 17 || t == 20; }
bool IsSideBinding(int32_t t) { return t == 2 || t == 3 || t == 18 || t == 19 || t == 21 || t == 22; }

// An application's scale other than the page's own size is a zoom: scaling
// on, both scales that scale, held to the scale option's range, as the Basic
// page would set them. A scale of 100 leaves the user's own scaling alone
// (applications name it without meaning a change).
void MapAppliedScale(const DEVMODEW* d, SettingsContext* ctx) {
  int32_t scale = d->dmScale;
  if (scale == kScaleAsItIs || scale <= 0) return;
  int16_t minimums[2] = {}, maximums[2] = {};
  if (GetScaleRanges(ctx, minimums, maximums)) scale = std::clamp<int32_t>(scale, minimums[0], maximums[0]);
  Write(ctx, kField_zdmFuncSelectScale, 1);
  Write(ctx, kField_zdmScaleType, kScaleTypeZoom);
  Write(ctx, kField_zdmScaleH, scale);
  Write(ctx, kField_zdmScaleV, scale);
}

void MapDuplex(const DEVMODEW* d, SettingsContext* ctx) {
  short duplex = d->dmDuplex;
  bool landscape = d->dmOrientation == 2;
  if (duplex != 2 && duplex != 3) {
    if (!Read(ctx, kField_wdmCustomFunc0)) Write(ctx, kField_zdmFuncSelectDuplex, 0);
    return;
  }
  bool top = (duplex == 2 && landscape) || (duplex == 3 && !landscape);
  if (!Read(ctx, kField_zdmFuncSelectDuplex)) {
    Write(ctx, kField_zdmFuncSelectDuplex, 1);
    Write(ctx, kField_zdmDuplexType, top ? 1 : 3);
    return;
  }
  int32_t t = Read(ctx, kField_zdmDuplexType);
  if (top && !IsTopBinding(t)) t = (t == 18 || t == 19) ? 17 : (t == 21 || t == 22) ? 20
                                                                                    : 1;
  else if (!top && !IsSideBinding(t)) t = t == 17 ? 19 : t == 20 ? 22
                                                                 : 3;
  Write(ctx, kField_zdmDuplexType, t);
}

void WriteEnvironmentFlags(SettingsContext* ctx) {
  Write(ctx, kField_zdmPresentUIMode, Read(ctx, kField_zdmUIModeChange) ? 1 : 0);
  Write(ctx, kField_zdmBidiSupport, IsBidiAttributeSet(ctx) ? 1 : 0);
  Write(ctx, kField_zdmServerClientMode, IsRemotePrinter(ctx) ? 1 : 0);
}

bool IsOtherTextEmpty(SettingsContext* ctx) {
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_zdmOther);
  const BYTE* at = entry ? GetFieldAddress(ctx, entry) : nullptr;
  return at && at[0] == 0;
}

// The candidate for zdmDstResolutionBoth: a resolution code of the quality
// that the option accepts, or the quality itself.
int32_t ResolutionCodeFor(SettingsContext* ctx, int32_t quality) {
  // The codes are field values: the entry maps them to the choices the option lists.
  FieldEntry* both = FindFieldDescriptor(ctx, kField_zdmDstResolutionBoth);
  int32_t current = Read(ctx, kField_zdmDstResolutionBoth);
  const ResolutionEntry* row = FindResolutionEntry(uint32_t(current));
  if (Read(ctx, kField_zdmUseUserMacro) == 1 && row && row->xDpi == quality) return current;
  for (const ResolutionEntry* r = GetResolutionTable(); r->code; ++r)
    if (r->xDpi == quality && IsOptionValueAcceptable(both, kField_zdmDstResolutionBoth, r->code, ctx)) return r->code;
  return quality;
}

void WriteAnsi(SettingsContext* ctx, uint16_t id, const WCHAR* text) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  BYTE* at = entry ? GetFieldAddress(ctx, entry) : nullptr;
  if (!at) return;
  uint32_t size = FieldTypeSize(uint32_t(entry->type));
  std::memset(at, 0, size);
  for (uint32_t i = 0; text && i < 16 && i + 1 < size && text[i]; ++i) at[i] = BYTE(text[i] < 0x100 ? text[i] : '?');
}

void ZeroField(SettingsContext* ctx, uint16_t id) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  if (BYTE* at = entry ? GetFieldAddress(ctx, entry) : nullptr) std::memset(at, 0, FieldTypeSize(uint32_t(entry->type)));
}
}  // namespace

void MergePrintQuality(DEVMODEW* d, const DEVMODEW* in, SettingsContext* ctx, const DEVMODEW* own) {
  short q = in->dmPrintQuality;
  if (IsPrintQualityDraftLevel(q, ctx)) {
    // A level, not a resolution: the printer's own resolution prints it.
    if (own) KeepOwnOrReset(ctx, kField_dmPrintQuality, &d->dmPrintQuality, own->dmPrintQuality, kQualityFallback,
                            IsPrintQualityOwnAcceptable);
    else ResetOrFallback(ctx, kField_dmPrintQuality, &d->dmPrintQuality, kQualityFallback);
  } else if (IsPrintQualityValid(q, ctx)) {
    d->dmPrintQuality = q;
  } else if (FieldEntry* entry = FindFieldDescriptor(ctx, kField_zdmDstResolutionW)) {
    ReplacementValueEvent event{d, entry, q};
    BroadcastModuleEvent(ctx, kModuleEventReplacementValue, &event);
    d->dmPrintQuality = short(event.value);
  } else {
    d->dmPrintQuality = kQualityFallback;
  }
  bool both = GetOptionType(kField_zdmDstResolutionW, ctx) == kUiNumeric;
  uint16_t field = both ? uint16_t(kField_zdmDstResolutionBoth) : uint16_t(kField_zdmDstResolutionW);
  int32_t candidate = both ? ResolutionCodeFor(ctx, d->dmPrintQuality) : d->dmPrintQuality;
  if (!IsOptionValueAcceptable(FindFieldDescriptor(ctx, field), field, uint32_t(candidate), ctx)) {
    ReplacementValueEvent event{d, FindFieldDescriptor(ctx, field), candidate};
    BroadcastModuleEvent(ctx, kModuleEventReplacementValue, &event);
    if (!both) {
      d->dmPrintQuality = short(event.value);
    } else if (const ResolutionEntry* row = FindResolutionEntry(uint32_t(event.value))) {
      d->dmPrintQuality = short(row->xDpi);
    }
  }
  int32_t macro = Read(ctx, kField_zdmUserPrintMacro);
  DWORD flags = LoadFlags(ctx);
  if (Read(ctx, kField_zdmUseUserMacro) == 1 && (flags & kLoadUserMacro) && (flags & kLoadQualityLists) &&
      ((macro >= 32 && macro <= 39) || macro == 160)) {
    short remembered = d->dmPrintQuality;
    PushSettingsUndo(ctx);
    LoadQualityFileByIndex(ctx, macro - 32);
    int32_t resolution = int16_t(Read(ctx, kField_zdmDstResolutionW));
    PopSettingsUndo(ctx, 1);
    if (resolution != remembered) d->dmPrintQuality = short(resolution);
  }
  if (!(flags & kLoadNoForcedQuality))
    if (uint16_t forced = GetForcedPrintQuality(ctx, 0)) d->dmPrintQuality = short(forced);
  d->dmFields |= DM_PRINTQUALITY;
  // The list that offers the resolutions holds the code of the one taken:
  // left at its old code it would show another resolution than the job
  // prints, and its actions would put that one back.
  if (both) {
    const ResolutionEntry* taken = FindResolutionEntry(uint32_t(ResolutionCodeFor(ctx, d->dmPrintQuality)));
    if (taken && taken->xDpi == d->dmPrintQuality) Write(ctx, kField_zdmDstResolutionBoth, taken->code);
  }
}

void MergePublicDevmodeFields(DEVMODEW* d, const DEVMODEW* in, SettingsContext* ctx) {
  if (!d || !in || !ctx) return;
  DWORD f = in->dmFields;
  // The printer's own settings, before the incoming ones are copied over them.
  DEVMODEW own;
  std::memcpy(&own, d, sizeof own);
  // 1. The members the incoming DEVMODE names.
  if (f & DM_ORIENTATION) d->dmOrientation = in->dmOrientation;
  if (f & DM_PAPERSIZE) d->dmPaperSize = in->dmPaperSize;
  if (f & DM_PAPERLENGTH) d->dmPaperLength = in->dmPaperLength;
  if (f & DM_PAPERWIDTH) d->dmPaperWidth = in->dmPaperWidth;
  if (f & DM_SCALE) d->dmScale = in->dmScale;
  if (f & DM_COPIES) d->dmCopies = in->dmCopies;
  if (f & DM_DEFAULTSOURCE) d->dmDefaultSource = in->dmDefaultSource;
  if (f & DM_PRINTQUALITY) d->dmPrintQuality = in->dmPrintQuality;
  if (f & DM_COLOR) d->dmColor = in->dmColor;
  if (f & DM_DUPLEX) d->dmDuplex = in->dmDuplex;
  if (f & DM_YRESOLUTION) d->dmYResolution = in->dmYResolution;
  if (f & DM_TTOPTION) d->dmTTOption = in->dmTTOption;
  if (f & DM_COLLATE) d->dmCollate = in->dmCollate;
  if (f & DM_ICMMETHOD) d->dmICMMethod = in->dmICMMethod;
  if (f & DM_ICMINTENT) d->dmICMIntent = in->dmICMIntent;
  if (f & DM_MEDIATYPE) d->dmMediaType = in->dmMediaType;
  if (f & DM_DITHERTYPE) d->dmDitherType = in->dmDitherType;
  // 2, 3. Source and orientation.
  if (f & DM_DEFAULTSOURCE) {
    if (!IsDefaultSourceValid(in->dmDefaultSource, ctx))
      KeepOwnOrReset(ctx, kField_dmDefaultSource, &d->dmDefaultSource, own.dmDefaultSource, kDefaultSourceFallback,
                     IsDefaultSourceValid);
    d->dmFields |= DM_DEFAULTSOURCE;
  }
  if (f & DM_ORIENTATION) {
    if (!IsOrientationValid(in->dmOrientation, ctx))
      KeepOwnOrReset(ctx, kField_dmOrientation, &d->dmOrientation, own.dmOrientation, kOrientationFallback,
                     IsOrientationValid);
    d->dmFields |= DM_ORIENTATION;
  }
  // 4, 5. The paper: the free size travels as its length and width.
  if (uint32_t(uint16_t(in->dmPaperSize)) == kPaperFreeSize) f = (f | kLengthAndWidth) & ~DWORD(DM_PAPERSIZE);
  if (Read(ctx, kField_zdmFuncSelectFreeShortOver) == 1) f = (f | DM_PAPERSIZE) & ~kLengthAndWidth;
  MergePaper(d, in, own, f, ctx);
  // 6, 7. Scale and copies within their ranges.
  int32_t low, high;
  if (f & DM_SCALE) {
    MemberRange(ctx, kField_dmScale, 0, &low, &high);
    if (d->dmScale < low || d->dmScale > high) d->dmScale = short(ctx->modelInfo->publicDefaults[4]);
  }
  d->dmFields &= ~DWORD(DM_SCALE);
  if (f & DM_COPIES) {
    MemberRange(ctx, kField_dmCopies, 2, &low, &high);
    if (d->dmCopies < low || d->dmCopies > high) d->dmCopies = short(ctx->modelInfo->publicDefaults[5]);
    d->dmFields |= DM_COPIES;
  }
  // 8 to 10. Media type, print quality and the Y resolution that follows it.
  if ((f & DM_MEDIATYPE) && !IsMediaTypeValid(int32_t(in->dmMediaType), ctx)) d->dmMediaType = 1;
  if (f & DM_PRINTQUALITY) MergePrintQuality(d, in, ctx, &own);
  d->dmYResolution = d->dmPrintQuality;
  d->dmFields |= DM_YRESOLUTION;
  // 11. Duplex, colour, TrueType option.
  if (f & DM_DUPLEX) {
    if (!IsDuplexValid(in->dmDuplex, ctx)) d->dmDuplex = IsDuplexValid(own.dmDuplex, ctx) ? own.dmDuplex : short(1);
    d->dmFields |= DM_DUPLEX;
  }
  if (f & DM_COLOR) {
    if (!IsColorValid(in->dmColor, ctx)) d->dmColor = IsColorValid(own.dmColor, ctx) ? own.dmColor : short(1);
    d->dmFields |= DM_COLOR;
  }
  if (f & DM_TTOPTION) {
    if (IsTTOptionValid(in->dmTTOption, ctx)) {
      d->dmFields |= DM_TTOPTION;
    } else {
      d->dmTTOption = 3;
      d->dmFields &= ~DWORD(DM_TTOPTION);
    }
  }
  // 12. Collate follows sorting.
  d->dmFields &= ~DWORD(DM_COLLATE);
  d->dmCollate = 0;
  if (IsSortTypeAvailable(ctx)) {
    d->dmFields |= DM_COLLATE;
    bool collate = (f & DM_COLLATE) ? in->dmCollate == 1 : Read(ctx, kField_zdmFuncSelectSort) != 0;
    d->dmCollate = collate ? 1 : 0;
  }
  // 13. Colour management and dithering.
  struct IcmMember {
    DWORD bit;
    DWORD* member;
    DWORD value;
    int (*valid)(int32_t, SettingsContext*);
  };
  const IcmMember icm[] = {{DM_ICMMETHOD, &d->dmICMMethod, in->dmICMMethod, IsICMMethodValid},
                           {DM_ICMINTENT, &d->dmICMIntent, in->dmICMIntent, IsICMIntentValid},
                           {DM_DITHERTYPE, &d->dmDitherType, in->dmDitherType, IsDitherTypeValid}};
  for (const IcmMember& m : icm) {
    if (!(f & m.bit)) continue;
    if (m.valid(int32_t(m.value), ctx)) d->dmFields |= m.bit;
    else *m.member = 1;
  }
}

void MapPublicFieldsToOptions(DEVMODEW* d, const DEVMODEW* in, SettingsContext* ctx, const SettingsRecord* own) {
  if (!d || !in || !ctx || !ctx->record) return;
  DWORD f = in->dmFields, s = d->dmFields, both = f & s;
  if (both & DM_DUPLEX) MapDuplex(d, ctx);
  if (both & DM_MEDIATYPE) Write(ctx, kField_zdmMediaType, int32_t(d->dmMediaType));
  // The merge took DM_SCALE out of the settings' fields: the incoming ones say it.
  if (f & DM_SCALE) MapAppliedScale(d, ctx);
  ReloadSelectedStamp(ctx);
  ApplySelectedQualityList(ctx);
  BroadcastModuleEvent(ctx, kModuleEventRepairProfiles, nullptr);
  BroadcastModuleEvent(ctx, kModuleEventAfterMerge, nullptr);
  SendModuleCommand(ctx, kModuleCommandAfterMerge);
  if (!(LoadFlags(ctx) & kLoadNoForcedQuality)) PropagatePrintQuality(d, ctx);
  bool sizeGiven = d->dmPaperLength > 0 && d->dmPaperWidth > 0;
  uint32_t paper = uint32_t(uint16_t(d->dmPaperSize));
  if ((both & kLengthAndWidth) == kLengthAndWidth && sizeGiven && !((f & DM_PAPERSIZE) && (s & DM_PAPERSIZE))) {
    ComputeFreeSizePaperDots(d, ctx);
  } else if (both & DM_PAPERSIZE) {
    ComputeSourcePaperGeometry(paper, kField_dmPaperSize, ctx, d);
  } else if (both & DM_ORIENTATION) {
    DWORD now = d->dmFields;
    if (sizeGiven && (now & kLengthAndWidth) == kLengthAndWidth && !(now & DM_PAPERSIZE))
      ComputeFreeSizePaperDots(d, ctx);
    else if (now & DM_PAPERSIZE)
      ComputeSourcePaperGeometry(paper, kField_dmPaperSize, ctx, d);
  }
  ComputeDestinationPaperGeometry(uint32_t(uint16_t(Read(ctx, kField_zdmOutPaperSize))), kField_zdmOutPaperSize, ctx,
                                  d);
  WriteEnvironmentFlags(ctx);
  if (IsOtherTextEmpty(ctx)) SetDefaultOtherText(ctx);
  Write(ctx, kField_wdmUIStart, 0);
  // The rules of the options the public duplex and media type map onto
  // settle a conflict between them as the sheet settles it (film asked for on
  // both sides prints one-sided on film), before the validation would replace
  // whichever value it meets first.
  if (both & (DM_DUPLEX | DM_MEDIATYPE)) {
    ApplyFieldActions(ctx, kField_zdmFuncSelectDuplex);
    ApplyFieldActions(ctx, kField_zdmMediaType);
  }
  RunFieldValidation(ctx->record, ctx, 2, own);
}

void DeriveDependentFields(SettingsRecord* record, SettingsContext* ctx, int mode) {
  if (!ctx || !ctx->record) return;
  if (!record) record = ctx->record;
  auto* d = reinterpret_cast<DEVMODEW*>(record->bytes);
  PropagateDestinationResolution(d, ctx);
  ComputeSourcePaperGeometry(uint32_t(uint16_t(d->dmPaperSize)), kField_dmPaperSize, ctx, d);
  ComputeDestinationPaperGeometry(uint32_t(uint16_t(Read(ctx, kField_zdmOutPaperSize))), kField_zdmOutPaperSize, ctx,
                                  d);
  WriteEnvironmentFlags(ctx);
  if (mode == 1 || mode == 3 || mode == 4) SetDefaultOtherText(ctx);
  Write(ctx, kField_wdmUIStart, 0);
  BroadcastModuleEvent(ctx, kModuleEventFieldsDerived, nullptr);
  Write(ctx, kField_zdmExtOutputEMFSpool, 1);
}

void SyncDevmodeDuplex(DEVMODEW* d, SettingsContext* ctx) {
  if (!d) return;
  if (!Read(ctx, kField_zdmFuncSelectDuplex)) {
    d->dmDuplex = 1;
    return;
  }
  if (Read(ctx, kField_wdmCustomFunc0) && d->dmDuplex != 2 && d->dmDuplex != 3) return;
  int32_t t = Read(ctx, kField_zdmDuplexType);
  bool landscape = d->dmOrientation == 2;
  if (t == 0) d->dmDuplex = 1;
  else if (IsTopBinding(t)) d->dmDuplex = landscape ? 2 : 3;
  else d->dmDuplex = landscape ? 3 : 2;
}

void SyncDevmodeMediaType(DEVMODEW* d, SettingsContext* ctx) {
  if (d) d->dmMediaType = DWORD(Read(ctx, kField_zdmMediaType));
}

void SyncDevmodeScale(DEVMODEW* d, SettingsContext* ctx) {
  if (!d || !ctx || !ctx->record) return;
  const bool zoom = Read(ctx, kField_zdmFuncSelectScale) == 1 && Read(ctx, kField_zdmScaleType) == kScaleTypeZoom;
  d->dmScale = short(zoom ? Read(ctx, kField_zdmScaleH) : kScaleAsItIs);
  const bool ownPartCarried = size_t(d->dmSize) + d->dmDriverExtra == GetDevmodeSize();
  if (!ownPartCarried && d->dmScale != kScaleAsItIs) d->dmFields |= DM_SCALE;
  else d->dmFields &= ~DWORD(DM_SCALE);
}

void RecomputeDerivedSettings(SettingsRecord* record, SettingsContext* ctx, int mode) {
  if (!ctx || !ctx->record) return;
  if (!record) record = ctx->record;
  auto* d = reinterpret_cast<DEVMODEW*>(record->bytes);
  DeriveDependentFields(record, ctx, mode);
  SyncDevmodeDuplex(d, ctx);
  SyncDevmodeMediaType(d, ctx);
}

void RunFieldValidation(SettingsRecord* record, SettingsContext* ctx, int mode, const SettingsRecord* own) {
  ValidateFieldsByTable(record, ctx, mode, own);
}

void ApplyModelDefaultRules(SettingsRecord* record, SettingsContext* ctx) {
  RunFieldValidation(record, ctx, 1);
  DeriveDependentFields(record, ctx, 1);
  WritePrivateHeaderStrings(ctx);
}

void WritePrivateHeaderStrings(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return;
  WriteAnsi(ctx, kField_zdmIniFileName, ctx->modelInfo->userIniName);
  WriteAnsi(ctx, kField_zdmiCDCVerStr, ctx->modelInfo->versionText1);
  WriteAnsi(ctx, kField_zdmiZPJLVerStr, ctx->modelInfo->versionText2);
  ZeroField(ctx, kField_zdmKqomMark);
  Write(ctx, kField_zdmKqomVersion, 0);
  ZeroField(ctx, kField_zdmKqomMember);
  ZeroField(ctx, kField_zdmKqomCaps);
}
