// Reading a ZOLP print stream back: its blocks, the drawing records of each
// page and what is wrong with it. Used by zolphost to summarise a job and by
// the tests to check one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zolpstream {

struct Block {
  uint8_t type;
  size_t offset;  // of the payload in the stream
  uint32_t length;
};

struct Record {
  uint8_t opcode;
  uint32_t size;
  size_t offset = 0;           // in the page's recordBytes
  std::vector<uint8_t> bytes;  // the whole record
};

struct Page {
  std::vector<uint8_t> blockTypes;   // from the page header to the page trailer
  std::vector<Record> records;       // the page's record sequence
  std::vector<uint8_t> recordBytes;  // its bytes
  const uint8_t* Bytes(const Record& r) const { return recordBytes.data() + r.offset; }
  uint32_t width = 0, length = 0;  // of the page start record
  uint16_t xResolution = 0, yResolution = 0;
};

struct Stream {
  std::vector<uint8_t> bytes;
  std::vector<Block> blocks;
  std::vector<uint8_t> jobBlockTypes;  // before the first page header
  std::vector<Page> pages;
  std::vector<std::string> faults;  // empty: well formed

  std::string Text(const Block& b) const { return std::string(bytes.begin() + b.offset, bytes.begin() + b.offset + b.length); }
};

// An image record read back: where it goes, its pixels and their colours.
struct Image {
  uint8_t sizeFlags = 0, format = 0, mode = 0;  // record bytes 1, 2 and 3
  int32_t x = 0, y = 0, width = 0, height = 0;  // destination
  int32_t sourceX = 0, sourceY = 0;
  uint32_t columns = 0, rows = 0;  // source width and height
  uint32_t bits = 0, rowBytes = 0;
  size_t dataOffset = 0;         // of the first row in the record
  std::vector<uint8_t> palette;  // blue, green, red an entry
  std::vector<uint8_t> data;     // the rows
  // The pixel at (column, row) as 0xRRGGBB: through the palette, or as grey
  // (one bit: a set bit is white), or its own 24 bits.
  uint32_t Rgb(uint32_t column, uint32_t row) const;
};
// Reads an image record; false with the fault when it does not hold what its
// header says.
bool DecodeImage(const std::vector<uint8_t>& record, Image& image, std::string* fault);

// Parses and checks: block types and lengths fit the stream, text blocks
// carry no NUL, the job-name line's form, the settings blob's length, the
// block order of each page, records well formed by opcode with the page
// start first and the page end last, image records as long as their rows.
Stream ReadStream(std::vector<uint8_t> bytes);
bool ReadStreamFile(const std::string& path, Stream& stream);

const char* BlockName(uint8_t type);
const char* RecordName(uint8_t opcode);

}  // namespace zolpstream
