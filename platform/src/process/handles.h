// The process's handle table (internal). Every kernel object the stand-in
// hands out (file, mapping, mutex, token, printer, registry key ...) is an
// object here; handle values are never reused, so a stale handle fails.
#pragma once
#include "wintypes.h"
#include <memory>

namespace zolp {

struct HandleObject {
  virtual ~HandleObject() = default;
  // Called by CloseHandle; false refuses the close (the handle stays).
  virtual bool Close() { return true; }
};

// Registers an object and returns its new handle value.
HANDLE NewHandle(std::shared_ptr<HandleObject> object);

// The object of a handle, or null when the handle is unknown or closed.
std::shared_ptr<HandleObject> LookupHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// Removes a handle; false when it is unknown.
bool RemoveHandle(HANDLE handle);

}  // namespace zolp
