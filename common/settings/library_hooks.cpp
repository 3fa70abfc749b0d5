// The installed per-library hooks.
#include "settings/library_hooks.h"
#include <atomic>

namespace {
// Keeps the current hook table behind an atomic pointer that starts at an all-null table, so
// GetLibraryHooks can dereference it unchecked.
const LibraryHooks kCommonHooks{};
std::atomic<const LibraryHooks*> gHooks{&kCommonHooks};
}  // namespace

void InstallLibraryHooks(const LibraryHooks* hooks) { gHooks.store(hooks ? hooks : &kCommonHooks); }

const LibraryHooks& GetLibraryHooks() { return *gHooks.load(); }
