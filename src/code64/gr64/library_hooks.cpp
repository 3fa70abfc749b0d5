// This library's answers to the common library's per-library operations:
// where the common code builds a default record or loads stored settings,
// the graphics library's builds run.
#include "persistence/printer_data_store.h"
#include "settings/default_devmode.h"
#include "settings/library_variants.h"
#include "settings_variants.h"

// The user code is never loaded here.
int IsUserCodeSwitchOn() { return 0; }

// Job information comes from the job-control companion.
int IsJobControlFetchEnabled() { return 1; }

SettingsRecord* BuildDefaultDevmode(SettingsContext* ctx, int mode) { return GrBuildDefaultDevmode(ctx, mode); }

int InitPrinterState(SettingsContext* ctx) { return GrInitPrinterState(ctx); }
