// Device codes of the printer's replies mapped to fields and values, including
// the codes the tables hold twice and the codes they do not know.
#include <gtest/gtest.h>
#include "persistence/bidi/bidi_code_maps.h"
#include "settings/fields/field_ids.h"

namespace {

// Table-driven checks of the lookups that turn a printer's numeric reply codes into field ids and
// stored values. A tray code passes through six separate lookups, and its row holds the six
// results expected, so one row shows whether they agree on the tray. Paper, media and option codes
// are compared with lists of their own, and the last test hands arrays of tray codes to the
// picker.
struct TrayCase {
  int32_t code;
  uint16_t tray, orient, paper, media, lock, value;
};

// Codes 5 and 13 share one tray; 77 is unknown.
constexpr TrayCase kTrays[] = {
    {3, kField_zdmTrayField0, kField_zdmTrayOrient0, kField_zdmTray1Paper, kField_zdmTray1Media, kField_zdmTrayLock0, 1},
    {4, kField_zdmTrayField1, kField_zdmTrayOrient1, kField_zdmTray2Paper, kField_zdmTray2Media, kField_zdmTrayLock1, 3},
    {5, kField_zdmTrayField2, kField_zdmTrayOrient2, kField_zdmTray3Paper, kField_zdmTray3Media, kField_zdmTrayLock2, 2},
    {13, kField_zdmTrayField2, kField_zdmTrayOrient2, kField_zdmTray3Paper, kField_zdmTray3Media, kField_zdmTrayLock2, 2},
    {6, kField_zdmTrayField3, kField_zdmTrayOrient3, kField_zdmTray4Paper, kField_zdmTray4Media, kField_zdmTrayLock3, 256},
    {11, kField_zdmTrayField25, kField_zdmTrayOrient25, kField_zdmTray26PaperLCT1, kField_zdmTray26MediaLCT1,
     kField_zdmTrayLock25, 11},
    {1, kField_zdmTrayField27, kField_zdmTrayOrient27, kField_zdmTray28PaperManual, kField_zdmTray28MediaManual,
     kField_zdmTrayLock27, 4},
    {77, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
};

}  // namespace

TEST(BidiCodeMaps, TrayCodesMapToTheirFieldsAndTrayValue) {
  for (const TrayCase& c : kTrays) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(MapTrayFieldCode(c.code), c.tray);
    EXPECT_EQ(MapTrayOrientCode(c.code), c.orient);
    EXPECT_EQ(MapTrayPaperCode(c.code), c.paper);
    EXPECT_EQ(MapTrayMediaCode(c.code), c.media);
    EXPECT_EQ(MapTrayLockCode(c.code), c.lock);
    EXPECT_EQ(MapDeviceTrayCode(c.code), c.value);
  }
}

// Two codes can share a size and differ only in rotation: 9 and 8 both give size 9, with 8 turned.
// A size of 0 does not imply a rotation of 0, since 999 and -1 report 1 while 0 and 1 report 0.
TEST(BidiCodeMaps, PaperCodesWithTheirRotation) {
  struct Case {
    int32_t code;
    uint16_t size;
    int rotated;
  };
  const Case cases[] = {
      {9, 9, 0},
      {8, 9, 1},
      {23, 1, 0},
      {22, 1, 1},
      {284, 562, 0},
      {2, 449, 0},
      {0, 0, 0},
      {1, 0, 0},
      {109, 545, 1},
      {74, 518, 1},
      {999, 0, 1},
      {-1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Starts at a value no row expects, so a call that leaves the output unwritten fails the check
    // below.
    int rotated = -1;
    EXPECT_EQ(MapPaperSizeCode(c.code, &rotated), c.size);
    EXPECT_EQ(rotated, c.rotated);
  }
  // The rotation output is optional; a null pointer still yields the size.
  EXPECT_EQ(MapPaperSizeCode(22, nullptr), 1);
}

TEST(BidiCodeMaps, MediaCodesTakeTheFirstOfTheirRows) {
  struct Case {
    int32_t code;
    uint16_t media;
  };
  // 4 and 6 have two rows each; 0 is "no media".
  const Case cases[] = {{4, 263}, {6, 257}, {1, 1}, {21, 3}, {22, 264}, {47, 387}, {115, 1040}, {0, 0}, {35, 0}};
  for (const Case& c : cases) EXPECT_EQ(MapMediaTypeCode(c.code), c.media) << c.code;
}

TEST(BidiCodeMaps, OptionCodesNameTheirField) {
  EXPECT_EQ(MapDeviceOptionCode(1, nullptr), kField_zdmSourceOptionTypeDuplex);
  EXPECT_EQ(MapDeviceOptionCode(103, nullptr), kField_zdmSourceOptionTypeLCT2);
  EXPECT_EQ(MapDeviceOptionCode(114, nullptr), kField_zdmOutputOption2TypeFinDuna);
  EXPECT_EQ(MapDeviceOptionCode(132, nullptr), 0);
}

TEST(BidiCodeMaps, PreferredTrayIsTheEarliestInTheOrder) {
  // The picker's own order decides, not the array's: 3 stands last here and still wins over 6.
  const int32_t coverAt3And6[] = {6, 0, 3};
  EXPECT_EQ(PickPreferredTray(coverAt3And6, 3), 3);
  const int32_t at13And5[] = {13, 5};
  // 13 and 5 map to the same tray fields, yet the picker returns the code 5 itself.
  EXPECT_EQ(PickPreferredTray(at13And5, 2), 5);
  const int32_t manualOrBank[] = {103, 1};
  EXPECT_EQ(PickPreferredTray(manualOrBank, 2), 1);
  const int32_t unknown[] = {77, 0};
  EXPECT_EQ(PickPreferredTray(unknown, 2), 0);
  EXPECT_EQ(PickPreferredTray(nullptr, 0), 0);
}
