// Bitmaps and icons of the resource source.
#include "picture_source.h"
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>
#include "resource_bytes.h"

namespace zolpres {

namespace {

// Copied byte for byte from and to the file data, so field order and widths are fixed; the
// assertion below rules out padding.
struct Header {
  uint32_t size;
  int32_t width, height;
  uint16_t planes, bits;
  uint32_t compression, imageSize;
  int32_t xppm, yppm;
  uint32_t used, important;
};
static_assert(sizeof(Header) == 40);

// Counts entries, not bytes; each takes 4 bytes. A used count of 0 means a full table, such as 16
// entries for 4 bits.
size_t TableSize(const Header& h) {
  if (h.bits > 8) return 0;
  return h.used ? h.used : size_t(1) << h.bits;
}

}  // namespace

bool ReadBitmapFile(const std::string& path, std::string& dib, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string file((std::istreambuf_iterator<char>(in)), {});
  // Ensures that both headers are present before the copies below read them.
  if (file.size() < 14 + sizeof(Header) || file.compare(0, 2, "BM") != 0) {
    error = path + " is not a bitmap file";
    return false;
  }
  uint32_t offBits;
  std::memcpy(&offBits, file.data() + 10, 4);
  Header h;
  std::memcpy(&h, file.data() + 14, sizeof h);
  bool depth = h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 24 || h.bits == 32;
  // A negative height, meaning rows stored top-down, is accepted here, though BuildIcon refuses
  // it. Limiting the used count also bounds the colour table.
  if (h.size != 40 || h.width <= 0 || h.width > 4096 || h.height == 0 || h.height > 4096 || h.height < -4096 ||
      h.planes != 1 || !depth || h.compression != 0 || h.used > (h.bits <= 8 ? 1u << h.bits : 0u)) {
    error = path + ": only uncompressed bitmaps of 1, 4, 8, 24 or 32 bits up to 4096 pixels";
    return false;
  }
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
  size_t stride = (size_t(h.width) * h.bits + 31) / 32 * 4;
  size_t image = stride * size_t(h.height < 0 ? -h.height : h.height);
  size_t table = TableSize(h) * 4;
  // offBits is compared with the file size before the subtraction, which would otherwise wrap
  // around.
  if (offBits < 14 + 40 + table || offBits > file.size() || file.size() - offBits < image) {
    error = path + " is shorter than its header says";
    return false;
  }
  h.imageSize = uint32_t(image);
  dib.assign(reinterpret_cast<const char*>(&h), sizeof h);
  dib.append(file, 14 + 40, table);
  // Copying from offBits drops any gap between table and pixels, since a packed DIB has none.
  dib.append(file, offBits, image);
  return true;
}

// Expects a dib made by ReadBitmapFile and does not check its length again. It marks the
// key-coloured pixels in a mask, blackens them in a copy of the picture, then joins header,
// picture and mask.
bool BuildIcon(const std::string& dib, long key, uint16_t id, std::string& image, std::string& group,
               std::string& error) {
  Header h;
  std::memcpy(&h, dib.data(), sizeof h);
  if (h.width > 256 || h.height > 256 || h.height < 0) {
    error = "an icon is a bottom-up bitmap of at most 256 x 256 pixels";
    return false;
  }
  size_t table = TableSize(h);
  const auto* colours = reinterpret_cast<const uint8_t*>(dib.data()) + sizeof h;
  const auto* pixels = colours + table * 4;
  size_t stride = (size_t(h.width) * h.bits + 31) / 32 * 4;
  // The mask has one bit per pixel, with rows padded to 4 bytes as well: 17 pixels take 4 bytes.
  size_t maskStride = (size_t(h.width) + 31) / 32 * 4;
  std::string mask(maskStride * size_t(h.height), '\0');
  for (int32_t y = 0; y < h.height; ++y) {
    const uint8_t* row = pixels + size_t(y) * stride;
    for (int32_t x = 0; x < h.width; ++x) {
      uint32_t rgb = 0;
      if (h.bits <= 8) {
        // The leftmost pixel sits in the highest bits: with 4 bits, x = 0 is the upper half of the
        // byte and x = 1 the lower.
        unsigned index = h.bits == 8 ? row[x] : h.bits == 4 ? (row[x / 2] >> ((x & 1) ? 0 : 4)) & 15
                                                            : (row[x / 8] >> (7 - (x & 7))) & 1;
        // Colours are stored blue, green, red. An index beyond a short table counts as black.
        if (index < table) rgb = uint32_t(colours[index * 4 + 2]) << 16 | uint32_t(colours[index * 4 + 1]) << 8 | colours[index * 4];
      } else {
        const uint8_t* p = row + size_t(x) * (h.bits / 8);
        rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      }
      // The highest bit is the leftmost pixel: x = 10 sets 0x20 in byte 1 of its row.
      if (key >= 0 && rgb == uint32_t(key)) mask[size_t(y) * maskStride + size_t(x) / 8] |= char(0x80 >> (x & 7));
    }
  }
  // Transparent pixels are black in the picture, so that drawing it over the
  // masked background leaves the background.
  std::string picture = dib;
  // With a colour table, blackening the matching entries changes every pixel that uses them, so
  // the indices stay as they are.
  if (key >= 0 && h.bits <= 8) {
    for (size_t i = 0; i < table; ++i) {
      auto* q = reinterpret_cast<uint8_t*>(&picture[sizeof h + i * 4]);
      if ((uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0]) == uint32_t(key)) q[0] = q[1] = q[2] = 0;
    }
  } else if (key >= 0) {
    for (int32_t y = 0; y < h.height; ++y)
      for (int32_t x = 0; x < h.width; ++x)
        if (mask[size_t(y) * maskStride + size_t(x) / 8] & char(0x80 >> (x & 7)))
          std::memset(&picture[sizeof h + size_t(y) * stride + size_t(x) * (h.bits / 8)], 0, h.bits / 8);
  }
  // The image: the header with the height of picture and mask together.
  Header ih = h;
  ih.height = h.height * 2;
  ih.imageSize = uint32_t(stride * size_t(h.height) + mask.size());
  image.assign(reinterpret_cast<const char*>(&ih), sizeof ih);
  image.append(picture, sizeof h, std::string::npos);
  image += mask;
  // The directory of one image.
  group.clear();
  Put16(group, 0);
  Put16(group, 1);
  Put16(group, 1);
  // One byte cannot hold 256, so 0 stands for it; the same goes for the colour count below.
  group += char(h.width == 256 ? 0 : h.width);
  group += char(h.height == 256 ? 0 : h.height);
  group += char(h.bits <= 8 && table < 256 ? table : 0);
  group += '\0';
  Put16(group, 1);
  Put16(group, h.bits);
  Put32(group, uint32_t(image.size()));
  Put16(group, id);
  return true;
}

