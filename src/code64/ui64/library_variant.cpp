// Registers the user-interface library's variant of the common library when the
// library is loaded.
#include "settings/library_variant.h"

namespace {
struct RegisterVariant {
  RegisterVariant() { SetLibraryVariant(&kUserInterfaceLibraryVariant); }
} g_register;
}  // namespace
