// The first test user-interface control plug-in (see ui_control_plugin.h).
#include <cstdint>
#include "ui_control_plugin.h"

UI_CONTROL_PLUGIN("UiControlFirst")
