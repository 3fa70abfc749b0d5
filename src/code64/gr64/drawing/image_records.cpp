// Writers of the image record: header and palette, then the rows top row
// first, each padded with zeros to a multiple of 4 bytes. Every size is
// counted in 64 bits and a record that would not fit its 32-bit length is
// refused before anything is reserved.
#include "gr64/drawing/image_records.h"
#include <algorithm>
#include <cstring>
#include "gr64/device/pdev.h"
#include "gr64/drawing/grey_rows.h"
#include "gr64/stream/block_format.h"
#include "gr64/stream/stream_bytes.h"

namespace {

// Lays out image records and feeds their bytes into the output stream. A writer works out the
// sizes, reserves the header through a sink, then pushes rows that reserve further windows as the
// earlier ones fill. The length goes into the header before the rows are written, so the sink must
// always be finished, even after a failure, to make the byte count come true. The record length is
// the largest multiple of 4 that 32 bits hold, so rounding up cannot overflow it.
constexpr uint64_t kMaxRecordBytes = 0xFFFFFFFCu;
// Print methods that want every record in one piece.

enum class Reservation { kWhole,
                         kChunks,
                         // One row a window, the smallest demand on the stream; used when chunks
                         // could not even start.
                         kRows };

// What a record of this image needs: bits a pixel in and out, row bytes in
// memory and in the record, palette bytes and the record length.
struct RecordLayout {
  DWORD inBits, outBits;
  uint64_t inRowBytes, outRowBytes;
  DWORD paletteBytes;
  uint64_t length;
};

bool Layout(const ImagePlacement& at, DWORD format, const BYTE* palette, bool grey, RecordLayout* out) {
  out->inBits = ImageBitsPerPixel(format);
  // Grey changes the row length in the record but not in memory: 5 pixels read 16 bytes and write
  // 8. Both lengths are kept because RowAt steps by the first and the record is sized by the
  // second.
  out->outBits = grey ? 8 : out->inBits;
  out->inRowBytes = ImageRowBytes(at.sourceWidth, out->inBits);
  out->outRowBytes = ImageRowBytes(at.sourceWidth, out->outBits);
  out->paletteBytes = palette && !grey ? ImagePaletteBytes(format) : 0;
  DWORD length = 0;
  if (!ImageRecordLength(out->outRowBytes, at.sourceHeight, out->paletteBytes, &length)) return false;
  out->length = length;
  return true;
}

}  // namespace

void WriteImageHeader(BYTE* r, const ImagePlacement& at, DWORD format, DWORD length) {
  // Spreads the format word over the head's three parameters: kImageReduced (0x20000) arrives as 2
  // in the first, kImageBlit (0x80) in the second and kImageRaster (0x400) as 4 in the third.
  PutRecordHead(r, kRecordImage, BYTE(format >> 16), BYTE(format), BYTE(format >> 8));
  PutU32(r + offsetof(ImageRecordHeader, length), length);
  // Right and bottom are exclusive: x = 10 and width 100 give 110. The sum is unsigned so that
  // extreme positions wrap instead of overflowing a signed type.
  const LONG rect[4] = {at.x, at.y, LONG(DWORD(at.x) + DWORD(at.width)), LONG(DWORD(at.y) + DWORD(at.height))};
  for (int i = 0; i < 4; ++i) PutU32(r + offsetof(ImageRecordHeader, destinationRect) + 4 * i, DWORD(rect[i]));
  PutU32(r + offsetof(ImageRecordHeader, sourceX), DWORD(at.sourceX));
  PutU32(r + offsetof(ImageRecordHeader, sourceY), DWORD(at.sourceY));
  PutU32(r + offsetof(ImageRecordHeader, sourceWidth), at.sourceWidth);
  PutU32(r + offsetof(ImageRecordHeader, sourceHeight), at.sourceHeight);
  PutU32(r + offsetof(ImageRecordHeader, destinationX), DWORD(at.x));
  PutU32(r + offsetof(ImageRecordHeader, destinationY), DWORD(at.y));
  PutU32(r + offsetof(ImageRecordHeader, destinationWidth), DWORD(at.width));
  PutU32(r + offsetof(ImageRecordHeader, destinationHeight), DWORD(at.height));
}

