// The registered library variant.
#include "settings/library_variant.h"
#include <atomic>

const LibraryVariant kSettingsLibraryVariant = {0, 1, 1, 1};
const LibraryVariant kGraphicsLibraryVariant = {1, 1, 0, 0};
const LibraryVariant kUserInterfaceLibraryVariant = {1, 0, 1, 1};

namespace {
std::atomic<const LibraryVariant*> gVariant{nullptr};
}  // namespace

void SetLibraryVariant(const LibraryVariant* variant) { gVariant.store(variant); }

const LibraryVariant& GetLibraryVariant() {
  const LibraryVariant* v = gVariant.load();
  return v ? *v : kSettingsLibraryVariant;
}
