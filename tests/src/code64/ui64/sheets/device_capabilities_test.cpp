// Device-capability answers: the constant, printer-data, stored-DEVMODE and
// context answers of DrvDeviceCapabilities, and the helpers they share.
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "persistence/printer_data/printer_info.h"
#include "session/contexts.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "sheets_fixture.h"
#include "ui64/install/install_paths.h"
#include "ui64/modules/build_switches.h"
#include "ui64/sheets/capability_queries.h"
#include "ui64/sheets/device_capabilities.h"

namespace {

// Queries go through Caps to the driver's capability entry on one printer handle, which the
// helpers also use to seed what the answers depend on: a stored DEVMODE, printer data and lock
// bytes. Several tests first ask with nothing stored, then store something and ask again, so the
// order of steps inside a test matters. Other tests skip the entry and call the shared helpers on
// a settings context or on bare DEVMODE bytes.
class DeviceCapsTest : public UiSheetTest {
 protected:
  DWORD Caps(DWORD index, void* output = nullptr, DEVMODEW* devmode = nullptr) {
    return DeviceCapabilitiesEntry(Printer(), const_cast<LPWSTR>(kPrinter), WORD(index), output, devmode);
  }
  // Opened at the first use and then kept, so that queries and the helpers that store settings
  // work through the same handle within a test.
  HANDLE Printer() {
    if (!printer_) printer_ = Open();
    return printer_;
  }
  // Makes the bytes the printer's stored DEVMODE.
  void StoreDevmode(std::vector<BYTE>& devmode) {
    // Level 2 is read whole and written back with only pDevMode replaced, so the printer's other
    // settings stay as they were. The pointer leads into the caller's vector, which must live
    // until SetPrinterW returns.
    auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(Printer(), 2));
    ASSERT_NE(info, nullptr);
    info->pDevMode = reinterpret_cast<DEVMODEW*>(devmode.data());
    EXPECT_TRUE(SetPrinterW(Printer(), 2, reinterpret_cast<BYTE*>(info), 0)) << GetLastError();
    FreeZeroed(info);
  }
  // A stored DEVMODE of `total` bytes: the public part and a private part.
  static std::vector<BYTE> StoredDevmode(size_t total, BYTE nupKind, BYTE machineType, short color) {
    // The total must be at least 811 bytes, since offset 810 is written. Both offsets count from
    // the start of the whole DEVMODE, not of its private part. A total of 1236 gives a
    // dmDriverExtra of 1016, and 2220 gives 2000.
    std::vector<BYTE> dm(total, 0);
    auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
    d->dmSize = 220;
    d->dmDriverExtra = WORD(total - 220);
    d->dmColor = color;
    dm[446] = nupKind;
    dm[810] = machineType;
    return dm;
  }
  // The byte replaces the whole earlier value, so a test that wants two locks must pass both bits
  // in one call.
  void SetLockByte(const char16_t* name, BYTE bits) {
    ASSERT_EQ(SetPrinterDataW(Printer(), const_cast<LPWSTR>(name), REG_BINARY, &bits, 1), DWORD(ERROR_SUCCESS));
  }
  void SetDword(const char16_t* name, DWORD value) {
    ASSERT_EQ(SetPrinterDataW(Printer(), const_cast<LPWSTR>(name), REG_DWORD, reinterpret_cast<BYTE*>(&value),
                              sizeof value),
              DWORD(ERROR_SUCCESS));
  }
  // Asks for the count first, then for the values, and expects both answers to agree. A count of
  // 16 or more, which includes the -1 of an unsupported query, yields an empty list instead of a
  // huge allocation. The 0xEEEE filler shows any entry that was counted but not written.
  std::vector<DWORD> Nup() {
    DWORD count = Caps(DC_NUP);
    std::vector<DWORD> values(count < 16 ? count : 0, 0xEEEE);
    EXPECT_EQ(Caps(DC_NUP, values.data()), count);
    return values;
  }

 private:
  HANDLE printer_ = nullptr;
};

