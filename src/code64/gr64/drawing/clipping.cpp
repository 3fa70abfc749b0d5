// The clip in force in the print stream: none (a clip reset), a clip
// rectangle, or a region's outline as a path record in clip mode, each sent
// only when it differs from the clip last sent; and fills through very
// complex regions as span records.
#include "gr64/drawing/clipping.h"
#include <cstring>
#include <utility>
#include "gr64/device/pdev.h"
#include "gr64/drawing/paths.h"
#include "gr64/stream/block_format.h"
#include "gr64/stream/records.h"
#include "gr64/stream/stream_bytes.h"

// Looks the call's clip up in the device record's cache entry and writes a record only on a miss.
// The entry changes only after a successful write, so a failed call leaves it as it was and the
// next call tries again. Span fills take a separate path: WriteClipSpans walks the clip's
// rectangles itself, passes them in batches to WriteSpanRecord and never touches the cache.
INT_PTR SelectClip(Pdev* pdev, CLIPOBJ* clip) {
  ClipCacheEntry* entry = pdev->clipCache;
  BYTE complexity = clip ? clip->iDComplexity : BYTE(DC_TRIVIAL);
  if (complexity == DC_RECT) {
    const LONG bounds[4] = {clip->rclBounds.left, clip->rclBounds.top, clip->rclBounds.right, clip->rclBounds.bottom};
    // The clip id is not compared: equal rectangles are the same clip.
    if (BYTE* token = LookUpClipCache(entry, 0, kClipRectangle, bounds)) return reinterpret_cast<INT_PTR>(token);
    BYTE* record = WriteClipRectangle(pdev, &clip->rclBounds);
    if (!record) return kSelectClipFailed;
    if (entry) StoreClipCache(entry, clip->iUniq, record, kClipRectangle, bounds);
    return reinterpret_cast<INT_PTR>(record);
  }
  if (complexity == DC_COMPLEX) {
    // Id 0 cannot tell one region from another, so such a clip skips the lookup and its outline is
    // sent on every call.
    if (clip->iUniq != 0) {
      if (BYTE* token = LookUpClipCache(entry, clip->iUniq, kClipPath, nullptr))
        return reinterpret_cast<INT_PTR>(token);
    }
    PATHOBJ* outline = CLIPOBJ_ppoGetPath(clip);
    if (!outline) return kSelectClipFailed;
    BYTE* record = WritePathRecord(pdev, outline, kPathClip);
    // The outline is freed before the record is tested, so the failure return does not leak it.
    EngDeletePath(outline);
    if (!record) return kSelectClipFailed;
    // A clip without an id is stored too, but never matched.
    if (entry) StoreClipCache(entry, clip->iUniq, record, kClipPath, nullptr);
    return reinterpret_cast<INT_PTR>(record);
  }
  // No clip (trivial, absent or of an unknown complexity).
  if (entry && entry->kind != kClipNone) {
    if (!WriteClipResetRecord(&pdev->stream)) return kSelectClipFailed;
    // With the kind now none, a later lookup of the earlier rectangle or path misses, and that
    // clip is sent again.
    entry->kind = kClipNone;
  }
  return 0;
}

BYTE* WriteClipRectangle(Pdev* pdev, const RECTL* rect) {
  return WriteRectangleRecord(&pdev->stream, rect, nullptr, kRectangleClip);
}

BYTE* WriteSpanRecord(OutputStream* stream, DWORD itemBytes, BYTE flags, const RECTL* target, const BYTE* items) {
  if (itemBytes == 0 || !target || !items) return nullptr;
  // 24 header bytes plus the items, rounded up to a multiple of 4: one 6-byte span gives 33 & ~3 =
  // 32, leaving 2 padding bytes that the memset zeroes.
  DWORD length = (itemBytes + 27) & ~DWORD(3);
  BYTE* r = ReserveRecord(stream, length);
  if (!r) return nullptr;
  std::memset(r, 0, length);
  PutRecordHead(r, kRecordClipSpans, 0, flags, 0);
  PutU32(r + offsetof(SpanRecordHeader, length), length);
  const LONG edges[4] = {target->left, target->top, target->right, target->bottom};
  for (int i = 0; i < 4; ++i) PutU32(r + offsetof(SpanRecordHeader, target) + 4 * i, DWORD(edges[i]));
  std::memcpy(r + sizeof(SpanRecordHeader), items, itemBytes);
  return r;
}

