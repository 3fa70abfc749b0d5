// Text on the clipboard (internal), for the edit control and the driver.
#pragma once
#include <string>
#include "winuser.h"

namespace zolp {

// Puts the text on the clipboard as CF_UNICODETEXT (opened by `owner`,
// emptied first); false when the clipboard is busy.
bool PutClipboardText(HWND owner, const std::u16string& text);
// The clipboard's text up to its first NUL; false when there is none.
bool TakeClipboardText(HWND owner, std::u16string& text);

}  // namespace zolp
