// A secret typed on the sample printer's sheets is hidden in every box that
// takes it: the authentication password, and the boxes where a job
// password, the authentication password and the network key are typed a
// second time to confirm them.
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include "sheets_fixture.h"
#include "windows/window_driver.h"

namespace ui = zolp::ui;

using SecretBoxesTest = SampleSheetTest;

TEST_F(SecretBoxesTest, EveryBoxASecretIsTypedInHidesIt) {
  SettingsContext* ctx = SheetContext(kSample);
  ASSERT_NE(ctx, nullptr);
  const struct Case {
    const char* what;
    int dialog, control;
  } cases[] = {
      {"the authentication password", 4022, 3006},
      {"the job password again", 4005, 2527},
      {"the authentication password again", 4020, 2996},
      {"the network key again", 4021, 2999},
  };
  std::map<std::pair<int, int>, LRESULT> echo;
  LookInEachDialog(ctx, cases, [&echo](const Case& c) {
    HWND dialog = ui::FindDialogByTemplate(c.dialog);
    HWND box = dialog ? GetDlgItem(dialog, c.control) : nullptr;
    echo[{c.dialog, c.control}] = box ? SendMessageW(box, EM_GETPASSWORDCHAR, 0, 0) : -1;
  });
  EXPECT_EQ(ui::StuckReport(), "");
  for (const Case& c : cases) {
    const std::pair<int, int> box(c.dialog, c.control);
    EXPECT_EQ(echo[box], LRESULT(u'*')) << c.what;
  }
}
