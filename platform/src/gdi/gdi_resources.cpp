// Bitmaps and icons of a module's resources: LoadBitmapW keeps the packed
// DIB's depth and colour table; an icon is a picture and a one-bit mask,
// drawn by masking the target and then combining the picture in.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include "gdi_bitmaps.h"
#include "gdi_objects.h"
#include "process/last_error.h"
#include "windows/icons.h"
#include "winmodule.h"

namespace zolp {

namespace {

// Turns DIBs stored in a module's resources into bitmaps and icons, and draws icons on device
// contexts. LoadIconW finds a group's first image, splits it into a picture and a mask, and enters
// the pair in one process-wide table under a new handle; GetIconInfo, DrawIcon and DestroyIcon
// work from that handle. The table's lock isn't recursive, so it must not be held when AddIcon or
// GetIconInfo is called.
struct Icon {
  HBITMAP colour = nullptr;
  HBITMAP mask = nullptr;
  bool shared = false;  // loaded by LoadIconW: DestroyIcon leaves it
  bool cursor = false;
  POINT hotspot{16, 16};
};

// `icons` finds an icon by its handle; `loaded` maps a module and an integer resource id to the
// handle LoadIconW made for them. Handles count up by 4 from `next`, so a destroyed one isn't
// given out again.
struct IconTable {
  std::mutex lock;
  std::map<HICON, Icon> icons;
  std::map<std::pair<HINSTANCE, uintptr_t>, HICON> loaded;
  uintptr_t next = 0x600010;
};

IconTable& Icons() {
  static auto* t = new IconTable();
  return *t;
}

// The packed DIB of a resource, or null.
const BITMAPINFO* FindPackedDib(HINSTANCE instance, LPCWSTR name, LPCWSTR type, DWORD& size) {
  HRSRC found = FindResourceW(instance, name, type);
  if (!found) return nullptr;
  size = SizeofResource(instance, found);
  return static_cast<const BITMAPINFO*>(LockResource(LoadResource(instance, found)));
}

// The bytes before a packed DIB's pixels: header, masks, colour table.
size_t PackedDibHeaderSize(const BITMAPINFOHEADER& h) {
  // With a 40-byte header, 4 bits a pixel and biClrUsed 0 the table has 16 entries, which gives 40
  // + 16 * 4 = 104.
  size_t n = h.biSize + (h.biCompression == BI_BITFIELDS ? 12 : 0);
  if (h.biBitCount <= 8) n += size_t(h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount) * 4;
  return n;
}

// A bitmap of the DIB's own depth, colour table and rows; `height` rows of
// the image (icons hold picture and mask in one).
HBITMAP BitmapFromPackedDib(const BITMAPINFO* info, DWORD size, LONG rows, size_t skipRows) {
  DibFormat format;
  if (!info || size < sizeof(BITMAPINFOHEADER) || size < PackedDibHeaderSize(info->bmiHeader) ||
      !ReadDibFormat(info, DIB_RGB_COLORS, nullptr, format))
    return nullptr;
  size_t header = PackedDibHeaderSize(info->bmiHeader);
  // Dividing the remaining bytes by the stride, rather than multiplying the rows by it, keeps this
  // check from overflowing. `format.height` may exceed `rows`, as in icons, where the DIB's height
  // counts picture and mask together.
  if (rows <= 0 || rows > format.height || skipRows + size_t(rows) > size_t(format.height) ||
      size < header || (size - header) / format.stride < skipRows + size_t(rows))
    return nullptr;
  auto o = NewBitmap(format.width, rows, format.bitCount, format.topDown);
  if (!o) return nullptr;
  o->colours = format.colours;
  SURFOBJ* so = BitmapSurface(*o);
  // Same depth and orientation: the rows are copied as stored.
  std::memcpy(so->pvBits, reinterpret_cast<const BYTE*>(info) + header + skipRows * format.stride,
              format.stride * size_t(rows));
  return static_cast<HBITMAP>(AddGdiObject(o));
}

HICON AddIcon(const Icon& icon) {
  IconTable& t = Icons();
  std::lock_guard<std::mutex> g(t.lock);
  HICON h = reinterpret_cast<HICON>(t.next);
  t.next += 4;
  t.icons[h] = icon;
  return h;
}

// The system's own icons: a coloured disc with a white mark.
HICON StockIcon(uintptr_t id) {
  COLORREF colour = id == 32513 ? RGB(200, 0, 0) : id == 32515 ? RGB(230, 180, 0)
                                                               : RGB(0, 90, 200);
  HDC dc = CreateCompatibleDC(nullptr);
  Icon icon;
  icon.shared = true;
  icon.colour = CreateBitmap(32, 32, 1, 32, nullptr);
  icon.mask = CreateBitmap(32, 32, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dc, icon.mask);
  // White mask pixels keep the target and black ones let the picture through, so the mask starts
  // white and gets a black disc the size of the coloured one.
  PatBlt(dc, 0, 0, 32, 32, WHITENESS);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, 1, 1, 31, 31);
  SelectObject(dc, icon.colour);
  HBRUSH brush = CreateSolidBrush(colour);
  SelectObject(dc, brush);
  Ellipse(dc, 1, 1, 31, 31);
  RECT mark{14, 7, 18, 20}, dot{14, 22, 18, 26};
  FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(dc, &dot, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Takes the picture out of this context, since a bitmap can be in one memory context at most and
  // DrawIcon selects it later. The brush is deleted last, when no context holds it.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(brush);
  return AddIcon(icon);
}

}  // namespace

// Reads the 6-byte directory header and the first 14-byte entry: the count is at offset 4 and the
// image id at 6 + 12 = 18. The first image is taken whatever its size or depth. `imageId` may be
// used only when the answer is true.
bool FirstImageOfGroup(HINSTANCE instance, LPCWSTR name, LPCWSTR groupType, WORD& imageId) {
  HRSRC group = FindResourceW(instance, name, groupType);
  if (!group) return false;
  DWORD size = SizeofResource(instance, group);
  const BYTE* dir = static_cast<const BYTE*>(LockResource(LoadResource(instance, group)));
  WORD count = 0;
  if (!dir || size < 6 + 14) return Fail(ERROR_INVALID_DATA);
  std::memcpy(&count, dir + 4, 2);
  std::memcpy(&imageId, dir + 6 + 12, 2);
  return count ? true : Fail(ERROR_INVALID_DATA);
}

HICON IconFromResourceImage(const BITMAPINFO* info, DWORD size, bool cursor, POINT hotspot) {
  if (!info || size < sizeof(BITMAPINFOHEADER)) return Fail<HICON>(ERROR_INVALID_DATA, nullptr);
  // The stored height counts picture and mask, so 64 means a 32-row icon. Top-down images come out
  // at 0 or less and are refused.
  LONG height = info->bmiHeader.biHeight / 2;
  if (height <= 0) return Fail<HICON>(ERROR_INVALID_DATA, nullptr);
  Icon made;
  made.shared = true;
  made.cursor = cursor;
  made.hotspot = hotspot;
  made.colour = BitmapFromPackedDib(info, size, height, 0);
  // The mask follows the picture: one bit a pixel, rows bottom-up.
  BITMAPINFOHEADER maskHeader = info->bmiHeader;
  maskHeader.biBitCount = 1;
  maskHeader.biClrUsed = 0;
  // Picture rows are padded to 4 bytes: 32 pixels at 4 bits give (128 + 31) / 32 * 4 = 16 bytes,
  // so 32 rows take 512. After a 104-byte header the mask then starts at byte 616.
  size_t pictureBytes = size_t((info->bmiHeader.biWidth * info->bmiHeader.biBitCount + 31) / 32 * 4) * size_t(height);
  size_t header = PackedDibHeaderSize(info->bmiHeader);
  if (made.colour && size >= header + pictureBytes) {
    // The mask becomes a packed DIB of its own with a two-entry table, 0 black and 1 white, so the
    // same copying routine serves both halves. Its header keeps the doubled height, which passes
    // because only `height` rows are asked for.
    std::vector<BYTE> maskDib(sizeof maskHeader + 8 + (size - header - pictureBytes));
    std::memcpy(maskDib.data(), &maskHeader, sizeof maskHeader);
    const RGBQUAD mono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    std::memcpy(maskDib.data() + sizeof maskHeader, mono, 8);
    std::memcpy(maskDib.data() + sizeof maskHeader + 8, reinterpret_cast<const BYTE*>(info) + header + pictureBytes,
                size - header - pictureBytes);
    made.mask = BitmapFromPackedDib(reinterpret_cast<const BITMAPINFO*>(maskDib.data()), DWORD(maskDib.size()),
                                    height, 0);
  }
  if (!made.colour || !made.mask) {
    if (made.colour) DeleteObject(made.colour);
    if (made.mask) DeleteObject(made.mask);
    return Fail<HICON>(ERROR_INVALID_DATA, nullptr);
  }
  return AddIcon(made);
}

// Stores the two handles without copying the bitmaps, so the caller must not delete them while the
// icon is in use.
HICON AddSharedIcon(HBITMAP colour, HBITMAP mask, bool cursor, POINT hotspot) {
  Icon icon;
  icon.colour = colour;
  icon.mask = mask;
  icon.shared = true;
  icon.cursor = cursor;
  icon.hotspot = hotspot;
  return AddIcon(icon);
}

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  DWORD size = 0;
  const BITMAPINFO* info = FindPackedDib(instance, name, RT_BITMAP, size);
  if (!info) return nullptr;
  HBITMAP bitmap = BitmapFromPackedDib(info, size, std::abs(info->bmiHeader.biHeight), 0);
  return bitmap ? bitmap : Fail<HBITMAP>(ERROR_INVALID_DATA, nullptr);
}

