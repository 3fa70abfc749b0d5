// The buttons of the sample printer's sheet pages as a person meets them:
// each one shown opens its dialog, or says why it cannot; a button with
// nothing behind it on this printer is not shown; and a dialog that cannot
// do its work changes no setting.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "sheets_fixture.h"
#include "ui64/services/constraint_state.h"
#include "ui64/services/control_lookups.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

namespace {

constexpr WORD kDocumentSheetPageIds[] = {1001, 1002, 1003, 1004, 1005, 1006, 1010, 4023};
constexpr WORD kDeviceSheetPageIds[] = {1011, 1008, 4019};
constexpr int kInitialSettingsPage = 1010, kDeviceOptionsButton = 2160;

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// What a click left on the screen: the dialog of a page record of the
// context, the first page of a nested sheet, a message box's text, or
// "nothing" when the sheet is still the innermost window.
std::string WhatIsShown(SettingsContext* ctx, HWND sheet) {
  HWND modal = ui::ModalWindow();
  if (!modal || modal == sheet) return "nothing";
  for (uint64_t p = 0; p < ctx->pages->count; ++p) {
    const PageRecord& page = static_cast<const PageRecord*>(ctx->pages->rows)[p];
    if (page.window == modal) return "dialog " + std::to_string(page.pageId);
  }
  if (HWND text = GetDlgItem(modal, 0xFFFF)) {
    WCHAR said[512] = {};
    GetWindowTextW(text, said, 512);
    return "message: " + Narrow(said);
  }
  if (HWND shown = ui::CurrentSheetPage(); shown && GetParent(shown) == modal)
    for (uint64_t p = 0; p < ctx->pages->count; ++p) {
      const PageRecord& page = static_cast<const PageRecord*>(ctx->pages->rows)[p];
      if (page.window == shown) return "sheet " + std::to_string(page.pageId);
    }
  return "something else";
}

// Takes away what a click showed, as a person would: Cancel, or the one
// answer a message box offers.
void CloseShown(HWND sheet) {
  HWND modal = ui::ModalWindow();
  if (!modal || modal == sheet) return;
  if (ui::CurrentSheetPage() && GetParent(ui::CurrentSheetPage()) == modal) {
    PostMessageW(modal, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    return;
  }
  for (int answer : {IDCANCEL, IDCLOSE, IDNO, IDOK})
    if (GetDlgItem(modal, answer)) {
      PostMessageW(modal, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), LPARAM(GetDlgItem(modal, answer)));
      return;
    }
}

bool IsPushButton(HWND window) {
  WCHAR name[32] = {};
  GetClassNameW(window, name, 32);
  const LONG kind = LONG(GetWindowLongPtrW(window, GWL_STYLE)) & 0xF;
  return std::u16string(name) == u"Button" &&
         (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW);
}

}  // namespace

class SampleButtonsTest : public SampleSheetTest {
 protected:
  // Clicks every push button of each page of a sheet in turn (each row of the
  // page's controls that is one) and tells what each click showed: "hidden"
  // and "greyed" for one a person cannot click.
  static std::map<std::string, std::string> ClickEveryButton(SettingsContext* ctx, const WORD* pages, size_t count,
                                                             std::vector<WORD> sheet) {
    std::map<std::string, std::string> shown;
    for (size_t i = 0; i < count; ++i) {
      ui::SelectSheetPage(int(i));
      const PageRecord* page = FindPageById(ctx, pages[i]);
      for (int c = 0; page && c < page->controlCount; ++c) {
        const int id = page->controls[c].controlId;
        if (id == IDOK || id == IDCANCEL) continue;
        const std::string name = std::to_string(pages[i]) + "/" + std::to_string(id);
        auto sheetWindow = std::make_shared<HWND>();
        ui::Check("click " + name, [&shown, name, id, sheetWindow] {
          HWND pageWindow = ui::CurrentSheetPage();
          HWND button = GetDlgItem(pageWindow, id);
          if (!button || !IsPushButton(button)) return;
          *sheetWindow = GetParent(pageWindow);
          if (!IsWindowVisible(button))
            shown[name] = "hidden";
          else if (!IsWindowEnabled(button))
            shown[name] = "greyed";
          else
            PostMessageW(pageWindow, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button));
        });
        ui::AddStep(
            "look after " + name,
            [&shown, ctx, name, id, sheetWindow] {
              if (!*sheetWindow || shown.count(name)) return;
              shown[name] = WhatIsShown(ctx, *sheetWindow);
              if (shown[name] == "nothing") {
                WCHAR text[64] = {};
                GetWindowTextW(GetDlgItem(ui::CurrentSheetPage(), id), text, 64);
                shown[name] += " (\"" + Narrow(text) + "\")";
              }
              CloseShown(*sheetWindow);
            },
            true);
      }
    }
    ui::PressSheetButton(PSBTN_CANCEL);
    RunSheet(ctx, std::move(sheet));
    return shown;
  }
};

