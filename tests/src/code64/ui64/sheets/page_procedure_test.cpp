// The page procedure on real sheets: the layout pass, the extra save buttons
// and their name check, apply with its final check and its commit by the
// first page once every page accepted, and the Ctrl+Shift right double click.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/controls/control_binding.h"
#include "ui64/install/user_install.h"
#include "ui64/sheets/page_procedure.h"
#include "ui64/sheets/sheet_commit.h"

namespace ui = zolp::ui;

namespace {

std::u16string WindowText(HWND window) {
  WCHAR text[128] = {};
  GetWindowTextW(window, text, 128);
  return text;
}

// Records the module events a test waits for.
std::vector<int>* g_events = nullptr;
int RecordEvent(SettingsContext*, int event, void* data, void*) {
  if (g_events && event == kModuleEventSecretClick && data) g_events->push_back(event);
  return 0;
}

}  // namespace

class PageProcedureTest : public UiSheetTest {
 protected:
  static HWND Sheet() { return GetParent(ui::CurrentSheetPage()); }

  int PresetCount(SettingsContext* ctx) { return GetPresetCount(ctx); }
};

TEST_F(PageProcedureTest, LayoutScalesAPageThatOverflowsOnceAndLeavesOneThatFits) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  struct Case {
    const char* name;
    RECT child;     // x, y, right, bottom in the page's 203 x 103 client area
    RECT expected;  // after the layout
  } cases[] = {
      {"fits", {150, 20, 200, 40}, {150, 20, 200, 40}},
      // Wider than 200 (the client width less 3): x scaled by 200 / 250.
      {"too wide", {150, 20, 250, 40}, {120, 20, 200, 40}},
      // Both ways: y scaled by 100 / 200.
      {"too wide and tall", {150, 100, 250, 200}, {120, 50, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND page = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_DISABLED, 0, 0, 203, 103, nullptr, nullptr,
                                nullptr, nullptr);
    RECT client{};
    GetClientRect(page, &client);
    ASSERT_EQ(client.right, 203);
    HWND child = CreateWindowExW(0, u"Static", u"x", WS_CHILD, c.child.left, c.child.top,
                                 c.child.right - c.child.left, c.child.bottom - c.child.top, page, nullptr, nullptr,
                                 nullptr);
    ctx->workArea->dialogs.layoutPending = 1;
    LayoutPage(ctx, page);
    RECT r = ChildRect(page, child);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE);  // not a bound control: shown
    EXPECT_TRUE(IsWindowEnabled(page));
    EXPECT_EQ(ctx->workArea->dialogs.layoutPending, 0u);
    // A second pass finds it fitting and moves nothing.
    LayoutPage(ctx, page);
    RECT again = ChildRect(page, child);
    EXPECT_EQ(again.left, r.left);
    EXPECT_EQ(again.right, r.right);
    EXPECT_EQ(again.bottom, r.bottom);
    DestroyWindow(page);
  }
}

namespace {
// The width of a caption in the button's font, its underline mark left out.
LONG CaptionWidth(HWND button, const char16_t* caption) {
  HDC dc = GetDC(button);
  HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(button, WM_GETFONT, 0, 0)));
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, caption, -1, &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(button, dc);
  return r.right - r.left;
}
}  // namespace

