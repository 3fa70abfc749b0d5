// The paper dot fields: source and destination paper sizes, printable areas
// and offsets in dots at the destination resolution, the finishing sizes and
// cut positions, and the fit scale.
#include "description/geometry/paper_dot_fields.h"
#include <algorithm>
#include <utility>
#include "description/geometry/page_geometry.h"
#include "description/value_checks/value_checks.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/common_services.h"
#include "settings/library/library_variant.h"
#include "settings/units/display_units.h"
#include "settings/units/paper_geometry.h"
#include "settings/units/user_size_table.h"

namespace {
// In base-resolution dots, the unit of the user-size slots. SourceGeometry compares both sides
// with it before rescaling.
constexpr int32_t kShortOverLimit = 154771;

// The settings record begins with the DEVMODE, so a write through this pointer changes the record
// directly and bypasses SetOptionValue.
DEVMODEW* SettingsDevmode(SettingsContext* ctx) { return reinterpret_cast<DEVMODEW*>(ctx->record->bytes); }

int32_t Read(SettingsContext* ctx, uint16_t id) { return int32_t(GetOptionValue(ctx, id)); }
// For fields that hold a 16-bit signed number: a stored 0xFFFF reads as -1 here, while Read would
// give 65535 if the upper bits are clear.
int32_t ReadSignedShortField(SettingsContext* ctx, uint16_t id) { return int16_t(GetOptionValue(ctx, id)); }
void Write(SettingsContext* ctx, uint16_t id, int32_t value) { SetOptionValue(ctx, id, uint32_t(value)); }

// The destination resolution as the library reads it: the user-interface and
// graphics libraries take it from the default settings copy. That copy is
// filled only where the printer's defaults are kept (a context starts with it
// zeroed); read there, a user size would come out as a page of no dots, so an
// empty copy gives way to the current settings.
uint32_t SourceDpi(SettingsContext* ctx) {
  const uint32_t current = uint32_t(Read(ctx, kField_zdmDstResolutionW));
  if (!GetLibraryVariant().geometryFromDefaultCopy) return current;
  const uint32_t kept = uint32_t(int32_t(GetDefaultOptionValue(ctx, kField_zdmDstResolutionW)));
  return kept ? kept : current;
}

// The six dot fields of a paper from `first` on (source 40, destination 47):
// length, width, printable length and width, left and top offsets.
struct PaperDots {
  // The member order here is only for the reader. WriteDotFields fixes the order in which the
  // fields are filled.
  int32_t length, width, printableLength, printableWidth, left, top;
};
// Relies on six consecutive field ids in exactly this order, for the source and the destination
// block alike.
void WriteDotFields(SettingsContext* ctx, uint16_t first, const PaperDots& p) {
  const int32_t values[] = {p.length, p.width, p.printableLength, p.printableWidth, p.left, p.top};
  for (int i = 0; i < 6; ++i) Write(ctx, uint16_t(first + i), values[i]);
}

// A length in 1200-dpi dots held to the model's free-size range of a field.
int32_t ClampToFreeSizeRange(SettingsContext* ctx, uint16_t rangeField, int32_t dots) {
  // The comparison is made in display units, but a length within the range is returned as the
  // original dots, so it takes no rounding from the conversion. Without a range nothing is held
  // back.
  int32_t least = 0, greatest = 0;
  if (!GetFreeSizeRangeInDisplayUnits(ctx, rangeField, &least, &greatest)) return dots;
  int32_t length = GetLengthInDisplayUnits(ctx, 0, dots);
  if (length < least) return SetLengthFromDisplayUnits(ctx, 0, least);
  if (length > greatest) return SetLengthFromDisplayUnits(ctx, 0, greatest);
  return dots;
}

// The printable area of a paper choice, cleared first.
bool PrintableArea(SettingsContext* ctx, uint32_t choice, PaperRect* rect, PaperPair* size) {
  *rect = {};
  *size = {};
  // Because of the clearing above, a paper without an area yields zero margins, which the
  // user-size branches rely on.
  return GetPaperPrintableArea(ctx, rect, size, choice) != 0;
}

uint32_t ChoiceOfField(SettingsContext* ctx, uint16_t fieldId, uint32_t value) {
  FieldEntry* entry = FindFieldDescriptor(ctx, fieldId);
  // Without a descriptor the value itself serves as the choice.
  return entry ? FieldValueToChoice(ctx, entry, value) : value;
}

// Fills the six source dot fields and brings the DEVMODE size and its field flags into line with
// them. User sizes are computed from their slot, standard papers are copied from the description's
// printable area. A null devmode means the one in the settings record.
void SourceGeometry(uint32_t paper, uint16_t paperField, SettingsContext* ctx, DEVMODEW* devmode, bool rotate) {
  if (!ctx || !ctx->record) return;
  if (!devmode) devmode = SettingsDevmode(ctx);
  PaperRect rect;
  PaperPair size;
  bool found = PrintableArea(ctx, ChoiceOfField(ctx, paperField, paper), &rect, &size);
  // Cleared for every paper, so that a flag left by an earlier oversized user size does not
  // survive a change to a standard one.
  Write(ctx, kField_zdmFuncSelectFreeShortOver, 0);
  const LibraryVariant& library = GetLibraryVariant();
  if (IsUserSizeSlotPaper(int32_t(paper))) {
    // The order matters: the list is loaded, the slot filled for this paper and then selected, and
    // only then are its sides read below.
    GetCommonServices().loadFreeSizeList(ctx);
    uint32_t dpi = SourceDpi(ctx);
    int slot = GetUserSizeSlot(paper, ctx);
    StoreFreeSizeInSlot(ctx, paper, slot);
    GetCommonServices().selectSourceFreeSizeSlot(ctx, slot);
    int32_t length = ctx->workArea->userSizes[slot].length;
    int32_t width = ctx->workArea->userSizes[slot].width;
    // Each side is held to its own range before the turn, because the ranges belong to the
    // unturned width and length.
    width = ClampToFreeSizeRange(ctx, kField_wdmFreeSizeWidth, width);
    length = ClampToFreeSizeRange(ctx, kField_wdmFreeSizeLength, length);
    // The graphics library turns in landscape even when the caller did not ask for it. The others
    // turn only for the oriented entry point.
    bool turn = IsPageLandscape(ctx) && (rotate || library.graphicsUserSizes);
    if (turn) std::swap(length, width);
    // One side over the limit is enough. A side exactly at the limit still passes.
    bool shortOver = length > kShortOverLimit || width > kShortOverLimit;
    Write(ctx, kField_zdmFuncSelectFreeShortOver, shortOver);
    // From here on there are two sets of numbers: these at the destination resolution for the dot
    // fields, and the unscaled sides for the DEVMODE. At half the base resolution, 10000 becomes
    // 5000.
    int32_t lengthDots = int32_t(RescaleDots(uint32_t(length), kBaseDpi, dpi));
    int32_t widthDots = int32_t(RescaleDots(uint32_t(width), kBaseDpi, dpi));
    // The margins are taken off both ends: 5000 dots with a top offset of 100 leave 4800
    // printable.
    WriteDotFields(ctx, kField_zdmSrcPaperLengthDot,
                   {lengthDots, widthDots, lengthDots - 2 * rect.top, widthDots - 2 * rect.left, rect.left, rect.top});
    // The other libraries hand the turned size on to the DEVMODE.
    if (turn && !library.geometryFromDefaultCopy) std::swap(length, width);
    // An oversized sheet is not put into the DEVMODE's short members. They are zeroed and their
    // flags removed, so that no reader takes them for a size.
    if (shortOver) {
      devmode->dmPaperLength = 0;
      devmode->dmPaperWidth = 0;
      devmode->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
    } else {
      // A module may write the two sizes itself. Only when none reports the event handled are they
      // set here, in tenths of a millimetre. The flags are raised either way.
      FreeSizeDevmodeEvent event{devmode, 0};
      BroadcastModuleEvent(ctx, kModuleEventFreeSizeDevmode, &event);
      if (!event.handled) {
        devmode->dmPaperLength = short(DotsToDisplayUnits(kUnitTenthsMm, uint32_t(length), kBaseDpi));
        devmode->dmPaperWidth = short(DotsToDisplayUnits(kUnitTenthsMm, uint32_t(width), kBaseDpi));
      }
      devmode->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    }
  } else {
    // Leaves the previous dot fields and DEVMODE in place, although the short-over flag is already
    // cleared.
    if (!IsPaperSizeAllowed(int32_t(paper), ctx) || !found) return;
    WriteDotFields(ctx, kField_zdmSrcPaperLengthDot,
                   {size.length, size.width, rect.bottom - rect.top, rect.right - rect.left, rect.left, rect.top});
    // The size is filled in for information. The flags are removed below, so the paper code alone
    // defines the sheet.
    PaperPair option;
    if (GetPaperSizeOfOption(ctx, &option, 0)) {
      devmode->dmPaperLength = short(option.length);
      devmode->dmPaperWidth = short(option.width);
    }
    devmode->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
  }
  devmode->dmFields |= DM_PAPERSIZE;
}

// Needs both blocks of six ids to run in the same order, and the source block to be up to date.
void CopySourceToDestination(SettingsContext* ctx) {
  for (int i = 0; i < 6; ++i)
    Write(ctx, uint16_t(kField_zdmDstPaperLengthDot + i), Read(ctx, uint16_t(kField_zdmSrcPaperLengthDot + i)));
}

// Several paths return early, which is why the finishing fields are computed by the caller,
// DestinationGeometry, and not at the end here.
void DestinationFields(uint32_t paper, uint16_t paperField, SettingsContext* ctx, bool rotate) {
  PaperPair output;
  // The millimetre fields follow the output paper stored in the settings, not the paper argument,
  // and keep their old values when no size is found.
  if (GetOutputPaperSize(ctx, &output)) {
    Write(ctx, kField_zdmDstPaperLengthMM, output.length);
    Write(ctx, kField_zdmDstPaperWidthMM, output.width);
  }
  bool graphics = GetLibraryVariant().graphicsUserSizes != 0;
  // The graphics library copies the source block for any paper and prepares the slot of a user
  // size. The others copy only for a user size. A standard paper goes on below under the input
  // paper's code and is looked up in the description.
  if (paper == kOutPaperSameAsInput) {
    paper = uint32_t(ReadSignedShortField(ctx, kField_dmPaperSize));
    if (graphics) {
      CopySourceToDestination(ctx);
      if (IsUserSizeSlotPaper(int32_t(paper))) {
        GetCommonServices().loadFreeSizeList(ctx);
        int slot = GetUserSizeSlot(paper, ctx);
        GetCommonServices().selectFreeSizeSlot(ctx, slot);
        StoreFreeSizeInSlot(ctx, paper, slot);
      }
      return;
    }
    if (IsUserSizeSlotPaper(int32_t(paper))) {
      CopySourceToDestination(ctx);
      return;
    }
  }
  FieldEntry* entry = FindFieldDescriptor(ctx, paperField);
  // A code the field does not offer is translated through the paper field instead. This also
  // covers the input paper's code taken over above.
  uint32_t choice = entry && IsFieldValueOffered(ctx, entry, paper) ? FieldValueToChoice(ctx, entry, paper)
                                                                    : ChoiceOfField(ctx, kField_dmPaperSize, paper);
  PaperRect rect;
  PaperPair size;
  bool found = PrintableArea(ctx, choice, &rect, &size);
  if (IsUserSizeSlotPaper(int32_t(paper))) {
    GetCommonServices().loadFreeSizeList(ctx);
    int slot = GetUserSizeSlot(paper, ctx);
    StoreFreeSizeInSlot(ctx, paper, slot);
    GetCommonServices().selectFreeSizeSlot(ctx, slot);
    const FreeSizeSlot& s = ctx->workArea->userSizes[slot];
    int32_t length = s.length, width = s.width;
    // The graphics library goes by the slot's orientation, the others by the page's and only if
    // rotation was asked for.
    bool turn = graphics ? s.orientation == DMORIENT_LANDSCAPE : rotate && IsPageLandscape(ctx);
    if (turn) std::swap(length, width);
    // Length scales with the vertical resolution and width with the horizontal one, so the two may
    // differ.
    int32_t lengthDots = int32_t(RescaleDots(uint32_t(length), kBaseDpi, uint32_t(Read(ctx, kField_zdmDstResolutionH))));
    int32_t widthDots = int32_t(RescaleDots(uint32_t(width), kBaseDpi, uint32_t(Read(ctx, kField_zdmDstResolutionW))));
    WriteDotFields(ctx, kField_zdmDstPaperLengthDot,
                   {lengthDots, widthDots, lengthDots - 2 * rect.top, widthDots - 2 * rect.left, rect.left, rect.top});
  } else {
    // The destination block keeps its previous values when the paper is not allowed or has no
    // area.
    if (!IsPaperSizeAllowed(int32_t(paper), ctx) || !found) return;
    WriteDotFields(ctx, kField_zdmDstPaperLengthDot,
                   {size.length, size.width, rect.bottom - rect.top, rect.right - rect.left, rect.left, rect.top});
  }
}

// The finishing fields are refreshed on every call that has a record, also when the paper itself
// led to no new dots.
void DestinationGeometry(uint32_t paper, uint16_t paperField, SettingsContext* ctx, bool rotate) {
  if (!ctx || !ctx->record) return;
  DestinationFields(paper, paperField, ctx, rotate);
  ComputeFinishingSizeFields(ctx);
}
}  // namespace

