// The user-interface library's variants of common steps.
#pragma once

// Installs the library's hook table (idempotent); called at process attach
// and by the constructors that depend on it.
void InstallUiLibraryHooks();
