// Job items with the test companion present and absent, their fields in
// printer data, and the user codes that stand in for the companion.
#include <gtest/gtest.h>
#include <cstring>
#include "persistence/locations/settings_locations.h"
#include "settings/fields/field_ids.h"
#include "ui64/services/job_items.h"
#include "ui64/services/user_codes.h"
#include "ui_fixture.h"

namespace {

// Runs the job-item and user-code functions on a context with a test companion in place or without
// one. A test that wants the companion places it, and presets its items, before it makes the
// context; what the companion holds afterwards is compared as text, one "item=value" line each.
// Push and pull answer 0 on success and non-zero without a companion. The user code then comes
// from printer data when it is set centrally, otherwise from the settings INI. In the masks, item
// 1 is bit 1, item 6 is 0x20 and item 7 is 0x40.
class JobItemsTest : public UiPrinterTest {
 protected:
  // Every job-item field given a value, item 7 the number 3.
  void FillItems(SettingsContext* c) {
    for (uint16_t id : {kField_zdmUserCode, kField_zdmOwnerName, kField_zdmJOBPassword, kField_zdmUserID,
                        kField_zdmDocumentName, kField_zdmTelNo, kField_zdmStoredPassword,
                        kField_wdmAuthenticationUserName, kField_wdmAuthenticationPassword,
                        kField_wdmAuthenticationNetworkKey, kField_wdmJOBPassword, kField_wdmStoredPassword})
      SetText(c, id, u"1234");
    SetOptionValue(c, kField_zdmTelLine, 3);
    // This library's store writes from the default-settings copy.
    std::memcpy(c->workArea->defaultCopy, c->record, sizeof(SettingsRecord));
  }
  // A code set centrally for the printer: "ServerUse" 1, "UserCodeUse" 1, "4321".
  static void StoreCentralUserCode(HANDLE h) {
    BYTE one = 1;
    // Nine bytes are stored: the four digits and zeros up to the end, so the value carries its own
    // terminator.
    const char code[9] = "4321";
    SetPrinterDataW(h, const_cast<LPWSTR>(u"ServerUse"), REG_BINARY, &one, 1);
    SetPrinterDataW(h, const_cast<LPWSTR>(u"UserCodeUse"), REG_BINARY, &one, 1);
    SetPrinterDataW(h, const_cast<LPWSTR>(u"UserCode"), REG_BINARY, (BYTE*)code, 9);
  }
};

TEST_F(JobItemsTest, ClearEmptiesTheMaskedItemsAndThePasswordCopies) {
  SettingsContext* c = Context(Open());
  FillItems(c);
  EXPECT_EQ(ClearJobItems(c, kJobItemsAll), 0);
  for (uint16_t id : {kField_zdmUserCode, kField_zdmOwnerName, kField_zdmJOBPassword, kField_zdmUserID,
                      kField_zdmDocumentName, kField_zdmStoredPassword, kField_wdmAuthenticationUserName,
                      kField_wdmAuthenticationPassword, kField_wdmAuthenticationNetworkKey, kField_wdmJOBPassword,
                      kField_wdmStoredPassword})
    EXPECT_EQ(Text(c, id), u"") << id;
  // Items 6 and 7 are not in the mask.
  EXPECT_EQ(Text(c, kField_zdmTelNo), u"1234");
  EXPECT_EQ(GetOptionValue(c, kField_zdmTelLine), 3u);
  // 0x40 is the bit of item 7 alone, so this call clears the number that kJobItemsAll left at 3.
  ClearJobItems(c, 0x40);
  EXPECT_EQ(GetOptionValue(c, kField_zdmTelLine), 0u);
}

TEST_F(JobItemsTest, DriverInfoReachesThePresentCompanion) {
  PlaceJobCompanion();
  SettingsContext* c = Context(Open());
  SetOptionValue(c, kField_zdmLanguageID, 17);  // "ct": primary 0x04, sublanguage 1
  SetText(c, kField_wdmDriverVersion, u"7.72");
  SetText(c, kField_zdmUserCode, u"5555");
  EXPECT_EQ(PushJobControlItems(c, kJobItemsDriverInfo), 0u);
  // The language goes out as a Windows language id, with the sublanguage above the ten bits of the
  // primary language: (1 << 10) | 0x04 is 1028.
  EXPECT_EQ(CompanionItems(), "256=ZOLP\n257=7.72\n258=" + std::to_string((1 << 10) | 0x04) + "\n");
  // The user code stays in the settings and is absent from the companion's items, since the mask
  // asks for driver information only.
  EXPECT_EQ(Text(c, kField_zdmUserCode), u"5555");
  EXPECT_EQ(c->workArea->jobControl.module, nullptr);  // released after the push
}

TEST_F(JobItemsTest, PullTakesWhatTheCompanionHolds) {
  PlaceJobCompanion();
  PresetCompanionItems("2=An owner name longer than sixteen\n4=user1\n7=12\n");
  SettingsContext* c = Context(Open());
  SetOptionValue(c, kField_zdmUserCodeGet, 1);
  // Item 7 has to be asked for with 0x40, because kJobItemsAll does not include it.
  EXPECT_EQ(PullJobControlItems(c, kJobItemsAll | 0x40), 0u);
  // The field has 17 bytes, sixteen characters and the terminator, so the preset name is cut after
  // "lo".
  EXPECT_EQ(Text(c, kField_zdmOwnerName), u"An owner name lo");
  EXPECT_EQ(Text(c, kField_zdmUserID), u"user1");
  EXPECT_EQ(GetOptionValue(c, kField_zdmTelLine), 12u);
  // The pull also resets this flag, which was 1 before the call.
  EXPECT_EQ(GetOptionValue(c, kField_zdmUserCodeGet), 0u);
}

TEST_F(JobItemsTest, WithoutCompanionCommandsChangeNothing) {
  SettingsContext* c = Context(Open());
  SetText(c, kField_zdmOwnerName, u"kept");
  EXPECT_NE(PullJobControlItems(c, kJobItemsAll), 0u);
  EXPECT_NE(PushJobControlItems(c, kJobItemsDriverInfo), 0u);
  EXPECT_EQ(Text(c, kField_zdmOwnerName), u"kept");
  EXPECT_EQ(CanOpenJobControlSession(c), 0);
  // Unlike push and pull, these two answer 0 with no companion to talk to, so a 0 from them does
  // not prove that an item was deleted or a language set.
  EXPECT_EQ(DeleteJobControlItem(c, 9), 0u);
  EXPECT_EQ(SetJobControlLanguage(c), 0u);
}

TEST_F(JobItemsTest, SessionOperations) {
  PlaceJobCompanion();
  PresetCompanionItems("9=someone\n");
  SettingsContext* c = Context(Open());
  EXPECT_EQ(CanOpenJobControlSession(c), 1);
  ASSERT_EQ(BindAndOpenJobControlSession(c), 0u);
  // Asked while a session is open, the check has to leave that session as it is and not close it
  // on its way out.
  EXPECT_EQ(CanOpenJobControlSession(c), 1);
  EXPECT_NE(c->workArea->jobControl.session, nullptr);  // the open session survives the test
  SetOptionValue(c, kField_zdmLanguageID, 6);           // "fr": 0x0C
  EXPECT_EQ(SetJobControlLanguage(c), 0u);
  EXPECT_EQ(DeleteJobControlItem(c, 9), 0u);
  EXPECT_EQ(CloseAndUnbindJobControlSession(c), 0u);
  // Item 9 is gone. The last four bytes of the entry that remains are 0x0C in little-endian order,
  // the primary language of French.
  EXPECT_EQ(CompanionItems(), "info1=080000000c000000\n");
}

TEST_F(JobItemsTest, FieldsInPrinterDataByName) {
  HANDLE h = Open();
  SettingsContext* c = Context(h);
  FillItems(c);
  SaveJobItemFields(c, kJobItemsBatch);
  BYTE bytes[32] = {};
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"zdmOwnerName"), &type, bytes, sizeof bytes, &needed),
            DWORD(ERROR_SUCCESS));
  EXPECT_EQ(needed, 17u);  // the field's raw 17 bytes
  // FillItems gave the user code a value too, but it is not part of kJobItemsBatch, so the save
  // writes nothing under its name.
  EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"zdmUserCode"), &type, bytes, sizeof bytes, &needed),
            DWORD(ERROR_FILE_NOT_FOUND));
  SettingsContext* other = Context(h, 2);
  SetText(other, kField_zdmTelNo, u"untouched");
  // 0x20 and 1 ask for items 6 and 1 as well, which the save above did not store. A load may
  // therefore name more items than printer data holds.
  LoadJobItemFields(other, kJobItemsBatch | 0x20 | 1);
  EXPECT_EQ(Text(other, kField_wdmAuthenticationNetworkKey), u"1234");
  EXPECT_EQ(Text(other, kField_zdmStoredPassword), u"1234");
  EXPECT_EQ(Text(other, kField_zdmTelNo), u"untouched");  // no value stored: left as it was
}