TEST_F(DeviceCapsTest, IndexesOutsideTheTableAnswerMinusOne) {
  // 34 and 35 are the media type queries of the Windows headers, just after DC_NUP; this driver
  // answers them as unsupported.
  for (DWORD index : {0u, 34u, 35u, 0xFFFFu}) EXPECT_EQ(Caps(index), 0xFFFFFFFFu) << index;
  // Only the low 16 bits choose the answer.
  ASSERT_NE(FindDeviceCapability(65537), nullptr);
  EXPECT_STREQ(FindDeviceCapability(65537)->name, "DC_FIELDS");
  // 65537 is 0x10001, whose low word is 1, DC_FIELDS. Caps itself cuts the index to a WORD, so
  // only the direct FindDeviceCapability calls show that the lookup ignores the upper bits.
  EXPECT_EQ(Caps(65537), Caps(DC_FIELDS));
  EXPECT_EQ(FindDeviceCapability(34), nullptr);
}

TEST_F(DeviceCapsTest, ConstantAnswers) {
  // DC_SIZE and DC_EXTRA add up to the 1236 bytes of this driver's DEVMODE. The queries answered
  // with -1 still have a table entry, and the failure message reads its name, so a new row needs
  // an index the table knows.
  const struct { DWORD index, answer; } cases[] = {
      {DC_SIZE, 220},
      {DC_EXTRA, 1016},
      {DC_VERSION, 0x401},
      {DC_DRIVER, 0x400},
      {DC_FILEDEPENDENCIES, 0},
      {DC_ORIENTATION, 90},
      {DC_COPIES, 999},
      {DC_PRINTRATEUNIT, 1},
      {DC_MANUFACTURER, DWORD(-1)},
      {DC_MODEL, DWORD(-1)},
      {DC_PRINTERMEM, DWORD(-1)},
      {DC_BINADJUST, DWORD(-1)},
      {DC_EMF_COMPLIANT, DWORD(-1)},
      {DC_DATATYPE_PRODUCED, DWORD(-1)},
  };
  for (const auto& c : cases) EXPECT_EQ(Caps(c.index), c.answer) << FindDeviceCapability(c.index)->name;
}

TEST_F(DeviceCapsTest, ExtentsGoToTheResultAndTheOutput) {
  for (DWORD index : {DWORD(DC_MINEXTENT), DWORD(DC_MAXEXTENT)}) {
    int16_t extent[2] = {};  // POINTS {width, length}
    DWORD answer = Caps(index, extent);
    EXPECT_GT(extent[0], 0);
    EXPECT_GT(extent[1], 0);
    // The width is in the low word and the length in the high word: 2100 by 2970 would come back
    // as 2970 << 16 | 2100. The casts to uint16_t keep a sign from spreading into the other half.
    EXPECT_EQ(answer, DWORD(uint16_t(extent[1])) << 16 | uint16_t(extent[0]));
  }
  EXPECT_LT(Caps(DC_MINEXTENT) & 0xFFFF, Caps(DC_MAXEXTENT) & 0xFFFF);
}

TEST_F(DeviceCapsTest, PersonalityWritesOnlyWithAnOutput) {
  EXPECT_EQ(Caps(DC_PERSONALITY), 1u);
  WCHAR name[32];
  // Filled with a letter beforehand, so the zero expected in the last of the 32 characters has to
  // come from the driver.
  std::fill(std::begin(name), std::end(name), u'x');
  EXPECT_EQ(Caps(DC_PERSONALITY, name), 1u);
  EXPECT_EQ(std::u16string(name), u"ZOLP");
  EXPECT_EQ(name[31], 0);
}

