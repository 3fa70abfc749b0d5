// A caption the code gives an item after its template made it keeps a
// letter Alt reaches it by, one no other item of its parent marks.
#include <gtest/gtest.h>
#include <string>
#include "text/utf.h"
#include "ui64/controls/run_time_captions.h"
#include "ui_fixture.h"

namespace {

class RunTimeCaptionsTest : public UiPrinterTest {};

std::string CaptionOf(HWND window) {
  WCHAR text[128] = {};
  GetWindowTextW(window, text, 128);
  return zolp::Utf16ToUtf8(text);
}

TEST_F(RunTimeCaptionsTest, TheCaptionMarksALetterNoOtherItemHas) {
  struct Case {
    const char* what;
    const char16_t* before;   // the item's text from its template
    const char16_t* caption;  // what the code sets
    const char* shown;
  } cases[] = {
      {"the template's letter where the caption has it", u"St&amp", u"Stamp or Overlay", "St&amp or Overlay"},
      {"at the start of a word first", u"Fit to A&4", u"Fit to Letter or A4", "Fit to Letter or A&4"},
      {"in either case", u"&Pages per Sheet", u"Pages per Sheet or Poster", "&Pages per Sheet or Poster"},
      {"a free word's first letter where the caption lacks it", u"&Long Edge First", u"Short Edge First",
       "Short &Edge First"},
      {"a free letter inside a word where no word's is free", u"&Zoom", u"Fast", "F&ast"},
      {"an unmarked item takes a free letter too", u"Hole", u"Hole Punch", "&Hole Punch"},
      {"a caption's own mark stays", u"St&amp", u"Stamp or &Overlay", "Stamp or &Overlay"},
      {"a shown '&' is not a mark", u"St&amp", u"Stamp && Overlay", "St&amp && Overlay"},
      {"unmarked where every letter is taken", u"&Zoom", u"Soft", "Soft"},
  };
  HWND page = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  // The other items of the page: S, F, T and P marked, "Other" unmarked.
  for (const char16_t* text : {u"&Stamp...", u"&Fit", u"&Text", u"&Print", u"Other", u"S&oft"})
    CreateWindowExW(0, u"Button", text, WS_CHILD | WS_VISIBLE, 0, 0, 50, 10, page, nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND item = CreateWindowExW(0, u"Button", c.before, WS_CHILD | WS_VISIBLE, 0, 20, 50, 10, page, nullptr,
                                nullptr, nullptr);
    SetRunTimeCaption(item, c.caption);
    EXPECT_EQ(CaptionOf(item), c.shown);
    // Set again (a page repaints), it stays as it is.
    SetRunTimeCaption(item, c.caption);
    EXPECT_EQ(CaptionOf(item), c.shown);
    DestroyWindow(item);
  }
  DestroyWindow(page);
}

}  // namespace
