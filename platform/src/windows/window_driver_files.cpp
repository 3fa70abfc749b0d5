// The test driver's steps in the old-style file dialogs: a name typed into
// the name edit and a button pressed, or several names chosen at once.
#include <sstream>
#include "commdlg.h"
#include "text/utf.h"
#include "window_driver.h"
#include "window_table.h"

namespace zolp::ui {

// Edit and button are both looked up before either is touched, so a failed step leaves the dialog
// unchanged.
void EnterFileName(const std::u16string& name, int button) {
  std::string what = "file-button " + std::to_string(button) + " " + Utf16ToUtf8(name);
  AddStep(what, [=] {
    HWND dialog = ModalWindow();
    HWND edit = FindControl(dialog, edt1);
    HWND pressed = FindControl(dialog, button);
    if (!edit || !pressed) {
      LogUiEvent("step failed:", what + ": no file dialog");
      return;
    }
    // The name has to be in place before the click, because the dialog reads it while handling the
    // button. Both calls are sent, not queued, and so are handled within this step.
    SetWindowTextW(edit, name.c_str());
    SendMessageW(pressed, BM_CLICK, 0, 0);
  });
}

void ChooseFiles(const std::vector<std::u16string>& names) {
  std::u16string joined;
  // Names "a.txt" and "b.txt" become "a.txt b.txt", with no blank in front.
  for (const std::u16string& n : names) joined += (joined.empty() ? u"" : u" ") + n;
  EnterFileName(joined, IDOK);
}

int AddFileDialogScriptLine(const std::string& line) {
  // Text past the end of the line comes out empty.
  auto rest = [&](size_t from) { return from < line.size() ? Utf8ToUtf16(line.substr(from)) : std::u16string(); };
  if (line.rfind("file-name ", 0) == 0) {
    EnterFileName(rest(10), IDOK);
    return 1;
  }
  if (line.rfind("file-button ", 0) == 0) {
    std::istringstream words(line.substr(12));
    int id = 0;
    if (!(words >> id) || id <= 0) return 0;
    std::string text;
    std::getline(words, text);
    // Only the one separating blank is removed; further blanks belong to the name, which may also
    // be empty.
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    EnterFileName(Utf8ToUtf16(text), id);
    return 1;
  }
  if (line.rfind("file-names ", 0) == 0) {
    std::istringstream words(line.substr(11));
    std::vector<std::u16string> names;
    for (std::string w; words >> w;) names.push_back(Utf8ToUtf16(w));
    if (names.empty()) return 0;
    ChooseFiles(names);
    return 1;
  }
  return -1;
}

}  // namespace zolp::ui
