// Raw input in the thread queues: the driver's mouse and key input waits as
// marked thread messages and is routed when it reaches the front.
#include "window_input.h"
#include "window_table.h"

namespace zolp {

namespace {

// Marks raw input in MSG::lPrivate; lParam holds the held modifiers and the
// second-click flag.
constexpr DWORD kRawInputMark = 0x52415749;
constexpr LPARAM kSecondClick = 0x10000;

void Queue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  std::thread::id thread = std::this_thread::get_id();
  if (auto w = PeekWindowRecord(hwnd)) thread = w->thread;
  t.queues[thread].push_back(MSG{hwnd, message, wParam, lParam, DWORD(t.clock), pt, kRawInputMark});
}

}  // namespace

void QueueMouseInput(UINT message, POINT screen, unsigned held, bool secondClick) {
  Queue(nullptr, message, 0, LPARAM(held) | (secondClick ? kSecondClick : 0), screen);
}

void QueueWheelInput(POINT screen, int delta, unsigned held) {
  Queue(nullptr, WM_MOUSEWHEEL, WPARAM(WORD(SHORT(delta))), LPARAM(held), screen);
}

void QueueKeyInput(HWND fallback, UINT message, WPARAM key, unsigned held) {
  Queue(fallback, message, key, LPARAM(held), {});
}

bool IsSecondClick(const MSG& raw) { return (raw.lParam & kSecondClick) != 0; }

void RouteQueuedInput() {
  // Routing sends messages, whose procedures may look at the queue again.
  static thread_local bool routing = false;
  if (routing) return;
  routing = true;
  auto& t = WindowTable::Get();
  while (true) {
    MSG raw{};
    {
      std::lock_guard<std::recursive_mutex> g(t.lock);
      auto& queue = t.queues[std::this_thread::get_id()];
      if (queue.empty() || queue.front().lPrivate != kRawInputMark) break;
      raw = queue.front();
      queue.pop_front();
    }
    SetHeldModifiers(unsigned(raw.lParam & (kHeldShift | kHeldControl | kHeldAlt)));
    MSG routed{};
    bool isMouse = raw.message >= WM_MOUSEFIRST && raw.message <= WM_MOUSELAST;
    if (isMouse ? RouteMouseInput(raw, routed) : RouteKeyInput(raw, routed)) {
      std::lock_guard<std::recursive_mutex> g(t.lock);
      routed.time = raw.time;
      routed.pt = raw.pt;
      routed.lPrivate = 0;
      t.queues[std::this_thread::get_id()].push_front(routed);
      break;
    }
  }
  routing = false;
}

bool IsWithin(HWND hwnd, HWND ancestor) {
  if (!ancestor) return false;
  for (auto w = PeekWindowRecord(hwnd); w; w = PeekWindowRecord(w->parent))
    if (w->hwnd == ancestor) return true;
  return false;
}

RECT ScreenRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

}  // namespace zolp