WINBASEAPI HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name) {
  IconTable& t = Icons();
  auto key = std::make_pair(instance, uintptr_t(name));
  // Only integer names are cached, because a string's address doesn't identify its text. The lock
  // is released before loading since AddIcon takes it too. A failed load isn't cached, so the next
  // call tries again.
  if (IS_INTRESOURCE(name)) {
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.loaded.find(key);
    if (it != t.loaded.end()) return it->second;
  }
  HICON icon = nullptr;
  if (!instance && IS_INTRESOURCE(name) && uintptr_t(name) >= 32512 && uintptr_t(name) <= 32516) {
    icon = StockIcon(uintptr_t(name));
  } else {
    DWORD size = 0;
    WORD imageId = 0;
    if (!FirstImageOfGroup(instance, name, RT_GROUP_ICON, imageId)) return nullptr;
    const BITMAPINFO* info = FindPackedDib(instance, MAKEINTRESOURCEW(imageId), RT_ICON, size);
    if (!info) return nullptr;
    icon = IconFromResourceImage(info, size, false, {16, 16});
    if (!icon) return nullptr;
  }
  if (IS_INTRESOURCE(name)) {
    std::lock_guard<std::mutex> g(t.lock);
    t.loaded[key] = icon;
  }
  return icon;
}

