// Pictures: the library of a picture id and the libraries' names, the
// picture table, the colour adjustments and the checks of bitmap files.
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "files/path_map.h"
#include "persistence/locations/settings_locations.h"
#include "ui64/controls/picture_colour.h"
#include "ui64/controls/picture_table.h"
#include "ui64/services/bitmap_file.h"
#include "ui64/services/picture_libraries.h"
#include "ui_fixture.h"

namespace {

// Gives the text after the last backslash. Without a backslash rfind returns npos, and npos + 1
// wraps to 0, so the whole name comes back; a null path gives an empty string.
std::u16string FileName(const WCHAR* path) {
  std::u16string p = path ? path : u"";
  return p.substr(p.rfind(u'\\') + 1);
}

// A bitmap file: the file header, the info header, the colour table and the
// rows as given (the tests break them on purpose).
struct BitmapBytes {
  // The defaults fit together: 4 pixels at 4 bits take 2 bytes, padded to a 4-byte row, and two
  // rows make the 8 bytes of pixelBytes. A case that changes one of these fields must adjust the
  // others if its file is to stay consistent.
  int32_t width = 4, height = 2;
  uint16_t planes = 1, bits = 4;
  uint32_t size = 40, compression = 0, used = 0;
  // Sixteen entries are the full table of a 4-bit image, which is what a used of 0 means.
  std::vector<uint32_t> palette = std::vector<uint32_t>(16, 0);
  size_t pixelBytes = 8;  // bytes of rows written

  // Room is kept for a 40-byte info header whatever size says, so changing size alters only what
  // the header claims. Fields that are not put stay zero, among them the image size at offset 34.
  // Row bytes count up from 0, which lets a test tell from a value where in the rows it came from.
  std::vector<BYTE> Bytes() const {
    std::vector<BYTE> out(14 + 40);
    out[0] = 'B', out[1] = 'M';
    // The type of the value sets how many bytes are written: planes is 16 bits wide, so it fills
    // 26 and 27 and leaves 28 to bits. The copy also avoids unaligned stores, as 18 and 22 are not
    // multiples of 4.
    auto put = [&](size_t at, auto value) { std::memcpy(out.data() + at, &value, sizeof value); };
    put(14, size), put(18, width), put(22, height), put(26, planes), put(28, bits), put(30, compression);
    put(46, used);
    for (uint32_t c : palette) out.insert(out.end(), reinterpret_cast<const BYTE*>(&c), reinterpret_cast<const BYTE*>(&c) + 4);
    for (size_t i = 0; i < pixelBytes; ++i) out.push_back(BYTE(i));
    return out;
  }
};

}  // namespace

// Most ids are picked in pairs on both sides of a boundary, such as 6000 and 6001 or 8212 and
// 8213, so a range that is off by one shows up at once.
TEST(Pictures, EachIdHasItsLibrary) {
  struct Case {
    unsigned id;
    PictureLibrary library;
  } cases[] = {
      {6230, kPictureNeutral},
      {6228, kPictureLocalized},
      {10001, kPictureNoLibrary},
      {6000, kPictureNoLibrary},
      {6001, kPictureLocalized},
      {6229, kPictureNeutral},
      {6238, kPictureNeutral},
      {6239, kPictureLocalized},
      {8212, kPictureLocalized},
      {8213, kPictureNeutral},
      {10000, kPictureNeutral},
      {7972, kPictureLocalized},
      {7973, kPictureNeutral},
      {8169, kPictureLocalized},
      {8170, kPictureNeutral},
      {0, kPictureNoLibrary},
      // the n-up, duplex, punch and staple list items
      {2999, kPictureNoLibrary},
      {3000, kPictureNeutral},
      {3206, kPictureNeutral},
      {3414, kPictureNeutral},
      {3415, kPictureNoLibrary},
  };
  for (const Case& c : cases) EXPECT_EQ(FindPictureLibrary(c.id), c.library) << c.id;
}

// Adds nothing to the printer fixture; it only gives these tests a suite name of their own.
class PictureLibraries : public UiPrinterTest {};

TEST_F(PictureLibraries, NamesComeFromTheDescriptionsResourceLibrary) {
  SettingsContext* ctx = Context(Open());
  ASSERT_TRUE(ctx);
  EXPECT_EQ(FileName(GetLocalizedResourceDllPath(ctx)), u"ZA5ZE1us.DLL");
  EXPECT_EQ(FileName(GetNeutralResourceDllPath(ctx)), u"ZA5ZC1XX.DLL");
  WCHAR directory[MAX_PATH];
  // The file name is appended directly below, so the driver directory has to end with its
  // separator.
  std::u16string folder = GetDriverDirectoryForPrinter(ctx->printer, directory);
  EXPECT_EQ(std::u16string(GetNeutralResourceDllPath(ctx)), folder + u"ZA5ZC1XX.DLL");
  // Neither library is installed here.
  EXPECT_EQ(GetPictureModule(ctx, 6230), nullptr);
  // Null has two causes here: 6230 has a library whose file is absent, while 10001 belongs to no
  // library at all.
  EXPECT_EQ(GetPictureModule(ctx, 10001), nullptr);
}

