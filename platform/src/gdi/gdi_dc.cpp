// Device contexts: the display, memory device contexts, window device
// contexts over the top-level window's picture, their drawing state, clip
// regions and colour conversion.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include "gdi_objects.h"
#include "process/last_error.h"
#include "process/machine.h"
#include "raster/raster.h"
#include "windows/window_table.h"

namespace zolp {

namespace {

// Guards both maps below. It is recursive because WindowPicture holds it while NewBitmap registers
// the new surface, which locks it again.
std::recursive_mutex& PictureLock() {
  static std::recursive_mutex m;
  return m;
}

// The pictures of top-level windows.
std::map<HWND, std::shared_ptr<GdiObject>>& Pictures() {
  // Allocated once and never destroyed, so the map remains usable while other statics are torn
  // down at exit.
  static auto* p = new std::map<HWND, std::shared_ptr<GdiObject>>();
  return *p;
}

// The bitmap behind each bitmap surface, for its colour table.
std::map<HSURF, GdiObject*>& SurfaceOwners() {
  // The pointers do not own their bitmaps. An entry has to go through ForgetSurfaceOwner before
  // its bitmap dies, or a later colour lookup would follow a dead pointer.
  static auto* p = new std::map<HSURF, GdiObject*>();
  return *p;
}

// Returns 0 for a depth the engine has no format for, which NewBitmap takes as a refusal.
ULONG FormatOf(int bitCount) {
  switch (bitCount) {
    case 1: return BMF_1BPP;
    case 4: return BMF_4BPP;
    case 8: return BMF_8BPP;
    case 16: return BMF_16BPP;
    case 24: return BMF_24BPP;
    case 32: return BMF_32BPP;
    default: return 0;
  }
}

// Squared distance is enough, as results are only compared with each other. The largest, 3 * 255 *
// 255 = 195075, fits an int easily.
int Distance(const RGBQUAD& q, COLORREF c) {
  int r = int(q.rgbRed) - GetRValue(c), g = int(q.rgbGreen) - GetGValue(c), b = int(q.rgbBlue) - GetBValue(c);
  return r * r + g * g + b * b;
}

}  // namespace

std::shared_ptr<GdiObject> NewBitmap(LONG width, LONG height, int bitCount, bool topDown) {
  ULONG format = FormatOf(bitCount);
  // Each side may be at most 32768 pixels, and the whole image at most 1 GiB. Null covers bad
  // arguments and failed allocation alike, so callers choose the error code.
  if (!format || width <= 0 || height <= 0 || width > 0x8000 || height > 0x8000) return nullptr;
  ULONGLONG stride = (ULONGLONG(width) * ULONGLONG(bitCount) + 31) / 32 * 4;
  if (stride * ULONGLONG(height) > 0x40000000ull) return nullptr;
  // Null bits make the engine allocate the pixel memory itself.
  HBITMAP surface = EngCreateBitmap({width, height}, LONG(stride), format, topDown ? BMF_TOPDOWN : 0, nullptr);
  if (!surface) return nullptr;
  auto o = std::make_shared<GdiObject>();
  o->type = OBJ_BITMAP;
  o->surface = reinterpret_cast<HSURF>(surface);
  o->bitCount = bitCount;
  if (bitCount <= 8) {
    int n = 1 << bitCount;
    for (int i = 0; i < n; ++i) {
      // The default table is a grey ramp from black to white: one bit gives 0 and 255, four bits
      // go in steps of 17, eight bits give every level.
      BYTE v = BYTE(i * 255 / (n - 1));
      o->colours.push_back({v, v, v, 0});
    }
  }
  // The entry refers to the object itself, so callers may replace its colours afterwards without
  // registering again.
  RegisterSurfaceOwner(o.get());
  return o;
}

void RegisterSurfaceOwner(GdiObject* bitmap) {
  std::lock_guard<std::recursive_mutex> g(PictureLock());
  SurfaceOwners()[bitmap->surface] = bitmap;
}

SURFOBJ* BitmapSurface(const GdiObject& bitmap) {
  return bitmap.surface ? EngLockSurface(bitmap.surface) : nullptr;
}

// Null means the surface has no registered bitmap; deeper bitmaps are registered with an empty
// table, so callers test for both. The lock covers only the lookup: the pointer leads into the
// bitmap object and is good only as long as that object lives.
const std::vector<RGBQUAD>* SurfaceColourTable(SURFOBJ* surface) {
  if (!surface) return nullptr;
  std::lock_guard<std::recursive_mutex> g(PictureLock());
  auto it = SurfaceOwners().find(surface->hsurf);
  return it == SurfaceOwners().end() ? nullptr : &it->second->colours;
}

void ForgetSurfaceOwner(HSURF surface) {
  std::lock_guard<std::recursive_mutex> g(PictureLock());
  SurfaceOwners().erase(surface);
}

// Turns a COLORREF into the pixel value to store, with a null surface treated as 32 bits. For 16
// bits each channel keeps its top five bits: RGB(255, 128, 0) becomes 31, 16, 0, which is 0x7E00.
ULONG SurfaceColour(SURFOBJ* surface, COLORREF colour) {
  BYTE r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  switch (surface ? surface->iBitmapFormat : BMF_32BPP) {
    case BMF_16BPP: return ULONG(r >> 3) << 10 | ULONG(g >> 3) << 5 | ULONG(b >> 3);
    case BMF_24BPP:
    case BMF_32BPP: return ULONG(r) << 16 | ULONG(g) << 8 | b;
    default: break;
  }
  const std::vector<RGBQUAD>* table = SurfaceColourTable(surface);
  if (!table || table->empty()) return 0;
  // PALETTEINDEX names an entry; a colour takes the nearest entry.
  if ((colour >> 24) == 1) return std::min<ULONG>(colour & 0xFFFF, ULONG(table->size() - 1));
  // The strict comparison keeps the lowest index among equally near entries. With a black and
  // white table, grey 128 is 49152 from black and 48387 from white, so it becomes entry 1.
  size_t best = 0;
  for (size_t i = 1; i < table->size(); ++i)
    if (Distance((*table)[i], colour & 0xFFFFFF) < Distance((*table)[best], colour & 0xFFFFFF)) best = i;
  return ULONG(best);
}

// The reverse of SurfaceColour, though not an exact one at 16 bits. Repeating the top bits at the
// bottom stretches five bits to the full range: 31 becomes 255, while 128 was stored as 16 and
// returns as 132.
COLORREF ColourOfSurface(SURFOBJ* surface, ULONG value) {
  switch (surface ? surface->iBitmapFormat : BMF_32BPP) {
    case BMF_16BPP: {
      auto five = [](ULONG v) { return BYTE((v & 31) << 3 | (v & 31) >> 2); };
      return RGB(five(value >> 10), five(value >> 5), five(value));
    }
    case BMF_24BPP:
    case BMF_32BPP: return RGB(BYTE(value >> 16), BYTE(value >> 8), BYTE(value));
    default: break;
  }
  const std::vector<RGBQUAD>* table = SurfaceColourTable(surface);
  // A value outside the table reads as black.
  if (!table || value >= table->size()) return 0;
  const RGBQUAD& q = (*table)[value];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

ULONG SurfacePixel(SURFOBJ* surface, LONG x, LONG y) {
  RasterBitmap view;
  // A surface the raster code cannot view also reads as 0, the same as a pixel holding 0.
  return RasterFromSurface(surface, view) ? RasterGetPixel(view, x, y) : 0;
}

int DisplayBitCount() {
  int bits = Machine().displayBits;
  // Any depth without a bitmap format is treated as 32 bits.
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 ? bits : 32;
}

bool DisplayHasPalette() { return DisplayBitCount() <= 8; }

SURFOBJ* WindowPicture(HWND topLevel) {
  auto w = PeekWindowRecord(topLevel);
  if (!w) return nullptr;
  // NewBitmap refuses empty sizes, so a collapsed window still gets a picture of one pixel each
  // way.
  LONG width = std::max<LONG>(1, w->rect.right - w->rect.left), height = std::max<LONG>(1, w->rect.bottom - w->rect.top);
  // Held across lookup and replacement, so two threads cannot both create the picture of one
  // window.
  std::lock_guard<std::recursive_mutex> g(PictureLock());
  auto& picture = Pictures()[topLevel];
  SURFOBJ* so = picture ? BitmapSurface(*picture) : nullptr;
  if (!so || so->sizlBitmap.cx != width || so->sizlBitmap.cy != height) {
    // A changed size starts a new picture, and the old pixels are not carried over; the window has
    // to paint again. The depth of 32 bits matches what CreateCompatibleBitmap picks for window
    // contexts.
    picture = NewBitmap(width, height, 32, true);
    so = picture ? BitmapSurface(*picture) : nullptr;
  }
  return so;
}

void DropWindowPicture(HWND topLevel) {
  std::lock_guard<std::recursive_mutex> g(PictureLock());
  Pictures().erase(topLevel);
}

SURFOBJ* DcSurface(DeviceContext& dc, RECTL* bounds) {
  // A memory context draws on its selected bitmap, a window context on the picture of its
  // top-level window. A plain display context has neither and yields null.
  SURFOBJ* so = nullptr;
  RECTL r{};
  if (dc.type == OBJ_MEMDC) {
    auto bitmap = FindGdiObject(dc.bitmap, OBJ_BITMAP);
    so = bitmap ? BitmapSurface(*bitmap) : nullptr;
    if (so) r = {0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
  } else if (dc.window) {
    // The window may have been destroyed while its context was still held. This return leaves
    // bounds unwritten.
    if (!IsWindow(dc.window)) return nullptr;
    so = WindowPicture(TopLevelOf(dc.window));
    if (so) {
      r = {dc.clientOrigin.x, dc.clientOrigin.y, dc.clientOrigin.x + dc.clientSize.cx,
           dc.clientOrigin.y + dc.clientSize.cy};
      // A child can reach beyond its top-level window, so the client rectangle is cut to the
      // picture. One lying wholly outside ends up with its edges crossed, which DcClipRegion
      // treats as empty.
      r.left = std::max<LONG>(r.left, 0), r.top = std::max<LONG>(r.top, 0);
      r.right = std::min(r.right, so->sizlBitmap.cx), r.bottom = std::min(r.bottom, so->sizlBitmap.cy);
    }
  }
  if (bounds) *bounds = r;
  return so;
}

Region DcClipRegion(DeviceContext& dc) {
  RECTL bounds{};
  if (!DcSurface(dc, &bounds) || bounds.left >= bounds.right || bounds.top >= bounds.bottom) return {};
  Region region = RegionFromRectangles({bounds});
  if (!dc.state.clipped) return region;
  // The clip is stored relative to the client area and the result is in surface coordinates, so
  // only clientOrigin is added. The viewport is already contained in clips made by
  // IntersectClipRect and ExcludeClipRect; adding it here would count it twice.
  std::vector<RECTL> moved = dc.state.clip.Rectangles();
  for (RECTL& r : moved) {
    r.left += dc.clientOrigin.x, r.right += dc.clientOrigin.x;
    r.top += dc.clientOrigin.y, r.bottom += dc.clientOrigin.y;
  }
  return IntersectRegions(region, RegionFromRectangles(moved));
}

POINTL DcToSurface(const DeviceContext& dc, LONG x, LONG y) {
  // With a client origin of (10, 30) and a viewport of (5, 5), the point (1, 2) lands on (16, 37).
  return {dc.clientOrigin.x + dc.state.viewport.x + x, dc.clientOrigin.y + dc.state.viewport.y + y};
}

// Window device contexts: the window's client area within the picture.
HDC NewWindowDc(HWND hwnd) {
  auto w = FindWindowRecord(hwnd);
  if (!w) return nullptr;
  RECT client{}, screen{}, top{};
  GetClientRect(hwnd, &client);
  GetWindowRect(hwnd, &screen);
  GetWindowRect(TopLevelOf(hwnd), &top);
  auto dc = std::make_shared<DeviceContext>();
  dc->window = hwnd;
  // The origin is measured from the top-level window's corner, because its picture is what gets
  // drawn on. A top-level window therefore has origin (0, 0).
  dc->clientOrigin = {screen.left - top.left, screen.top - top.top};
  dc->clientSize = {client.right, client.bottom};
  HDC hdc = AddDc(dc);
  // Drawing starts with the window's own font if one has been set.
  if (w->font) SelectObject(hdc, w->font);
  return hdc;
}

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW*) {
  // The device name counts only when no driver name is given. The comparison below ignores the
  // case of ASCII letters.
  std::u16string name = driver ? driver : (device ? device : u"");
  for (auto& c : name)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  if (name != u"DISPLAY") return Fail<HDC>(ERROR_INVALID_PARAMETER, nullptr);
  auto dc = std::make_shared<DeviceContext>();
  // With no window and no bitmap, this context serves for queries and as a model for compatible
  // objects; DcSurface finds nothing to draw on.
  dc->display = true;
  return AddDc(dc);
}

WINBASEAPI HDC WINAPI CreateCompatibleDC(HDC hdc) {
  // The handle is checked but nothing is taken from it; null is accepted too.
  if (hdc && !FindDc(hdc)) return Fail<HDC>(ERROR_INVALID_HANDLE, nullptr);
  auto dc = std::make_shared<DeviceContext>();
  dc->type = OBJ_MEMDC;
  return AddDc(dc);
}

WINBASEAPI BOOL WINAPI DeleteDC(HDC hdc) {
  auto dc = FindDc(hdc);
  // Window contexts are given back through ReleaseDC instead, which in turn refuses memory
  // contexts. A display context can go either way.
  if (!dc || dc->window) return Fail(ERROR_INVALID_HANDLE);
  RemoveDc(hdc);
  return TRUE;
}

WINBASEAPI HDC WINAPI GetDC(HWND hwnd) {
  // No window means the whole display.
  if (!hwnd) return CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  return NewWindowDc(hwnd);
}

WINBASEAPI HDC WINAPI GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

WINBASEAPI int WINAPI ReleaseDC(HWND, HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc || dc->type == OBJ_MEMDC) return 0;
  RemoveDc(hdc);
  return 1;
}

WINBASEAPI HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  auto w = FindWindowRecord(hwnd);
  if (!w || !paint) return nullptr;
  // Cleared before any other code runs, so a request that arrives later, for example from the
  // erase handler, is not lost.
  w->needsPaint = false;
  // Children draw into the same picture: they paint again after this window.
  for (HWND c : Descendants(hwnd))
    if (IsWindowVisible(c)) InvalidateRect(c, nullptr, TRUE);
  *paint = PAINTSTRUCT{};
  // Made before the erase message, which carries this context as its WPARAM. EndPaint releases it.
  paint->hdc = NewWindowDc(hwnd);
  // The whole client area is always reported, not just the part that was invalidated.
  GetClientRect(hwnd, &paint->rcPaint);
  if (w->needsErase) {
    // Cleared before the message is sent, so a nested BeginPaint in the handler does not send it
    // again. If the handler returns 0, fErase tells the caller that the background is still to be
    // drawn.
    w->needsErase = false;
    paint->fErase = SendMessageW(hwnd, WM_ERASEBKGND, WPARAM(paint->hdc), 0) ? FALSE : TRUE;
  }
  return paint->hdc;
}

