// Events within the process: manual-reset events stay signalled until reset,
// auto-reset events release one waiter and reset themselves.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include "wait_object.h"
#include "winbase.h"

namespace zolp {

namespace {

// Keeps an event's state apart from its handles: handles created under the same live name share
// one EventState. SetEvent and ResetEvent change its flag under the state's own lock, and Wait
// sleeps on its condition variable until the flag is up. The name table holds weak references, so
// it does not keep an event alive by itself.
struct EventState {
  std::mutex lock;
  std::condition_variable cv;
  bool manualReset = false;
  bool signalled = false;
};

struct EventHandle : WaitableObject {
  std::shared_ptr<EventState> state;
  explicit EventHandle(std::shared_ptr<EventState> s) : state(std::move(s)) {}

  DWORD Wait(DWORD milliseconds) override {
    std::unique_lock<std::mutex> lk(state->lock);
    auto ready = [&] { return state->signalled; };
    // The predicate is tested before sleeping and after each wakeup, so a set event returns at
    // once and a timeout of 0 merely polls.
    if (milliseconds == INFINITE) state->cv.wait(lk, ready);
    else if (!state->cv.wait_for(lk, std::chrono::milliseconds(milliseconds), ready)) return WAIT_TIMEOUT;
    // Cleared while the lock is still held, so a second waiter cannot take the same signal.
    if (!state->manualReset) state->signalled = false;
    return WAIT_OBJECT_0;
  }
};

std::mutex g_namesLock;
std::map<std::u16string, std::weak_ptr<EventState>>& Names() {
  static auto* names = new std::map<std::u16string, std::weak_ptr<EventState>>();
  return *names;
}

std::shared_ptr<EventHandle> Lookup(HANDLE h) {
  auto event = LookupHandleAs<EventHandle>(h);
  if (!event) SetLastError(ERROR_INVALID_HANDLE);
  return event;
}

}  // namespace

}  // namespace zolp

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
  using namespace zolp;
  std::shared_ptr<EventState> state;
  bool existed = false;
  {
    std::lock_guard<std::mutex> guard(g_namesLock);
    if (lpName && *lpName) {
      auto& slot = Names()[std::u16string(lpName)];
      // A new name and one whose event has died both give null here, and the slot is then
      // refilled.
      state = slot.lock();
      existed = state != nullptr;
      if (!state) slot = state = std::make_shared<EventState>();
    } else {
      state = std::make_shared<EventState>();
    }
    // An existing event keeps its mode and state; the arguments count for a new one only.
    if (!existed) {
      state->manualReset = bManualReset != FALSE;
      state->signalled = bInitialState != FALSE;
    }
  }
  HANDLE h = NewHandle(std::make_shared<EventHandle>(state));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL WINAPI SetEvent(HANDLE hEvent) {
  auto event = zolp::Lookup(hEvent);
  if (!event) return FALSE;
  std::lock_guard<std::mutex> guard(event->state->lock);
  event->state->signalled = true;
  if (event->state->manualReset) event->state->cv.notify_all();
  else event->state->cv.notify_one();
  return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE hEvent) {
  auto event = zolp::Lookup(hEvent);
  if (!event) return FALSE;
  std::lock_guard<std::mutex> guard(event->state->lock);
  event->state->signalled = false;
  return TRUE;
}
