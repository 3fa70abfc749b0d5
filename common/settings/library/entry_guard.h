// The guard of every exported entry of the driver's libraries. Their callers
// are C (the spooler, the engine, an application through the query calls), so
// nothing the work throws may leave an entry: a failed allocation of a
// standard container would end the caller's process. The entry answers its
// own failure value instead, with the thread's last error saying why.
#pragma once
#include <windows.h>
#include <exception>

// Sets the last error for the exception being handled: ERROR_NOT_ENOUGH_MEMORY
// for a failed or impossible allocation, ERROR_CAN_NOT_COMPLETE for any other.
void NoteEntryException() noexcept;

// Runs `work` and answers what it answers, or `failure` when it throws.
template <class Result, class Work>
Result GuardEntry(Result failure, Work&& work) noexcept {
  try {
    return work();
  } catch (...) {
    NoteEntryException();
  }
  return failure;
}

// The same for an entry that answers nothing.
template <class Work>
void GuardEntry(Work&& work) noexcept {
  try {
    work();
  } catch (...) {
    NoteEntryException();
  }
}

// Undoes what an entry built by hand (a pool, a session) when the work throws
// before the entry hands it out; an entry that returns normally keeps it.
template <class Undo>
class UndoOnThrow {
 public:
  explicit UndoOnThrow(Undo undo) : undo_(static_cast<Undo&&>(undo)) {}
  UndoOnThrow(const UndoOnThrow&) = delete;
  UndoOnThrow& operator=(const UndoOnThrow&) = delete;
  ~UndoOnThrow() {
    if (std::uncaught_exceptions() > exceptions_) undo_();
  }

 private:
  Undo undo_;
  int exceptions_ = std::uncaught_exceptions();
};