WINBASEAPI BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  ReleaseDC(hwnd, paint->hdc);
  return TRUE;
}

WINBASEAPI int WINAPI SaveDC(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail<int>(ERROR_INVALID_HANDLE, 0);
  dc->saved.push_back(dc->state);
  // Levels count from 1, so the new size of the stack is also the number to hand to RestoreDC.
  return int(dc->saved.size());
}

WINBASEAPI BOOL WINAPI RestoreDC(HDC hdc, int saved) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE);
  int n = int(dc->saved.size());
  // Negative values count back from the newest: with three saved states, -1 is level 3 and -3 is
  // level 1. Zero is refused by the range check.
  int level = saved < 0 ? n + 1 + saved : saved;
  if (level < 1 || level > n) return Fail(ERROR_INVALID_PARAMETER);
  // Copied before the stack shrinks, since the shrinking discards this level and all above it.
  // Restoring level 2 of 3 leaves just level 1.
  dc->state = dc->saved[size_t(level - 1)];
  dc->saved.resize(size_t(level - 1));
  return TRUE;
}

WINBASEAPI int WINAPI GetDeviceCaps(HDC hdc, int index) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail<int>(ERROR_INVALID_HANDLE, 0);
  SURFOBJ* so = DcSurface(*dc);
  int bits = DisplayBitCount();
  if (dc->type == OBJ_MEMDC) {
    auto bitmap = FindGdiObject(dc->bitmap, OBJ_BITMAP);
    // A memory context answers for its bitmap's depth rather than the display's.
    if (bitmap) bits = bitmap->bitCount;
  }
  switch (index) {
    // A context without a surface reports a display of 1024 x 768.
    case HORZRES: return so ? int(so->sizlBitmap.cx) : 1024;
    case VERTRES: return so ? int(so->sizlBitmap.cy) : 768;
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    case NUMCOLORS: return bits <= 8 ? 20 : -1;
    case RASTERCAPS: return DisplayHasPalette() && dc->type != OBJ_MEMDC ? RC_PALETTE : 0;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return DisplayHasPalette() ? 256 : 0;
    case NUMRESERVED: return DisplayHasPalette() ? 20 : 0;
    case COLORRES: return DisplayHasPalette() ? 18 : 24;
    default: return 0;
  }
}