TEST_F(PageProcedureTest, UpdateFlagsTurnOkIntoTheExtraSaveButtons) {
  struct Case {
    DWORD flags;
    bool newButton;  // a new 11111 left of OK
    int okId;        // what OK became
    const char16_t* okCaption;
  } cases[] = {
      {kUpdateAddPreset | kUpdateOverwritePreset, true, kNamedSaveButton, u"Save Preset"},
      {kUpdateAddPreset, false, kPresetSaveButton, u"Save as Ne&w Preset"},
      {kUpdateOverwritePreset, false, kNamedSaveButton, u"Save Preset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    ui::ResetDriver();
    SettingsContext* ctx = SheetContext();
    ASSERT_TRUE(ctx);
    AddUpdateFlags(ctx, c.flags);
    ui::Check("the sheet's buttons", [&] {
      HWND sheet = Sheet();
      EXPECT_FALSE(GetDlgItem(sheet, IDOK));
      HWND ok = GetDlgItem(sheet, c.okId);
      ASSERT_TRUE(ok);
      EXPECT_EQ(WindowText(ok), c.okCaption);
      RECT okRect = ChildRect(sheet, ok), cancel = ChildRect(sheet, GetDlgItem(sheet, IDCANCEL));
      // OK widened by a third (75 wide before), its right edge kept, or as
      // far as the longer caption needs to show whole.
      const LONG width = okRect.right - okRect.left;
      EXPECT_EQ(width, std::max<LONG>(100, CaptionWidth(ok, u"Save as Ne&w Preset") + 16));
      EXPECT_GE(width, CaptionWidth(ok, u"Save Preset") + 16);
      HWND extra = c.newButton ? GetDlgItem(sheet, kPresetSaveButton) : nullptr;
      EXPECT_EQ(extra != nullptr, c.newButton);
      if (extra) {
        RECT r = ChildRect(sheet, extra);
        EXPECT_EQ(WindowText(extra), u"Save as Ne&w Preset");
        EXPECT_EQ(r.left, 2 * okRect.left - cancel.left);
        EXPECT_EQ(r.right - r.left, width);
        EXPECT_EQ(r.top, cancel.top);
        EXPECT_FALSE(GetWindowLongPtrW(extra, GWL_STYLE) & BS_DEFPUSHBUTTON);
      }
      // The first page took the flags and set the extra-button mode.
      EXPECT_EQ(GetUpdateFlags(ctx) & (kUpdateAddPreset | kUpdateOverwritePreset), 0u);
      EXPECT_TRUE(GetUpdateFlags(ctx) & kUpdateExtraButtonMode);
    });
    ui::PressSheetButton(PSBTN_CANCEL);
    EXPECT_EQ(RunSheet(ctx, {1001, 1002}), 0);
    EXPECT_EQ(ui::StuckReport(), "");
  }
}

TEST_F(PageProcedureTest, ANamedSaveWithoutANameShowsItsMessageAndSavesNothing) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  int before = PresetCount(ctx);
  AddUpdateFlags(ctx, kUpdateOverwritePreset);
  // OK (now 22222) runs the named save instead of applying; so does a click on it.
  ui::PressSheetButton(PSBTN_OK);
  ui::AnswerMessageBox(IDOK);
  ui::Click(kNamedSaveButton);
  ui::AnswerMessageBox(IDOK);
  ui::Check("nothing saved, the sheet open", [&] {
    EXPECT_EQ(PresetCount(ctx), before);
    EXPECT_TRUE(GetUpdateFlags(ctx) & kUpdateExtraButtonMode);
    EXPECT_EQ(ctx->workArea->sheet.devicePageApplied, 0u);
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  EXPECT_EQ(RunSheet(ctx, {1001, 1002}), 0);
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(ui::MessageBoxLog().size(), 2u);
  WCHAR expected[kTextBufferChars] = {};
  LoadResourceString(ctx, 10031, expected, kTextBufferChars, 0);
  for (const ui::MessageBoxRecord& m : ui::MessageBoxLog()) {
    EXPECT_EQ(m.text, expected);
    EXPECT_EQ(m.caption, kPrinter);
    EXPECT_EQ(m.style & 0xF0u, UINT(MB_ICONWARNING));  // the icon bits
  }
  EXPECT_EQ(PresetCount(ctx), before);
}

TEST_F(PageProcedureTest, ThePresetSaveButtonAddsAPresetAndClosesTheSheetWithOk) {
  // The folder of the user-settings INI, where the preset list lives.
  std::filesystem::create_directories(rootPath("c/_zolp"));
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  int before = PresetCount(ctx);
  SetOptionChoice(ctx, kField_zdmPresetNo, 118);
  ASSERT_EQ(GetOptionChoice(ctx, kField_zdmPresetNo), 118u);
  SetText(ctx, kField_wdmPresetName, u"Mine");
  AddUpdateFlags(ctx, kUpdateAddPreset);
  ui::Click(kPresetSaveButton);
  ui::Click(IDOK);  // the save dialog with the name
  EXPECT_EQ(RunSheet(ctx, {1001}), 1);
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_TRUE(ui::MessageBoxLog().empty());
  ASSERT_EQ(PresetCount(ctx), before + 1);
  WCHAR key[64], name[64] = {};
  ReadIniString(GetSettingsSectionName(ctx), FormatPresetKey(key, before, 1), u"", name, 64,
                GetUserSettingsIniPath(ctx));
  EXPECT_EQ(std::u16string(name), u"Mine");
  EXPECT_EQ(GetOptionChoice(ctx, kField_zdmPresetNo), 119u + before);
  // The save pressed OK with the mode cleared: the first page committed.
  EXPECT_FALSE(GetUpdateFlags(ctx) & kUpdateExtraButtonMode);
  EXPECT_EQ(ctx->workArea->sheet.applied, 1u);
  EXPECT_EQ(ctx->workArea->sheet.devicePageApplied, 1u);
}

TEST_F(PageProcedureTest, ApplyOnTheSecondPageChecksWithoutCommitting) {
  // A rule on the basic page that always asks, with OK and Cancel.
  std::ifstream sample(SourcePath("tests/fixtures/small_printer/KQ5CE1A0.dat"), std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(sample), {});
  std::ofstream(rootPath("KQ5CE1A2.dat"), std::ios::binary | std::ios::trunc)
      << text << "\n*OpenUI *ZPD_IDD_BASIC: TypeUnknown\n*CloseUI: *ZPD_IDD_BASIC\n"
      << "*Alert 4=BasicAlert: { Always ZPD_PaperSizeMessage MB_ICONEXCLAMATION MB_OKCANCEL AlertProperty NULL }\n"
      << "*Exclusive: { ZPD_IDD_BASIC NULL NULL NULL BasicAlert NULL NULL NULL }\n";
  zolp::PrinterRecord r;
  r.name = u"Office Strict";
  r.driverName = kModel;
  std::string error;
  ASSERT_TRUE(zolp::AddPrinter(r, rootPath("KQ5CE1A2.dat"), &error)) << error;
  SettingsContext* ctx = SheetContext(u"Office Strict");
  ASSERT_TRUE(ctx);

  auto apply = [&](WORD pageId) {
    HWND page = GetPageWindow(FindPageById(ctx, pageId));
    EXPECT_TRUE(page);
    PSHNOTIFY n{{Sheet(), 0, PSN_APPLY}, 0};
    SetWindowLongPtrW(page, DWLP_MSGRESULT, -1);
    SendMessageW(page, WM_NOTIFY, 0, LPARAM(&n));
    return GetWindowLongPtrW(page, DWLP_MSGRESULT);
  };
  LONG_PTR refused = -1, accepted = -1, first = -1;
  DWORD committedByRefusedOk = 9, appliedAfterRefusal = 9, committedBySecond = 9, committedByFirst = 9;
  ui::SelectSheetPage(1);
  // OK with both pages made: the first accepts, the second's rule refuses;
  // nothing is stored, though the first page commits for the sheet.
  ui::PressSheetButton(PSBTN_OK);
  ui::AnswerMessageBox(IDCANCEL);
  ui::Check("OK refused by the second page", [&] { committedByRefusedOk = ctx->workArea->sheet.devicePageApplied; });
  ui::Check("apply on the second page, the rule refused", [&] {
    refused = apply(1002);
    appliedAfterRefusal = ctx->workArea->sheet.applied;
  });
  ui::AnswerMessageBox(IDCANCEL);
  ui::Check("apply on the second page, the rule accepted", [&] {
    accepted = apply(1002);
    committedBySecond = ctx->workArea->sheet.devicePageApplied;
  });
  ui::AnswerMessageBox(IDOK);
  ui::Check("apply on the first page", [&] {
    first = apply(1001);
    committedByFirst = ctx->workArea->sheet.devicePageApplied;
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001, 1002});
  EXPECT_EQ(ui::StuckReport(), "");
  EXPECT_EQ(ctx->workArea->sheet.firstPageId, 1001);
  EXPECT_EQ(committedByRefusedOk, 0u);
  EXPECT_EQ(refused, PSNRET_INVALID_NOCHANGEPAGE);
  EXPECT_EQ(appliedAfterRefusal, 1u);  // the check leaves it set on apply
  EXPECT_EQ(accepted, PSNRET_NOERROR);
  EXPECT_EQ(committedBySecond, 0u);
  EXPECT_EQ(first, PSNRET_NOERROR);
  EXPECT_EQ(committedByFirst, 1u);
  EXPECT_EQ(ui::MessageBoxLog().size(), 3u);
}

// The sample printer's device sheet as the printers folder opens it, with
// the files of the machine root it may store into.
class DeviceSheetApplyTest : public SampleSheetTest {
 protected:
  // Every file of the machine root by its path, with its bytes; the
  // companion's call log left out (opening the sheet reads the job items).
  std::map<std::string, std::string> StoredFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(rootPath(""))) {
      if (!entry.is_regular_file() || entry.path().extension() == ".log") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }
  static std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                          const std::map<std::string, std::string>& after) {
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : after)
      if (auto it = before.find(path); it == before.end() || it->second != bytes) changed.push_back(path);
    for (const auto& [path, bytes] : before)
      if (!after.count(path)) changed.push_back(path);
    return changed;
  }
};

