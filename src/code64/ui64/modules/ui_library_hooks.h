// The user-interface library's variants of common steps.
#pragma once

// Registers the library's variant, its steps with it (idempotent); done
// when the library is loaded, and again by the steps that depend on it.
void InstallUiLibraryHooks();
