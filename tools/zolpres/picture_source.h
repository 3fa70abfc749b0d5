// Bitmaps and icons of the resource source, read from .bmp files:
//   @bitmap <id>, <file.bmp>                 RT_BITMAP: the packed DIB
//   @icon <id>, <file.bmp> [, <RRGGBB>]      RT_GROUP_ICON <id> with one
//                                            RT_ICON <id>: the picture and a
//                                            mask in which pixels of the
//                                            given colour are transparent
//   @cursor <id>, <file.bmp>, <x>, <y> [, <RRGGBB>]
//                                            RT_GROUP_CURSOR <id> with one
//                                            RT_CURSOR <id>: the hot spot
//                                            (x, y) and an icon's image
// Files are uncompressed bitmaps of 1, 4, 8, 24 or 32 bits with a 40-byte
// header; icons are at most 256 pixels each way.
#pragma once
#include <cstdint>
#include <string>

namespace zolpres {

// The packed DIB (header, colour table, pixels) of a .bmp file; false with
// a message.
bool ReadBitmapFile(const std::string& path, std::string& dib, std::string& error);
// The RT_ICON image and RT_GROUP_ICON directory of a packed DIB; `key` is
// 0x00RRGGBB of the transparent colour, or -1 for an opaque icon.
bool BuildIcon(const std::string& dib, long key, uint16_t id, std::string& image, std::string& group,
               std::string& error);
// The RT_CURSOR data (hot spot, then the icon image) and RT_GROUP_CURSOR
// directory of a packed DIB.
bool BuildCursor(const std::string& dib, long key, uint16_t id, uint16_t hotX, uint16_t hotY, std::string& data,
                 std::string& group, std::string& error);

}  // namespace zolpres
