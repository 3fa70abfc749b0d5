// The hooks of the deliverable that links the common library.
#include "settings/library_hooks.h"

namespace {
const LibraryHooks* g_hooks = nullptr;
}

void SetLibraryHooks(const LibraryHooks* hooks) { g_hooks = hooks; }

LibraryKind GetLibraryKind() { return g_hooks ? g_hooks->kind : kLibrarySettings; }

int IsUserCodeSwitchOn() { return g_hooks && g_hooks->isUserCodeSwitchOn ? g_hooks->isUserCodeSwitchOn() : 0; }
