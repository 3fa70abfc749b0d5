// Registers the settings and constraint library's variant of the common
// library when the library is loaded.
#include "settings/library/library_variant.h"

namespace {
struct RegisterVariant {
  RegisterVariant() { SetLibraryVariant(&kSettingsLibraryVariant); }
} g_register;
}  // namespace
