// Every string id that the pages, their rows, the messages and the modules
// name is a text of the model's resource bundle, loaded as the sheets load it.
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "sheets_fixture.h"
#include "ui64/controls/control_pending_ids.h"
#include "ui64/controls/list_controls.h"

namespace {

// Messages and captions that the modules and the sheets show by id.
constexpr UINT kShownByCode[] = {
    7001,
    7002,
    7004,
    10017,
    10023,
    10024,
    10025,
    10026,
    10027,
    10028,
    10029,
    10031,
    10032,
    10041,
    10043,
    10049,
    10050,
    10051,
    10052,
    10060,
    10063,
    10065,
    10073,
    10074,
    10077,
    10079,
    10081,
    12034,
    12041,
    12049,
    13446,
    13447,
    13448,
    13775,
    5001,
    5005,
    5006,
    5007,
    6001,
    6002,
    6003,
    6004,
    // captions the model gives items as the pages open
    563,
    13500,
    13724,
    13725,
    13814,
    // what the tray texts put between a tray's name and its paper
    854,
};

// The summary's texts of choices whose own ids name no text.
constexpr struct {
  uint16_t choice, string;
} kChoiceTexts[] = {
#define CHOICE_TEXT(choice, string) {choice, string},
#include "ui64/services/choice_texts.def"
#undef CHOICE_TEXT
};

// The labels of the settings summaries' lines, by the edit that shows them.
constexpr struct {
  uint16_t control, label;
} kSummaryLabels[] = {
#define ZOLP_SUMMARY_ITEM(control, label, switchSymbol, valueSymbol) {control, label},
#include "settings/catalogue/summary_items.def"
#undef ZOLP_SUMMARY_ITEM
};

// File-dialog templates draw the buttons of the platform's file dialog.
bool FileDialogPage(const PageRecord& page) { return page.flags & 0xBF00; }

class ReferencedStringsTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    ctx_ = SheetContext();
    ASSERT_NE(ctx_, nullptr);
  }

  // Who names each id, for the message of a missing one.
  void Need(UINT id, const std::string& who) {
    if (id != 0 && id != kNoGroupLabel) needed_[id].insert(who);
  }

  std::u16string Text(UINT id) {
    WCHAR buffer[1025] = {};
    LoadResourceString(ctx_, id, buffer, 1025, 1);
    return buffer;
  }

  template <typename Visit>
  void ForEachControl(Visit visit) {
    for (int p = 0; p < TableCount(ctx_->pages); ++p) {
      PageRecord& page = static_cast<PageRecord*>(ctx_->pages->rows)[p];
      for (int i = 0; i < page.controlCount; ++i) visit(page, page.controls[i]);
    }
  }

  SettingsContext* ctx_ = nullptr;
  std::map<UINT, std::set<std::string>> needed_;
};

TEST_F(ReferencedStringsTest, EveryNamedStringIdHasAText) {
  ForEachControl([&](const PageRecord& page, ControlRecord& row) {
    const std::string at = "page " + std::to_string(page.pageId) + " control " + std::to_string(row.controlId);
    Need(row.tooltipStringId, at + " tooltip");
    Need(row.infoStringId, at + " information");
    Need(row.altInfoStringId, at + " other information");
    if (row.controlType == kControlType_OwnerDrawnButton && !FileDialogPage(page)) {
      SelectGroupLabelStringId(ctx_, &row);
      Need(ctx_->workArea->groupLabelStringId, at + " caption");
    }
    // Lists show each offered value by the string of its choice id.
    if (row.controlType == kControlType_ListBox || row.controlType == kControlType_ComboBox ||
        row.controlType == kControlType_OwnerDrawnCombo)
      ForEachOfferedValue(ctx_, &row, [&](uint16_t choice) { Need(choice, at + " value"); });
  });
  const CatalogueTable* messages = GetSettingsCatalogue()->messages;
  for (int i = 0; i < TableCount(messages); ++i) {
    const MessageEntry& m = static_cast<const MessageEntry*>(messages->rows)[i];
    Need(m.stringId, std::string("message ") + m.name);
    Need(m.captionStringId, std::string("caption of ") + m.name);
  }
  for (UINT id : kShownByCode) Need(id, "shown by the sheets");
  for (const auto& c : kChoiceTexts) Need(c.string, "summary text of choice " + std::to_string(c.choice));
  // The summaries part their groups by an empty line, a label of no text.
  constexpr UINT kSummaryGap = 1202;
  for (const auto& l : kSummaryLabels)
    if (l.label != kSummaryGap) Need(l.label, "a summary line of control " + std::to_string(l.control));

  ASSERT_GT(needed_.size(), 200u);
  for (const auto& [id, who] : needed_)
    EXPECT_FALSE(Text(id).empty()) << "string " << id << " named by " << *who.begin() << " and " << who.size() - 1
                                   << " more";
}

