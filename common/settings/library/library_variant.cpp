// The variant of the deliverable that links the common library.
#include "settings/library/library_variant.h"
#include <atomic>

namespace {
// The settings and the graphics library never load the user code.
int UserCodeSwitchOff() { return 0; }

// The steps of the settings and the graphics library: the common ones, the
// user code switched off. Constant, so that a library's own variant may copy
// the record while the libraries are being loaded.
constexpr LibraryHooks SwitchedOffHooks() {
  LibraryHooks hooks{};
  hooks.isUserCodeSwitchOn = UserCodeSwitchOff;
  return hooks;
}

std::atomic<const LibraryVariant*> gVariant{nullptr};
}  // namespace

constinit const LibraryVariant kSettingsLibraryVariant = {
    .host = kHostSettingsLibrary,
    .geometryFromDefaultCopy = 0,
    .graphicsUserSizes = 0,
    .keepsShortOverSlotUnturned = 0,
    .storeWritesDefaultCopy = 0,
    .acceptsSpecialValues = 1,
    .loadsQualityListName = 1,
    .savesLockData = 1,
    .fetchesJobControl = 0,
    .resolutionsAsDpiPairs = 0,
    .hooks = SwitchedOffHooks(),
};
constinit const LibraryVariant kGraphicsLibraryVariant = {
    .host = kHostGraphics,
    .geometryFromDefaultCopy = 1,
    .graphicsUserSizes = 1,
    .keepsShortOverSlotUnturned = 0,
    .storeWritesDefaultCopy = 1,
    .acceptsSpecialValues = 1,
    .loadsQualityListName = 0,
    .savesLockData = 0,
    .fetchesJobControl = 0,
    .resolutionsAsDpiPairs = 1,
    .hooks = SwitchedOffHooks(),
};
// The user-interface library's own switch is not installed yet: it reads 0.
constinit const LibraryVariant kUserInterfaceLibraryVariant = {
    .host = kHostUserInterface,
    .geometryFromDefaultCopy = 1,
    .graphicsUserSizes = 0,
    .keepsShortOverSlotUnturned = 1,
    .storeWritesDefaultCopy = 1,
    .acceptsSpecialValues = 0,
    .loadsQualityListName = 1,
    .savesLockData = 1,
    .fetchesJobControl = 0,
    .resolutionsAsDpiPairs = 1,
    .hooks = {},
};

void SetLibraryVariant(const LibraryVariant* variant) { gVariant.store(variant); }

const LibraryVariant& GetLibraryVariant() {
  const LibraryVariant* v = gVariant.load();
  return v ? *v : kSettingsLibraryVariant;
}

HostLibrary GetHostLibrary() {
  const LibraryVariant* v = gVariant.load();
  return v ? v->host : kHostUserInterface;
}

const LibraryHooks& GetLibraryHooks() { return GetLibraryVariant().hooks; }

int IsUserCodeSwitchOn() {
  const LibraryHooks& hooks = GetLibraryHooks();
  return hooks.isUserCodeSwitchOn ? hooks.isUserCodeSwitchOn() : 0;
}

int IsJobControlFetchEnabled() { return GetLibraryVariant().fetchesJobControl; }
