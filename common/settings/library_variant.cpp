// The variant of the deliverable that links the common library.
#include "settings/library_variant.h"
#include "settings/library_hooks.h"
#include <atomic>

namespace {
// The settings and the graphics library never load the user code.
int UserCodeSwitchOff() { return 0; }

std::atomic<const LibraryVariant*> gVariant{nullptr};
}  // namespace

const LibraryVariant kSettingsLibraryVariant = {kHostSettingsLibrary, 0, 0, 0, 0, 1, 1, 1, UserCodeSwitchOff, 0,
                                                nullptr, nullptr, 0, nullptr};
const LibraryVariant kGraphicsLibraryVariant = {kHostGraphics, 1, 1, 0, 1, 1, 0, 0, UserCodeSwitchOff, 0,
                                                nullptr, nullptr, 1, nullptr};
// The user-interface library's own switch is not installed yet: it reads 0.
const LibraryVariant kUserInterfaceLibraryVariant = {kHostUserInterface, 1, 0, 1, 1, 0, 1, 1, nullptr, 0,
                                                     nullptr, nullptr, 1, nullptr};

void SetLibraryVariant(const LibraryVariant* variant) { gVariant.store(variant); }

const LibraryVariant& GetLibraryVariant() {
  const LibraryVariant* v = gVariant.load();
  return v ? *v : kSettingsLibraryVariant;
}

HostLibrary GetHostLibrary() {
  const LibraryVariant* v = gVariant.load();
  return v ? v->host : kHostUserInterface;
}

const LibraryHooks& GetLibraryHooks() {
  static const LibraryHooks kCommonHooks{};
  const LibraryHooks* hooks = GetLibraryVariant().hooks;
  return hooks ? *hooks : kCommonHooks;
}

int IsUserCodeSwitchOn() {
  const LibraryVariant& v = GetLibraryVariant();
  return v.isUserCodeSwitchOn ? v.isUserCodeSwitchOn() : 0;
}

int IsJobControlFetchEnabled() { return GetLibraryVariant().fetchesJobControl; }