TEST_F(DeviceCapsTest, PaperAndBinListsAgreeWithTheirNames) {
  DWORD papers = Caps(DC_PAPERS);
  // The bounds are asserted before anything is allocated, because an answer of -1 would otherwise
  // size the buffers.
  ASSERT_GT(papers, 0u);
  ASSERT_LT(papers, 200u);
  std::vector<WORD> numbers(papers);
  std::vector<WCHAR> names(papers * 64);
  std::vector<POINT> sizes(papers);
  EXPECT_EQ(Caps(DC_PAPERS, numbers.data()), papers);
  EXPECT_EQ(Caps(DC_PAPERNAMES, names.data()), papers);
  EXPECT_EQ(Caps(DC_PAPERSIZE, sizes.data()), papers);
  auto a4 = std::find(numbers.begin(), numbers.end(), WORD(DMPAPER_A4));
  ASSERT_NE(a4, numbers.end());
  // The three lists run in parallel, so the position of A4 among the numbers also finds its size
  // and its name, 64 characters per name. Sizes are in tenths of a millimetre: 2100 by 2970 is 210
  // by 297 mm.
  EXPECT_EQ(sizes[a4 - numbers.begin()].x, 2100);
  EXPECT_EQ(sizes[a4 - numbers.begin()].y, 2970);
  EXPECT_NE(names[(a4 - numbers.begin()) * 64], 0);

  DWORD bins = Caps(DC_BINS);
  ASSERT_GT(bins, 0u);
  ASSERT_LT(bins, 100u);
  std::vector<WORD> binNumbers(bins);
  std::vector<WCHAR> binNames(bins * 24, u'x');
  EXPECT_EQ(Caps(DC_BINS, binNumbers.data()), bins);
  EXPECT_EQ(Caps(DC_BINNAMES, binNames.data()), bins);
  for (DWORD i = 0; i < bins; ++i) EXPECT_NE(binNames[i * 24], 0) << i;
  EXPECT_GT(Caps(DC_ENUMRESOLUTIONS), 0u);
}

TEST_F(DeviceCapsTest, ACountAndTheDataQueryShareOneParkedContext) {
  // Contexts parked earlier are dropped first, so the 1 counted at the end comes from the two
  // queries in between.
  PurgeContextCache(1);
  DWORD count = Caps(DC_PAPERS);
  std::vector<WORD> numbers(count);
  EXPECT_EQ(Caps(DC_PAPERS, numbers.data()), count);
  // The second query took the context the first one parked.
  EXPECT_EQ(PurgeContextCache(1), 1);
}

TEST_F(DeviceCapsTest, FieldsComeFromTheCallersDevmode) {
  std::vector<BYTE> dm(1236);
  ASSERT_EQ(DocumentPropertiesEntry(nullptr, Printer(), const_cast<LPWSTR>(kPrinter),
                                    reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, DM_COPY),
            IDOK);
  DWORD fields = Caps(DC_FIELDS, nullptr, reinterpret_cast<DEVMODEW*>(dm.data()));
  EXPECT_NE(fields, 0xFFFFFFFFu);
  EXPECT_TRUE(fields & DM_PAPERSIZE);
  EXPECT_TRUE(fields & DM_ORIENTATION);
  EXPECT_EQ(Caps(DC_TRUETYPE) & ~DWORD(DCTT_SUBDEV), DWORD(DCTT_BITMAP));
  // Without a finisher the model offers no staple.
  EXPECT_EQ(Caps(DC_STAPLE), 0u);
  EXPECT_LE(Caps(DC_COLLATE), 1u);
}

// Duplex is the unit's: an administrator's duplex lock on a printer without
// it leaves its jobs one-sided and offers no duplex.
TEST_F(DeviceCapsTest, DuplexFollowsTheUnitLockedOrNot) {
  // Must be asked before the value is first stored: a missing value answers -1, while a stored 0
  // answers 0.
  EXPECT_EQ(Caps(DC_DUPLEX), 0xFFFFFFFFu) << "no printer data";
  SetDword(u"Duplex", 1);
  EXPECT_EQ(Caps(DC_DUPLEX), 1u);
  SetDword(u"Duplex", 0);
  EXPECT_EQ(Caps(DC_DUPLEX), 0u);
  SetLockByte(u"zdmLock000InfoBit", 0x20);
  EXPECT_EQ(Caps(DC_DUPLEX), 0u) << "duplex locked without the unit";
  SetDword(u"Duplex", 1);
  EXPECT_EQ(Caps(DC_DUPLEX), 1u) << "duplex locked with the unit";
}

