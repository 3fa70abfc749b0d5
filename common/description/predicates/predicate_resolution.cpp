// The resolution check and the dot limits of the coordinate range.
#include "description/predicates/predicate_resolution.h"

#include "description/geometry/paper_dot_fields.h"
#include "description/option_model/capability_queries.h"
#include "settings/catalogue/static_tables.h"
#include "settings/fields/field_access.h"
#include "settings/fields/lock_checks.h"
#include "settings/units/paper_geometry.h"

namespace {

// Decides whether the page stays inside the device's coordinate range and which resolution to
// force when it does not. ComputeForcedResolution writes any locked resolution into its target
// field, then propagates it and recomputes the source and destination geometry, and only then
// tests the dot fields. Run earlier, the tests would judge the dots of the previous resolution.
// The two entry points at the end differ in the target field and in how a locked resolution is
// compared; both change settings while answering.
constexpr uint32_t kDotLimit = 30708;      // 16-bit coordinates
constexpr uint32_t kWideDotLimit = 32124;  // 32-bit coordinates
constexpr int32_t kHighestFreeQuality = 600;
constexpr uint32_t kScaleZoom = 1;
constexpr uint32_t kScalePaper = 2;
constexpr uint32_t kNupPoster = 9;
constexpr uint32_t kPosterTypeBase = 32768;

uint32_t ReadU32(SettingsContext* ctx, uint16_t id) { return uint32_t(GetOptionValue(ctx, id)); }
// The cast keeps the sign of a 16-bit field: 0xFFFC reads as -4, so a negative print quality never
// compares above 600.
int32_t ReadSignedShortOption(SettingsContext* ctx, uint16_t id) { return int16_t(GetOptionValue(ctx, id)); }

// Products and quotients as the device computes them: signed 32-bit, wrapping.
int32_t Times(int32_t a, int64_t b) { return int32_t(int64_t(a) * b); }

// The DEVMODE of the context's settings record: the record starts with it.
DEVMODEW* ContextDevmode(SettingsContext* ctx) {
  SettingsRecord* record = GetSettingsRecord(ctx);
  return record ? reinterpret_cast<DEVMODEW*>(record->bytes) : nullptr;
}

}  // namespace

int IsDstPaperWithinDotLimit(SettingsContext* ctx) {
  return ReadU32(ctx, kField_zdmDstPaperWidthDot) <= kDotLimit &&
         ReadU32(ctx, kField_zdmDstPaperLengthDot) <= kDotLimit;
}

int IsDstPaperWithinWideDotLimit(SettingsContext* ctx) {
  return ReadU32(ctx, kField_zdmDstPaperWidthDot) <= kWideDotLimit &&
         ReadU32(ctx, kField_zdmDstPaperLengthDot) <= kWideDotLimit;
}

int IsSrcPaperWithinWideDotLimit(SettingsContext* ctx) {
  return ReadU32(ctx, kField_zdmSrcPaperWidthDot) <= kWideDotLimit &&
         ReadU32(ctx, kField_zdmSrcPaperLengthDot) <= kWideDotLimit;
}

int IsScaledSrcPaperWithinDotLimit(SettingsContext* ctx) {
  int32_t w = int32_t(ReadU32(ctx, kField_zdmSrcPaperWidthDot));
  int32_t l = int32_t(ReadU32(ctx, kField_zdmSrcPaperLengthDot));
  uint32_t scaleType = ReadU32(ctx, kField_zdmScaleType);
  // Scaling takes precedence: the poster branch is reached only with scaling off or with type
  // kScalePaper.
  if (GetOptionValue(ctx, kField_zdmFuncSelectScale) && scaleType != kScalePaper) {
    int32_t h = int32_t(ReadU32(ctx, kField_zdmScaleH));
    // Zoom uses the one percentage for both sides; other types read a separate one for the length.
    int32_t v = scaleType == kScaleZoom ? h : int32_t(ReadU32(ctx, kField_zdmScaleV));
    // The product is formed before the division, which truncates: 7016 dots at 200 percent give
    // 1403200 / 100 = 14032.
    w = Times(w, h) / 100;
    l = Times(l, v) / 100;
  } else if (GetOptionValue(ctx, kField_zdmFuncSelectNup) && ReadU32(ctx, kField_zdmNUPPOSTKind) == kNupPoster) {
    uint32_t type = uint16_t(ReadU32(ctx, kField_zdmNUPType));
    // 32768 itself adds no enlargement; 32769 gives k = 1 and 32771 gives k = 3, which triples
    // both sides.
    if (type > kPosterTypeBase) {
      int32_t k = int32_t(type - kPosterTypeBase);
      if (k == 1) {
        // Two sheets: only the shorter side doubles (the length when equal).
        if (w < l) w = Times(w, 2);
        else l = Times(l, 2);
      } else {
        w = Times(w, k);
        l = Times(l, k);
      }
    }
  }
  return w <= int32_t(kDotLimit) && l <= int32_t(kDotLimit);
}

