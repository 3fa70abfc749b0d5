// The last error an exported entry leaves when its work threw.
#include "settings/library/entry_guard.h"
#include <exception>
#include <new>
#include <stdexcept>

void NoteEntryException() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } catch (const std::length_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // a size no allocation can give
  } catch (...) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
  }
}