TEST_F(DeviceCapsTest, PagesPerMinuteFromTheModelList) {
  EXPECT_EQ(Caps(DC_PRINTRATE), 0u);
  WCHAR ini[MAX_PATH] = {};
  ASSERT_NE(GetModelListIniPathForPrinter(Printer(), ini)[0], 0);
  std::string host;
  ASSERT_TRUE(zolp::MapPath(ini, host));
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  // The other model stands first with a different speed, so 45 shows that the section is chosen by
  // model and not by position. The temporary stream closes at the end of the statement, so the
  // text is in the file before the next query.
  std::ofstream(host) << "[Other Model]\r\nPPM=12\r\n[ZOLP Office 3570]\r\nPPM=45\r\n";
  EXPECT_EQ(Caps(DC_PRINTRATE), 45u);
  EXPECT_EQ(Caps(DC_PRINTRATEPPM), 45u);
}

TEST_F(DeviceCapsTest, ColorDeviceFromTheStoredDevmode) {
  EXPECT_EQ(Caps(DC_COLORDEVICE), 0xFFFFFFFFu) << "no stored DEVMODE";
  // Machine type 0 answers 0 although dmColor says colour; below, type 1 answers 1 although
  // dmColor says monochrome. Without the lock, dmColor does not decide.
  std::vector<BYTE> mono = StoredDevmode(1236, 0, 0, DMCOLOR_COLOR);
  StoreDevmode(mono);
  EXPECT_EQ(Caps(DC_COLORDEVICE), 0u);
  // Larger than this driver's DEVMODE: only the first 1236 bytes are read.
  std::vector<BYTE> colour = StoredDevmode(2220, 0, 1, DMCOLOR_MONOCHROME);
  StoreDevmode(colour);
  EXPECT_EQ(Caps(DC_COLORDEVICE), 1u);
  // The monochrome DEVMODE is still stored, and lock bit 0 now makes its dmColor count.
  SetLockByte(u"zdmLock001InfoBit", 1);
  EXPECT_EQ(Caps(DC_COLORDEVICE), 0u) << "locked to black and white";
}

TEST_F(DeviceCapsTest, NupWithoutLockListsEveryKind) {
  EXPECT_EQ(Nup(), (std::vector<DWORD>{1, 2, 4, 9, 16}));
  SetLockByte(u"zdmLock000InfoBit", 0x18);  // kind and all kinds locked: all offered
  EXPECT_EQ(Nup(), (std::vector<DWORD>{1, 2, 4, 9, 16}));
}

TEST_F(DeviceCapsTest, NupUnderLockCountsWhatItWrites) {
  SetLockByte(u"zdmLock000InfoBit", 0x08);
  EXPECT_EQ(Caps(DC_NUP), 0u) << "no stored DEVMODE";
  // With 0x08 alone, the list is one page plus the locked kind. The kind is a position in 1, 2, 4,
  // 9, 16 counted from zero: kind 2 gives 4 and kind 4 gives 16. Kind 0 gives 1, which is not
  // listed twice.
  const struct {
    BYTE kind;
    std::vector<DWORD> values;
  } cases[] = {
      {2, {1, 4}},
      {0, {1}},  // the one-page kind is also the locked one
      {4, {1, 16}},
      {9, {1}},  // a kind outside the table
  };
  for (const auto& c : cases) {
    std::vector<BYTE> dm = StoredDevmode(1500, c.kind, 0, DMCOLOR_COLOR);
    StoreDevmode(dm);
    EXPECT_EQ(Nup(), c.values) << int(c.kind);
  }
}

