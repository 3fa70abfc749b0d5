// Message boxes: a real modal window with a text and the buttons of its
// style, logged with the answer; and the beeps, help calls and COM
// initialisation that dialogs use around them, logged too.
#include <algorithm>
#include <mutex>
#include "text/utf.h"
#include "window_driver.h"
#include "window_table.h"
#include "winerror.h"

namespace zolp {
void LogMessageBox(const ui::MessageBoxRecord& record);
}

using namespace zolp;

namespace {

struct ButtonRow {
  UINT type;
  int ids[3];
  int cancelAnswer;  // what Escape (or an unwinding driver) answers
};
constexpr ButtonRow kButtons[] = {
    {MB_OK, {IDOK, 0, 0}, IDOK},
    {MB_OKCANCEL, {IDOK, IDCANCEL, 0}, IDCANCEL},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
    {MB_YESNO, {IDYES, IDNO, 0}, IDNO},
    {MB_RETRYCANCEL, {IDRETRY, IDCANCEL, 0}, IDCANCEL},
};

INT_PTR CALLBACK MessageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg != WM_COMMAND) return FALSE;
  int id = LOWORD(wParam);
  const ButtonRow* row = reinterpret_cast<const ButtonRow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  // Escape (IDCANCEL) answers the box's cancel button.
  if (id == IDCANCEL && row) id = row->cancelAnswer;
  if (row && id != row->ids[0] && id != row->ids[1] && id != row->ids[2]) return TRUE;
  EndDialog(hwnd, id);
  return TRUE;
}

int g_comCount = 0;
std::mutex g_comLock;

}  // namespace

const char16_t* zolp::MessageBoxButtonText(int id) {
  switch (id) {
    case IDOK: return u"OK";
    case IDCANCEL: return u"Cancel";
    case IDABORT: return u"Abort";
    case IDRETRY: return u"Retry";
    case IDIGNORE: return u"Ignore";
    case IDYES: return u"Yes";
    case IDNO: return u"No";
    default: return u"";
  }
}

extern "C" {

WINBASEAPI int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  // The box shows the texts as they are now; the caller's buffers may change
  // while it is open (paints of the owner reuse them).
  const std::u16string shown = text ? text : u"", title = caption ? caption : u"";
  const HWND focusBefore = GetFocus();
  const ButtonRow* row = &kButtons[0];
  for (const ButtonRow& r : kButtons)
    if (r.type == (type & MB_TYPEMASK)) row = &r;
  HWND box = CreateWindowExW(0, u"#32770", caption ? caption : u"Error", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 100,
                             100, 360, 140, owner, nullptr, nullptr, nullptr);
  if (!box) return 0;
  SetWindowLongPtrW(box, DWLP_USER, LONG_PTR(row));
  SetWindowLongPtrW(box, DWLP_DLGPROC, LONG_PTR(MessageBoxProc));
  HWND label = CreateWindowExW(0, u"Static", text ? text : u"", WS_CHILD | WS_VISIBLE | SS_LEFT, 60, 20, 280, 60, box,
                               reinterpret_cast<HMENU>(UINT_PTR(0xFFFF)), nullptr, nullptr);
  // A text longer than the box's three lines makes the box taller, so that
  // every line of it shows (a file named after the sentence, say).
  int taller = 0;
  if (HDC dc = label ? GetDC(label) : nullptr) {
    RECT needed{0, 0, 280, 0};
    DrawTextW(dc, shown.c_str(), int(shown.size()), &needed, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
    ReleaseDC(label, dc);
    taller = std::max(0, int(needed.bottom - needed.top) - 60);
  }
  if (taller) {
    SetWindowPos(label, nullptr, 0, 0, 280, 60 + taller, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(box, nullptr, 0, 0, 360, 140 + taller, SWP_NOMOVE | SWP_NOZORDER);
  }
  int x = 40;
  for (int id : row->ids) {
    if (!id) continue;
    bool first = id == row->ids[(type & MB_DEFBUTTON2) && row->ids[1] ? 1 : 0];
    HWND b = CreateWindowExW(0, u"Button", MessageBoxButtonText(id),
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | (first ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x, 96 + taller,
                             80, 26, box, reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
    if (first) SendMessageW(box, DM_SETDEFID, WPARAM(id), 0), SetFocus(b);
    x += 96;
  }
  HWND ownerTop = owner ? TopLevelOf(owner) : nullptr;
  bool ownerWasEnabled = ownerTop && IsWindowEnabled(ownerTop);
  if (ownerWasEnabled) EnableWindow(ownerTop, FALSE);
  ShowWindow(box, SW_SHOW);
  auto w = PeekWindowRecord(box);
  if (!RunModalLevel(BlockingKind::MessageBox, box, w->modalEnded) && !w->modalEnded) EndDialog(box, row->cancelAnswer);
  int answer = int(w->modalResult);
  if (ownerWasEnabled && IsWindow(ownerTop)) EnableWindow(ownerTop, TRUE);
  DestroyWindow(box);
  GiveFocusBack(focusBefore);
  LogMessageBox({owner, shown, title, type, answer});
  return answer;
}

WINBASEAPI BOOL WINAPI MessageBeep(UINT type) {
  LogUiEvent("beep", std::to_string(type));
  return TRUE;
}

WINBASEAPI BOOL WINAPI WinHelpW(HWND, LPCWSTR helpFile, UINT command, ULONG_PTR data) {
  LogUiEvent("help", Utf16ToUtf8(helpFile ? helpFile : u"") + " " + std::to_string(command) + " " + std::to_string(data));
  return TRUE;
}

WINBASEAPI HRESULT WINAPI CoInitialize(LPVOID) {
  std::lock_guard<std::mutex> g(g_comLock);
  LogUiEvent("CoInitialize", "");
  return g_comCount++ ? S_FALSE : S_OK;
}

WINBASEAPI void WINAPI CoUninitialize(void) {
  std::lock_guard<std::mutex> g(g_comLock);
  LogUiEvent("CoUninitialize", "");
  if (g_comCount > 0) --g_comCount;
}

}  // extern "C"