TEST(Pictures, TableRowsPlaceAndCentreTheirPictures) {
  int rows = 0, centred = 0, centredX = 0, plain = 0;
  // A row with id 0 ends the table, so a real picture can never use that id.
  for (const PictureEntry* row = GetPictureRegionTable(); row->id; ++row) {
    ++rows;
    // The comparison adds 1 or 0. The three flag counts are kept apart so that they can be checked
    // against the row total.
    centred += row->flags == 0x50;
    centredX += row->flags == 0x10;
    plain += row->flags == 0;
  }
  // 163 + 1 + 950 = 1114, so no row carries a flag value other than 0x50, 0x10 or 0. A new row
  // changes the total and one of the three counts.
  EXPECT_EQ(rows, 1114);
  EXPECT_EQ(centred, 163);
  EXPECT_EQ(centredX, 1);
  EXPECT_EQ(plain, 950);
  struct Case {
    uint16_t id;
    int16_t x, y;
    uint32_t flags;
    uint16_t width, height;
  } cases[] = {
      {6001, 0, 0, 0x50, 108, 91},
      {6495, 65, 60, 0, 24, 11},
      {6503, 65, 84, 0, 24, 11},
      {6821, 136, 56, 0, 15, 15},
      {6824, 136, 86, 0, 15, 15},
      {8695, 136, 74, 0, 32, 32},
      {7413, 0, 0, 0x10, 0, 0},
      {8917, 0, 0, 0x50, 108, 91},
      {6130, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const PictureEntry* row = FindPictureEntry(c.id);
    ASSERT_TRUE(row) << c.id;
    EXPECT_EQ(row->x, c.x) << c.id;
    EXPECT_EQ(row->y, c.y) << c.id;
    EXPECT_EQ(row->flags, c.flags) << c.id;
    EXPECT_EQ(row->width, c.width) << c.id;
    EXPECT_EQ(row->height, c.height) << c.id;
  }
  // Having a library does not imply having a row: 6228 and 6230 both have one in the library test
  // but are absent here. Id 0 must not match the end row.
  for (uint16_t absent : {0, 6007, 6008, 6228, 6230, 8213 + 1000}) EXPECT_FALSE(FindPictureEntry(absent)) << absent;
}

TEST(Pictures, ColourAdjustmentsFromTheirSettings) {
  // Red goes into the low byte, as in a Windows COLORREF.
  auto rgb = [](int r, int g, int b) { return DWORD(r | g << 8 | b << 16); };
  const DWORD orange = rgb(200, 100, 50);
  // A setting of 50 is neutral. In the balance cases each step away from it moves its channel by
  // one level: 60 turns red 200 into 210, and 40 turns blue 50 into 40. At the ends 250 + 50 is
  // held at 255 and 20 - 50 at 0. The grey results agree with 30/59/11 weights cut to whole
  // numbers: 200, 100, 50 gives 124.5, so 124.
  struct Case {
    const char* name;
    PictureAdjustments adjustments;
    int grey;
    DWORD colour, expected;
  } cases[] = {
      {"all at 50", {50, 50, 50, 50, 50, 50}, 0, orange, orange},
      {"brighter", {60, 50, 50, 50, 50, 50}, 0, orange, rgb(214, 113, 64)},
      {"darker", {20, 50, 50, 50, 50, 50}, 0, orange, rgb(156, 55, 6)},
      {"brighter near white stays in range", {80, 50, 50, 50, 50, 50}, 0, rgb(250, 250, 250), rgb(251, 251, 251)},
      {"more contrast", {50, 70, 50, 50, 50, 50}, 0, orange, rgb(211, 95, 37)},
      {"less contrast", {50, 30, 50, 50, 50, 50}, 0, orange, rgb(188, 104, 62)},
      {"more saturation", {50, 50, 70, 50, 50, 50}, 0, orange, rgb(217, 93, 33)},
      {"red up, blue down", {50, 50, 50, 60, 50, 40}, 0, orange, rgb(210, 100, 40)},
      {"a monochrome model", {50, 50, 50, 50, 50, 50}, 1, orange, rgb(124, 124, 124)},
      {"a monochrome model ignores the balance", {50, 50, 50, 90, 10, 90}, 1, rgb(204, 0, 51), rgb(66, 66, 66)},
      {"clamped at both ends", {50, 50, 50, 100, 0, 50}, 0, rgb(250, 20, 0), rgb(255, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(AdjustColour(c.adjustments, c.colour, c.grey), c.expected) << c.name;
}

TEST(BitmapFiles, HostileHeadersAreRefused) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(BitmapBytes&);
    bool accepted;
  } cases[] = {
      {"a sound 4-bit file", [](BitmapBytes&) {}, true},
      {"top-down rows", [](BitmapBytes& b) { b.height = -2; }, true},
      {"a short colour table by biClrUsed", [](BitmapBytes& b) { b.used = 2, b.palette.resize(2); }, true},
      {"a 24-bit file", [](BitmapBytes& b) { b.bits = 24, b.palette.clear(), b.pixelBytes = 24; }, true},
      {"an older header", [](BitmapBytes& b) { b.size = 12; }, false},
      {"a larger header", [](BitmapBytes& b) { b.size = 124; }, false},
      {"two planes", [](BitmapBytes& b) { b.planes = 2; }, false},
      {"2 bits per pixel", [](BitmapBytes& b) { b.bits = 2; }, false},
      {"run-length encoded", [](BitmapBytes& b) { b.compression = 2; }, false},
      {"bit fields", [](BitmapBytes& b) { b.bits = 16, b.compression = 3, b.palette.clear(); }, false},
      {"no width", [](BitmapBytes& b) { b.width = 0; }, false},
      {"negative width", [](BitmapBytes& b) { b.width = -4; }, false},
      {"no height", [](BitmapBytes& b) { b.height = 0; }, false},
      {"the largest negative height", [](BitmapBytes& b) { b.height = INT32_MIN; }, false},
      {"a width whose rows overflow 32 bits", [](BitmapBytes& b) { b.width = 0x7FFFFFFF, b.bits = 32; }, false},
      {"an image beyond the bound", [](BitmapBytes& b) { b.width = 16384, b.height = 16384, b.bits = 32; }, false},
      {"more colours than the depth has", [](BitmapBytes& b) { b.used = 17; }, false},
      {"rows missing at the end", [](BitmapBytes& b) { b.pixelBytes = 7; }, false},
      {"colour table cut short", [](BitmapBytes& b) { b.palette.resize(15), b.pixelBytes = 0; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so one case's change cannot leak into the next.
    BitmapBytes b;
    c.change(b);
    std::vector<BYTE> bytes = b.Bytes();
    BitmapFileImage image;
    // Sizes that do not fit the integer types must be refused before they are used: INT32_MIN has
    // no positive counterpart in 32 bits, and 0x7FFFFFFF pixels of 4 bytes need about 8.6 billion
    // bytes a row. 16384 x 16384 at 32 bits is exactly 1 GiB and is over the bound too.
    ASSERT_EQ(ParseBitmapFile(bytes.data(), bytes.size(), &image), c.accepted ? 1 : 0);
    if (!c.accepted) continue;
    // The info block is the header and the colour table without the file header: 104 bytes for 16
    // colours, 48 for two and 40 for the 24-bit file.
    EXPECT_EQ(image.info.size(), 40 + 4 * b.palette.size());
    EXPECT_EQ(image.bits.size(), b.pixelBytes);
    // Offset 20 of the info header holds biSizeImage. Bytes() leaves it zero, so the parser has to
    // fill it in from the computed row size.
    DWORD sizeImage = 0;
    std::memcpy(&sizeImage, image.info.data() + 20, 4);
    EXPECT_EQ(sizeImage, b.pixelBytes);
    // The rows follow the colour table.
    EXPECT_EQ(image.bits[1], 1);
  }
}

// The machine-root fixture is enough here, as no printer is needed to read a file.
class BitmapFileReading : public MachineRootTest {};

TEST_F(BitmapFileReading, TheFileIsReadAsItsHeaderSays) {
  BitmapBytes sound;
  // At 8 bits a row of 300 pixels is 300 bytes, already a multiple of 4, so there is no padding
  // and the rows take exactly 60000 bytes.
  sound.width = 300, sound.height = 200, sound.bits = 8, sound.palette.assign(256, 0x00CC0033);
  sound.pixelBytes = 300 * 200;  // rows of 300 bytes, more than one chunk
  // Copied before the one-byte cut, so both files share the same headers and differ only in their
  // end.
  BitmapBytes cut = sound;
  cut.pixelBytes -= 1;
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    int result;
  } cases[] = {
      {"sound", sound.Bytes(), 1},
      {"one byte short", cut.Bytes(), 0},
      {"only the file header", std::vector<BYTE>(14, 'B'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string host;
    // The reader is given a Windows path, so the file has to be written at the host path that this
    // name maps to.
    ASSERT_TRUE(zolp::MapPath(u"C:\\pic.bmp", host));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
    // before the read. Truncation matters as well: without it the last byte of the first file
    // would survive and complete the one that should be short.
    std::ofstream(host, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    BitmapFileImage image;
    ASSERT_EQ(ReadBitmapFile(u"C:\\pic.bmp", &image), c.result);
    if (!c.result) continue;
    EXPECT_EQ(image.layout.width, 300);
    EXPECT_EQ(image.layout.imageBytes, 60000u);
    // The last row byte has index 59999, and 59999 - 234 * 256 = 95, so a wrong final chunk would
    // be noticed.
    EXPECT_EQ(image.bits.back(), BYTE(59999));
    EXPECT_EQ(image.info.size(), 40u + 1024u);
  }
  // A file that does not exist gives the same 0 as a malformed one.
  BitmapFileImage image;
  EXPECT_EQ(ReadBitmapFile(u"C:\\missing.bmp", &image), 0);
}