TEST_F(DeviceCapsTest, MediaReadyListsEachLoadedPaperOnce) {
  SettingsContext* c = Context(Open(), 2);
  auto tray = [&](int j, uint64_t present, uint64_t paper) {
    SetOptionValue(c, uint16_t(kField_zdmTrayField0 + j), present);
    SetOptionValue(c, uint16_t(kField_zdmTray1Paper + j), paper);
  };
  // All 32 trays are emptied first, so that nothing the context already held is counted.
  for (int j = 0; j < 32; ++j) tray(j, 0, 0);
  EXPECT_EQ(CollectMediaReadyNames(c, nullptr), 0);
  tray(0, 1, DMPAPER_A4);
  tray(1, 1, DMPAPER_A4);
  tray(2, 1, 0);           // present, no paper
  tray(3, 0, DMPAPER_A3);  // paper, not present
  EXPECT_EQ(CollectMediaReadyNames(c, nullptr), 1);
  tray(5, 1, DMPAPER_A3);
  std::vector<WCHAR> names(2 * 64, u'x');
  // Trays 0 and 1 share A4 and count once. A3 comes from tray 5, since tray 3 is not present, and
  // so it follows A4.
  ASSERT_EQ(CollectMediaReadyNames(c, names.data()), 2);
  // Named as the paper-size list names them.
  EXPECT_EQ(std::u16string(names.data()), u"A4");
  EXPECT_EQ(std::u16string(names.data() + 64), u"A3");
  EXPECT_EQ(names[63], 0);
}

TEST(ColorDeviceTest, FromMachineTypeLockAndColor) {
  struct Case {
    BYTE machineType, lock;
    short color;
    int answer;
  };
  // In dmColor, 1 is monochrome and 2 is colour. The lock value 0xFE sets every bit but bit 0, so
  // the last row answers like an unlocked one.
  const Case cases[] = {
      {0, 0, 2, 0},     // a black-and-white model
      {1, 0, 1, 1},     // colour model, no lock
      {1, 1, 2, 1},     // colour locked, the DEVMODE says colour
      {1, 1, 1, 0},     // locked to black and white
      {3, 0xFE, 1, 1},  // other lock bits do not count
  };
  for (const Case& c : cases) {
    std::vector<BYTE> dm(1236, 0);
    dm[810] = c.machineType;
    reinterpret_cast<DEVMODEW*>(dm.data())->dmColor = c.color;
    EXPECT_EQ(IsColorDevice(c.lock, reinterpret_cast<DEVMODEW*>(dm.data())), c.answer)
        << int(c.machineType) << " " << int(c.lock) << " " << c.color;
  }
  EXPECT_EQ(IsColorDevice(0, nullptr), 0);
}

TEST(ColorDeviceTest, TestBitReadsTheLowByte) {
  EXPECT_EQ(TestBit(0x81, 0), 1);
  EXPECT_EQ(TestBit(0x81, 7), 1);
  EXPECT_EQ(TestBit(0x81, 1), 0);
  // Bit 8 is set in 0x100, yet the answer is 0, because bits above 7 are not looked at.
  EXPECT_EQ(TestBit(0x100, 8), 0);
}

TEST_F(DeviceCapsTest, SelectableValuesNotCountingOff) {
  SettingsContext* c = Context(Open(), 2);
  // Without a finisher the command table allows no staple; trays it allows.
  EXPECT_EQ(HasSelectableOptionValue(c, kField_zdmStapleType), 0);
  EXPECT_EQ(HasSelectableOptionValue(c, kField_zdmOutputTrayID), 1);
}

TEST_F(DeviceCapsTest, SwitchedOffBehaviour) {
  SettingsContext* c = Context(Open(), 2);
  EXPECT_EQ(IsUiBuildSwitchSet(), 0);
  EXPECT_EQ(IsAuthenticationByJobControl(c), 0);
  // These three calls have no result to compare; the test only needs them to return.
  RunJobControlAtStartDoc(c->printer);
  AddTintBlockPluginPage(c);
  ReleaseTintBlockPlugin(c);
}

}  // namespace
