// Operations that each deliverable may build its own way. The common build is
// a weak definition (ZOLP_LIBRARY_VARIANT on the definition only, so that a
// reference still pulls it in): a library that defines the same function
// replaces it for every caller inside that library, the common code included.
#pragma once

#define ZOLP_LIBRARY_VARIANT __attribute__((weak))

// The library's user-code switch: whether the DEVMODE merge loads the user
// code (1) or leaves it (0). The common build answers 1.
int IsUserCodeSwitchOn();
// Whether job information is fetched from the job-control companion; the
// common build answers 0.
int IsJobControlFetchEnabled();
