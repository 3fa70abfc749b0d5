/*
 * Hands out numeric handles for shared kernel objects and finds and drops them through one map
 * under one lock. The map holds a shared reference, so an object that a caller has looked up lives
 * on while in use, even after its handle is removed. Closing asks the object first and drops the
 * entry only when it agrees.
 */
#include "handles.h"
#include <mutex>
#include <unordered_map>
#include "winbase.h"

namespace zolp {

namespace {
std::mutex g_handle_table_lock;
std::unordered_map<uintptr_t, std::shared_ptr<HandleObject>>& HandleTable() {
  static auto* table = new std::unordered_map<uintptr_t, std::shared_ptr<HandleObject>>();
  return *table;
}
// Handle values start high and step by 4 as on Windows; never reused.
uintptr_t g_next_handle_value = 0x1000;
}  // namespace

HANDLE NewHandle(std::shared_ptr<HandleObject> object) {
  std::lock_guard<std::mutex> guard(g_handle_table_lock);
  uintptr_t value = g_next_handle_value;
  g_next_handle_value += 4;
  HandleTable()[value] = std::move(object);
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<HandleObject> LookupHandle(HANDLE handle) {
  std::lock_guard<std::mutex> guard(g_handle_table_lock);
  auto it = HandleTable().find(reinterpret_cast<uintptr_t>(handle));
  return it == HandleTable().end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE handle) {
  std::lock_guard<std::mutex> guard(g_handle_table_lock);
  return HandleTable().erase(reinterpret_cast<uintptr_t>(handle)) != 0;
}

}  // namespace zolp

BOOL WINAPI CloseHandle(HANDLE hObject) {
  auto object = zolp::LookupHandle(hObject);
  // Close runs after the lookup has released the table lock, so an object may use the handle table
  // while closing.
  if (!object || !object->Close() || !zolp::RemoveHandle(hObject)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
