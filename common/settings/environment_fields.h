// The run-time environment bytes of the private DEVMODE part (fields 725 to
// 742) that the platform tests decide.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// Writes the environment fields from the platform, terminal-server and
// administrator tests.
void SetEnvironmentFields(SettingsContext* ctx);
