// Printer-font text: the printer draws the characters with a font of its
// own. Strings on one baseline travel as one string record with 16-bit
// advances; anything else as one character record per character.
#include <climits>
#include <cstring>
#include "gr64/device/device_pool.h"
#include "gr64/text/text_arithmetic.h"
#include "gr64/text/text_output.h"
#include "gr64/text/text_records.h"

namespace {

// A work array of n items from the device pool; null with
// ERROR_NOT_ENOUGH_MEMORY.
template <typename T>
T* PoolArray(Pdev* pdev, ULONG n) {
  void* p = DevicePoolAlloc(pdev->pool, SIZE_T(n ? n : 1) * sizeof(T));
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return static_cast<T*>(p);
}

bool DeviceFontFitsShort(LONG v) { return v >= SHRT_MIN && v <= SHRT_MAX; }

// The string's characters into a pool array, or null.
WORD* StringUnits(Pdev* pdev, STROBJ* text) {
  WORD* units = PoolArray<WORD>(pdev, text->cGlyphs);
  if (units)
    for (ULONG k = 0; k < text->cGlyphs; ++k) units[k] = StringUnit(text, k);
  return units;
}

// The first position of the first enumeration batch, false when it is empty.
bool FirstBatchPosition(STROBJ* text, POINTL* first) {
  if (text->pgp) {
    if (!text->cGlyphs) return false;
    *first = text->pgp[0].ptl;
    return true;
  }
  ULONG count = 0;
  GLYPHPOS* gp = nullptr;
  STROBJ_vEnumStart(text);
  STROBJ_bEnum(text, &count, &gp);
  if (!count || !gp) return false;
  *first = gp[0].ptl;
  return true;
}

}  // namespace

int WriteCharacterRecords(Pdev* pdev, STROBJ* text, const TextMetrics* metrics, LONG ascent,
                          const TextFontInfo* info, const POINTL* positions) {
  POINTL* own = nullptr;
  ULONG n = text->cGlyphs;
  if (!positions) {
    own = PoolArray<POINTL>(pdev, n);
    if (!own) return 0;
    n = CollectGlyphPositions(text, own);
    positions = own;
  }
  const LONG dx = (ascent * SineQ14(info->escapement)) >> 14;
  const LONG dy = (ascent * CosineQ14(info->escapement)) >> 14;
  for (ULONG k = 0; k < n; ++k) {
    LONG x = positions[k].x - dx, y = positions[k].y - dy;
    RECTL cell{x, y, x + metrics->emWidth, y + metrics->emHeight};
    WriteCharacterRecord(&pdev->stream, &cell, x, y, StringUnit(text, k));
  }
  if (own) DevicePoolFree(pdev->pool, own);
  return 1;
}

int WriteDeviceFontText(Pdev* pdev, FONTOBJ*, STROBJ* text, const TextMetrics* metrics, LONG ascent,
                        const TextFontInfo* info) {
  const ULONG n = text->cGlyphs;
  if (!n) return 1;
  // Fixed pitch: one advance for every pair. An increment that does not fit
  // the 16-bit advance goes character by character instead.
  if ((text->flAccel & SO_FLAG_DEFAULT_PLACEMENT) && text->ulCharInc && text->ulCharInc <= ULONG(SHRT_MAX)) {
    WORD* units = StringUnits(pdev, text);
    if (!units) return 0;
    SHORT advance = SHORT(text->ulCharInc);
    if (text->flAccel & SO_REVERSED) advance = SHORT(-advance);
    const RECTL& bk = text->rclBkGround;
    WriteStringRecord(&pdev->stream, &bk, bk.left, bk.top, units, n, &advance, 1);
    DevicePoolFree(pdev->pool, units);
    return 1;
  }
  if (info->escapement != 0 || !(text->flAccel & (SO_HORIZONTAL | SO_VERTICAL)))
    return WriteCharacterRecords(pdev, text, metrics, ascent, info, nullptr);

  POINTL* positions = PoolArray<POINTL>(pdev, n);
  SHORT* advances = positions ? PoolArray<SHORT>(pdev, n) : nullptr;
  WORD* units = advances ? StringUnits(pdev, text) : nullptr;
  if (!units) {
    if (advances) DevicePoolFree(pdev->pool, advances);
    if (positions) DevicePoolFree(pdev->pool, positions);
    return 0;
  }
  std::memset(positions, 0, sizeof(POINTL) * n);
  POINTL first{};
  POINTL origin{text->rclBkGround.left, text->rclBkGround.top};
  if (FirstBatchPosition(text, &first)) origin = {first.x, first.y - ascent};
  ULONG got = CollectGlyphPositions(text, positions);
  const bool vertical = (text->flAccel & SO_VERTICAL) != 0;
  // Regular: every neighbour on the same line, each step within 16 bits.
  bool regular = got == n;
  for (ULONG i = 0; regular && i + 1 < n; ++i) {
    const POINTL &a = positions[i], &b = positions[i + 1];
    LONG step = vertical ? b.y - a.y : b.x - a.x;
    if ((vertical ? a.x != b.x : a.y != b.y) || !DeviceFontFitsShort(step)) regular = false;
    else advances[i] = SHORT(step);
  }
  int ok = 1;
  if (regular) {
    advances[n - 1] = 0;
    WriteStringRecord(&pdev->stream, &text->rclBkGround, origin.x, origin.y, units, n, advances, n);
  } else {
    ok = WriteCharacterRecords(pdev, text, metrics, ascent, info, positions);
  }
  DevicePoolFree(pdev->pool, units);
  DevicePoolFree(pdev->pool, advances);
  DevicePoolFree(pdev->pool, positions);
  return ok;
}
