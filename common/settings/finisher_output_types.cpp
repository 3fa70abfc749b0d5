// The finisher variants of a reported punch unit. The variant rules are not
// available yet: the option fields keep what the reply set.
#include "settings/static_tables.h"

void ApplyFinisherOutputTypes(uint32_t, SettingsContext*) {}