WINBASEAPI BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE);
  // The previous origin is read before it is overwritten, and may be left out by passing null.
  if (old) *old = dc->state.viewport;
  dc->state.viewport = {x, y};
  return TRUE;
}

WINBASEAPI BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT origin) {
  auto dc = FindDc(hdc);
  if (!dc || !origin) return Fail(ERROR_INVALID_PARAMETER);
  *origin = dc->state.viewport;
  return TRUE;
}

WINBASEAPI COLORREF WINAPI SetTextColor(HDC hdc, COLORREF colour) {
  auto dc = FindDc(hdc);
  // Failure is CLR_INVALID because 0 is a real colour, black.
  if (!dc) return Fail<COLORREF>(ERROR_INVALID_HANDLE, CLR_INVALID);
  return std::exchange(dc->state.textColour, colour);
}

WINBASEAPI COLORREF WINAPI GetTextColor(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->state.textColour : CLR_INVALID;
}

WINBASEAPI COLORREF WINAPI SetBkColor(HDC hdc, COLORREF colour) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail<COLORREF>(ERROR_INVALID_HANDLE, CLR_INVALID);
  return std::exchange(dc->state.bkColour, colour);
}

WINBASEAPI COLORREF WINAPI GetBkColor(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->state.bkColour : CLR_INVALID;
}