// Takes the image from BuildIcon, with its size limits, but drops the icon directory, because a
// cursor's is laid out differently.
bool BuildCursor(const std::string& dib, long key, uint16_t id, uint16_t hotX, uint16_t hotY, std::string& data,
                 std::string& group, std::string& error) {
  std::string image, iconGroup;
  if (!BuildIcon(dib, key, id, image, iconGroup, error)) return false;
  Header h;
  std::memcpy(&h, dib.data(), sizeof h);
  // Valid positions run from 0 to size - 1, so 31 is the last column of a cursor 32 wide.
  if (hotX >= h.width || hotY >= h.height) {
    error = "the hot spot lies outside the cursor";
    return false;
  }
  data.clear();
  Put16(data, hotX);
  Put16(data, hotY);
  data += image;
  // The directory of one image: width, height of picture and mask, planes,
  // bits, size and id.
  group.clear();
  Put16(group, 0);
  Put16(group, 2);
  Put16(group, 1);
  Put16(group, uint16_t(h.width));
  Put16(group, uint16_t(h.height * 2));
  Put16(group, 1);
  Put16(group, h.bits);
  // The size includes the 4 bytes of hot spot in front of the image.
  Put32(group, uint32_t(data.size()));
  Put16(group, id);
  return true;
}

}  // namespace zolpres
