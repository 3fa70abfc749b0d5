// Pictures and texts of the items of owner-drawn lists.
#pragma once
#include <windows.h>
#include <cstdint>

struct ControlRecord;

// The picture of the control's item for the choice; its grey picture while
// the control's hidden bits are set; 0 without a row.
uint16_t GetListItemPictureId(const ControlRecord* control, uint16_t choice);
// The row's text id; 0 uses the list's own text.
uint16_t GetListItemTextId(const ControlRecord* control, uint16_t choice);
