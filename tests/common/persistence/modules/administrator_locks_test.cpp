// Administrator lock data in printer data, the lock module over preset files,
// and the custom media table.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/administrator_lock_data.h"
#include "persistence/modules/lock_module.h"
#include "persistence/modules/module_hooks.h"
#include "persistence/printer_data/printer_data_store.h"
#include "printer_context_fixture.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"

namespace {

// Adds a second handle, opened with full access, to the printer of the base fixture. Tests store
// printer data through admin and mostly let the code under test read it back through printer, so
// the two sides share only what was really stored.
class AdministratorLocksTest : public PrinterContextTest {
 protected:
  void SetUp() override {
    PrinterContextTest::SetUp();
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &admin, &all));
  }
  void TearDown() override {
    // The handle stays null if SetUp stopped early. It is closed before the base fixture removes
    // what it refers to.
    if (admin) ClosePrinter(admin);
    PrinterContextTest::TearDown();
  }
  HANDLE admin = nullptr;
  void SetBinary(const WCHAR* name, const void* data, DWORD size) {
    ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(name), REG_BINARY,
                              static_cast<BYTE*>(const_cast<void*>(data)), size),
              DWORD(ERROR_SUCCESS));
  }
  // Stores the four bytes of a DWORD; values that are read as 16 bits go through SetBinary with
  // their own size.
  void SetNumber(const WCHAR* name, DWORD value) { SetBinary(name, &value, sizeof value); }
  BYTE* DefaultField(uint16_t id) { return GetDefaultFieldAddress(ctx, FindFieldDescriptor(ctx, id)); }
  // Returns an empty string both for a missing key and for an empty one, so the checks for ""
  // below cannot tell these apart.
  std::u16string Key(const std::u16string& file, const std::u16string& key) {
    WCHAR text[260] = {};
    ReadIniString(GetPrinterSection(ctx), key.c_str(), u"", text, 260, file.c_str());
    return text;
  }
};

TEST_F(AdministratorLocksTest, StoredDefaultsCarryNoSecretsAndLoadIgnoresThem) {
  SettingsRecord* copy = ctx->workArea->defaultCopy;
  // The copied lengths include the terminator, here 4 digits and a zero byte.
  std::memcpy(DefaultField(kField_zdmJOBPassword), "1234", 5);
  std::memcpy(DefaultField(kField_wdmAuthenticationPassword), "secret", 7);
  std::memcpy(DefaultField(kField_zdmHFString), "kept", 5);
  ASSERT_EQ(SaveLockDefaultData(admin, ctx), 1);

  std::vector<BYTE> stored(sizeof(SettingsRecord));
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(kLockDefaultDataValue), &type, stored.data(),
                            DWORD(stored.size()), &needed),
            DWORD(ERROR_SUCCESS));
  ASSERT_EQ(needed, sizeof(SettingsRecord));
  // Each offset is the distance of a field from the start of the default copy. It also holds
  // inside stored, because the data is saved as one whole record.
  size_t jobAt = size_t(DefaultField(kField_zdmJOBPassword) - copy->bytes);
  size_t authAt = size_t(DefaultField(kField_wdmAuthenticationPassword) - copy->bytes);
  size_t hfAt = size_t(DefaultField(kField_zdmHFString) - copy->bytes);
  // A zero first byte makes the stored password an empty string, while the ordinary text field
  // beside it has to survive the save.
  EXPECT_EQ(stored[jobAt], 0);
  EXPECT_EQ(stored[authAt], 0);
  EXPECT_STREQ(reinterpret_cast<char*>(stored.data() + hfAt), "kept");

  // A stored copy that does carry a secret, with crafted block positions: the
  // secret is not taken, the positions are this driver's.
  std::memcpy(stored.data() + jobAt, "9999", 5);
  std::memcpy(stored.data() + hfAt, "new", 4);
  std::memset(stored.data() + 361, 0xFF, 6);
  SetBinary(kLockDefaultDataValue, stored.data(), DWORD(stored.size()));
  // The default copy gets a password different from the stored "9999", so the check after loading
  // shows whether the stored one was taken.
  std::memcpy(DefaultField(kField_zdmJOBPassword), "1234", 5);
  ASSERT_EQ(LoadLockDefaultData(printer, ctx), 1);
  EXPECT_STREQ(reinterpret_cast<char*>(DefaultField(kField_zdmJOBPassword)), "1234");
  EXPECT_STREQ(reinterpret_cast<char*>(DefaultField(kField_zdmHFString)), "new");
  // Reads a little-endian 16-bit position: bytes 0xD4 and 0x04 make 1236. Had the stored 0xFF
  // bytes been taken over, this would be 65535.
  EXPECT_EQ(copy->bytes[363] | copy->bytes[364] << 8, 1236);

  // Only a whole record is taken.
  SetBinary(kLockDefaultDataValue, stored.data(), 5000);
  EXPECT_EQ(LoadLockDefaultData(printer, ctx), 0);
  // A refused load leaves the earlier values in place.
  EXPECT_STREQ(reinterpret_cast<char*>(DefaultField(kField_zdmHFString)), "new");
}

