// The variant of the deliverable that links the common library.
#include "settings/library_variant.h"
#include <atomic>

namespace {
// The settings and the graphics library never load the user code.
int UserCodeSwitchOff() { return 0; }

std::atomic<const LibraryVariant*> gVariant{nullptr};
}  // namespace

const LibraryVariant kSettingsLibraryVariant = {0, 0, 0, 0, 1, 1, 1, UserCodeSwitchOff, 0, nullptr, nullptr, 0};
const LibraryVariant kGraphicsLibraryVariant = {1, 1, 0, 1, 1, 0, 0, UserCodeSwitchOff, 0, nullptr, nullptr, 1};
// The user-interface library's own switch is not installed yet: it reads 0.
const LibraryVariant kUserInterfaceLibraryVariant = {1, 0, 1, 1, 0, 1, 1, nullptr, 0, nullptr, nullptr, 1};

void SetLibraryVariant(const LibraryVariant* variant) { gVariant.store(variant); }

const LibraryVariant& GetLibraryVariant() {
  const LibraryVariant* v = gVariant.load();
  return v ? *v : kSettingsLibraryVariant;
}

int IsUserCodeSwitchOn() {
  const LibraryVariant& v = GetLibraryVariant();
  return v.isUserCodeSwitchOn ? v.isUserCodeSwitchOn() : 0;
}

int IsJobControlFetchEnabled() { return GetLibraryVariant().fetchesJobControl; }
