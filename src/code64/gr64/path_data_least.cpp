// Path data for glyph outlines: per sub-path a segment count, the start
// point, then line segments {0, x, y} and Bezier segments {1, x1 .. y3}.
#include "path_data_least.h"
#include "device_pool.h"
#include "stream_bytes.h"

// Turns an engine path into the bytes of a path record. AllocatePathBuffer sizes a pool buffer
// from the curve count and refuses counts whose size would overflow 32 bits. WritePathData then
// fills it without a bounds check, so the buffer must come from the same path's count.
BYTE* AllocatePathBuffer(Pdev* pdev, ULONG curves, DWORD* size) {
  DWORD n = 40 * curves + 16;
  if (curves > (0xFFFFFFFFu - 16) / 40) return nullptr;
  if (size) *size = n;
  return static_cast<BYTE*>(DevicePoolAlloc(pdev->pool, n));
}

DWORD WritePathData(Pdev*, PATHOBJ* path, int* closed, BYTE* buffer, LONG dx, LONG dy) {
  if (!path || !buffer) return 0;
  if (closed) *closed = 0;
  DWORD at = 4, words = 0, subpaths = 0, countAt = 0, segments = 0;
  auto point = [&](const POINTFIX& p) {
    PutU32(buffer + at, DWORD(p.x + dx));
    PutU32(buffer + at + 4, DWORD(p.y + dy));
    at += 8;
  };
  PATHOBJ_vEnumStart(path);
  BOOL more = TRUE;
  while (more) {
    PATHDATA pd{};
    more = PATHOBJ_bEnum(path, &pd);
    if (!pd.count || !pd.pptfx) return 0;
    ULONG first = 0;
    if (pd.flags & PD_BEGINSUBPATH) {
      // Keeps four bytes free for the segment count, which is known only after the segments are
      // read.
      countAt = at;
      at += 4;
      point(pd.pptfx[0]);
      segments = 0;
      ++subpaths;
      first = 1;
    }
    ULONG n = pd.count - first;
    if (pd.flags & PD_BEZIERS) {
      if (n % 3) return 0;
      for (ULONG i = first; i < pd.count; i += 3) {
        PutU32(buffer + at, 1);
        at += 4;
        for (int k = 0; k < 3; ++k) point(pd.pptfx[i + k]);
        ++segments;
        words += 7;
      }
    } else {
      for (ULONG i = first; i < pd.count; ++i) {
          PutU32(buffer + at, 0);
        at += 4;
        point(pd.pptfx[i]);
        ++segments;
        words += 3;
      }
    }
    if ((pd.flags & PD_CLOSEFIGURE) && closed) *closed = 1;
    // Written after each run, since a sub-path can go on in a later run that has no
    // PD_BEGINSUBPATH; the last write holds the full count.
    if (countAt) PutU32(buffer + countAt, segments);
  }
  // Each sub-path adds its count and start point: one Bezier and two lines give 7 + 6 + 3 = 16
  // words.
  words += 3 * subpaths + (subpaths > 1 ? 1 : 0);
  PutU32(buffer, words);
  return (at + 3) & ~DWORD(3);
}