BYTE* WriteClipSpans(OutputStream* stream, CLIPOBJ* clip, const RECTL* target) {
  if (!stream || !stream->device || !clip || !target) return nullptr;
  bool wide = target->left > 0x7FFF || target->top > 0x7FFF || target->right > 0x7FFF || target->bottom > 0x7FFF;
  DWORD itemBytes = wide ? 12 : 6;
  BYTE wideFlag = wide ? kSpanWide : 0;
  DevicePool* pool = stream->device->pool;
  auto* buffer = static_cast<BYTE*>(DevicePoolAlloc(pool, kSpansPerRecord * itemBytes));
  if (!buffer) return nullptr;
  DWORD count = 0;
  bool sentAny = false;
  BYTE* last = nullptr;
  auto flush = [&](BYTE flags) {
    last = WriteSpanRecord(stream, count * itemBytes, BYTE(flags | wideFlag), target, buffer);
    sentAny = true;
    count = 0;
    return last != nullptr;
  };
  auto add = [&](LONG y, LONG from, LONG to) {
    // A full buffer is sent only when another span arrives, so the final flush always has a span
    // to carry kSpanLast. 2000 spans make one record marked first and last; 2001 make a first
    // record and a continued, last one holding a single span.
    if (count == kSpansPerRecord && !flush(sentAny ? kSpanContinued : kSpanFirst)) return false;
    BYTE* item = buffer + count * itemBytes;
    if (wide) {
      PutU32(item, DWORD(y)), PutU32(item + 4, DWORD(from)), PutU32(item + 8, DWORD(to));
    } else {
      PutU16(item, WORD(y)), PutU16(item + 2, WORD(from)), PutU16(item + 4, WORD(to));
    }
    ++count;
    return true;
  };

  CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
  ENUMRECTS rects;
  bool more = true, ok = true;
  // One rectangle at a time.
  while (ok && more) {
    // The result only tells whether more follow, so the rectangles delivered with a FALSE are
    // still processed below.
    more = CLIPOBJ_bEnum(clip, sizeof rects, reinterpret_cast<ULONG*>(&rects));
    for (ULONG i = 0; ok && i < rects.c; ++i) {
      RECTL r = rects.arcl[i];
      if (r.top > r.bottom) std::swap(r.top, r.bottom);
      if (r.left > r.right) std::swap(r.left, r.right);
      // Right and bottom edges are exclusive, spans inclusive: top 10 and bottom 13 give rows 10,
      // 11 and 12.
      LONG bottom = r.bottom - 1 < 0 ? 0 : r.bottom - 1;
      LONG right = r.right - 1 < 0 ? 0 : r.right - 1;
      // The height test matters at the clamp: a rectangle with top and bottom 0 has its last row
      // clamped to 0 and would otherwise yield a span.
      for (LONG y = r.top; ok && y <= bottom && r.bottom > r.top; ++y) ok = add(y, r.left, right);
    }
  }
  if (ok && count) ok = flush(sentAny ? BYTE(kSpanContinued | kSpanLast) : BYTE(kSpanFirst | kSpanLast));
  DevicePoolFree(pool, buffer);
  // A clip that yields no spans also returns null, since nothing was flushed.
  return ok ? last : nullptr;
}

// Exactly 5000 curves still pass; a null path or a limit that is off gives 1.
int IsPathSimpleEnough(const Pdev* pdev, const PATHOBJ* path) {
  return pdev->complexityLimit && path && path->cCurves > kMaxSimpleCurves ? 0 : 1;
}