WINBASEAPI int WINAPI SetBkMode(HDC hdc, int mode) {
  auto dc = FindDc(hdc);
  // The return value is the previous mode, so 0, which is neither mode, can mark failure.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  return std::exchange(dc->state.bkMode, mode);
}

WINBASEAPI int WINAPI GetBkMode(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->state.bkMode : 0;
}

WINBASEAPI int WINAPI SetROP2(HDC hdc, int mix) {
  auto dc = FindDc(hdc);
  // The mixes are consecutive numbers from R2_BLACK to R2_WHITE, so a range check covers them all.
  if (!dc || mix < R2_BLACK || mix > R2_WHITE) return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  return std::exchange(dc->state.rop2, mix);
}

WINBASEAPI int WINAPI GetROP2(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->state.rop2 : 0;
}

WINBASEAPI int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  auto dc = FindDc(hdc);
  // Draw passes the stored mode straight to EngStretchBltROP, so out-of-range values are stopped
  // here.
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  return std::exchange(dc->state.stretchMode, mode);
}

WINBASEAPI int WINAPI GetStretchBltMode(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->state.stretchMode : 0;
}

WINBASEAPI BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE);
  if (old) *old = dc->state.brushOrigin;
  // Kept in logical coordinates; Draw moves it by the viewport and client origin when a brush is
  // used.
  dc->state.brushOrigin = {x, y};
  return TRUE;
}