namespace {

// The room left in the sink's window, a new window reserved when it is full;
// 0 once a window could not be reserved or the record is complete.
uint64_t ImageSinkRoom(ImageRecordSink& sink) {
  if (sink.at == sink.end) {
    if (sink.left == 0 || sink.failed) return 0;
    DWORD w = DWORD(std::min(sink.left, sink.window));
    BYTE* r = ReserveRecord(sink.stream, w);
    if (!r) {
      sink.failed = true;
      return 0;
    }
    sink.at = r;
    sink.end = r + w;
    sink.left -= w;
  }
  return uint64_t(sink.end - sink.at);
}

// Turns 24-bit rows (blue, green, red) into 8-bit grey straight into the
// record's windows.
bool PutGreyRow(ImageRecordSink& sink, const BYTE* row, uint64_t width, uint64_t outRowBytes) {
  uint64_t done = 0;
  while (done < width) {
    const uint64_t room = ImageSinkRoom(sink);
    if (room == 0) return false;
    // A row may cross from one window into the next, so it is converted in parts; done counts
    // pixels, which are 3 bytes each in the source and 1 in the record.
    const size_t n = size_t(std::min<uint64_t>(room, width - done));
    GreyFromBgr(sink.at, row + 3 * done, n);
    sink.at += n;
    done += n;
  }
  return PutImageBytes(&sink, nullptr, outRowBytes - width);
}

BYTE* WriteRecord(OutputStream* stream, const ImagePlacement& at, DWORD format, const ImageRows& rows,
                  const BYTE* palette, Reservation how, bool* cutShort) {
  if (cutShort) *cutShort = false;
  const Pdev* pdev = stream->device;
  // Conversion happens when the device or the chosen colour mode is monochrome, and cuts the pixel
  // data to about a third.
  bool grey = how == Reservation::kChunks && format == kImage24Bits &&
              (pdev->machineTypeColour == 0 || pdev->colour == DMCOLOR_MONOCHROME);
  RecordLayout layout;
  if (!Layout(at, format, palette, grey, &layout)) return nullptr;
  // Replaces the pixel code before the header is written: 0x4 becomes 0x12, and 0x32 with the
  // no-palette flag.
  if (grey) format = (format & ~kImagePixelMask) | kImageGrey | kImageEightBits;
  if (!layout.paletteBytes) format |= kImageNoPalette;
  if (how != Reservation::kRows && pdev->rasterMode) format |= kImageRaster;

  uint64_t window = layout.outRowBytes;
  if (how == Reservation::kWhole) {
    window = layout.length;
  } else if (how == Reservation::kChunks) {
    // Chunks hold complete rows' worth of bytes: at 3000 bytes a row, 349 rows make 1,047,000. A
    // row longer than the limit gets a window of its own. The row length must not be 0 here, which
    // WriteImageRecord checks.
    uint64_t rowsPerChunk = layout.outRowBytes > kImageChunkBytes ? 1 : kImageChunkBytes / layout.outRowBytes;
    window = rowsPerChunk * layout.outRowBytes;
  }
  ImageRecordSink sink;
  BYTE* r = StartImageRecord(&sink, stream, DWORD(layout.length), layout.paletteBytes, how == Reservation::kWhole,
                             window);
  if (!r) return nullptr;
  WriteImageHeader(r, at, format, DWORD(layout.length));
  if (layout.paletteBytes) std::memcpy(r + kImageHeaderBytes, palette, layout.paletteBytes);

  // Bytes of a row that carry pixels: 5 pixels at 4 bits are 20 bits, so 3 bytes. The rest is
  // written as zeros instead of copying the source's padding, whose content is not defined.
  uint64_t used = (uint64_t(at.sourceWidth) * layout.inBits + 7) / 8;
  for (DWORD i = 0; i < at.sourceHeight && !sink.failed; ++i) {
    const BYTE* row = RowAt(rows, layout.inRowBytes, i);
    if (grey) {
      PutGreyRow(sink, row, at.sourceWidth, layout.outRowBytes);
    } else if (PutImageBytes(&sink, row, used)) {
      PutImageBytes(&sink, nullptr, layout.outRowBytes - used);
    }
  }
  if (!FinishImageRecord(&sink)) {
    if (cutShort) *cutShort = true;
    return nullptr;
  }
  return r;
}

}  // namespace

// In one piece the whole length is reserved and nothing is left; otherwise header and palette go
// first, rounded to 4. A two-colour palette makes 56 + 6 = 62, so 64 are reserved and the first
// two row bytes land in this window.
BYTE* StartImageRecord(ImageRecordSink* sink, OutputStream* stream, DWORD length, DWORD paletteBytes, bool whole,
                       uint64_t window) {
  DWORD header = whole ? length : (paletteBytes + kImageHeaderBytes + 3) & ~DWORD(3);
  if (header > length) header = length;
  BYTE* r = ReserveRecord(stream, header);
  if (!r) return nullptr;
  // Only the header and palette are cleared; the sink's users write all the bytes after them.
  std::memset(r, 0, kImageHeaderBytes + paletteBytes);
  *sink = ImageRecordSink{stream, r + kImageHeaderBytes + paletteBytes, r + header, length - header,
                          window ? window : 1, false};
  return r;
}

bool PutImageBytes(ImageRecordSink* sink, const BYTE* bytes, uint64_t n) {
  while (n) {
    if (sink->at == sink->end) {
      if (sink->left == 0 || sink->failed) return false;
      DWORD w = DWORD(std::min(sink->left, sink->window));
      BYTE* r = ReserveRecord(sink->stream, w);
      if (!r) {
        sink->failed = true;
        return false;
      }
      sink->at = r;
      sink->end = r + w;
      sink->left -= w;
    }
    // Takes what fits and loops, so input of any length may span windows and callers need not know
    // where one ends. A window of 0 was raised to 1 at the start, which guarantees progress.
    size_t k = size_t(std::min<uint64_t>(n, uint64_t(sink->end - sink->at)));
    if (bytes) {
      std::memcpy(sink->at, bytes, k);
      bytes += k;
    } else {
      std::memset(sink->at, 0, k);
    }
    sink->at += k;
    n -= k;
  }
  return true;
}

