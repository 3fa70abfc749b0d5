// No dead controls on the sample printer: every dialog that a control of a
// page or dialog opens (through the rules of the printer's description), and
// every other dialog the sheets reach (a nested sheet's tab, a dialog the
// driver's code opens after a step), offers something that acts on a setting or shows one, so no button leads to
// a dialog of dead controls (the two small rotation dialogs, whose controls
// the catalogue binds to no setting, are such dialogs, and nothing opens
// them: the Rotation button opens the third); and the Basic and Layout pages
// show no box, list or switch that keeps nothing.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "description/option_model/option_model_access.h"
#include "dialog_routes.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/catalogue/dialog_ids.h"
#include "sheets_fixture.h"
#include "ui64/services/constraint_state.h"
#include "windows/window_driver.h"

namespace {

// The font substitution list, which the font-substitution module fills from
// the printer's font table and writes back after every choice.

// Whether a dialog offers something that lives: a control it shows that
// edits a setting, a picture it shows that has pictures to show, a summary
// that lists the settings in words, the font substitution list, or a button
// that leads on to a dialog (itself checked as one that a control opens).
bool ActsOnSomething(SettingsContext* ctx, PageRecord* page) {
  for (int i = 0; i < page->controlCount; ++i) {
    ControlRecord* control = &page->controls[i];
    if (ComputeControlHiddenState(ctx, page, control) != 0) continue;
    if (control->field.entry || control->controlId == kControl_TTF_CHOICE_TTF) return true;
    if (!zolp::routes::DialogsOptionOpens(control->optionNode).empty()) return true;
    if (control->extraRecord && *control->extraRecord == kExtraListDisplay) return true;
    if (control->controlType == kControlType_Picture && control->optionNode &&
        GetNextValueOfListOption(control->optionNode, nullptr))
      return true;
  }
  return false;
}

// The file dialogs act on a file, which no control of theirs stands for.
constexpr WORD kFileDialogPages = 0xFF00;

}  // namespace

TEST_F(SampleSheetTest, EveryDialogAControlOpensActsOnASetting) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  std::map<uint16_t, std::string> openers;  // dialog -> the controls that open it
  for (uint64_t p = 0; p < ctx->pages->count; ++p) {
    PageRecord& page = static_cast<PageRecord*>(ctx->pages->rows)[p];
    for (int i = 0; i < page.controlCount; ++i)
      for (uint16_t dialog : zolp::routes::DialogsOptionOpens(page.controls[i].optionNode))
        openers[dialog] += " " + std::to_string(page.pageId) + "/" + std::to_string(page.controls[i].controlId);
  }
  // And the dialogs the sheets reach otherwise: at a page's own check, as a
  // tab of a nested sheet, or through the driver's own code.
  for (const auto& [dialog, from] : zolp::routes::ReachableDialogs(ctx))
    if (!openers.count(dialog)) openers[dialog] = " " + from;
  ASSERT_EQ(openers.count(4028), 1u) << "the initial settings page's Rotation button opens the rotation dialog";
  EXPECT_NE(openers[4028].find("1010/4005"), std::string::npos) << openers[4028];
  for (const auto& [dialog, from] : openers) {
    PageRecord* page = FindPageById(ctx, dialog);
    ASSERT_NE(page, nullptr) << dialog << " opened by" << from;
    if (page->flags & kFileDialogPages) continue;
    EXPECT_TRUE(ActsOnSomething(ctx, page)) << dialog << " opened by" << from << " acts on nothing";
  }
  // The measure finds a dialog of dead controls: the two small rotation
  // dialogs, which nothing opens.
  for (uint16_t dead : {1012, 4026}) {
    PageRecord* page = FindPageById(ctx, dead);
    ASSERT_NE(page, nullptr) << dead;
    EXPECT_FALSE(ActsOnSomething(ctx, page)) << dead;
    EXPECT_EQ(openers.count(dead), 0u) << dead << " is opened by" << openers[dead];
  }
}