TEST_F(AdministratorLocksTest, ForcingStopsAtTheFirstMissingValue) {
  SetOptionValue(ctx, kField_zdmLock000InfoBitNupKind, 1);
  SetOptionValue(ctx, kField_zdmLock000InfoBitDuplex, 1);
  SetOptionValue(ctx, kField_zdmFuncSelectNup, 0);
  SetOptionValue(ctx, kField_zdmFuncSelectDuplex, 0);
  // Only the first of the two locks gets its stored value. Forcing applies N-up, finds nothing for
  // duplex and returns 0, but what was already applied stays: N-up is on with kind 3 and duplex is
  // still 0.
  SetNumber(u"LockNUPPOSTKindData", 3);
  EXPECT_EQ(ApplyAdministratorLocks(printer, ctx), 0);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFuncSelectNup), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmNUPPOSTKind), 3u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmFuncSelectDuplex), 0u);

  SetOptionValue(ctx, kField_zdmLock000InfoBitNupKind, 0);
  SetOptionValue(ctx, kField_zdmLock000InfoBitDuplex, 0);
  SetOptionValue(ctx, kField_zdmLock000InfoBitResolution, 1);
  // The locked resolution is taken from another field of the record, so this lock succeeds without
  // a value in the printer data.
  SetOptionValue(ctx, kField_zdmLockDstResolutionBoth, 5);
  EXPECT_EQ(ApplyAdministratorLocks(printer, ctx), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmDstResolutionBoth), 5u);
}

TEST_F(AdministratorLocksTest, LockedFontNameIsCutInsideItsField) {
  SetOptionValue(ctx, kField_zdmLock001InfoBitHeaderFooter, 1);
  std::u16string name(40, u'F');
  SetBinary(u"LockHFChoiceFontDataName", name.c_str(), DWORD((name.size() + 1) * sizeof(WCHAR)));
  // This is the first byte behind the 32-byte font field. Comparing it before and after the
  // command reveals a copy that runs over the end.
  size_t next = size_t(FindFieldDescriptor(ctx, kField_zdmHFFontName)->offset) + 32;
  BYTE after = ctx->record->bytes[next];
  EXPECT_EQ(LockModuleCommand(ctx, 328, nullptr), 1);
  const char* field = reinterpret_cast<const char*>(GetFieldAddress(ctx, FindFieldDescriptor(ctx, kField_zdmHFFontName)));
  // The 40 characters are cut to 31, leaving the last byte of the field for the terminator.
  EXPECT_EQ(std::strlen(field), 31u);
  EXPECT_EQ(ctx->record->bytes[next], after);
  SetOptionValue(ctx, kField_zdmLock001InfoBitHeaderFooter, 0);
  // With the lock off the same command changes nothing here and reports 0, although the stored
  // name still exists.
  EXPECT_EQ(LockModuleCommand(ctx, 328, nullptr), 0);
}