bool FinishImageRecord(ImageRecordSink* sink) {
  // Fills what the rows left over. A one-row two-colour image of 5 pixels has 62 + 4 = 66 bytes in
  // a record of 68, so two zeros follow. This may itself reserve a window and fail, hence the
  // second test.
  if (!sink->failed) PutImageBytes(sink, nullptr, uint64_t(sink->end - sink->at) + sink->left);
  if (!sink->failed) return true;
  // The header is out but the rest could not be reserved: zeros take the
  // place of the missing bytes so that the record keeps its length.
  CompleteRecordWithZeros(sink->stream, DWORD(sink->left));
  sink->left = 0;
  return false;
}

// firstRow is the top row in both cases. With rows of 16 bytes, row 2 lies 32 bytes after it, or
// 32 bytes before it in a bottom-up bitmap.
const BYTE* RowAt(const ImageRows& rows, uint64_t rowBytes, DWORD i) {
  ptrdiff_t step = ptrdiff_t(rowBytes) * ptrdiff_t(i);
  return rows.bottomUp ? rows.firstRow - step : rows.firstRow + step;
}

// A result of 0, for an unknown format or an empty width, makes RowsAreStandard reject the
// surface.
uint64_t BitmapStride(ULONG format, LONG width) {
  DWORD bits = 0;
  switch (format) {
    case BMF_1BPP: bits = 1; break;
    case BMF_4BPP: bits = 4; break;
    case BMF_8BPP: bits = 8; break;
    case BMF_16BPP: bits = 16; break;
    case BMF_24BPP: bits = 24; break;
    case BMF_32BPP: bits = 32; break;
    default: return 0;
  }
  return width <= 0 ? 0 : ImageRowBytes(uint64_t(width), bits);
}

DWORD ImageBitsPerPixel(DWORD format) {
  switch (format & kImagePixelMask) {
    case kImageOneBit: return 1;
    case kImageFourBits: return 4;
    case kImageEightBits: return 8;
    default: return 24;
  }
}

DWORD ImagePaletteBytes(DWORD format) {
  switch (format & kImagePixelMask) {
    // Three bytes for each of 2, 16 or 256 entries.
    case kImageOneBit: return 6;
    case kImageFourBits: return 48;
    case kImageEightBits: return 768;
    default: return 0;
  }
}

// Rounds the bits up to whole 32-bit units: 5 pixels at 24 bits are 120, which makes 4 units or 16
// bytes.
uint64_t ImageRowBytes(uint64_t width, DWORD bits) { return (width * bits + 31) / 32 * 4; }

bool ImageRecordLength(uint64_t rowBytes, uint64_t rows, DWORD paletteBytes, DWORD* length) {
  uint64_t fixed = kImageHeaderBytes + paletteBytes;
  // Compares by division, since rows times rowBytes could overflow even 64 bits. The limit is a
  // multiple of 4, so the later rounding stays within 32 bits.
  if (rowBytes && rows > (kMaxRecordBytes - fixed) / rowBytes) return false;
  *length = DWORD((fixed + rowBytes * rows + 3) & ~uint64_t(3));
  return true;
}

BYTE* WriteImageRecord(OutputStream* stream, const ImagePlacement& at, DWORD format, const ImageRows& rows,
                       const BYTE* palette, bool* cutShort) {
  const Pdev* pdev = stream->device;
  // These modes get one reservation and no fallback: if the whole record cannot be had, nothing is
  // written.
  if (pdev->printMethod == kPrintMethodMerge || pdev->printMethod == kPrintMethodOverlay || pdev->apiUse ||
      pdev->settingsBlobWanted)
    return WriteImageRecordWhole(stream, at, format, rows, palette, cutShort);
  // An empty row would be a divisor of 0 in the chunk count, so it skips to the row writer.
  if (ImageRowBytes(at.sourceWidth, ImageBitsPerPixel(format)) != 0) {
    bool cut = false;
    BYTE* r = WriteRecord(stream, at, format, rows, palette, Reservation::kChunks, &cut);
    if (cutShort) *cutShort = cut;
    // After a cut the record's header is already in the stream, and a retry would add a second
    // record. Null without a cut means nothing was reserved, so going row by row is still
    // possible.
    if (r || cut) return r;
  }
  return WriteImageRecordByRows(stream, at, format, rows, palette, cutShort);
}

BYTE* WriteImageRecordWhole(OutputStream* stream, const ImagePlacement& at, DWORD format, const ImageRows& rows,
                            const BYTE* palette, bool* cutShort) {
  return WriteRecord(stream, at, format, rows, palette, Reservation::kWhole, cutShort);
}

BYTE* WriteImageRecordByRows(OutputStream* stream, const ImagePlacement& at, DWORD format, const ImageRows& rows,
                             const BYTE* palette, bool* cutShort) {
  return WriteRecord(stream, at, format, rows, palette, Reservation::kRows, cutShort);
}