// Unlike SourceGeometry it takes the sides from the DEVMODE, not from a slot, and the resolution
// from the print quality. It writes the source block only.
void ComputeFreeSizePaperDots(DEVMODEW* devmode, SettingsContext* ctx) {
  if (!ctx || !ctx->record) return;
  if (!devmode) devmode = SettingsDevmode(ctx);
  uint32_t dpi = uint32_t(ReadSignedShortField(ctx, kField_dmPrintQuality));
  PaperRect rect;
  PaperPair size;
  PrintableArea(ctx, ChoiceOfField(ctx, kField_dmPaperSize, kPaperFreeSize), &rect, &size);
  // The free size's dots beside the length and width: a size typed in inches prints as typed.
  const uint32_t carried[2] = {uint32_t(Read(ctx, kField_zdmPaperFreeSizeLength)),
                               uint32_t(Read(ctx, kField_zdmPaperFreeSizeWidth))};
  // The cast to unsigned 16 bits comes first, so that a side above 32767 tenths, which is negative
  // as a short, stays a large positive length.
  int32_t length = int32_t(CustomLengthToDots(uint32_t(uint16_t(devmode->dmPaperLength)), carried, dpi));
  int32_t width = int32_t(CustomLengthToDots(uint32_t(uint16_t(devmode->dmPaperWidth)), carried, dpi));
  WriteDotFields(ctx, kField_zdmSrcPaperLengthDot,
                 {length, width, length - 2 * rect.top, width - 2 * rect.left, rect.left, rect.top});
}