// The n-up, duplex, staple and punch lists show their values as pictures; the
// settings summaries name them by the strings of their choice ids. Each value
// the sample's lists offer, upright and turned, has a text.
TEST_F(ReferencedStringsTest, EachPictureOfTheLayoutAndFinishingListsHasAText) {
  AddSamplePrinter(u"Sample Office");
  ctx_ = SheetContext(u"Sample Office");
  ASSERT_NE(ctx_, nullptr);
  for (auto [pageId, listId] : {std::pair{kDialog_EDIT, kControl_EDIT_CHOICE_NUP_TYPE},
                                {kDialog_EDIT, kControl_EDIT_CHOICE_DUPLEX_TYPE},
                                {kDialog_FINISH, kControl_FINISH_CHOICE_STAPLE_TYPE},
                                {kDialog_FINISH, kControl_FINISH_CHOICE_PUNCH_TYPE}}) {
    const ControlRecord* list = FindControlByControlId(ctx_, FindPageById(ctx_, uint16_t(pageId)), uint16_t(listId));
    ASSERT_NE(list, nullptr) << listId;
    int offered = 0;
    // A copy to capture: clang 14 captures no structured binding.
    ForEachOfferedValue(ctx_, list, [&, id = listId](uint16_t choice) {
      ++offered;
      EXPECT_FALSE(Text(choice).empty()) << "list " << id << ", choice " << choice;
    });
    EXPECT_GT(offered, 1) << listId;
  }
}

// A button that the pages draw themselves shows a caption, never "...".
TEST_F(ReferencedStringsTest, EveryDrawnButtonHasACaption) {
  const struct {
    WORD page, control;
    std::u16string caption;
  } cases[] = {
      {1010, IDOK, u"OK"},
      {1010, IDCANCEL, u"Cancel"},
      {1010, IDHELP, u"Help"},
      {1001, 2003, u"Detailed Settings..."},
      {1038, 2502, u"Lower All"},
      {1038, 2503, u"Raise All"},
      {1007, 2140, u"Delete"},
      {1007, 2143, u"Move Up"},
      {1007, 2144, u"Move Down"},
      {1042, 4005, u"Front Cover..."},
      {1010, 4005, u"Rotation..."},
      {4023, 4005, u"Image Overlay..."},
  };
  for (const auto& c : cases) {
    PageRecord* page = FindPageById(ctx_, c.page);
    ASSERT_NE(page, nullptr) << c.page;
    ControlRecord* row = FindControlByControlId(ctx_, page, c.control);
    ASSERT_NE(row, nullptr) << c.page << " " << c.control;
    SelectGroupLabelStringId(ctx_, row);
    EXPECT_EQ(ShownText(Text(ctx_->workArea->groupLabelStringId)), c.caption) << c.page << " " << c.control;
  }
  int buttons = 0;
  ForEachControl([&](const PageRecord& page, ControlRecord& row) {
    if (row.controlType != kControlType_OwnerDrawnButton || FileDialogPage(page)) return;
    ++buttons;
    SelectGroupLabelStringId(ctx_, &row);
    EXPECT_NE(ctx_->workArea->groupLabelStringId, 0) << page.pageId << " " << row.controlId;
  });
  EXPECT_GT(buttons, 200);
}

}  // namespace
