// Clipping in vector mode: the clip in force in the print stream, a
// one-entry cache of the clip last sent, clip spans for fills through very
// complex regions, and the complexity test that sends huge paths to the
// engine.
#pragma once
#include <windows.h>
#include <cstddef>
#include <winddi.h>
#include "gr64/stream/output_stream.h"

struct Pdev;

// Clip kinds in force.
constexpr DWORD kClipNone = 0;
constexpr DWORD kClipRectangle = 1;
constexpr DWORD kClipPath = 3;

struct ClipCacheEntry {
  DWORD valid;     // 0 after creation and after each page start
  DWORD clipId;    // the CLIPOBJ's iUniq when it was sent
  BYTE* token;     // the record that set the clip; a success mark, never read
  DWORD kind;      // kClipNone, kClipRectangle or kClipPath
  LONG bounds[4];  // left, top, right, bottom of a rectangle clip
};

// SelectClip's failure; callers test for this alone.
constexpr INT_PTR kSelectClipFailed = -1;

// The span record (0x13).
#pragma pack(push, 1)
struct SpanRecordHeader {
  BYTE opcode;
  BYTE zero;
  BYTE flags;
  BYTE zero2;
  DWORD length;
  LONG target[4];  // left, top, right, bottom
};
#pragma pack(pop)
static_assert(sizeof(SpanRecordHeader) == 24 && offsetof(SpanRecordHeader, length) == 4 &&
              offsetof(SpanRecordHeader, target) == 8);
constexpr BYTE kSpanFirst = 0x02;
constexpr BYTE kSpanContinued = 0x04;
constexpr BYTE kSpanLast = 0x08;
constexpr BYTE kSpanWide = 0x10;
constexpr DWORD kSpansPerRecord = 2000;
// Paths with more curves than this go to the engine when the complexity limit is on.
constexpr ULONG kMaxSimpleCurves = 5000;

ClipCacheEntry* CreateClipCache(Pdev* pdev);
void InvalidateClipCache(ClipCacheEntry* entry);
void DestroyClipCache(Pdev* pdev, ClipCacheEntry* entry);
// The cached token when the entry matches (kind 1: the bounds; kind 3: the
// clip id), else null.
BYTE* LookUpClipCache(const ClipCacheEntry* entry, DWORD clipId, DWORD kind, const LONG* bounds);
int StoreClipCache(ClipCacheEntry* entry, DWORD clipId, BYTE* token, DWORD kind, const LONG* bounds);

// Makes the call's clip the clip in force: 0 none, a token when a clip is in
// force, kSelectClipFailed when a record could not be written.
INT_PTR SelectClip(Pdev* pdev, CLIPOBJ* clip);
BYTE* WriteClipRectangle(Pdev* pdev, const RECTL* rect);
// A fill of the target through the clip's rectangles as span records; the
// last record, or null.
BYTE* WriteClipSpans(OutputStream* stream, CLIPOBJ* clip, const RECTL* target);
BYTE* WriteSpanRecord(OutputStream* stream, DWORD itemBytes, BYTE flags, const RECTL* target, const BYTE* items);
int IsPathSimpleEnough(const Pdev* pdev, const PATHOBJ* path);