WINBASEAPI HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
  auto o = std::make_shared<GdiObject>();
  o->type = OBJ_REGION;
  // Corners may come in any order and are sorted, so a region never has crossed edges.
  o->region = RegionFromRectangles({RECTL{std::min(left, right), std::min(top, bottom), std::max(left, right),
                                          std::max(top, bottom)}});
  return static_cast<HRGN>(AddGdiObject(o));
}

WINBASEAPI HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return Fail<HRGN>(ERROR_INVALID_PARAMETER, nullptr);
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

static int RegionKind(const Region& r) {
  return r.Empty() ? NULLREGION : r.RectangleCount() == 1 ? SIMPLEREGION
                                                          : COMPLEXREGION;
}

WINBASEAPI int WINAPI CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  auto d = FindGdiObject(dest, OBJ_REGION), x = FindGdiObject(a, OBJ_REGION);
  // RGN_COPY ignores the second source, so b may be null then.
  auto y = mode == RGN_COPY ? x : FindGdiObject(b, OBJ_REGION);
  if (!d || !x || !y) return Fail<int>(ERROR_INVALID_HANDLE, ERROR);
  switch (mode) {
    case RGN_COPY: d->region = x->region; break;
    // The result is computed before it is assigned, so the destination may also be one of the
    // sources.
    case RGN_AND: d->region = IntersectRegions(x->region, y->region); break;
    case RGN_OR: {
      std::vector<RECTL> all = x->region.Rectangles(), more = y->region.Rectangles();
      all.insert(all.end(), more.begin(), more.end());
      d->region = RegionFromRectangles(all);
      break;
    }
    default: return Fail<int>(ERROR_NOT_SUPPORTED, ERROR);
  }
  return RegionKind(d->region);
}

