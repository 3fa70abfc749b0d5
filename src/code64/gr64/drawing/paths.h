// Paths in vector mode: the path record (0x11 with curves, 0x12 lines only)
// holding the engine's path in 28.4 fixed point, sub-path by sub-path.
#pragma once
#include <windows.h>
#include <cstddef>
#include <winddi.h>

struct Pdev;

// Path modes (byte 2, bits 0-2).
constexpr BYTE kPathStroke = 0;
constexpr BYTE kPathFillAlternate = 1;
constexpr BYTE kPathFillWinding = 2;
constexpr BYTE kPathStrokeFillAlternate = 3;
constexpr BYTE kPathStrokeFillWinding = 4;
constexpr BYTE kPathClip = 5;
// Byte 2 flags.
constexpr BYTE kPathClosed = 0x08;
constexpr BYTE kPathManySubpaths = 0x10;

#pragma pack(push, 1)
struct PathRecordHeader {
  BYTE opcode;
  BYTE zero;
  BYTE mode;  // mode and flags
  BYTE zero2;
  DWORD length;    // bytes, a multiple of 4
  LONG bounds[4];  // device pixels: left, top, right, bottom
  DWORD words;     // data word count
};
#pragma pack(pop)
static_assert(sizeof(PathRecordHeader) == 28 && offsetof(PathRecordHeader, length) == 4 &&
              offsetof(PathRecordHeader, bounds) == 8 && offsetof(PathRecordHeader, words) == 24);
// Segment kinds in the path data.
constexpr DWORD kSegmentLine = 0;
constexpr DWORD kSegmentCurve = 1;

// The record, written in place and trimmed; null when it could not be
// reserved or the engine's data was malformed (nothing is left behind).
BYTE* WritePathRecord(Pdev* pdev, PATHOBJ* path, BYTE mode);
// One record per sub-path; the first, or null.
BYTE* WritePathRecordPerSubpath(Pdev* pdev, PATHOBJ* path, BYTE mode);
// The sub-paths into a buffer from AllocatePathBuffer, offset by (dx, dy),
// after a leading word count; bytes used rounded up to 4, or 0.
DWORD WritePathData(Pdev* pdev, PATHOBJ* path, BOOL* closed, BYTE* buffer, LONG dx, LONG dy);
// 40 n + 40 bytes in the output stream for a path of n curves.
BYTE* ReservePathRecord(Pdev* pdev, ULONG curves, DWORD* size);
// 40 n + 16 bytes from the device pool, for WritePathData.
BYTE* AllocatePathBuffer(Pdev* pdev, ULONG curves, DWORD* size);
// The segments of one PATHDATA's points at `at`; the position after them.
BYTE* WriteLineSegments(Pdev* pdev, BYTE* at, const PATHDATA* data, LONG dx, LONG dy);
BYTE* WriteCurveSegments(Pdev* pdev, BYTE* at, const PATHDATA* data, LONG dx, LONG dy);

// The hooks' bodies (path_hooks.cpp): DrvStrokePath and DrvFillPath only call
// these; FillThenStroke fills with the fill brush, then strokes with the
// stroke brush, both with the fill mix, TRUE only when both succeed.
BOOL StrokePathCore(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush,
                    POINTL* brushOrigin, LINEATTRS* line, MIX mix);
BOOL FillPathCore(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix,
                  FLONG options);
BOOL FillThenStroke(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* strokeBrush,
                    LINEATTRS* line, BRUSHOBJ* fillBrush, POINTL* brushOrigin, MIX mix, FLONG options);
