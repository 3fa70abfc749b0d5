// The check of a preset's or quality's settings file without its restore:
// it tells each damage the pick tells, and applies and stores nothing.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/user_lists/preset_file_check.h"
#include "sample_printer_fixture.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_ids.h"

namespace {

class PresetFileCheck : public SamplePrinterTest {
 protected:
  std::vector<BYTE> RecordBytes() {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(ctx->record);
    return std::vector<BYTE>(bytes, bytes + sizeof(SettingsRecord));
  }
};

// Each damage of a preset's file as the pick refuses it; a whole file, and
// one whose header names another model, version or language (which the
// pick names as such, and no repair mends), as it takes it. The
// settings, the changed state of the fields read, the dirty mark and the
// context's last error stay as they were, and the file as it was.
TEST_F(PresetFileCheck, TellsEachDamageAndLeavesContextAndFileAsTheyWere) {
  SetOptionValue(ctx, kField_zdmOutputTrayID, 4);
  ASSERT_EQ(SaveSettingsToFile(ctx->printer, kFile, kTransferSettings, ctx), 1);
  const std::string whole = FileText();
  const size_t firstField = whole.find("ZstOSKind");
  ASSERT_NE(firstField, std::string::npos);
  std::string otherModel = whole, otherVersion = whole, otherLanguage = whole;
  otherModel.replace(otherModel.find("ZstMachine=") + std::strlen("ZstMachine="), 3, "110");
  otherVersion.replace(otherVersion.find("ZstVersion=") + std::strlen("ZstVersion="), 3, "230");
  otherLanguage.replace(otherLanguage.find("ZstLanguage=") + std::strlen("ZstLanguage="), 1, "2");
  const struct {
    const char* name;
    std::string text;
    bool remove;  // no file at all
    PresetFileFault fault;
  } cases[] = {
      {"whole", whole, false, PresetFileFault::kNone},
      {"another model's", otherModel, false, PresetFileFault::kNone},
      {"another version's", otherVersion, false, PresetFileFault::kNone},
      {"another language's", otherLanguage, false, PresetFileFault::kNone},
      {"missing", "", true, PresetFileFault::kNoFile},
      {"empty", "", false, PresetFileFault::kNoSet},
      {"the in-use mark only", "[ZOLP]\r\nUSED=0\r\n", false, PresetFileFault::kNoSet},
      {"cut in the header", whole.substr(0, whole.find("ZstLanguage")), false, PresetFileFault::kNoSettings},
      {"cut in half", whole.substr(0, whole.size() / 2), false, PresetFileFault::kCutShort},
      {"cut after the header", whole.substr(0, whole.find('\n', firstField) + 1), false, PresetFileFault::kCutShort},
  };
  SetOptionValue(ctx, kField_zdmOutputTrayID, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.text);
    if (c.remove) std::remove(rootPath("c/fav.zst").c_str());
    ctx->workArea->dirty = 0;
    SetContextLastError(ctx, 7);
    const std::vector<BYTE> before = RecordBytes();
    FieldEntry* tray = FindFieldDescriptor(ctx, kField_zdmOutputTrayID);
    const uint64_t trayState = tray->state;
    EXPECT_EQ(CheckPresetFile(ctx, kFile, kPresetReadFlags), c.fault);
    // The set alone, held in memory, is judged the same: a file holds only it.
    if (!c.remove) {
      EXPECT_EQ(CheckPresetSet(ctx, kFile, c.text.data(), DWORD(c.text.size()), kPresetReadFlags), c.fault);
    }
    EXPECT_TRUE(RecordBytes() == before) << "the settings changed";
    EXPECT_EQ(tray->state, trayState);
    EXPECT_EQ(ctx->workArea->dirty, 0u);
    EXPECT_EQ(GetContextLastError(ctx), 7u);
    EXPECT_EQ(FileText(), c.remove ? "" : c.text);
  }
}