// Without rotation the graphics library still turns a user size in landscape; see SourceGeometry.
void ComputeSourcePaperGeometry(uint32_t paper, uint16_t paperField, SettingsContext* ctx, DEVMODEW* devmode) {
  SourceGeometry(paper, paperField, ctx, devmode, false);
}

void ComputeSourcePaperGeometryOriented(uint32_t paper, uint16_t paperField, SettingsContext* ctx, DEVMODEW* devmode) {
  SourceGeometry(paper, paperField, ctx, devmode, true);
}

void ComputeDestinationPaperGeometry(uint32_t paper, uint16_t paperField, SettingsContext* ctx, DEVMODEW*) {
  DestinationGeometry(paper, paperField, ctx, false);
}

void ComputeDestinationPaperGeometryOriented(uint32_t paper, uint16_t paperField, SettingsContext* ctx,
                                             DEVMODEW*) {
  DestinationGeometry(paper, paperField, ctx, true);
}

// The two size pairs are written only for user-defined finishing sizes and otherwise keep their
// values. The seven positions are written on every call.
void ComputeFinishingSizeFields(SettingsContext* ctx) {
  PaperPair pair;
  if (GetBodyPrintCustomSize(ctx, &pair)) {
    Write(ctx, kField_wdmDstBodyPrintLengthMM, pair.length);
    Write(ctx, kField_wdmDstBodyPrintWidthMM, pair.width);
  }
  if (GetPerfectBindCustomSize(ctx, &pair)) {
    Write(ctx, kField_wdmDstPfectBindFinLengthMM, pair.length);
    Write(ctx, kField_wdmDstPfectBindFinWidthMM, pair.width);
  }
  // The target ids follow directly on the bind width, so kind 1 goes to the next field and kind 7
  // to the seventh.
  for (int kind = 1; kind <= 7; ++kind)
    Write(ctx, uint16_t(kField_wdmDstPfectBindFinWidthMM + kind), GetCutPositionInTenthMm(ctx, kind));
}

