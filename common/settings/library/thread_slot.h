// A per-thread value of pointer size in one of the system's thread-local
// slots. The driver libraries are loaded and unloaded while a process runs;
// storage of their own per thread would be set up anew by the loader at every
// load, the system's slots stay with the process and are freed with the slot.
#pragma once
#include "windows.h"
#include <cstdint>

class ThreadSlot {
 public:
  ThreadSlot() : index_(TlsAlloc()) {}
  ~ThreadSlot() {
    if (index_ != TLS_OUT_OF_INDEXES) TlsFree(index_);
  }
  ThreadSlot(const ThreadSlot&) = delete;
  ThreadSlot& operator=(const ThreadSlot&) = delete;

  // Reading leaves the caller's last error as it was.
  uintptr_t Get() const {
    if (index_ == TLS_OUT_OF_INDEXES) return 0;
    DWORD lastError = GetLastError();
    void* value = TlsGetValue(index_);
    SetLastError(lastError);
    return reinterpret_cast<uintptr_t>(value);
  }
  void Set(uintptr_t value) {
    if (index_ != TLS_OUT_OF_INDEXES) TlsSetValue(index_, reinterpret_cast<void*>(value));
  }

  template <typename T>
  T* GetPointer() const {
    return reinterpret_cast<T*>(Get());
  }
  template <typename T>
  void SetPointer(T* value) {
    Set(reinterpret_cast<uintptr_t>(value));
  }

 private:
  DWORD index_;
};