uint16_t ComputeForcedResolution(SettingsContext* ctx, int destination, int atMost) {
  // Read before the calls below change settings, so the choice of geometry rests on the flags as
  // they were on entry.
  uint32_t notedFields = ReadU32(ctx, kField_dmFields);
  uint16_t target = destination ? kField_zdmDstResolutionW : kField_dmPrintQuality;

  // A locked resolution replaces the target first. A lock whose code the
  // resolution table lacks has no resolution to force, so it is passed over
  // rather than writing a resolution of 0.
  bool locked = false;
  int32_t lockedDpi = 0, previous = 0;
  if (IsResolutionLocked(ctx)) {
    const ResolutionEntry* entry = FindResolutionEntry(ReadU32(ctx, kField_zdmLockDstResolutionBoth));
    if (entry) {
      locked = true;
      lockedDpi = entry->xDpi;
      // Kept before the overwrite, because the end of the method compares the value the caller
      // had, not the locked one.
      previous = ReadSignedShortOption(ctx, target);
      SetOptionValue(ctx, target, uint32_t(lockedDpi));
    }
  }

  DEVMODEW* devmode = ContextDevmode(ctx);
  if (destination) PropagateDestinationResolution(devmode, ctx);
  else PropagatePrintQuality(devmode, ctx);

  // A free size needs both flags and applies only when dmPrintQuality is the target; otherwise the
  // paper code decides the source geometry.
  if (!destination && (notedFields & DM_PAPERLENGTH) && (notedFields & DM_PAPERWIDTH))
    ComputeFreeSizePaperDots(devmode, ctx);
  else
    ComputeSourcePaperGeometry(uint32_t(ReadSignedShortOption(ctx, kField_dmPaperSize)), kField_dmPaperSize, ctx, devmode);
  ComputeDestinationPaperGeometry(uint32_t(ReadSignedShortOption(ctx, kField_zdmOutPaperSize)), kField_zdmOutPaperSize, ctx,
                                  devmode);

  bool fits = true;
  // The quality tested is dmPrintQuality even when the target is the destination field. At 600 or
  // below the page counts as fitting without a dot test.
  if (ReadSignedShortOption(ctx, kField_dmPrintQuality) > kHighestFreeQuality) {
    uint32_t share = ReadU32(ctx, kField_zdmLoadShare) & 0xFF;
    if (share <= 2)  // 32-bit coordinates: automatic, printer or driver
      fits = uint32_t(ReadSignedShortOption(ctx, kField_zdmOutPaperSize)) == kOutPaperSameAsInput ? IsSrcPaperWithinWideDotLimit(ctx)
                                                                                                  : IsDstPaperWithinWideDotLimit(ctx);
    else
      fits = IsDstPaperWithinDotLimit(ctx) && IsScaledSrcPaperWithinDotLimit(ctx);
  }
  int32_t result = fits ? 0 : kHighestFreeQuality;

  // With a lock at 300 and a result of 600, a previous 300 passes the at-most test and gives 0,
  // while a previous 1200 gives 300, the lower of the two. When the page fits, the result stays 0
  // for any positive locked value.
  if (locked) {
    if (atMost ? previous <= result : previous == result) result = 0;
    else if (lockedDpi < result) result = lockedDpi;
  }
  return uint16_t(result);
}

// The whole computation runs here too, so evaluating this predicate can rewrite the target and
// geometry fields.
int EvaluateResolutionOverCheck(SettingsContext* ctx) { return ComputeForcedResolution(ctx, 1, 1) == 0; }

uint16_t GetForcedPrintQuality(SettingsContext* ctx, int) { return ComputeForcedResolution(ctx, 0, 0); }
