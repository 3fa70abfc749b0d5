// Messages: sent and posted messages, per-thread queues, paints from update
// regions when a queue is empty, timers on the virtual clock, and the
// default window procedure.
#include <algorithm>
#include "process/last_error.h"
#include "window_input.h"
#include "window_paint.h"
#include "window_table.h"

namespace zolp {

namespace {

// A message filter of 0 and 0 lets every message through.
bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

// The next message for the calling thread within the range: a posted one (of
// the window, or any window when hwnd is null), else a paint, else a due timer.
bool NextPending(MSG& m, HWND filter, bool remove, UINT first = 0, UINT last = 0) {
  RouteQueuedInput();
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto& queue = t.queues[std::this_thread::get_id()];
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if ((filter && it->hwnd != filter) || !InRange(it->message, first, last)) continue;
    m = *it;
    if (remove) queue.erase(it);
    return true;
  }
  for (auto& [hwnd, w] : t.windows) {
    if (!InRange(WM_PAINT, first, last)) break;
    if (!w->needsPaint || w->thread != std::this_thread::get_id()) continue;
    if (filter && hwnd != filter) continue;
    if (!IsWindowVisible(hwnd)) continue;
    m = MSG{hwnd, WM_PAINT, 0, 0, DWORD(t.clock), {}, 0};
    return true;
  }
  for (auto& timer : t.timers) {
    if (!InRange(WM_TIMER, first, last)) break;
    if (timer.due > t.clock) continue;
    auto w = PeekWindowRecord(timer.hwnd);
    if (timer.hwnd && (!w || w->thread != std::this_thread::get_id())) continue;
    if (filter && timer.hwnd != filter) continue;
    m = MSG{timer.hwnd, WM_TIMER, timer.id, LPARAM(timer.proc), DWORD(t.clock), {}, 0};
    if (remove) timer.due = t.clock + std::max<UINT>(timer.elapse, 1);
    return true;
  }
  return false;
}

}  // namespace

bool DeliverOnePending() {
  MSG m{};
  if (!NextPending(m, nullptr, true)) return false;
  if (m.message == WM_QUIT) return true;
  HWND top = TopLevelOf(m.hwnd);
  // A sheet takes its page keys before the control with the focus sees them.
  bool taken = top && (IsPropertySheet(top) ? SendMessageW(top, PSM_ISDIALOGMESSAGE, 0, LPARAM(&m)) != 0
                                            : IsDialogMessageW(top, &m) != FALSE);
  if (!taken) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return true;
}

bool PeekPending(MSG& m, HWND filter, bool remove) { return NextPending(m, filter, remove); }

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI LRESULT WINAPI SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = FindWindowRecord(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, msg, wParam, lParam);
}

WINBASEAPI LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageW(item, msg, wParam, lParam) : 0;
}

WINBASEAPI BOOL WINAPI PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  std::thread::id thread = std::this_thread::get_id();
  if (hwnd) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    thread = w->thread;
  }
  t.queues[thread].push_back(MSG{hwnd, msg, wParam, lParam, DWORD(t.clock), {}, 0});
  return TRUE;
}

WINBASEAPI void WINAPI PostQuitMessage(int exitCode) {
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  t.queues[std::this_thread::get_id()].push_back(MSG{nullptr, WM_QUIT, WPARAM(exitCode), 0, DWORD(t.clock), {}, 0});
}

WINBASEAPI BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  if (!msg) return FALSE;
  return NextPending(*msg, hwnd, (remove & PM_REMOVE) != 0, first, last) ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT, UINT) {
  if (!msg) return Fail(ERROR_INVALID_PARAMETER);
  bool ended = false;
  // The loop of the caller is a blocking point: the driver runs script
  // steps while the queue is empty and unwinds it when the script is done.
  while (!PeekPending(*msg, hwnd, true)) {
    if (IsUnwinding() || !RunModalLevel(BlockingKind::MessageLoop, hwnd, ended)) {
      *msg = MSG{nullptr, WM_QUIT, 0, 0, 0, {}, 0};
      return FALSE;
    }
  }
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

WINBASEAPI LRESULT WINAPI DispatchMessageW(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

WINBASEAPI LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

WINBASEAPI LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = PeekWindowRecord(hwnd);
  if (!w) return 0;
  if (LRESULT result = 0; DefaultInputMessage(hwnd, msg, wParam, lParam, result)) return result;
  switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      w->needsPaint = true;
      w->needsErase = true;
      return TRUE;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (!out || wParam == 0) return 0;
      size_t n = std::min<size_t>(wParam - 1, w->text.size());
      std::copy_n(w->text.data(), n, out);
      out[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) w->needsPaint = w->needsErase = true;
      return 0;
    case WM_GETFONT: return LRESULT(w->font);
    case WM_SETREDRAW:
      // As in Windows, redrawing is the visible bit: off clears it without
      // hiding, on sets it again (also on a window that was hidden).
      if (wParam) {
        w->style |= WS_VISIBLE;
        w->needsPaint = w->needsErase = true;
      } else {
        w->style &= ~DWORD(WS_VISIBLE);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
      w->needsPaint = false;
      return 0;
    }
    case WM_ERASEBKGND: return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_SYSCOMMAND:
      // The command is in the high twelve bits; the system keeps the low four.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_NOTIFY:
    case WM_COMMAND: return 0;
    default: return 0;
  }
}

WINBASEAPI UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd && !FindWindowRecord(hwnd)) return 0;
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  // Windows keeps elapse within 10 ms and about 24.8 days.
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  if (!hwnd) id = 0x7FFF0000 + t.timers.size() + 1;
  for (auto& timer : t.timers)
    if (timer.hwnd == hwnd && timer.id == id) {
      timer = Timer{hwnd, id, elapse, proc, t.clock + elapse};
      return hwnd ? 1 : id;
    }
  t.timers.push_back(Timer{hwnd, id, elapse, proc, t.clock + elapse});
  return hwnd ? 1 : id;
}

WINBASEAPI BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto n = std::erase_if(t.timers, [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
  return n ? TRUE : Fail(ERROR_INVALID_PARAMETER);
}

}  // extern "C"
