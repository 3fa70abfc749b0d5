// The stream reader: written from the print stream's block and record
// formats, independently of the library that writes them.
// It checks the writer, so it keeps its own opcodes and never shares stream_vocabulary.def.
#include "stream_reader.h"
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zolpstream {

namespace {

// Block types, the first byte of each 8-byte block header. The opcodes of the next line are a
// separate set, read only inside the payload of kRecords blocks.
constexpr uint8_t kEmpty = 0xF0, kTrailer = 0xF1, kJobHeader = 0xF3, kPageHeader = 0xF4, kRecords = 0xF5,
                  kSettings = 0xF7;
constexpr uint8_t kPageStart = 0x60, kPageEnd = 0x61;
// Exactly 20 characters with the opening quote. ReadStream compares 20 bytes and starts scanning
// the name at index 20, so a change here must change those numbers too.
constexpr char kJobNamePrefix[] = "@PJL SET JOBNAME = \"";

// Little-endian whatever the host, and put together byte by byte so that p needs no alignment. The
// caller must have checked that the bytes are there.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The size of the record at p (n bytes available), or 0 when it cannot be told.
uint32_t RecordSize(const uint8_t* p, size_t n) {
  // Needs at least 4 bytes at p; the cases that look further test n themselves. The size is
  // returned as the record states it, and ReadRecords rejects one that is too small, unaligned or
  // too long.
  switch (p[0]) {
    case 0x31:
    case 0x32:
    case 0x34:
    case 0x35:
    case 0x37:
    case kPageEnd: return 4;
    case 0x33:
    case 0x36: return 8;
    case kPageStart: return 16;
    case 0x30: return p[1];
    // A 6-byte head and a counted body, rounded up to a multiple of 4: a count of 5 gives 11, so
    // 12 bytes.
    case 0x40: return n >= 6 ? (6 + U16(p + 4) + 3) & ~3u : 0;
    case 0x50:
    case 0x56: return n >= 16 ? U16(p + 14) : 0;
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
    case 0x20:
    case 0x51:
    case 0x52:
    case 0x53:
    case 0x54:
    case 0x55:
    case 0x57:
      return n >= 8 ? U32(p + 4) : 0;
    default: return 0;
  }
}

// A stroke sent one record a sub-path keeps the curve opcode from its first
// curved sub-path on: a curve record without curves is such a sub-path when
// the record before it is a curve record of the same path (same mode, same
// bounds: each carries the whole path's) and neither holds more than one
// sub-path.
bool ContinuesCurvedStroke(const uint8_t* p, const uint8_t* previous) {
  if (!previous || previous[0] != 0x11 || p[0] != 0x11) return false;
  // Bit 0x10 must be clear in both records; it is also the bit that adds a word to the count
  // CheckPath expects.
  if ((p[2] & 7) != 0 || (previous[2] & 7) != 0 || (p[2] & 0x10) || (previous[2] & 0x10)) return false;
  // Reads bytes 8 to 23 of both records, so each must hold its full header: CheckPath has checked
  // p, and ReadRecords passes null for a previous record under 28 bytes.
  return std::memcmp(p + 8, previous + 8, 16) == 0;
}

// What is wrong with a path record's sub-paths, or empty: every segment of a
// known kind inside the record, curves only in a curve record (or in the
// record of a curved stroke's earlier sub-path), and the word count the
// header gives. previous: the record before it on the page, or null.
std::string CheckPath(const uint8_t* p, uint32_t size, const uint8_t* previous) {
  if (size < 28) return "path record shorter than its header";
  // Byte 2 may hold 0 to 5 in its low three bits, and bits 0x08 and 0x10; the top three bits and
  // bytes 1 and 3 must be zero.
  if (p[1] || p[3] || (p[2] & 7) > 5 || (p[2] & 0xE0)) return "path record with bad mode bits";
  uint32_t words = U32(p + 24), lines = 0, curves = 0, subpaths = 0;
  uint32_t at = 28;
  // at never passes size, so the unsigned difference cannot wrap. A rest too short for a 12-byte
  // sub-path head ends the loop and is reported below.
  while (size - at >= 12) {
    uint32_t count = U32(p + at);
    at += 12;
    ++subpaths;
    for (uint32_t i = 0; i < count; ++i) {
      // The count comes from the record and may be huge; this test before each read bounds the
      // loop, since every accepted segment uses up at least 12 bytes.
      if (size - at < 4) return "path segment beyond the record";
      uint32_t kind = U32(p + at);
      uint32_t bytes = kind == 0 ? 12 : kind == 1 ? 28
                                                  : 0;
      if (!bytes) return "path segment of unknown kind";
      if (size - at < bytes) return "path segment beyond the record";
      (kind ? curves : lines) += 1;
      at += bytes;
    }
  }
  if (at != size) return "path record longer than its sub-paths";
  if (curves && p[0] != 0x11) return "curves in a lines-only path record";
  if (!curves && p[0] != 0x12 && !ContinuesCurvedStroke(p, previous)) return "curve path record without curves";
  // Counts the 4-byte words after the header, plus one when bit 0x10 is set. One sub-path of two
  // lines and a curve gives 6 + 7 + 3 = 16, matching its 12 + 24 + 28 = 64 bytes.
  uint32_t expected = 3 * lines + 7 * curves + 3 * subpaths + ((p[2] & 0x10) ? 1 : 0);
  if (words != expected) return "path record word count " + std::to_string(words) + ", sub-paths give " + std::to_string(expected);
  return {};
}

// Splits a page's joined record bytes into records. The page must already be the last of s.pages,
// because the fault texts use the number of pages as its number, counting from 1.
void ReadRecords(Stream& s, Page& page, const std::vector<uint8_t>& data) {
  // Scratch only: images are decoded here to find faults, and the result is not kept in the page.
  Image image;
  std::string fault;
  page.recordBytes = data;
  size_t at = 0;
  while (at < data.size()) {
    size_t left = data.size() - at;
    uint32_t size = left >= 4 ? RecordSize(&data[at], left) : 0;
    // Without a sound size the start of the next record is unknown, so reading the page stops
    // here; the records before this one stay in it.
    if (size < 4 || size % 4 || size > left) {
      s.faults.push_back("page " + std::to_string(s.pages.size()) + ": malformed record at byte " + std::to_string(at));
      return;
    }
    // The offset counts from the start of the page's joined bytes, as kept in recordBytes, not
    // from the start of the stream.
    Record r{data[at], size, at, std::vector<uint8_t>(data.begin() + long(at), data.begin() + long(at + size))};
    if (r.opcode == 0x11 || r.opcode == 0x12) {
      const uint8_t* previous =
          page.records.empty() || page.records.back().size < 28 ? nullptr : &data[page.records.back().offset];
      std::string fault = CheckPath(&data[at], size, previous);
      // A bad path or image is reported, but its size was sound, so the record is still kept and
      // the walk goes on.
      if (!fault.empty()) s.faults.push_back("page " + std::to_string(s.pages.size()) + ": " + fault);
    }
    if (r.opcode == 0x20 && !DecodeImage(r.bytes, image, &fault))
      s.faults.push_back("page " + std::to_string(s.pages.size()) + ": " + fault);
    if (r.opcode == kPageStart) {
      page.width = U32(&data[at + 4]);
      page.length = U32(&data[at + 8]);
      page.xResolution = U16(&data[at + 12]);
      page.yResolution = U16(&data[at + 14]);
    }
    page.records.push_back(r);
    at += size;
  }
}

}  // namespace

// On failure the image is untouched if the record is shorter than the header, and otherwise may be
// partly filled, so use it only after true. fault may be null.
bool DecodeImage(const std::vector<uint8_t>& r, Image& image, std::string* fault) {
  auto fail = [fault](const std::string& why) {
    if (fault) *fault = why;
    return false;
  };
  if (r.size() < 56 || r[0] != 0x20) return fail("image record shorter than its header");
  // Clears what an earlier record left, since ReadRecords passes the same image for every record
  // of a page.
  image = Image{};
  image.sizeFlags = r[1];
  image.format = r[2];
  image.mode = r[3];
  auto i32 = [&](size_t at) { return int32_t(U32(&r[at])); };
  image.sourceX = i32(24);
  image.sourceY = i32(28);
  image.columns = U32(&r[32]);
  image.rows = U32(&r[36]);
  image.x = i32(40);
  image.y = i32(44);
  image.width = i32(48);
  image.height = i32(52);
  // Sizes are magnitudes, and an edge is its corner plus its size: a size
  // that is negative, or an edge past the coordinate range, does not fit.
  if (image.width < 0 || image.height < 0)
    return fail("image record of negative destination size " + std::to_string(image.width) + " x " +
                std::to_string(image.height));
  // Added in 64 bits, and tested before the next check adds the same values as plain ints, which
  // could overflow. Only the upper end needs a test, as the sizes are not negative by now.
  if (int64_t(image.x) + image.width > INT32_MAX || int64_t(image.y) + image.height > INT32_MAX)
    return fail("image record whose destination size does not fit from its corner");
  if (i32(8) != image.x || i32(12) != image.y || i32(16) != image.x + image.width || i32(20) != image.y + image.height)
    return fail("image record whose rectangle disagrees with its destination");
  // The low four bits choose the depth. A palette has three bytes for every possible index: 2, 16
  // or 256 entries make 6, 48 or 768 bytes.
  uint32_t pixel = image.format & 0x0F, paletteBytes = 0;
  switch (pixel) {
    case 0:
      image.bits = 1;
      paletteBytes = 6;
      break;
    case 1:
      image.bits = 4;
      paletteBytes = 48;
      break;
    case 2:
      image.bits = 8;
      paletteBytes = 768;
      break;
    case 4: image.bits = 24; break;
    default: return fail("image record of unknown pixel format");
  }
  if (image.format & 0x30) paletteBytes = 0;  // grey, or no palette
  if ((image.format & 0x10) && pixel != 2) return fail("grey image record that is not eight bits");
  // Rows are padded to whole 4-byte units: 10 columns of 24 bits are 240 bits, which take 8 units,
  // so 32 bytes.
  uint64_t rowBytes = (uint64_t(image.columns) * image.bits + 31) / 32 * 4;
  if (rowBytes > r.size() && image.rows) return fail("image record rows longer than the record");
  image.rowBytes = uint32_t(rowBytes);
  // Header, palette and rows, rounded up to 4: one bit, 10 columns and 2 rows with a palette make
  // 56 + 6 + 8 = 70, so 72 bytes.
  uint64_t length = (56 + paletteBytes + rowBytes * image.rows + 3) & ~uint64_t(3);
  // The stated length, the real one and the computed one must all agree; the palette and row
  // copies below rely on this to stay inside the record.
  if (U32(&r[4]) != r.size() || r.size() != length)
    return fail("image record of " + std::to_string(r.size()) + " bytes, its rows need " + std::to_string(length));
  image.palette.assign(r.begin() + 56, r.begin() + 56 + paletteBytes);
  image.dataOffset = 56 + paletteBytes;
  image.data.assign(r.begin() + long(image.dataOffset), r.begin() + long(image.dataOffset) + long(image.rowBytes) * long(image.rows));
  return true;
}

// Gives 0xRRGGBB from pixels and palette entries that are stored blue first. Nothing is checked
// here: column and row must lie inside a decoded image.
uint32_t Image::Rgb(uint32_t column, uint32_t row) const {
  const uint8_t* p = data.data() + size_t(row) * rowBytes;
  uint32_t index = 0;
  switch (bits) {
    case 24: return uint32_t(p[3 * column + 2]) << 16 | uint32_t(p[3 * column + 1]) << 8 | p[3 * column];
    case 8: index = p[column]; break;
    case 4: index = (p[column / 2] >> (column % 2 ? 0 : 4)) & 0x0F; break;
    // The leftmost pixel is the highest bit: column 10 is bit 5 of byte 1. Four-bit pixels
    // likewise start with the high half.
    default: index = (p[column / 8] >> (7 - column % 8)) & 1; break;
  }
  if (!palette.empty()) {
    const uint8_t* e = &palette[3 * index];
    return uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
  }
  // Without a palette the index is stretched to 0 to 255 as a grey: index 5 of a four-bit image
  // becomes 5 * 255 / 15 = 85.
  uint32_t v = index * 255 / ((1u << bits) - 1);
  return v << 16 | v << 8 | v;
}

const char* BlockName(uint8_t type) {
  switch (type) {
    case kEmpty: return "empty";
    case kTrailer: return "page trailer";
    case kJobHeader: return "job header";
    case kPageHeader: return "page header";
    case kRecords: return "record data";
    case kSettings: return "settings";
    default: return "unknown";
  }
}

const char* RecordName(uint8_t opcode) {
  switch (opcode) {
    case 0x10: return "rectangle";
    case 0x11: return "path (curves)";
    case 0x12: return "path (lines)";
    case 0x13: return "clip spans";
    case 0x20: return "image";
    case 0x30: return "colour";
    case 0x31: return "rop";
    case 0x32: return "background mode";
    case 0x33: return "pen width";
    case 0x34: return "dash offset";
    case 0x35: return "line cap";
    case 0x36: return "line join";
    case 0x37: return "clip reset";
    case 0x40: return "pattern";
    case 0x50: return "font";
    case 0x51: return "character";
    case 0x52: return "string";
    case 0x53: return "cached glyph";
    case 0x54: return "glyph definition";
    case 0x55: return "glyph string";
    case 0x56: return "glyph font";
    case 0x57: return "glyph image";
    case kPageStart: return "page start";
    case kPageEnd: return "page end";
    default: return "record";
  }
}

// Works in two passes: the first cuts the bytes into blocks, the second groups the blocks into
// pages. Problems are collected in faults, and blocks found before a cut-off one are still read.
Stream ReadStream(std::vector<uint8_t> bytes) {
  Stream s;
  s.bytes = std::move(bytes);
  size_t at = 0;
  while (at < s.bytes.size()) {
    if (s.bytes.size() - at < 8) {
      s.faults.push_back("a block header is cut off at byte " + std::to_string(at));
      break;
    }
    const uint8_t* h = &s.bytes[at];
    Block b{h[0], at + 8, U32(h + 4)};
    if (h[1] || h[2] || h[3]) s.faults.push_back("block at byte " + std::to_string(at) + " has non-zero reserved bytes");
    // Compared with what is left rather than added to the offset; the header test above keeps the
    // subtraction from wrapping.
    if (b.length > s.bytes.size() - b.offset) {
      s.faults.push_back("block at byte " + std::to_string(at) + " is longer than the stream");
      break;
    }
    s.blocks.push_back(b);
    at = b.offset + b.length;
  }

  // Blocks by page: job blocks, then per page header, empty, records, trailer.
  Page* page = nullptr;
  // Payloads of a page's record blocks are joined and parsed only at its trailer, so a record may
  // run across blocks.
  std::vector<uint8_t> records;
  bool sawJobName = false;
  for (size_t i = 0; i < s.blocks.size(); ++i) {
    const Block& b = s.blocks[i];
    const uint8_t* p = &s.bytes[b.offset];
    bool text = b.type == kJobHeader || b.type == kPageHeader || b.type == kTrailer;
    if (text && std::memchr(p, 0, b.length)) s.faults.push_back(std::string(BlockName(b.type)) + " text holds a NUL");
    switch (b.type) {
      case kJobHeader:
      case kSettings:
        // page stays set after its trailer, so the last block type tells whether the page is still
        // open. The list is never empty, since the header is added as soon as the page is made.
        if (page && page->blockTypes.back() != kTrailer) s.faults.push_back("job block inside a page");
        if (b.type == kSettings && b.length < 1236) s.faults.push_back("settings blob shorter than a DEVMODE");
        if (b.type == kJobHeader && b.length >= 20 && std::memcmp(p, kJobNamePrefix, 20) == 0) {
          std::string line = s.Text(b);
          size_t quotes = 0, lineEnds = 0;
          for (size_t k = 20; k < line.size(); ++k) {
            quotes += line[k] == '"';
            lineEnds += line[k] == '\n' || line[k] == '\r';
          }
          // The closing quote and the CR LF must be the only ones after the prefix, so a name
          // cannot hold a quote or a line break. The limit of 255 leaves 255 - 20 - 3 = 232
          // characters for the name.
          if (line.size() > 255 || line.compare(line.size() - 3, 3, "\"\r\n") != 0 || quotes != 1 || lineEnds != 2)
            s.faults.push_back("malformed job-name line");
          if (sawJobName) s.faults.push_back("a second job-name line");
          sawJobName = true;
        }
        // Job blocks that come after the first page header are checked but not listed.
        if (!page) s.jobBlockTypes.push_back(b.type);
        break;
      case kPageHeader:
        if (page && page->blockTypes.back() != kTrailer) s.faults.push_back("page header before the page trailer");
        s.pages.emplace_back();
        // Taken again for each page, because growing the vector can move the pages and leave an
        // older pointer dangling.
        page = &s.pages.back();
        page->blockTypes.push_back(b.type);
        if (i + 1 >= s.blocks.size() || s.blocks[i + 1].type != kEmpty || s.blocks[i + 1].length != 0)
          s.faults.push_back("page header without its empty block");
        // Drops what a page without a trailer left behind, so that its records do not run into
        // this page.
        records.clear();
        break;
      case kEmpty:
      case kRecords:
        if (!page) {
          s.faults.push_back(std::string(BlockName(b.type)) + " block outside a page");
          break;
        }
        page->blockTypes.push_back(b.type);
        if (b.type == kRecords) records.insert(records.end(), p, p + b.length);
        break;
      case kTrailer:
        if (!page) {
          s.faults.push_back("page trailer outside a page");
          break;
        }
        page->blockTypes.push_back(b.type);
        ReadRecords(s, *page, records);
        // A page without any records gets both this fault and the next.
        if (page->records.empty() || page->records.front().opcode != kPageStart)
          s.faults.push_back("page " + std::to_string(s.pages.size()) + " does not begin with a page start");
        if (page->records.empty() || page->records.back().opcode != kPageEnd)
          s.faults.push_back("page " + std::to_string(s.pages.size()) + " does not end with a page end");
        records.clear();
        break;
      default:
        s.faults.push_back("unknown block type " + std::to_string(b.type));
    }
  }
  if (page && page->blockTypes.back() != kTrailer) s.faults.push_back("the last page has no trailer");
  return s;
}

// False only when the file cannot be opened, and stream is then unchanged. A malformed stream
// still returns true, so callers must look at its faults.
bool ReadStreamFile(const std::string& path, Stream& stream) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  stream = ReadStream(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
  return true;
}

}  // namespace zolpstream
