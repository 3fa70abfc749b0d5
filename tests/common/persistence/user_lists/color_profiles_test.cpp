// The colour-profile list: counters, deleting a profile and the repair of
// the colour-matching fields that named a profile past the new end.
#include <gtest/gtest.h>
#include <string>
#include "description/value_checks/option_value_state.h"
#include "persistence/ini/ini_access.h"
#include "persistence/modules/module_hooks.h"
#include "persistence/user_lists/color_profile_list.h"
#include "persistence/user_lists/user_lists.h"
#include "sample_printer_fixture.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"

namespace {

// Works on the INI text alone: the tests set counters without adding profiles, so no profile file
// has to exist.
class ColorProfiles : public SamplePrinterTest {
 protected:
  // Writes to the same section and user-settings file that the list code reads, so a value set
  // here counts at the next read.
  void Counter(const WCHAR* key, const WCHAR* value) {
    WriteIniString(GetColorProfileSection(ctx), key, value, GetUserSettingsIniPath(ctx));
  }
};

TEST_F(ColorProfiles, DeletingAProfileRepairsTheFieldsThatUsedIt) {
  Counter(u"CmmCount", u"3");
  // The user quality set 0 gives zdmColorMatchingMode 3.
  SetOptionValue(ctx, kField_zdmUseUserMacro, 1);
  // Choice 135 has to select quality set 0, because QualityList0 below is the entry that names the
  // quality file.
  SetOptionChoice(ctx, kField_zdmUserPrintMacro, 135);
  ASSERT_EQ(GetUserMacroIndex(ctx), 0);
  // Marks the field as one that a quality set holds, so its value can come from the quality file
  // written below.
  FindFieldDescriptor(ctx, kField_zdmColorMatchingMode)->state |= G_QUALITY;
  WriteIniString(GetSettingsSectionName(ctx), u"QualityList0", u"C:\\q.zsq", GetUserSettingsIniPath(ctx));
  WCHAR copy[MAX_PATH] = {};
  ASSERT_TRUE(GetUserCopyFilePath(copy, u"C:\\q.zsq", MAX_PATH, ctx));
  std::u16string language = GetLanguageSection(ctx);
  WCHAR quality[MAX_PATH] = {};
  // The value goes into the per-user copy under the quality extension, not into C:\q.zsq itself,
  // so the path is built in two steps.
  SetQualityFileExtension(quality, copy, MAX_PATH);
  WriteIniString(language.c_str(), u"zdmColorMatchingMode", u"3", quality);

  // A field names a profile as 200 plus its zero-based index, so 202 is the last of the three
  // profiles.
  SetOptionValue(ctx, kField_zdmColorMatchingMode, 202);  // profile 2
  SetOptionValue(ctx, kField_wdmColorMatchingText, 201);  // profile 1
  // The return value is the number of profiles left: 3 - 1 = 2, which leaves only the indexes 0
  // and 1.
  EXPECT_EQ(DeleteCmmProfile(ctx, 1), 2);
  EXPECT_EQ(GetCmmCount(ctx), 2);
  EXPECT_EQ(ColorProfileModuleEvent(ctx, 36, nullptr, nullptr), 1);
  // 202 meant index 2, now past the end, so the field falls back to the quality set's 3. 201 means
  // index 1, still below the count of 2, so it stays.
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmColorMatchingMode), 3u);
  EXPECT_EQ(GetOptionValue(ctx, kField_wdmColorMatchingText), 201u);
  // Deleting past the end changes nothing.
  EXPECT_EQ(DeleteCmmProfile(ctx, 2), 2);
}

TEST_F(ColorProfiles, CountersConditionsAndTheirCopy) {
  Counter(u"CmmCount", u"16");
  EXPECT_EQ(ColorProfileModuleCommand(ctx, 111, nullptr), 1);  // full: nothing added
  EXPECT_EQ(GetCmmCount(ctx), 16);
  EXPECT_EQ(IsColorProfileConditionTrue(ctx, 1334), 1);
  EXPECT_EQ(IsColorProfileConditionTrue(ctx, 1333), 1);  // no profile selected
  EXPECT_EQ(ColorProfileModuleCommand(ctx, 125, nullptr), 0);
  // 215 - 200 = 15 is the last index of a list of 16; 216 would be index 16, which does not exist,
  // hence -1.
  EXPECT_EQ(CmmValueToProfileIndex(ctx, 215), 15);
  EXPECT_EQ(CmmValueToProfileIndex(ctx, 216), -1);
  // Event 15: the counters into another file, its own count kept when asked.
  Counter(u"CmmMax", u"12");
  Counter(u"CmmDefault", u"5");
  const WCHAR* target = u"C:\\other.ini";
  WriteIniString(GetColorProfileSection(ctx), u"CmmCount", u"9", target);
  // The event takes three slots: the source path, the target path, and whether the target keeps
  // its own count. The paths travel as integers, so both strings must outlive the call.
  uint64_t keep[3] = {reinterpret_cast<uint64_t>(GetUserSettingsIniPath(ctx)), reinterpret_cast<uint64_t>(target), 1};
  EXPECT_EQ(ColorProfileModuleEvent(ctx, 15, keep, nullptr), 1);
  EXPECT_EQ(ReadIniInt(GetColorProfileSection(ctx), u"CmmCount", 0, target), 9u);
  EXPECT_EQ(ReadIniInt(GetColorProfileSection(ctx), u"CmmMax", 0, target), 12u);
  // Without the flag the target's count becomes 5, the source's CmmDefault, and not the source's
  // own CmmCount of 16.
  keep[2] = 0;
  EXPECT_EQ(ColorProfileModuleEvent(ctx, 15, keep, nullptr), 1);
  EXPECT_EQ(ReadIniInt(GetColorProfileSection(ctx), u"CmmCount", 0, target), 5u);
  // A string outside the profile names is left alone.
  WCHAR text[8] = u"keep";
  // The slots hold a string id and the buffer to edit in place; a result of 0 says the text was
  // not touched.
  uint64_t decorate[2] = {581, reinterpret_cast<uint64_t>(text)};
  EXPECT_EQ(ColorProfileModuleEvent(ctx, 16, decorate, nullptr), 0);
  EXPECT_EQ(std::u16string(text), u"keep");
}

}  // namespace