// Every button of the document and the device sheet shown opens a dialog (or
// the nested sheet, or a message box that says why it cannot); a button
// with nothing behind it on this printer is not shown at all.
TEST_F(SampleButtonsTest, EveryButtonShownOpensSomething) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  const std::map<std::string, std::string> document =
      ClickEveryButton(ctx, kDocumentSheetPageIds, std::size(kDocumentSheetPageIds),
                       std::vector<WORD>(std::begin(kDocumentSheetPageIds), std::end(kDocumentSheetPageIds)));
  EXPECT_EQ(ui::StuckReport(), "");
  ui::ResetDriver();
  ctx->workArea->sheet.kind = kSheetDevice;
  const std::map<std::string, std::string> device = ClickEveryButton(
      ctx, kDeviceSheetPageIds, std::size(kDeviceSheetPageIds), std::vector<WORD>(std::begin(kDeviceSheetPageIds), std::end(kDeviceSheetPageIds)));
  EXPECT_EQ(ui::StuckReport(), "");
  // Only the buttons that restore settings act on the page itself (what
  // they restore other tests check); every other button shown opens
  // something.
  for (const auto* seen : {&document, &device})
    for (const auto& [button, what] : *seen) {
      if (what.rfind("nothing", 0) == 0) {
        EXPECT_NE(what.find("\"Restore"), std::string::npos) << button << " shows nothing when clicked: " << what;
      }
    }
  const std::map<std::string, std::string> expected = {
      {"1001/2003", "sheet 1003"},  // Detailed Settings... opens the nested sheet at Layout
      {"1001/3010", "hidden"},      // Utility...: no notification program
      {"1001/3016", "dialog 1025"},
      {"1002/2225", "hidden"},  // Extensions... on Basic, Initial Settings and Device Options
      {"1010/4018", "hidden"},
      {"1011/4002", "hidden"},
      {"1010/2570", "hidden"},  // User Code...: no job-control companion
      {"1010/4013", "hidden"},  // Actions...: print types the printer does not take
      {"1010/2160",
       "message: The configuration of the printer could not be read. Check that the printer is on "
       "and connected, then try again."},
      {"1010/4004", "dialog 4022"},
      {"1010/4014", "dialog 1017"},
      {"4023/4001", "hidden"},  // Update from Printer: no notification program
      {"4023/4005", "dialog 4025"},
      {"1008/4004", "dialog 1026"},
  };
  std::map<std::string, std::string> seen = document;  // the pages of both sheets differ
  seen.insert(device.begin(), device.end());
  for (const auto& [button, shows] : expected)
    EXPECT_EQ(seen.count(button) ? seen.at(button) : "not a button", shows) << button;
}

// Device Options... asks the printer for its configuration; when it cannot
// be read the page says so and not one setting changes: neither the
// two-way flag nor the chosen preset.
TEST_F(SampleButtonsTest, ADeviceQueryThatFailsChangesNoSetting) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  const uint64_t preset = GetOptionValue(ctx, kField_zdmPresetNo);
  std::vector<BYTE> before, after;
  ui::SelectSheetPage(1);
  ui::Check("before", [&] {
    const BYTE* record = reinterpret_cast<const BYTE*>(ShownContext()->record);
    before.assign(record, record + sizeof(SettingsRecord));
  });
  ui::Click(kDeviceOptionsButton);
  ui::AnswerMessageBox(IDOK);
  ui::Check("after", [&] {
    ui::PaintPending();
    const BYTE* record = reinterpret_cast<const BYTE*>(ShownContext()->record);
    after.assign(record, record + sizeof(SettingsRecord));
  });
  ui::PressSheetButton(PSBTN_OK);
  RunSheet(ctx, {1001, kInitialSettingsPage});
  EXPECT_EQ(ui::StuckReport(), "");
  ASSERT_EQ(ui::MessageBoxLog().size(), 1u);
  EXPECT_NE(ui::MessageBoxLog()[0].text.find(u"could not be read"), std::u16string::npos);
  ASSERT_EQ(before.size(), after.size());
  EXPECT_TRUE(before == after) << "the failed query changed the settings";
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmBiDirect), 0u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmPresetNo), preset);
}

// A switch with nothing behind it on this printer is not shown: the Others
// page's index rotation, output direction and orderly output, Fit to Letter
// or A4 on Initial Settings (the printer has no paper to fit) and Near
// Standard Size there (a paper a little off a standard size prints as a
// custom size either way), and the Layout page's Image Stamp (the printer
// cannot print a picture kept on the computer).
TEST_F(SampleButtonsTest, SwitchesWithNothingBehindThemAreNotShown) {
  struct Case {
    int page;  // its place in the document sheet
    int control;
    const char* what;
  } const cases[] = {
      {4, 4004, "Index Rotation"},
      {4, 4006, "Output Direction"},
      {4, 4007, "Orderly Output"},
      {6, 2877, "Fit to Letter or A4"},
      {6, 4002, "Near Standard Size"},
      {2, 2092, "Image Stamp"},
  };
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  std::map<std::string, std::string> seen;
  for (const Case& c : cases) {
    ui::SelectSheetPage(c.page);
    ui::Check(c.what, [&seen, c] {
      HWND control = GetDlgItem(ui::CurrentSheetPage(), c.control);
      seen[c.what] = !control ? "missing" : IsWindowVisible(control) ? "shown"
                                                                     : "hidden";
    });
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, std::vector<WORD>(std::begin(kDocumentSheetPageIds), std::end(kDocumentSheetPageIds)));
  EXPECT_EQ(ui::StuckReport(), "");
  for (const Case& c : cases) EXPECT_EQ(seen[c.what], "hidden") << c.what;
}
