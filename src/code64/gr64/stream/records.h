// The drawing records of the print stream: their fixed layouts and the
// encoders that reserve a record in the stream and fill it. Each encoder
// returns the record, or null when the stream could not reserve it.
#pragma once
#include <windows.h>
#include <cstddef>
#include "gr64/drawing/drawing_state.h"
#include "gr64/stream/output_stream.h"

// Fixed layouts, as the stream carries them (little-endian, no padding).
#pragma pack(push, 1)
struct RecordHeader {
  BYTE opcode;
  BYTE param[3];
};
struct RectangleRecord {
  RecordHeader head;  // param[1]: mode
  DWORD length;       // 24 or 40
  LONG rect[4];
  LONG second[4];  // 40-byte form only
};
struct PenWidthRecord {
  RecordHeader head;  // param[0]: dash unit; param[1..2]: width
  DWORD styleMask;
};
struct LineJoinRecord {
  RecordHeader head;  // param[0]: join code
  DWORD miterLimit;
};
struct PageStartRecord {
  RecordHeader head;
  DWORD width;
  DWORD length;
  WORD xResolution;
  WORD yResolution;
};
#pragma pack(pop)
static_assert(sizeof(RecordHeader) == 4);
static_assert(sizeof(RectangleRecord) == 40 && offsetof(RectangleRecord, length) == 4 &&
              offsetof(RectangleRecord, rect) == 8 && offsetof(RectangleRecord, second) == 24);
static_assert(sizeof(PenWidthRecord) == 8 && offsetof(PenWidthRecord, styleMask) == 4);
static_assert(sizeof(LineJoinRecord) == 8);
static_assert(sizeof(PageStartRecord) == 16 && offsetof(PageStartRecord, width) == 4 &&
              offsetof(PageStartRecord, xResolution) == 12 && offsetof(PageStartRecord, yResolution) == 14);

// Rectangle modes.
constexpr BYTE kRectangleFill = 1;
constexpr BYTE kRectangleClip = 5;
constexpr BYTE kRectangleClipOther = 6;

// Colour record flags.
constexpr BYTE kColourAlways = 0x01;
constexpr BYTE kColourBackground = 0x08;
constexpr BYTE kColourPen = 0x10;
constexpr BYTE kColourText = 0x40;
constexpr BYTE kColourHostIcm = 0x80;

BYTE* WriteRectangleRecord(OutputStream* stream, const RECTL* rect, const RECTL* second, BYTE mode);
BYTE* WriteColourRecord(OutputStream* stream, const ColourState* colours);
BYTE* WriteRopRecord(OutputStream* stream, BYTE rop3);
BYTE* WriteBackgroundModeRecord(OutputStream* stream, BYTE mode);
BYTE* WritePenWidthRecord(OutputStream* stream, WORD width, DWORD styleMask, DWORD dashUnit);
BYTE* WriteDashOffsetRecord(OutputStream* stream, BYTE offset);
BYTE* WriteLineCapRecord(OutputStream* stream, BYTE cap);
BYTE* WriteLineJoinRecord(OutputStream* stream, BYTE join, DWORD miterLimit);
BYTE* WriteClipResetRecord(OutputStream* stream);
BYTE* WritePatternRecord(OutputStream* stream, const DeviceBrush* brush);
BYTE* WritePageStartRecord(OutputStream* stream, DWORD width, DWORD length, WORD xResolution, WORD yResolution);
BYTE* WritePageEndRecord(OutputStream* stream);
// The ROP3 of a mix's low 8 bits (R2_BLACK 1 to R2_WHITE 16); 0xCC for
// anything else.
BYTE MixToRop3(ULONG mix);
