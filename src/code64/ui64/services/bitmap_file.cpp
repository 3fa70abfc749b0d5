// Bitmap files.
#include "ui64/services/bitmap_file.h"
#include <cstring>
#include "persistence/system/resource_strings.h"

namespace {

constexpr DWORD kUncompressed = 0;  // BI_RGB
constexpr DWORD kChunkBytes = 16384;

// Copying the bytes avoids an aligned load: the header starts at file offset 14, so its 32-bit
// fields need not be aligned in the caller's buffer.
template <class T>
T Read(const BYTE* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// A short read counts as failure, so a file that ends early never leaves a half-filled buffer
// reported as good. Size 0 succeeds without reading, which is the case of a bitmap without a
// colour table.
bool ReadExactly(HANDLE file, BYTE* buffer, DWORD size) {
  while (size) {
    DWORD chunk = size < kChunkBytes ? size : kChunkBytes, read = 0;
    if (!ReadFile(file, buffer, chunk, &read, nullptr) || read != chunk) return false;
    buffer += chunk;
    size -= chunk;
  }
  return true;
}

}  // namespace

// The layout is written only after every check has passed; on 0 the caller's structure is
// untouched. The caller must supply 40 readable bytes.
int CheckBitmapInfoHeader(const BYTE* header, uint64_t fileSize, BitmapFileLayout* layout) {
  if (!header || !layout) return 0;
  // Offsets in BITMAPINFOHEADER.
  DWORD size = Read<DWORD>(header);
  LONG width = Read<LONG>(header + 4), height = Read<LONG>(header + 8);
  WORD planes = Read<WORD>(header + 12), bits = Read<WORD>(header + 14);
  DWORD compression = Read<DWORD>(header + 16), used = Read<DWORD>(header + 32);
  if (size != kBitmapInfoHeaderBytes || planes != 1 || compression != kUncompressed) return 0;
  if (width <= 0 || width > kMaxBitmapSide || height == 0 || height < -kMaxBitmapSide || height > kMaxBitmapSide)
    return 0;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
  // A colour table shorter than the depth allows is common: biClrUsed says
  // how long it is, and the rows follow it.
  uint64_t entries = used;
  if (bits <= 8) {
    // At 1, 4 or 8 bits a biClrUsed of 0 means a full table: 4 bits give 16 entries. A larger
    // count than the depth can index is refused.
    if (used > (1u << bits)) return 0;
    if (used == 0) entries = 1u << bits;
  } else if (used > 256) {
    // Above 8 bits a colour table is optional, so 0 really means no entries here.
    return 0;
  }
  uint64_t rows = uint64_t(height < 0 ? -int64_t(height) : height);
  // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 units, so
  // 32 bytes.
  uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
  uint64_t imageBytes = rowBytes * rows;
  uint64_t infoBytes = kBitmapInfoHeaderBytes + 4 * entries;
  // This limit also guarantees that the sizes fit the DWORD members of the layout.
  if (imageBytes > kMaxBitmapImageBytes) return 0;
  if (kBitmapFileHeaderSize + infoBytes + imageBytes > fileSize) return 0;
  *layout = BitmapFileLayout{width, height, bits, DWORD(entries), DWORD(infoBytes), DWORD(rowBytes), DWORD(imageBytes)};
  return 1;
}

int ParseBitmapFile(const BYTE* data, size_t size, BitmapFileImage* image) {
  // 14 + 40 bytes are the least that lets the header check read its fields inside the buffer.
  if (!data || !image || size < kBitmapFileHeaderSize + kBitmapInfoHeaderBytes) return 0;
  BitmapFileLayout layout;
  // Passing the buffer size as the file size is what keeps both copies below within the buffer.
  if (!CheckBitmapInfoHeader(data + kBitmapFileHeaderSize, size, &layout)) return 0;
  const BYTE* info = data + kBitmapFileHeaderSize;
  image->layout = layout;
  image->info.assign(info, info + layout.infoBytes);
  image->bits.assign(info + layout.infoBytes, info + layout.infoBytes + layout.imageBytes);
  // Uncompressed bitmaps may store 0 in this field, so the computed size replaces it.
  std::memcpy(image->info.data() + 20, &layout.imageBytes, sizeof layout.imageBytes);  // biSizeImage
  return 1;
}

// Once the file is open, every path reaches CloseHandle. If a read fails after the header check,
// the image already holds the layout and partly filled arrays, so it may be used only when the
// result is 1.
int ReadBitmapFile(const WCHAR* path, BitmapFileImage* image) {
  HANDLE file = INVALID_HANDLE_VALUE;
  if (!image || !OpenBitmapFile(path, &file)) return 0;
  int result = 0;
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);
  uint64_t fileSize = uint64_t(high) << 32 | low;
  BYTE header[kBitmapInfoHeaderBytes];
  BitmapFileLayout layout;
  if (low != INVALID_FILE_SIZE && SetFilePointer(file, LONG(kBitmapFileHeaderSize), nullptr, FILE_BEGIN) == kBitmapFileHeaderSize &&
      ReadExactly(file, header, sizeof header) && CheckBitmapInfoHeader(header, fileSize, &layout)) {
    image->layout = layout;
    image->info.assign(header, header + sizeof header);
    // Growing the vector keeps the 40 header bytes and makes room for the colour table, which the
    // next read places right behind them.
    image->info.resize(layout.infoBytes);
    image->bits.resize(layout.imageBytes);
    if (ReadExactly(file, image->info.data() + sizeof header, layout.infoBytes - DWORD(sizeof header)) &&
        ReadExactly(file, image->bits.data(), layout.imageBytes)) {
      std::memcpy(image->info.data() + 20, &layout.imageBytes, sizeof layout.imageBytes);
      result = 1;
    }
  }
  CloseHandle(file);
  return result;
}