// The pictures of the sheets are the pages of both sheets and the dialogs
// the sheets reach, no more: a dialog nothing opens (the two small rotation
// dialogs, the paper position dialog, the colour-matching mode dialog) has
// none, and a dialog reached only through another (the quality's place,
// opened at the check of the quality's sheet, and that sheet's other tabs;
// the job password typed again, from the print type dialog, whose button
// is greyed until a method that asks for it is chosen) has one. The pages of
// the detailed settings, the sheet the Favorites page opens, and the message
// boxes a person meets on the document sheet have theirs too.
TEST_F(SampleSheetTest, PicturesAreOfEveryDialogTheSheetsReach) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  const std::map<uint16_t, std::string> reached = zolp::routes::ReachableDialogs(ctx);
  for (uint16_t dialog : {1033, 1038, 1029, 1019, 4005, 4028, 1022, 4002, 1065})
    EXPECT_EQ(reached.count(dialog), 1u) << dialog;
  for (uint16_t dialog : {1012, 4026, 4018, 4010, 4014, 4016, 4030, 4034, 4035})
    EXPECT_EQ(reached.count(dialog), 0u) << dialog << " reached from " << reached.at(dialog);
  EXPECT_NE(reached.at(1033).find("1021"), std::string::npos) << reached.at(1033);
  EXPECT_NE(reached.at(4005).find("1019"), std::string::npos) << reached.at(4005);

  const std::string folder = rootPath("pictures");
  const std::string command = BinaryPath("bin/zolphost") + " ui 'Sample Printer' --pictures '" + folder + "' 2>&1";
  FILE* run = popen(command.c_str(), "r");
  ASSERT_NE(run, nullptr);
  std::string output;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, run)) output.append(buffer, n);
  ASSERT_EQ(pclose(run), 0) << output;
  std::set<uint16_t> pictured, nested;
  std::set<std::string> messages;
  size_t pages = 0;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    const std::string name = file.path().filename().string();
    EXPECT_GT(std::filesystem::file_size(file.path()), 0u) << name;
    if (name.rfind("dialog-", 0) == 0) pictured.insert(uint16_t(std::stoi(name.substr(7))));
    else if (name.rfind("page-", 0) == 0) ++pages;
    else if (name.rfind("nested-", 0) == 0) nested.insert(uint16_t(std::stoi(name.substr(7))));
    else if (name.rfind("message-", 0) == 0) messages.insert(name.substr(8, name.size() - 12));
    else ADD_FAILURE() << "an unexpected file " << name;
  }
  std::set<uint16_t> expected;
  for (const auto& [dialog, from] : reached) expected.insert(dialog);
  EXPECT_EQ(pictured, expected) << output;
  EXPECT_EQ(pages, 11u) << output;
  // The detailed settings: Basic, Layout, Finishing and Others.
  EXPECT_EQ(nested, (std::set<uint16_t>{1002, 1003, 1004, 1005})) << output;
  // A notice, a question, two failures and a refusal.
  EXPECT_EQ(messages, (std::set<std::string>{"manual-feed", "film-on-both-sides", "device-query-failed",
                                             "printable-area", "passwords-differ"}))
      << output;
  EXPECT_NE(output.find("pictures of 11 sheet pages, the detailed settings, " + std::to_string(expected.size()) +
                        " dialogs and 5 message boxes"),
            std::string::npos)
      << output;
}

// What a person can type into, choose in or switch on the Basic and Layout
// pages keeps a setting: a box bound to nothing is not shown.
TEST_F(SampleSheetTest, TheBasicAndLayoutPagesShowNothingThatKeepsNothing) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  const std::vector<WORD> pages = {1002, 1003};
  const std::set<uint16_t> inputs = {22, 41, 42, 43, 47, 48, 61, 63};
  std::string dead;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i) zolp::ui::SelectSheetPage(int(i));
    zolp::ui::Check("the page's controls", [&, i] {
      HWND window = zolp::ui::CurrentSheetPage();
      PageRecord* page = FindPageById(ctx, pages[i]);
      ASSERT_TRUE(window && page);
      for (int k = 0; k < page->controlCount; ++k) {
        const ControlRecord& control = page->controls[k];
        HWND item = GetDlgItem(window, control.controlId);
        if (!inputs.count(control.controlType) || !item || !IsWindowVisible(item)) continue;
        if (!control.field.entry)
          dead += " " + std::to_string(pages[i]) + "/" + std::to_string(control.controlId);
      }
    });
  }
  zolp::ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, pages);
  EXPECT_EQ(zolp::ui::StuckReport(), "");
  EXPECT_EQ(dead, "") << "shown, and bound to no setting";
}