// In a file that several printers' sets share, each set is judged by its own
// bytes: NUL bytes or a line that is no INI line in another printer's set,
// before it or after it, or NUL bytes glued to a header (its own or the next
// set's), leave it whole, though the sheet's reading of the whole file stops
// at the first NUL byte; NUL bytes in its own cut it short.
TEST_F(PresetFileCheck, EachSetOfASharedFileIsJudgedByItsOwnBytes) {
  ASSERT_EQ(SaveSettingsToFile(ctx->printer, kFile, kTransferSettings, ctx), 1);
  const std::string own = FileText();
  std::string another = own;
  another.replace(1, another.find(']') - 1, "Another");
  auto nulsIn = [](std::string set) { return set.replace(set.size() / 2, 16, 16, '\0'); };
  auto lineIn = [](std::string set) { return set.insert(set.find('\n', set.size() / 2) + 1, "\x01\x02 no line\r\n"); };
  const struct {
    const char* name;
    std::string text;
    PresetFileFault fault;
  } cases[] = {
      {"after another set's NUL bytes", nulsIn(another) + own, PresetFileFault::kNone},
      {"before another set's NUL bytes", own + nulsIn(another), PresetFileFault::kNone},
      {"after a line that is no INI line in another set", lineIn(another) + own, PresetFileFault::kNone},
      {"with NUL bytes of its own, another set after it", nulsIn(own) + another, PresetFileFault::kCutShort},
      {"after NUL bytes glued to its header", std::string(16, '\0') + own, PresetFileFault::kNone},
      {"before NUL bytes glued to another set's header", own + std::string(16, '\0') + another,
       PresetFileFault::kNone},
      {"absent, another set whole", another, PresetFileFault::kNoSet},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckPresetSet(ctx, kFile, c.text.data(), DWORD(c.text.size()), kPresetReadFlags), c.fault);
  }
}

// A quality's copy of another version is one the quality's load makes again
// from the driver's file: the check reads it as that load reads its header,
// and writes nothing; a copy whose set is cut short it tells.
TEST_F(PresetFileCheck, AQualityCopyOfAnotherVersionIsNotWrittenAgain) {
  ASSERT_EQ(SaveSettingsToFile(ctx->printer, kFile, kTransferQuality, ctx), 1);
  const std::string whole = FileText();
  std::string older = whole;
  older.replace(older.find("ZstVersion=") + std::strlen("ZstVersion="), 3, "230");
  WriteFile(older);
  EXPECT_EQ(CheckPresetFile(ctx, kFile, kTransferQuality), PresetFileFault::kNone);
  EXPECT_EQ(FileText(), older);
  WriteFile(whole.substr(0, whole.size() / 2));
  EXPECT_EQ(CheckPresetFile(ctx, kFile, kTransferQuality), PresetFileFault::kCutShort);
}

// Zero bytes before the printer's set (on a line of their own, or glued to
// its header) stop the sheet's reading of the file before it: a preset's
// restore refuses the file as stopped so and applies nothing, and a
// quality's restore, which makes a missing set again from the driver's file,
// tells it damaged and makes none; the file keeps every byte either way.
// Zero bytes that only end the file change nothing.
TEST_F(PresetFileCheck, ARestoreWritesNothingIntoAFileWhoseReadingZeroBytesStopBeforeItsSet) {
  const std::string zeros(16, '\0');
  for (const DWORD kind : {kTransferSettings, kTransferQuality}) {
    SCOPED_TRACE(kind == kTransferSettings ? "a preset's file" : "a quality's file");
    // A setting of the kind's set, saved as 1 and set to 0 before each restore.
    const uint16_t field = kind == kTransferSettings ? kField_zdmFuncSelectDuplex : kField_zdmCharBlack;
    SetOptionValue(ctx, field, 1);
    ASSERT_EQ(SaveSettingsToFile(ctx->printer, kFile, kind, ctx), 1);
    const std::string whole = FileText();
    const struct {
      const char* name;
      std::string text;
      bool stops;
    } cases[] = {
        {"on a line of their own", zeros + "\r\n" + whole, true},
        {"glued to the header", zeros + whole, true},
        {"ending the file", whole + zeros, false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      WriteFile(c.text);
      SetOptionValue(ctx, field, 0);
      int read = 0;
      if (kind == kTransferSettings) {
        EXPECT_EQ(RestorePresetFile(ctx, kFile, kPresetReadFlags, &read),
                  c.stops ? PresetFileFault::kStoppedEarly : PresetFileFault::kNone);
      } else {
        read = RestoreSettingsFromFile(ctx->printer, kFile, kTransferQuality, ctx);
        EXPECT_EQ(GetContextLastError(ctx), c.stops ? kSettingsFileDamaged : 0u);
      }
      EXPECT_EQ(read, c.stops ? 0 : 1);
      EXPECT_EQ(GetOptionValue(ctx, field), c.stops ? 0u : 1u);
      EXPECT_TRUE(FileText() == c.text) << "the file was written";
    }
  }
}

}  // namespace
