// The platform-backed environments of the location chain.
#pragma once
#include "persistence/locations/location_chain.h"

struct SettingsContext;

namespace persistence {

// Printer facts come from the context and are cached in its work area.
LocationEnvironment ContextEnvironment(SettingsContext* ctx);
// Printer facts come from the handle (null: a local printer without one).
LocationEnvironment PrinterEnvironment(HANDLE printer);

}  // namespace persistence
