// Registers the graphics library's variant of the common library when the
// library is loaded: the common record with this library's own builds of the
// default record and of the stored-settings load, and job information from
// the job-control companion.
#include "settings/library/library_variant.h"
#include "gr64/device/settings_variants.h"

namespace {

LibraryVariant MakeGraphicsVariant() {
  LibraryVariant v = kGraphicsLibraryVariant;
  v.fetchesJobControl = 1;
  v.hooks.buildDefaultDevmode = GrBuildDefaultDevmode;
  v.hooks.initPrinterState = GrInitPrinterState;
  return v;
}

const LibraryVariant g_variant = MakeGraphicsVariant();

struct RegisterVariant {
  RegisterVariant() { SetLibraryVariant(&g_variant); }
} g_register;

}  // namespace
