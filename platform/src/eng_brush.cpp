// Brush objects: their solid colour, and the driver's realization made once
// per brush in memory the engine owns.
#include "eng_brush.h"
#include <new>
#include <vector>
#include "eng_objects.h"
#include "winbase.h"

namespace zolp {

namespace {

// Holds brushes for a display driver and has the driver realize them on first use. The public
// BRUSHOBJ sits inside a larger private record, and a registry finds that record again from the
// pointer the driver passes back. Asking for the realization calls the driver's hook, which is
// expected to call the allocator here for its memory; the result is then kept in the brush.
struct EngineBrush {
  BRUSHOBJ bo{};
  SURFOBJ* target = nullptr;
  ULONG hatch = 0;
  HSURF pattern = nullptr;
  XLATEOBJ* xlate = nullptr;
  // pvRbrush points into this buffer after a success, so resizing it would leave that pointer
  // stale.
  std::vector<BYTE> realized;  // from BRUSHOBJ_pvAllocRbrush
  int realizeCalls = 0;
};

// Allocated once and never destroyed, so it remains usable during program exit.
LiveObjects<EngineBrush>& Brushes() {
  static auto* s = new LiveObjects<EngineBrush>();
  return *s;
}

EngineBrush* FindBrush(BRUSHOBJ* brush) { return Brushes().Find(brush); }
EngineBrush* Register(EngineBrush* b) { return Brushes().Add(b); }

typedef BOOL (*RealizeBrushProc)(BRUSHOBJ*, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG);

}  // namespace

BRUSHOBJ* NewSolidBrush(ULONG colour, FLONG colorType) {
  auto* b = new (std::nothrow) EngineBrush();
  if (!b) return nullptr;
  b->bo.iSolidColor = colour;
  b->bo.flColorType = colorType;
  return &Register(b)->bo;
}

// The target, pattern and translation are only stored, not copied, so they must stay valid until
// the brush is realized.
BRUSHOBJ* NewPatternBrush(SURFOBJ* target, ULONG hatch, HSURF pattern, XLATEOBJ* xlate, FLONG colorType) {
  auto* b = new (std::nothrow) EngineBrush();
  if (!b) return nullptr;
  b->bo.iSolidColor = 0xFFFFFFFF;
  b->bo.flColorType = colorType;
  b->target = target;
  b->hatch = hatch;
  b->pattern = pattern;
  b->xlate = xlate;
  return &Register(b)->bo;
}

void DeleteBrush(BRUSHOBJ* brush) { Brushes().Delete(brush); }

int BrushRealizeCount(BRUSHOBJ* brush) {
  EngineBrush* b = FindBrush(brush);
  return b ? b->realizeCalls : 0;
}

}  // namespace zolp

using zolp::EngineBrush;

PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  EngineBrush* b = zolp::FindBrush(pbo);
  if (!b || cj == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  try {
    // Zero-filled; a second call replaces the first block. Exceptions are turned into an error
    // code so that none reaches the driver.
    b->realized.assign(cj, 0);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return b->realized.data();
}

PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  EngineBrush* b = zolp::FindBrush(pbo);
  if (!b) return nullptr;
  // The count is raised before the hook runs, so a nested request returns here instead of
  // recursing.
  if (b->bo.pvRbrush || b->realizeCalls) return b->bo.pvRbrush;
  // One attempt per brush: a refused brush stays unrealized.
  ++b->realizeCalls;
  auto realize = reinterpret_cast<zolp::RealizeBrushProc>(
      reinterpret_cast<void (*)()>(zolp::FindDriverHook(b->target, INDEX_DrvRealizeBrush)));
  if (!realize) return nullptr;
  SURFOBJ* pattern = b->pattern ? EngLockSurface(b->pattern) : nullptr;
  // A pattern brush passes -1 as its hatch index; with no pattern, hatch 2 is passed as 2.
  BOOL ok = realize(&b->bo, b->target, pattern, nullptr, b->xlate, b->pattern ? ULONG(-1) : b->hatch);
  // Success needs both a true result and allocated memory; otherwise the buffer is dropped and the
  // caller gets null.
  if (ok && !b->realized.empty()) b->bo.pvRbrush = b->realized.data();
  else b->realized.clear();
  return b->bo.pvRbrush;
}