WINBASEAPI BOOL WINAPI GetIconInfo(HICON icon, PICONINFO info) {
  IconTable& t = Icons();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.icons.find(icon);
  if (it == t.icons.end() || !info) return Fail(ERROR_INVALID_HANDLE);
  const Icon& found = it->second;
  *info = ICONINFO{found.cursor ? FALSE : TRUE, DWORD(found.hotspot.x), DWORD(found.hotspot.y), found.mask, found.colour};
  return TRUE;
}

WINBASEAPI BOOL WINAPI DestroyIcon(HICON icon) {
  IconTable& t = Icons();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.icons.find(icon);
  if (it == t.icons.end()) return Fail(1402 /* ERROR_INVALID_CURSOR_HANDLE */);
  // A shared icon reports success and keeps its handle, so the handles LoadIconW has cached stay
  // valid.
  if (it->second.shared) return TRUE;
  DeleteObject(it->second.colour);
  DeleteObject(it->second.mask);
  t.icons.erase(it);
  return TRUE;
}

WINBASEAPI BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON icon) {
  ICONINFO info;
  // GetIconInfo hands out the icon's own bitmaps, not copies, so they are only deselected at the
  // end and never deleted.
  if (!FindDc(hdc) || !GetIconInfo(icon, &info)) return Fail(ERROR_INVALID_HANDLE);
  BITMAP bm{};
  GetObjectW(info.hbmColor, sizeof bm, &bm);
  HDC source = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(source, info.hbmMask);
  // The mask's 0 bits clear the target (black), its 1 bits keep it (white).
  COLORREF text = SetTextColor(hdc, RGB(0, 0, 0)), back = SetBkColor(hdc, RGB(255, 255, 255));
  BOOL ok = BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCAND);
  SelectObject(source, info.hbmColor);
  // Where the mask was 0 the target is now 0, and the XOR puts the picture's pixel there; where it
  // was 1, a picture pixel of 0 leaves the target unchanged. A failed first blit skips this one,
  // yet the colours are still put back.
  ok = ok && BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCINVERT);
  SetTextColor(hdc, text);
  SetBkColor(hdc, back);
  SelectObject(source, old);
  DeleteDC(source);
  return ok;
}

}  // extern "C"
