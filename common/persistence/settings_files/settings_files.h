// Settings files: the header and field ranges written into an INI-format
// settings file.
#pragma once
#include <windows.h>
#include <cstdint>
#include "persistence/settings_files/settings_file_transfer.h"

struct SettingsContext;
