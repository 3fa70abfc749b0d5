// Picture controls: the current value of their option shown as layered
// pictures.
#pragma once
#include <cstddef>
#include <cstdint>
#include "settings/context/module_events.h"
#include "ui64/controls/control_handlers.h"

// What a module may answer for one layer: a word other than
// kNoPictureAdjustment is the first colour-adjustment word (less 50).
constexpr uint64_t kNoPictureAdjustment = 0xFFFF;
struct PictureAdjustmentEvent {
  ControlRecord* control;
  uint64_t choice;  // the value's choice id (its picture id)
  uint64_t answer;  // kNoPictureAdjustment unless a module answers
};
static_assert(sizeof(PictureAdjustmentEvent) == 24);

// The first paper picture of a painting: its frame, where it was drawn and
// its row in the picture table, for the previews drawn over it.
struct PaperPictureEvent {
  ControlRecord* control;
  int64_t frameWidth;   // 50 upright, 68 landscape
  int64_t frameHeight;  // 69 upright, 50 landscape
  HDC dc;               // the device context given to the painter, or null
  const RECT* rect;     // the drawing area, from the origin
  int64_t tableRow;     // first picture-table row of the picture, 0 when none
};
static_assert(sizeof(PaperPictureEvent) == 48 && offsetof(PaperPictureEvent, tableRow) == 40);

// Invalidates the control's window without erasing; its window procedure
// repaints it.
ZOLP_UPDATE_HANDLER(InvalidatePictureControl);
// Paints the control's picture layers: a pick-one option without a linked
// control shows its current value, any other every value that is not
// disabled. Without `dc` into the control's window, with one into `rect` of
// it. Nothing without an option that has values.
void PaintPicture(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HDC dc, const RECT* rect);