WINBASEAPI int WINAPI SelectClipRgn(HDC hdc, HRGN region) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail<int>(ERROR_INVALID_HANDLE, ERROR);
  // A null region removes the clip, which leaves the context limited by its surface alone.
  if (!region) {
    dc->state.clipped = false;
    dc->state.clip = {};
    return SIMPLEREGION;
  }
  auto r = FindGdiObject(region, OBJ_REGION);
  if (!r) return Fail<int>(ERROR_INVALID_HANDLE, ERROR);
  // Clip regions are in device (client) coordinates.
  dc->state.clipped = true;
  dc->state.clip = r->region;
  // Describes the region as given, before it is cut to the surface; GetClipBox reports on the
  // visible part.
  return RegionKind(r->region);
}

WINBASEAPI int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail<int>(ERROR_INVALID_HANDLE, ERROR);
  POINT v = dc->state.viewport;
  // The caller's coordinates are logical, so the viewport is added to reach the client coordinates
  // in which clips are kept.
  Region box = RegionFromRectangles({RECTL{left + v.x, top + v.y, right + v.x, bottom + v.y}});
  // Without an earlier clip, the box itself becomes the clip; DcClipRegion later cuts it to the
  // surface.
  dc->state.clip = dc->state.clipped ? IntersectRegions(dc->state.clip, box) : box;
  dc->state.clipped = true;
  return RegionKind(dc->state.clip);
}

