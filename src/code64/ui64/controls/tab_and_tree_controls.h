// The tab control, which shows the dialog items of the chosen tab, and the
// settings tree view, a read-only overview of every control's choice.
#pragma once
#include "settings/catalogue/control_extra_records.h"
#include "ui64/controls/control_handlers.h"

// Inserts the tab labels (with the settings' decoration) and shows tab 0; 0.
ZOLP_INIT_HANDLER(InitTabControl);
// TCN_SELCHANGE of this tab control shows the chosen tab; 0 for every message.
ZOLP_MESSAGE_HANDLER(TabControlMessage);
// Hides the items of every other tab, then shows those of tab n, so that an
// item of two tabs stays visible. The framework's hidden state is not touched.
void ShowTabPageControls(PageRecord* page, ControlRecord* control, int n);
// Fills the tree: a root per page of the context, a child per control with
// its symbol, "：" and its choice ("none" without a symbol); 0.
ZOLP_INIT_HANDLER(InitSettingsTreeView);
// Selecting or clicking changes nothing; 0.
ZOLP_MESSAGE_HANDLER(SettingsTreeViewMessage);
