// The picture table: placement and hot spot of every picture of the
// illustrations, by picture id.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

// Placement flags of a picture (also passed to the drawing calls).
constexpr DWORD kPictureOverTarget = 0x1;  // transparent over what is already drawn
constexpr DWORD kPictureBase = 0x2;        // drawn at the origin at its size, colour-adjusted
constexpr DWORD kPictureOpaque = 0x4;      // plain copy, no key colour
constexpr DWORD kPictureCentreX = 0x10;
constexpr DWORD kPictureRightX = 0x20;
constexpr DWORD kPictureCentreY = 0x40;
constexpr DWORD kPictureBottomY = 0x80;
constexpr DWORD kPictureOwnBackground = 0x1000;  // the target's content is the background
constexpr DWORD kPictureAndBackground = 0x2000;  // ... combined with SRCAND
constexpr DWORD kPictureMergePaint = 0x4000;     // ... combined with MERGEPAINT

struct PictureEntry {
  uint16_t id;  // 0 ends the table
  int16_t x;    // offset in the picture control
  int16_t y;
  uint32_t flags;  // placement flags
  uint16_t width;  // hot spot
  uint16_t height;
};
static_assert(sizeof(PictureEntry) == 16 && offsetof(PictureEntry, flags) == 8 &&
              offsetof(PictureEntry, width) == 12);

// The table's rows, ended by a row of id 0.
const PictureEntry* GetPictureRegionTable();
// The first row of the id, or null.
const PictureEntry* FindPictureEntry(uint16_t id);
