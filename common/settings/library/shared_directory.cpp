// The shared-directory switch.
#include "settings/library/shared_directory.h"
#include <atomic>

namespace {

// Set only by the user-interface library; read without a lock.
std::atomic<DWORD> gSharedDirectorySwitch{0};

}  // namespace

void SetSharedDirectorySwitch(DWORD on) { gSharedDirectorySwitch.store(on); }
DWORD GetSharedDirectorySwitch() { return gSharedDirectorySwitch.load(); }
