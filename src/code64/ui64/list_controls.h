// List boxes and combo boxes, plain (42, 43) and owner-drawn (47, 48): the
// handlers of their control-type rows.
#pragma once
#include "ui64/control_handlers.h"

ZOLP_INIT_HANDLER(InitListBox);
ZOLP_UPDATE_HANDLER(UpdateListBox);
ZOLP_COMMAND_HANDLER(ListBoxCommand);
ZOLP_INIT_HANDLER(InitComboControl);
ZOLP_UPDATE_HANDLER(UpdateComboControl);
ZOLP_COMMAND_HANDLER(HandleComboCommand);
ZOLP_INIT_HANDLER(InitOwnerDrawnList);
ZOLP_MESSAGE_HANDLER(OwnerDrawnListMessage);
ZOLP_UPDATE_HANDLER(UpdateOwnerDrawnCombo);
ZOLP_MESSAGE_HANDLER(DrawComboItem);