// Memory, a user code, authentication with its secure mode and a network key
// changed on the three pages, then OK: the key must be typed again first.
// Typed again wrong, or not at all, the apply is refused and the key emptied;
// Cancel then leaves every stored file as it was, the companion's items
// included. Typed again right, all of it is stored.
TEST_F(DeviceSheetApplyTest, ARefusedKeyConfirmationThenCancelStoresNothingOfTheSheet) {
  PlaceJobCompanion();
  std::string error;
  // The first opening brings the presets up to date and says so.
  ASSERT_TRUE(ui::AddScriptText("answer ok\ncancel\n", &error)) << error;
  RunDeviceSheet();
  const std::string changes =
      "page 0\ncombo 4006 text 512 MB\npage 1\ncombo 4001 text Ask for a User Code\nclick 4003\ntype 4812\n"
      "page 2\nclick 2985\nclick 2986\nclick 2988\ntype Nk5309zw\nok\n";
  const struct {
    const char* what;
    const char* confirmation;
    bool stored;
  } cases[] = {
      {"typed again wrong", "click 4021 2999\ntype Nk0000zz\nclick 4021 1\nanswer ok\n", false},
      {"not typed again", "click 4021 2\n", false},
      {"typed again", "click 4021 2999\ntype Nk5309zw\nclick 4021 1\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = StoredFiles();
    ui::ResetDriver();
    ASSERT_TRUE(ui::AddScriptText(changes + c.confirmation, &error)) << error;
    std::u16string keyShown = u"?";
    if (!c.stored) {
      ui::Check("the sheet shows the key emptied", [&keyShown] {
        WCHAR text[64] = {};
        GetDlgItemTextW(ui::FindDialogByTemplate(4019), 2988, text, 64);
        keyShown = text;
      });
      ui::PressSheetButton(PSBTN_CANCEL);
    }
    EXPECT_EQ(RunDeviceSheet(), c.stored ? 1 : 0);
    EXPECT_EQ(ui::StuckReport(), "");
    const auto after = StoredFiles();
    if (!c.stored) {
      EXPECT_EQ(Changed(before, after), std::vector<std::string>{});
      EXPECT_EQ(keyShown, u"");
      continue;
    }
    EXPECT_NE(CompanionItems("Sample Printer").find("11=Nk5309zw\n"), std::string::npos)
        << CompanionItems("Sample Printer");
    EXPECT_FALSE(Changed(before, after).empty());
  }
}

TEST_F(PageProcedureTest, CtrlShiftRightDoubleClickOnAMarkedControlSendsEvent14) {
  SettingsContext* ctx = SheetContext();
  ASSERT_TRUE(ctx);
  std::vector<int> events;
  g_events = &events;
  ctx->workArea->modules->rows[0].notify = RecordEvent;
  // Called from an application the job module answers the event with a
  // dialog of its own; only the event is wanted here.
  SetOptionValue(ctx, kField_zdmCallSrc, 0);
  struct Case {
    const char* name;
    WPARAM keys;
    bool marked;
    size_t events;
  } cases[] = {
      {"both keys, marked", MK_CONTROL | MK_SHIFT | MK_RBUTTON, true, 1},
      {"control only", MK_CONTROL, true, 0},
      {"shift only", MK_SHIFT, true, 0},
      {"both keys, not marked", MK_CONTROL | MK_SHIFT, false, 0},
  };
  ui::Check("double clicks", [&] {
    PageRecord* page = FindPageById(ctx, 1001);
    HWND window = GetPageWindow(page);
    ASSERT_TRUE(window);
    ControlRecord* control = &page->controls[0];
    HWND child = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 40, 40, 60, 30, window,
                                 reinterpret_cast<HMENU>(UINT_PTR(control->controlId)), nullptr, nullptr);
    control->window = child;
    control->state = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      events.clear();
      control->flagWord = c.marked ? kControlNoContextHelp : 0;
      SendMessageW(window, WM_RBUTTONDBLCLK, c.keys, LPARAM(50 | (50 << 16)));
      EXPECT_EQ(events.size(), c.events);
    }
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  g_events = nullptr;
  EXPECT_EQ(ui::StuckReport(), "");
}
