// Picture table.
#include "ui64/controls/picture_table.h"
#include <iterator>

namespace {

// The .def file supplies the rows through the macro; the row with id 0 ends each walk.
constexpr PictureEntry kPictures[] = {
#define ZOLP_PICTURE(id, x, y, flags, width, height) {id, x, y, flags, width, height},
#include "ui64/controls/picture_table.def"
#undef ZOLP_PICTURE
    {0, 0, 0, 0, 0, 0},
};
// Adding or removing a picture means changing 1114 as well, or the build stops.
static_assert(std::size(kPictures) == 1114 + 1);

}  // namespace

const PictureEntry* GetPictureRegionTable() { return kPictures; }

const PictureEntry* FindPictureEntry(uint16_t id) {
  if (id == 0) return nullptr;
  for (const PictureEntry* row = kPictures; row->id; ++row)
    if (row->id == id) return row;
  return nullptr;
}