TEST_F(AdministratorLocksTest, TrayLockKeepsEachPresetsOwnValue) {
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  ASSERT_NE(ini, nullptr);
  // The preset files lie beside the user-settings INI.
  std::u16string dir(ini);
  // Keeps the text up to and including the last backslash, so file names can be appended directly.
  dir.resize(dir.find_last_of(u'\\') + 1);
  std::u16string withKey = dir + u"preset_a.ini", without = dir + u"preset_b.ini";
  CreateDirectoryW(dir.c_str(), nullptr);
  const WCHAR* section = GetPrinterSection(ctx);
  // Count says how many PresetList entries follow, numbered from 0. Only the first preset has a
  // tray of its own; the second must never gain one.
  WriteIniString(section, u"Count", u"2", ini);
  WriteIniString(section, u"PresetList0", withKey.c_str(), ini);
  WriteIniString(section, u"PresetList1", without.c_str(), ini);
  WriteIniString(section, u"dmDefaultSource", u"261", withKey.c_str());
  WriteIniString(section, u"dmCopies", u"2", without.c_str());

  SetOptionValue(ctx, kField_dmDefaultSource, 270);
  SetOptionValue(ctx, kField_zdmLock000InfoBitTray, 1);
  // Locking writes the current tray 270 into the preset and keeps its own 261 under
  // dmDefaultSourceLock, so that unlocking can bring it back.
  EXPECT_EQ(LockModuleEvent(ctx, 59, nullptr, nullptr), 1);
  EXPECT_EQ(Key(withKey, u"dmDefaultSource"), u"270");
  EXPECT_EQ(Key(withKey, u"dmDefaultSourceLock"), u"261");
  EXPECT_EQ(Key(without, u"dmDefaultSource"), u"");
  EXPECT_EQ(Key(without, u"dmDefaultSourceLock"), u"");

  SetOptionValue(ctx, kField_zdmLock000InfoBitTray, 0);
  // The same event now sees the lock off: 261 returns to its key and the backup key goes away, so
  // a later lock starts afresh.
  EXPECT_EQ(LockModuleEvent(ctx, 59, nullptr, nullptr), 1);
  EXPECT_EQ(Key(withKey, u"dmDefaultSource"), u"261");
  EXPECT_EQ(Key(withKey, u"dmDefaultSourceLock"), u"");
  EXPECT_EQ(Key(without, u"dmDefaultSource"), u"");
}

TEST_F(AdministratorLocksTest, LockedValuesAreCaptured) {
  SetOptionValue(ctx, kField_zdmMediaType, 3);
  EXPECT_EQ(LockModuleCommand(ctx, 312, nullptr), 1);
  // The command copies the current media type into the field that holds the locked value.
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmLock002Info), 3u);
  const LockVocabularyEntry* first = GetLockVocabularyMap();
  ASSERT_NE(first->choiceId, 0);
  // The same choice is refused until the default lock is set, and then it copies the default value
  // of its field into the current record.
  EXPECT_EQ(LockModuleCommand(ctx, first->choiceId, nullptr), 0);  // defaults not locked
  SetOptionValue(ctx, kField_zdmLock000InfoBitDefault, 1);
  EXPECT_EQ(LockModuleCommand(ctx, first->choiceId, nullptr), 1);
  EXPECT_EQ(GetOptionValue(ctx, first->fieldId), GetDefaultOptionValue(ctx, first->fieldId));
  EXPECT_EQ(LockModuleCommand(ctx, 9999, nullptr), 0);
  EXPECT_EQ(LockModuleEvent(ctx, 58, nullptr, nullptr), 0);
}

// Mirrors one entry of the stored custom media table. Its size of 4 + 4 + 260 = 268 bytes has no
// padding, and the stored length is the slot count times this size, so a changed member would
// shift every later entry.
struct MediaRecord {
  uint32_t type, charSet;
  char name[260];
};

TEST_F(AdministratorLocksTest, CustomMediaCountsAreCutToTheirBounds) {
  std::vector<MediaRecord> records(16);
  for (int i = 0; i < 16; ++i) {
    records[size_t(i)] = {uint32_t(300 + i), 0, {}};
    std::snprintf(records[size_t(i)].name, sizeof records[0].name, "medium %d", i + 1);
  }
  struct Case {
    uint16_t max, stored, expectedMax, expectedUsed;
  } cases[] = {{5, 2, 5, 2}, {2, 5, 2, 2}, {40, 30, 16, 16}};
  // The maximum is cut to 16 slots first and the used count then to that maximum: 2 slots with 5
  // stored give 2 used, and 40 with 30 give 16 and 16.
  for (const Case& c : cases) {
    SetOptionValue(ctx, kField_wdmCustomMediaMaxNum, c.max);
    // The table is stored as a save leaves it: one record per usable slot.
    SetBinary(u"CustomMediaData", records.data(), DWORD(c.expectedMax * sizeof(MediaRecord)));
    // The count is stored as two bytes, which is why SetNumber with its four is not used.
    SetBinary(u"CustomMediaDataNum", &c.stored, sizeof c.stored);
    ASSERT_EQ(LoadCustomMedia(printer, ctx), 1) << c.max;
    EXPECT_EQ(GetOptionValue(ctx, kField_wdmCustomMediaMaxNum), c.expectedMax);
    EXPECT_EQ(GetOptionValue(ctx, kField_wdmCustomMediaDataNum), c.expectedUsed);
    EXPECT_EQ(GetOptionValue(ctx, kField_wdmCustomMedia1Quot), 300u);
    if (c.expectedMax > c.expectedUsed) {
      // The used count is also the index of the first free slot. With 5 slots and 2 used, index 2
      // is the third slot, which must hold 1 instead of the type from its record.
      const CustomMediaSlot& next = GetCustomMediaFieldTableS1()[c.expectedUsed];
      EXPECT_EQ(GetOptionValue(ctx, next.quotField), 1u);
    }
  }
  // Saves the state left by the last case, so the stored count has to be the reduced 16 and not
  // the 30 written before.
  EXPECT_EQ(SaveCustomMedia(admin, ctx), 1);
  DWORD type = 0, needed = 0;
  uint16_t storedCount = 0;
  GetPrinterDataW(printer, const_cast<LPWSTR>(u"CustomMediaDataNum"), &type, reinterpret_cast<BYTE*>(&storedCount),
                  2, &needed);
  EXPECT_EQ(storedCount, 16);
}

