// The picture rows of the owner-drawn copy-protect colour list.
#include "ui64/controls/list_item_pictures.h"
#include "settings/catalogue/catalogue.h"

namespace {

// A row is found by controlId and choice together; 0 in greyPicture or textId means the row has
// none.
struct ListItemPicture {
  uint16_t controlId;
  uint16_t choice;
  uint16_t picture;
  uint16_t greyPicture;
  uint16_t textId;
};

// Ended by a choice of 0.
constexpr ListItemPicture kListItemPictures[] = {
    {2937, 13137, 7445, 7449, 0},  // IDS_ILLEGALCOPY_PROTECT_COLOR_CYAN
    {2937, 13138, 7446, 7450, 0},  // IDS_ILLEGALCOPY_PROTECT_COLOR_MAGENTA
    {2937, 13139, 7447, 7451, 0},  // IDS_ILLEGALCOPY_PROTECT_COLOR_YELLOW
    {2937, 13140, 7448, 7452, 0},  // IDS_ILLEGALCOPY_PROTECT_COLOR_BLACK
    {0, 0, 0, 0, 0},
};

// The search stops at the ending row before comparing it, so a choice of 0 finds nothing.
const ListItemPicture* FindRow(const ControlRecord* control, uint16_t choice) {
  if (!control) return nullptr;
  for (const ListItemPicture* row = kListItemPictures; row->choice; ++row)
    if (row->controlId == control->controlId && row->choice == choice) return row;
  return nullptr;
}

}  // namespace

uint16_t GetListItemPictureId(const ControlRecord* control, uint16_t choice) {
  const ListItemPicture* row = FindRow(control, choice);
  // A row also proves that control is not null, so its state may be read only after this check.
  if (!row) return 0;
  const bool hidden = (control->state & kControlDisabledBits) != 0;
  // For choice 13138 this gives 7450 while a disabled bit is set and 7446 otherwise.
  return hidden && row->greyPicture ? row->greyPicture : row->picture;
}

uint16_t GetListItemTextId(const ControlRecord* control, uint16_t choice) {
  const ListItemPicture* row = FindRow(control, choice);
  return row ? row->textId : 0;
}