TEST_F(JobItemsTest, SyncWithoutCompanionRestoresTheUserCode) {
  HANDLE h = Open();
  StoreCentralUserCode(h);
  SettingsContext* c = Context(h);
  SetOptionValue(c, kField_zdmUserCodeGet, 1);
  SetOptionValue(c, kField_zdmUserCodeDLL, 1);
  // The failed push is reported in the result but does not stop the rest: both flags are reset,
  // and the central code reaches the log code and the user code.
  EXPECT_NE(SyncDriverInfoToJobControl(c), 0u);  // the push fails quietly
  EXPECT_EQ(GetOptionValue(c, kField_zdmUserCodeGet), 0u);
  EXPECT_EQ(GetOptionValue(c, kField_zdmUserCodeDLL), 0u);
  EXPECT_EQ(Text(c, kField_zdmLogCode), u"4321");
  EXPECT_EQ(Text(c, kField_zdmUserCode), u"4321");
}

TEST_F(JobItemsTest, RestoredUserCodeIsPushed) {
  PlaceJobCompanion();
  HANDLE h = Open();
  StoreCentralUserCode(h);
  SettingsContext* c = Context(h);
  // Restoring also pushes: the code read from printer data arrives at the companion as item 1.
  EXPECT_EQ(RestoreUserCodeFromLogCode(c), 1);
  EXPECT_EQ(CompanionItems(), "1=4321\n");
}