// Each rectangle of the clip less the box: up to four pieces around it.
static std::vector<RECTL> RectanglesOutside(const Region& region, const RECTL& box) {
  std::vector<RECTL> out;
  for (const RECTL& r : region.Rectangles()) {
    // Right and bottom edges are exclusive, so rectangles that merely touch do not overlap and
    // stay whole.
    if (box.right <= r.left || box.left >= r.right || box.bottom <= r.top || box.top >= r.bottom) {
      out.push_back(r);
      continue;
    }
    // The pieces above and below take the full width, and those at the sides only the shared band,
    // so none overlap. Taking (20, 30, 60, 70) from (0, 0, 100, 100) leaves (0, 0, 100, 30), (0,
    // 70, 100, 100), (0, 30, 20, 70) and (60, 30, 100, 70).
    LONG top = std::max(r.top, box.top), bottom = std::min(r.bottom, box.bottom);
    if (r.top < box.top) out.push_back({r.left, r.top, r.right, box.top});
    if (box.bottom < r.bottom) out.push_back({r.left, box.bottom, r.right, r.bottom});
    if (r.left < box.left) out.push_back({r.left, top, box.left, bottom});
    if (box.right < r.right) out.push_back({box.right, top, r.right, bottom});
  }
  return out;
}

WINBASEAPI int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail<int>(ERROR_INVALID_HANDLE, ERROR);
  if (!dc->state.clipped) {
    // Unclipped, the clip is the whole drawing surface, in client terms.
    RECTL bounds{};
    if (!DcSurface(*dc, &bounds)) return Fail<int>(ERROR_INVALID_HANDLE, ERROR);
    // DcSurface gives surface coordinates; taking off the client origin undoes the shift that
    // DcClipRegion will apply again.
    bounds.left -= dc->clientOrigin.x, bounds.right -= dc->clientOrigin.x;
    bounds.top -= dc->clientOrigin.y, bounds.bottom -= dc->clientOrigin.y;
    dc->state.clip = RegionFromRectangles({bounds});
  }
  POINT v = dc->state.viewport;
  RECTL box{std::min(left, right) + v.x, std::min(top, bottom) + v.y, std::max(left, right) + v.x,
            std::max(top, bottom) + v.y};
  dc->state.clip = RegionFromRectangles(RectanglesOutside(dc->state.clip, box));
  // Set even when nothing is left: an empty clip that is marked as clipped blocks all drawing,
  // whereas an unmarked one would allow it everywhere.
  dc->state.clipped = true;
  return RegionKind(dc->state.clip);
}

WINBASEAPI int WINAPI GetClipBox(HDC hdc, LPRECT rect) {
  auto dc = FindDc(hdc);
  if (!dc || !rect) return Fail<int>(ERROR_INVALID_PARAMETER, ERROR);
  // Includes the limits of the surface, so a context without a clip region still gets a box.
  Region r = DcClipRegion(*dc);
  RECTL b = r.Empty() ? RECTL{} : r.Bounds();
  // The surface position of logical (0, 0); subtracting it turns the box back into the caller's
  // coordinates, viewport included.
  POINTL o = DcToSurface(*dc, 0, 0);
  *rect = {b.left - o.x, b.top - o.y, b.right - o.x, b.bottom - o.y};
  // An empty clip must read as all zeros, not as zeros shifted by the origin.
  if (r.Empty()) *rect = RECT{};
  return RegionKind(r);
}

}  // extern "C"
