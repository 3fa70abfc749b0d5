// The image record (0x20): a bitmap at its own resolution with the device
// rectangle the printer scales it to. The writers reserve it in the output
// stream in one piece, in chunks of at most 1 MB of rows, or row by row.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include "gr64/stream/output_stream.h"
#include "gr64/stream/records.h"

#pragma pack(push, 1)
struct ImageRecordHeader {
  RecordHeader head;        // param[0] size flags, param[1] format, param[2] mode flags
  DWORD length;             // header, palette and rows, a multiple of 4
  LONG destinationRect[4];  // left, top, right, bottom
  LONG sourceX, sourceY;    // first pixel sent; 0 for a bitmap of the driver's own
  DWORD sourceWidth;        // pixels a row
  DWORD sourceHeight;       // rows
  LONG destinationX, destinationY, destinationWidth, destinationHeight;
};
#pragma pack(pop)
static_assert(sizeof(ImageRecordHeader) == 56 && offsetof(ImageRecordHeader, length) == 4 &&
              offsetof(ImageRecordHeader, destinationRect) == 8 && offsetof(ImageRecordHeader, sourceX) == 24 &&
              offsetof(ImageRecordHeader, sourceWidth) == 32 && offsetof(ImageRecordHeader, destinationX) == 40 &&
              offsetof(ImageRecordHeader, destinationHeight) == 52);

// The format word handed to the writers: record byte 2 in bits 0-7, byte 3
// in bits 8-15, byte 1 in bits 16-23.
constexpr DWORD kImageOneBit = 0x0;
constexpr DWORD kImageFourBits = 0x1;
constexpr DWORD kImageEightBits = 0x2;
constexpr DWORD kImage24Bits = 0x4;
constexpr DWORD kImagePixelMask = 0xF;
constexpr DWORD kImageGrey = 0x10;  // eight-bit grey made from 24 bits
constexpr DWORD kImageNoPalette = 0x20;
constexpr DWORD kImageBlit = 0x80;          // the image of a DrvBitBlt with a source
constexpr DWORD kImageRaster = 0x400;       // a band of raster mode
constexpr DWORD kImageHostMatched = 0x800;  // colours matched by the host
constexpr DWORD kImageReduced = 0x20000;    // fewer pixels than the source rectangle

// Rows of one reservation at most, unless a single row is longer.
constexpr DWORD kImageChunkBytes = 0x100000;
constexpr DWORD kImageHeaderBytes = sizeof(ImageRecordHeader);

// Bytes a row of an engine bitmap: the pixels' bits rounded up to 32 (32-bit
// pixels take 4 bytes); 0 for a format without a fixed depth.
uint64_t BitmapStride(ULONG format, LONG width);
// Bits a pixel and palette bytes of a record format (low four bits).
DWORD ImageBitsPerPixel(DWORD format);
DWORD ImagePaletteBytes(DWORD format);
// Bytes a record row of `width` pixels at `bits` bits, padded to 4.
uint64_t ImageRowBytes(uint64_t width, DWORD bits);
// The length of a record of `rows` rows of `rowBytes` after its header and
// palette; false when it does not fit the record's 32-bit length.
bool ImageRecordLength(uint64_t rowBytes, uint64_t rows, DWORD paletteBytes, DWORD* length);

// Where the rows of an image come from: the first (top) row and whether the
// rows run backwards in memory (a bottom-up bitmap).
struct ImageRows {
  const BYTE* firstRow;
  BOOL bottomUp;
};

// The record's geometry: destination x, y, width, height and the source
// position and size.
struct ImagePlacement {
  LONG x, y, width, height;
  LONG sourceX, sourceY;
  DWORD sourceWidth, sourceHeight;
};

// Writes an image record: in one piece in the one-piece modes, otherwise in
// chunks with grey conversion for 24-bit images on monochrome output, and
// row by row when not even the header could be reserved. The palette (may be
// null) holds the format's full palette. The record, or null. `cutShort`
// (may be null) is set when the rows could not all be reserved after the
// header went out: the rest of the record is then written as zeros, so the
// stream keeps its framing, and the caller fails.
BYTE* WriteImageRecord(OutputStream* stream, const ImagePlacement& at, DWORD format, const ImageRows& rows,
                       const BYTE* palette, bool* cutShort);
BYTE* WriteImageRecordWhole(OutputStream* stream, const ImagePlacement& at, DWORD format, const ImageRows& rows,
                            const BYTE* palette, bool* cutShort);
BYTE* WriteImageRecordByRows(OutputStream* stream, const ImagePlacement& at, DWORD format, const ImageRows& rows,
                             const BYTE* palette, bool* cutShort);

// The 56-byte header of an image record at r.
void WriteImageHeader(BYTE* r, const ImagePlacement& at, DWORD format, DWORD length);

// An image record reserved piece by piece: the header and palette first,
// then its row bytes in windows of `window` bytes (all at once when whole).
struct ImageRecordSink {
  OutputStream* stream;
  BYTE* at;       // next byte of the current window
  BYTE* end;      // end of the current window
  uint64_t left;  // record bytes not reserved yet
  uint64_t window;
  bool failed;  // a window could not be reserved
};
// Reserves the header (zeroed, with room for the palette); the record or null.
BYTE* StartImageRecord(ImageRecordSink* sink, OutputStream* stream, DWORD length, DWORD paletteBytes, bool whole,
                       uint64_t window);
// Appends bytes (zeros when `bytes` is null); false once a window failed.
bool PutImageBytes(ImageRecordSink* sink, const BYTE* bytes, uint64_t n);
// Pads the record to its length; false when it was cut short (the rest then
// goes out as zeros through CompleteRecordWithZeros).
bool FinishImageRecord(ImageRecordSink* sink);
// Row i of an image, top row first.
const BYTE* RowAt(const ImageRows& rows, uint64_t rowBytes, DWORD i);