TEST_F(JobItemsTest, CentralUserCodeEndsInItsField) {
  HANDLE h = Open();
  StoreCentralUserCode(h);
  // Nine digits without a terminator fill the whole stored value. Eight are kept, so that the text
  // can end inside its field.
  const char nine[9] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  SetPrinterDataW(h, const_cast<LPWSTR>(u"UserCode"), REG_BINARY, (BYTE*)nine, 9);
  SettingsContext* c = Context(h);
  EXPECT_EQ(LoadUserCodeForPrinter(c), 1);
  EXPECT_EQ(Text(c, kField_zdmLogCode), u"12345678");
  EXPECT_EQ(GetOptionValue(c, kField_zdmLogCodeUse), 1u);
  // "ServerUse" and "UserCodeUse" stay set, so the code still counts as central and the load
  // answers 1, but the old text must not pass for the printer's code.
  DeletePrinterDataW(h, u"UserCode");
  SetText(c, kField_zdmLogCode, u"old");
  EXPECT_EQ(LoadUserCodeForPrinter(c), 1);
  EXPECT_EQ(Text(c, kField_zdmLogCode), u"");  // unreadable: empty
}

TEST_F(JobItemsTest, UserCodeFromTheIniWhenNotSetCentrally) {
  HANDLE h = Open();
  SettingsContext* c = Context(h);
  WCHAR path[MAX_PATH] = {};
  MakeSettingsDirPath(path, MAX_PATH, u"KQ00C170.ini", c);
  // FindFileName points just past the last backslash, so one less cuts the path before that
  // backslash and leaves the folder alone.
  std::u16string folder(path, size_t(FindFileName(path) - 1 - path));
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));  // the settings folder installation makes
  SetText(c, kField_zdmUserCode, u"9999");
  EXPECT_EQ(RestoreUserCodeFromLogCode(c), 1);
  // No INI yet: its keys are created empty and the code stays unused.
  WCHAR text[32] = {};
  // The default "x" would come back for a missing key. A length of 1 here and of 0 for
  // "MRUUserCode" therefore show that both keys now exist.
  EXPECT_EQ(GetPrivateProfileStringW(u"Office A4", u"UserCode", u"x", text, 32, path), 1u);
  EXPECT_EQ(std::u16string(text), u"0");
  EXPECT_EQ(GetPrivateProfileStringW(u"KESTO UserCode", u"MRUUserCode", u"x", text, 32, path), 0u);
  EXPECT_EQ(GetOptionValue(c, kField_zdmLogCodeUse), 0u);
  EXPECT_EQ(Text(c, kField_zdmUserCode), u"9999");
  // A code in use in the INI comes back, cut to its eight characters.
  WritePrivateProfileStringW(u"Office A4", u"UserCode", u"1", path);
  // Eleven digits, of which the restore keeps the first eight. "UserCode" has to be 1 as well,
  // since with 0 the settings kept their own code.
  WritePrivateProfileStringW(u"Office A4", u"UserCodeString", u"12345678901", path);
  EXPECT_EQ(RestoreUserCodeFromLogCode(c), 1);
  EXPECT_EQ(Text(c, kField_zdmUserCode), u"12345678");
}

TEST_F(JobItemsTest, RemotePrinterTakesNoUserCode) {
  ASSERT_TRUE(Add(u"\\\\Server\\Shared"));
  SettingsContext* c = Context(Open(u"\\\\Server\\Shared"));
  SetText(c, kField_zdmLogCode, u"1");
  EXPECT_EQ(LoadUserCodeForPrinter(c), 0);
  EXPECT_EQ(Text(c, kField_zdmLogCode), u"1");
  EXPECT_EQ(UpdateUserCodeProviderFlags(c), 0);
  // These two answer 1 where the load itself answers 0 for the same printer, so their result
  // cannot be read as "a code was loaded".
  EXPECT_EQ(LoadUserCodeIfEnabledUi(c), 1);
  EXPECT_EQ(InitializeUserCodeIfEnabled(c), 1);
  EXPECT_EQ(SaveUserCodeIfEnabled(c), 0);
}

}  // namespace
