// The tab control and the settings tree view. Not wired yet: each handler does nothing.
#pragma once
#include "ui64/control_handlers.h"

ZOLP_INIT_HANDLER(InitTabControl);
ZOLP_MESSAGE_HANDLER(TabControlMessage);
ZOLP_INIT_HANDLER(InitSettingsTreeView);
ZOLP_MESSAGE_HANDLER(SettingsTreeViewMessage);