// Value 1 recomputes the geometry and the scale, 3 and 4 only reload a user size of the input or
// the output paper. Other values do nothing.
void ApplyPaperSizeChange(SettingsContext* ctx, int what) {
  if (!ctx || !ctx->record) return;
  if (what == 1) {
    // The source must be computed first: the destination may copy its fields, and the fit scale
    // divides by them.
    ComputeSourcePaperGeometryOriented(uint32_t(ReadSignedShortField(ctx, kField_dmPaperSize)), kField_dmPaperSize, ctx,
                                       SettingsDevmode(ctx));
    uint32_t out = uint32_t(ReadSignedShortField(ctx, kField_zdmOutPaperSize));
    bool fit = out >= kOutPaperFitFirst && out <= kOutPaperFitLast;
    // A fit code is not a paper itself. It is replaced by the default fit paper before the
    // geometry is computed, while the flag remembers that scaling is wanted.
    if (fit) out = GetDefaultFitPaperSize(ctx);
    ComputeDestinationPaperGeometryOriented(out, kField_zdmOutPaperSize, ctx, SettingsDevmode(ctx));
    bool scaleOn = Read(ctx, kField_zdmFuncSelectScale) != 0;
    if (fit || (Read(ctx, kField_zdmFuncSelectScale) == 1 && Read(ctx, kField_zdmScaleType) == 2)) {
      auto choice = [ctx](uint16_t id) { return int32_t(GetOptionChoice(ctx, id)); };
      // The smaller ratio is used for both directions, so that the whole page fits and keeps its
      // proportions. From 5000 by 7000 to 2500 by 4200 dots the ratios are 50 and 60, and the
      // scale becomes 50.
      int32_t scale = std::min(MulDivOrMinusOne(choice(kField_zdmDstPaperWidthDot), 100, choice(kField_zdmSrcPaperWidthDot)),
                               MulDivOrMinusOne(choice(kField_zdmDstPaperLengthDot), 100, choice(kField_zdmSrcPaperLengthDot)));
      SetOptionChoice(ctx, kField_zdmScaleH, uint32_t(scale));
      SetOptionChoice(ctx, kField_zdmScaleV, uint32_t(scale));
    } else if (out == kOutPaperSameAsInput && !scaleOn) {
      Write(ctx, kField_zdmScaleH, 100);
      Write(ctx, kField_zdmScaleV, 100);
    }
  } else if (what == 3 || what == 4) {
    uint32_t code = uint32_t(ReadSignedShortField(ctx, what == 3 ? kField_dmPaperSize : kField_zdmOutPaperSize));
    // The slot index counts from the first user size, so that code itself loads slot 0. Other
    // papers have nothing to load.
    if (IsUserPaperSize(code)) GetCommonServices().loadFreeSizeByIndex(ctx, int(code - kPaperUserSizeFirst));
  }
}

// These accessors read the low 16 bits with their sign, so negative print-quality codes stay
// negative.
int32_t GetPrintQuality(SettingsContext* ctx) { return ReadSignedShortField(ctx, kField_dmPrintQuality); }
int32_t GetDstResolutionW(SettingsContext* ctx) { return ReadSignedShortField(ctx, kField_zdmDstResolutionW); }
int32_t GetDstResolutionH(SettingsContext* ctx) { return ReadSignedShortField(ctx, kField_zdmDstResolutionH); }
// The setters store the value alone. The dot fields are not recomputed, so a caller that changes a
// resolution has to run the geometry steps afterwards.
void SetPrintQuality(int32_t value, SettingsContext* ctx) { Write(ctx, kField_dmPrintQuality, value); }
void SetYResolution(int32_t value, SettingsContext* ctx) { Write(ctx, kField_dmYResolution, value); }
void SetDstResolutionW(int32_t value, SettingsContext* ctx) { Write(ctx, kField_zdmDstResolutionW, value); }
void SetDstResolutionH(int32_t value, SettingsContext* ctx) { Write(ctx, kField_zdmDstResolutionH, value); }
int32_t GetResolutionLimit(SettingsContext*) { return 0; }
