// DEVMODEs an application crafts: sizes that do not match what they hold,
// block positions out of the record, custom sizes out of every tray's range.
// Each goes through creation, a reset that takes the job over, the start of a
// document and a page; under the sanitizers a stray read or write fails the
// run, and the page the record ends with must be a page this printer prints.
#include <cstring>
#include <vector>
#include "graphics_fixture.h"
#include "settings/records/private_header.h"
#include "settings/records/record_sizes.h"
#include "settings/units/user_size_table.h"

namespace {

class CraftedDevmodeTest : public GraphicsTest {
 protected:
  // The job's DEVMODE cut or padded to `size` bytes, with the size members given.
  std::vector<BYTE> Crafted(size_t size, WORD dmSize, WORD driverExtra) {
    std::vector<BYTE> bytes(size, 0);
    std::memcpy(bytes.data(), JobDevmode(), size < kDevmodeSize ? size : kDevmodeSize);
    auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
    dm->dmSize = dmSize;
    dm->dmDriverExtra = driverExtra;
    return bytes;
  }

  // Creates a record, starts the document, lets the job be taken over, resets
  // onto the same DEVMODE and prints a page; the record at the end.
  Pdev* PrintThroughReset(const std::vector<BYTE>& devmode) {
    const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
    auto* dc = Device(dm);
    if (!dc) return nullptr;
    EXPECT_TRUE(zolp::HostStartDoc(*dc, u"Crafted", RegisterJob(u"Crafted")));
    RecordOf(dc)->takeOver = 1;
    std::string error;
    EXPECT_TRUE(zolp::ResetDeviceContext(*dc, dm, kPrinter, printer_, &error)) << error;
    EXPECT_TRUE(zolp::HostStartPage(*dc));
    EXPECT_TRUE(zolp::HostSendPage(*dc));
    Pdev* pdev = RecordOf(dc);
    EXPECT_TRUE(zolp::HostEndDoc(*dc, 0));
    return pdev;
  }

  // The paper of a plain job, to hold the crafted ones against.
  void PlainPaper(int32_t* width, int32_t* length) {
    auto* dc = Device();
    ASSERT_NE(dc, nullptr);
    *width = RecordOf(dc)->paperWidthDots;
    *length = RecordOf(dc)->paperLengthDots;
  }
};

void SetBlockPosition(std::vector<BYTE>& bytes, size_t privateAt, uint32_t block, uint16_t position) {
  size_t at = privateAt + (kHeaderBlockPositionsAt - kPublicDevmodeSize) + 2 * (block - 1);
  std::memcpy(bytes.data() + at, &position, 2);
}

TEST_F(CraftedDevmodeTest, SizesThatDoNotMatchTheCopyStayWithinIt) {
  int32_t width = 0, length = 0;
  PlainPaper(&width, &length);
  struct Case {
    const char* name;
    size_t size;
    WORD dmSize, driverExtra;
  } cases[] = {
      {"public part only", 220, 220, 0},
      {"a public part shorter than any layout", 100, 100, 0},
      {"no public part, a whole private part", 1016, 0, 1016},
      {"a size 0 in a 72-byte DEVMODE", 72, 0, 0},
      {"a size 0 with a private part in the claim only", 72, 0, 1016},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pdev* pdev = PrintThroughReset(Crafted(c.size, c.dmSize, c.driverExtra));
    ASSERT_NE(pdev, nullptr);
    EXPECT_EQ(pdev->paperWidthDots, width);
    EXPECT_EQ(pdev->paperLengthDots, length);
  }
}

TEST_F(CraftedDevmodeTest, BlockPositionsOfTheCallerAreNotFollowed) {
  int32_t width = 0, length = 0;
  PlainPaper(&width, &length);
  // A whole DEVMODE whose header puts block 1 far past its end.
  std::vector<BYTE> whole = Crafted(kDevmodeSize, kPublicDevmodeSize, kPrivateDevmodeSize);
  SetBlockPosition(whole, kPublicDevmodeSize, 1, 9000);
  // The oldest public layout with a private part one byte short, whose header
  // moves every block.
  std::vector<BYTE> old(188 + 1015, 0);
  std::memcpy(old.data(), JobDevmode(), 188);
  std::memcpy(old.data() + 188, reinterpret_cast<const BYTE*>(JobDevmode()) + kPublicDevmodeSize, 1015);
  auto* dm = reinterpret_cast<DEVMODEW*>(old.data());
  dm->dmSize = 188;
  dm->dmDriverExtra = 1015;
  SetBlockPosition(old, 188, 1, 500);
  SetBlockPosition(old, 188, 2, 9000);
  SetBlockPosition(old, 188, 3, 60000);
  for (const auto* devmode : {&whole, &old}) {
    Pdev* pdev = PrintThroughReset(*devmode);
    ASSERT_NE(pdev, nullptr);
    EXPECT_EQ(pdev->paperWidthDots, width);
    EXPECT_EQ(pdev->paperLengthDots, length);
    EXPECT_EQ(GetSettingsBlockPosition(pdev->settingsContext->record, 1), 0u);
    EXPECT_EQ(GetSettingsBlockPosition(pdev->settingsContext->record, 2), kDevmodeSize);
  }
}

TEST_F(CraftedDevmodeTest, CustomSizesAreKeptWithinWhatATrayTakes) {
  // 600 mm by 300 mm at the most, 90 mm at the least, at the job's resolution.
  struct Case {
    const char* name;
    short width, length;
  } cases[] = {
      {"the largest a short can say", 32767, 32767},
      {"below every tray", 1, 1},
      {"negative", -2100, -2970},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> bytes = Crafted(kDevmodeSize, kPublicDevmodeSize, kPrivateDevmodeSize);
    auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
    dm->dmPaperSize = short(kPaperFreeSize);
    dm->dmPaperWidth = c.width;
    dm->dmPaperLength = c.length;
    dm->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    Pdev* pdev = PrintThroughReset(bytes);
    ASSERT_NE(pdev, nullptr);
    const int32_t dpi = pdev->resolution ? pdev->resolution : 600;
    const int32_t most = 6000 * dpi / 254 + 1, least = 900 * dpi / 254 - 1;
    EXPECT_LE(pdev->paperWidthDots, most);
    EXPECT_LE(pdev->paperLengthDots, most);
    EXPECT_GE(pdev->paperWidthDots, least);
    EXPECT_GE(pdev->paperLengthDots, least);
  }
}

}  // namespace
