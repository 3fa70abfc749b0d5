// The keyboard: key state as of the message being handled, keys routed to
// the focus, and characters made from key presses. A key pressed with Alt
// (and without Ctrl) comes as WM_SYSKEYDOWN and WM_SYSKEYUP, its character
// as WM_SYSCHAR, which dialogs take as a mnemonic.
#include <array>
#include "window_input.h"
#include "window_table.h"

namespace zolp {

namespace {

struct KeyboardState {
  std::array<BYTE, 256> keys{};  // 0x80 down, 0x01 toggled
};

KeyboardState& Keyboard() {
  static KeyboardState state;
  return state;
}

bool Down(int vk) { return (Keyboard().keys[size_t(vk) & 0xFF] & 0x80) != 0; }

// The character a key press makes, or 0.
WCHAR CharacterOf(UINT vk) {
  bool shift = Down(VK_SHIFT), control = Down(VK_CONTROL);
  switch (vk) {
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    case VK_SPACE: return u' ';
    default: break;
  }
  if (vk >= 'A' && vk <= 'Z') {
    if (control) return WCHAR(vk - 'A' + 1);
    return shift ? WCHAR(vk) : WCHAR(vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9' && !control) return WCHAR(vk);
  return 0;
}

}  // namespace

void SetKeyDown(int vk, bool down) {
  BYTE& k = Keyboard().keys[size_t(vk) & 0xFF];
  if (down && !(k & 0x80)) k ^= 0x01;
  k = BYTE((k & 0x01) | (down ? 0x80 : 0));
}

void SetHeldModifiers(unsigned held) {
  SetKeyDown(VK_SHIFT, (held & kHeldShift) != 0);
  SetKeyDown(VK_CONTROL, (held & kHeldControl) != 0);
  SetKeyDown(VK_MENU, (held & kHeldAlt) != 0);
}

bool RouteKeyInput(const MSG& raw, MSG& routed) {
  HWND focus = GetFocus();
  HWND target = raw.hwnd;
  if (focus && IsWindow(focus) && (!raw.hwnd || TopLevelOf(focus) == TopLevelOf(raw.hwnd))) target = focus;
  if (raw.message == WM_KEYDOWN) SetKeyDown(int(raw.wParam), true);
  if (raw.message == WM_KEYUP) SetKeyDown(int(raw.wParam), false);
  if (!target || !IsWindow(target)) return false;
  LPARAM flags = raw.message == WM_KEYUP ? LPARAM(0xC0000001) : 1;  // repeat count 1; released
  UINT message = raw.message;
  if (Down(VK_MENU) && !Down(VK_CONTROL) && (message == WM_KEYDOWN || message == WM_KEYUP)) {
    message = message == WM_KEYDOWN ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    flags |= LPARAM(0x20000000);  // the context code: Alt is down
  }
  routed = MSG{target, message, raw.wParam, flags, 0, {}, 0};
  return true;
}

void ResetKeyboard() { Keyboard() = KeyboardState{}; }

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI SHORT WINAPI GetKeyState(int virtualKey) {
  BYTE k = Keyboard().keys[size_t(virtualKey) & 0xFF];
  return SHORT(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

WINBASEAPI SHORT WINAPI GetAsyncKeyState(int virtualKey) { return SHORT(GetKeyState(virtualKey) & 0x8000); }

WINBASEAPI BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) || !msg->hwnd) return FALSE;
  WCHAR c = CharacterOf(UINT(msg->wParam));
  if (!c) return FALSE;
  UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // The character is the next message the thread takes.
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto w = PeekWindowRecord(msg->hwnd);
  if (!w) return FALSE;
  t.queues[w->thread].push_front(MSG{msg->hwnd, message, WPARAM(c), msg->lParam, msg->time, msg->pt, 0});
  return TRUE;
}

}  // extern "C"
