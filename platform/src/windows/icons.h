// Icons and cursors (internal): one table of pictures with a one-bit mask
// and a hot spot; those loaded from resources or made by the system are
// shared and outlive DestroyIcon.
#pragma once
#include "winuser.h"

namespace zolp {

// The image id of the first entry of an icon or cursor directory
// (RT_GROUP_ICON, RT_GROUP_CURSOR); false when missing or malformed.
bool FirstImageOfGroup(HINSTANCE instance, LPCWSTR name, LPCWSTR groupType, WORD& imageId);
// An icon or cursor from a resource's packed DIB (the picture's rows, then
// the mask's; the header's height counts both); null on a bad image.
HICON IconFromResourceImage(const BITMAPINFO* info, DWORD size, bool cursor, POINT hotspot);
// A shared icon or cursor of the given bitmaps (the table owns them).
HICON AddSharedIcon(HBITMAP colour, HBITMAP mask, bool cursor, POINT hotspot);

}  // namespace zolp
