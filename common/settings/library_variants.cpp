// The common builds of the per-library operations.
#include "settings/library_variants.h"

ZOLP_LIBRARY_VARIANT int IsUserCodeSwitchOn() { return 1; }

ZOLP_LIBRARY_VARIANT int IsJobControlFetchEnabled() { return 0; }