// The special-function switches come from the user information file that
// the model-list INI names for the printer, from the section that its
// "SectionName" chooses; a switch is read only when its build feature is on
// (features 2, 7 and 11 are, feature 0 is not).
TEST_F(AdministratorLocksTest, SpecialFunctionsAreReadFromTheUserInformationFile) {
  const std::u16string info = u"C:\\info.ini";
  ASSERT_TRUE(WriteIniString(GetPrinterSection(ctx), u"UserInfomationFile", u"%SYSTEMDRIVE%\\info.ini",
                             GetModelListIniPath(ctx)));
  // The three sections hold the same values, so the result is the same whichever one the
  // SectionName word leads to. Function1 is given a value as well, to show that a switch whose
  // feature is off stays 0 even when the file sets it.
  for (const char16_t* section : {u"Office A4", u"ZOLP Office 3570", u"admin"}) {
    const char16_t* values[][2] = {{u"Function1", u"9"}, {u"Function3", u"5"}, {u"Function8", u"7"}, {u"Function12", u"1"}};
    for (auto& v : values) ASSERT_TRUE(WriteIniString(section, v[0], v[1], info.c_str()));
  }
  struct Case {
    const char16_t* sectionName;
    uint32_t special3, special8, special12;
  } cases[] = {
      {u"printer", 5, 7, 1},  // the words are compared without case
      {u"Driver", 5, 7, 1},
      {u"User", 5, 7, 1},
      {u"Group", 0, 0, 0},  // no such kind of section: every switch 0
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteIniString(u"Common", u"SectionName", c.sectionName, info.c_str()));
    // Filling with 99 shows that loading writes every checked switch, even those that end as 0.
    // The loop relies on the sixteen field ids being consecutive.
    for (uint16_t id = kField_wdmSpecial1; id <= kField_wdmSpecial16; ++id) SetOptionValue(ctx, id, 99);
    LoadSettingsFromPrinterData(printer, ctx, 3, 0, nullptr);
    const std::string what(c.sectionName, c.sectionName + std::char_traits<char16_t>::length(c.sectionName));
    EXPECT_EQ(GetOptionValue(ctx, kField_wdmSpecial1), 0u) << what << ": feature 0 is off";
    EXPECT_EQ(GetOptionValue(ctx, kField_wdmSpecial3), c.special3) << what;
    EXPECT_EQ(GetOptionValue(ctx, kField_wdmSpecial8), c.special8) << what;
    EXPECT_EQ(GetOptionValue(ctx, kField_wdmSpecial12), c.special12) << what;
    EXPECT_EQ(GetOptionValue(ctx, kField_wdmSpecial13), 0u) << what << ": a switch the file lacks";
  }
  // A file name that is neither a drive path nor under the system drive or
  // root is refused.
  ASSERT_TRUE(WriteIniString(u"Common", u"SectionName", u"Printer", info.c_str()));
  // The section choice is valid again here, so the bare file name is the only reason left for the
  // switch to be 0.
  ASSERT_TRUE(WriteIniString(GetPrinterSection(ctx), u"UserInfomationFile", u"info.ini", GetModelListIniPath(ctx)));
  LoadSettingsFromPrinterData(printer, ctx, 3, 0, nullptr);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmSpecial3), 0u);
}

}  // namespace
