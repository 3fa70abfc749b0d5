// GDI objects: the handle table, stock objects, pens, brushes, fonts,
// regions, selection into device contexts and the objects' descriptions.
#include "gdi_objects.h"
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include "engine/eng_font.h"
#include "process/last_error.h"

namespace zolp {

namespace {

// Maps handles to shared objects and device contexts in one process-wide table guarded by one
// lock. Creation calls build an object and AddGdiObject gives it a handle; drawing code turns
// handles back into shared pointers with FindGdiObject and FindDc, so an object in use outlives
// its removal from the table. The lock is recursive because functions holding it call others that
// take it again. Stock objects are made on first need, before a new context receives its defaults.
// Selection stores handles in the context, and bitmaps also remember where they are selected.
struct GdiTable {
  std::recursive_mutex lock;
  std::map<HGDIOBJ, std::shared_ptr<GdiObject>> objects;
  std::map<HDC, std::shared_ptr<DeviceContext>> dcs;
  uintptr_t next = 0x400010;
  HGDIOBJ stock[DEFAULT_GUI_FONT + 1] = {};
  HGDIOBJ stockBitmap = nullptr;
};

// The table is never destroyed, so handles can still be looked up while other static objects are
// torn down at exit.
GdiTable& Table() {
  static auto* t = new GdiTable();
  return *t;
}

// Call with the table's lock held. Objects and device contexts draw from one counter, 0x400010,
// 0x400014 and so on, so a value names one or the other, and a deleted object's handle is not
// handed out again.
HGDIOBJ NextHandle() {
  GdiTable& t = Table();
  HGDIOBJ h = reinterpret_cast<HGDIOBJ>(t.next);
  t.next += 4;
  return h;
}

std::shared_ptr<GdiObject> MakePen(int style, int width, COLORREF colour) {
  auto o = std::make_shared<GdiObject>();
  o->type = OBJ_PEN;
  o->pen.lopnStyle = UINT(style);
  // A negative width becomes 0, which the drawing code treats as one pixel.
  o->pen.lopnWidth.x = std::max(width, 0);
  o->pen.lopnColor = colour;
  return o;
}

// The meaning of `hatch` depends on the style: a hatch index for BS_HATCHED, the caller's bitmap
// handle for BS_PATTERN, 0 otherwise.
std::shared_ptr<GdiObject> MakeBrush(UINT style, COLORREF colour, ULONG_PTR hatch) {
  auto o = std::make_shared<GdiObject>();
  o->type = OBJ_BRUSH;
  o->brush = {style, colour, hatch};
  return o;
}

std::shared_ptr<GdiObject> MakeFont(const LOGFONTW& log) {
  auto o = std::make_shared<GdiObject>();
  o->type = OBJ_FONT;
  o->font = log;
  // The caller's name may fill the whole array, so the last character is forced to zero before
  // anyone reads it as a string.
  o->font.lfFaceName[LF_FACESIZE - 1] = 0;
  return o;
}

LOGFONTW GuiFont(LONG height, const char16_t* face) {
  LOGFONTW f{};
  f.lfHeight = height;
  f.lfWeight = FW_NORMAL;
  f.lfCharSet = DEFAULT_CHARSET;
  std::u16string name = face;
  // The extra character is the terminator; a face name must therefore be shorter than LF_FACESIZE.
  std::copy_n(name.c_str(), name.size() + 1, f.lfFaceName);
  return f;
}

// The default palette: the twenty static colours of the system.
constexpr BYTE kStaticColours[20][3] = {
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Call with the lock held. The white brush is added first and its slot marks the work as begun, so
// later calls return at once.
void MakeStockObjects(GdiTable& t) {
  if (t.stock[WHITE_BRUSH]) return;
  auto add = [&](int index, std::shared_ptr<GdiObject> o) {
    // The flag makes DeleteObject leave the object in place, and lets a stock bitmap be selected
    // into several contexts.
    o->stock = true;
    HGDIOBJ h = NextHandle();
    t.objects[h] = o;
    t.stock[index] = h;
  };
  add(WHITE_BRUSH, MakeBrush(BS_SOLID, RGB(255, 255, 255), 0));
  add(LTGRAY_BRUSH, MakeBrush(BS_SOLID, RGB(192, 192, 192), 0));
  add(GRAY_BRUSH, MakeBrush(BS_SOLID, RGB(128, 128, 128), 0));
  add(DKGRAY_BRUSH, MakeBrush(BS_SOLID, RGB(64, 64, 64), 0));
  add(BLACK_BRUSH, MakeBrush(BS_SOLID, RGB(0, 0, 0), 0));
  add(NULL_BRUSH, MakeBrush(BS_NULL, 0, 0));
  add(WHITE_PEN, MakePen(PS_SOLID, 0, RGB(255, 255, 255)));
  add(BLACK_PEN, MakePen(PS_SOLID, 0, RGB(0, 0, 0)));
  add(NULL_PEN, MakePen(PS_NULL, 0, 0));
  add(OEM_FIXED_FONT, MakeFont(GuiFont(-12, u"Courier New")));
  add(ANSI_FIXED_FONT, MakeFont(GuiFont(-12, u"Courier New")));
  add(ANSI_VAR_FONT, MakeFont(GuiFont(-11, u"Arial")));
  add(SYSTEM_FONT, MakeFont(GuiFont(-13, u"Arial")));
  add(DEVICE_DEFAULT_FONT, MakeFont(GuiFont(-13, u"Arial")));
  auto palette = std::make_shared<GdiObject>();
  palette->type = OBJ_PAL;
  for (const auto& c : kStaticColours) palette->entries.push_back({c[0], c[1], c[2], 0});
  add(DEFAULT_PALETTE, palette);
  add(SYSTEM_FIXED_FONT, MakeFont(GuiFont(-12, u"Courier New")));
  add(DEFAULT_GUI_FONT, MakeFont(GuiFont(-11, u"Arial")));
  // The one-pixel monochrome bitmap a new memory context starts with. It has a handle but no
  // index, so GetStockObject cannot return it.
  auto bitmap = NewBitmap(1, 1, 1);
  bitmap->stock = true;
  t.stockBitmap = NextHandle();
  t.objects[t.stockBitmap] = bitmap;
}

}  // namespace

// Runs when the last shared pointer goes, which may be later than DeleteObject. The surface's
// owner entry is dropped while the surface still exists, then the surface itself.
GdiObject::~GdiObject() {
  if (surface) {
    ForgetSurfaceOwner(surface);
    EngDeleteSurface(surface);
  }
  if (realized) DeleteEngineFont(realized);
  // The pattern's private copy has its own handle, so it leaves through the table; this takes the
  // lock again.
  if (patternBitmap) DeleteObject(patternBitmap);
}

// Type 0 accepts any kind. A handle of another kind gives null, just like an unknown one, and no
// error is set: callers report it themselves.
std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle, DWORD type) {
  GdiTable& t = Table();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  MakeStockObjects(t);
  auto it = t.objects.find(handle);
  if (it == t.objects.end() || (type && it->second->type != type)) return nullptr;
  return it->second;
}

HGDIOBJ AddGdiObject(std::shared_ptr<GdiObject> object) {
  // A failed creation can be passed straight in and comes out as a null handle.
  if (!object) return nullptr;
  GdiTable& t = Table();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  MakeStockObjects(t);
  HGDIOBJ h = NextHandle();
  t.objects[h] = std::move(object);
  return h;
}

std::shared_ptr<DeviceContext> FindDc(HDC hdc) {
  GdiTable& t = Table();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto it = t.dcs.find(hdc);
  return it == t.dcs.end() ? nullptr : it->second;
}

HDC AddDc(std::shared_ptr<DeviceContext> dc) {
  GdiTable& t = Table();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  MakeStockObjects(t);
  // These defaults replace whatever the caller had put in the state. The stock objects must exist
  // by now, or the context would start with null handles.
  dc->state.pen = t.stock[BLACK_PEN];
  dc->state.brush = t.stock[WHITE_BRUSH];
  dc->state.font = t.stock[SYSTEM_FONT];
  dc->state.palette = t.stock[DEFAULT_PALETTE];
  if (dc->type == OBJ_MEMDC) dc->bitmap = t.stockBitmap;
  HDC h = reinterpret_cast<HDC>(NextHandle());
  t.dcs[h] = std::move(dc);
  return h;
}

void RemoveDc(HDC hdc) {
  GdiTable& t = Table();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  auto it = t.dcs.find(hdc);
  if (it == t.dcs.end()) return;
  // Without this the bitmap would count as selected in a context that is gone, and could be
  // neither deleted nor selected elsewhere.
  if (auto bitmap = FindGdiObject(it->second->bitmap, OBJ_BITMAP)) bitmap->selectedIn = nullptr;
  t.dcs.erase(it);
}

// Creates the engine font on first use and keeps it in the object, which frees it in its
// destructor; callers must not delete it. If both attempts fail, null is returned and the next
// call tries again.
FONTOBJ* RealizedFont(GdiObject& font) {
  if (font.realized) return font.realized;
  EngineFontSpec spec;
  spec.family = font.font.lfFaceName;
  // Faces the machine lacks are drawn in its sans-serif family.
  spec.emPixels = 11;
  LONG h = font.font.lfHeight;
  // Converting before negating keeps the most negative LONG from overflowing.
  if (h < 0) spec.emPixels = -double(h);
  // A positive height is the cell height (ascent and descent), about 1.16 em
  // in the stand-in's faces.
  if (h > 0) spec.emPixels = std::max(1.0, h / 1.164);
  if (font.font.lfWeight >= FW_BOLD) spec.simulations |= FO_SIM_BOLD;
  if (font.font.lfItalic) spec.simulations |= FO_SIM_ITALIC;
  // Escapement comes in tenths of a degree: 900 is 90 degrees.
  spec.angle = font.font.lfEscapement / 10.0;
  font.realized = CreateEngineFont(spec, nullptr);
  // The second try names a family to draw with and passes the requested name along in `face`.
  if (!font.realized) {
    spec.family = u"DejaVu Sans";
    spec.face = font.font.lfFaceName;
    font.realized = CreateEngineFont(spec, nullptr);
  }
  return font.realized;
}

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI HGDIOBJ WINAPI GetStockObject(int index) {
  GdiTable& t = Table();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  MakeStockObjects(t);
  // The numbering has a gap, so an index within the range can still have no object.
  if (index < 0 || index > DEFAULT_GUI_FONT || !t.stock[index]) return nullptr;
  return t.stock[index];
}

// Device contexts live in a separate map, so they are tried after the objects.
WINBASEAPI DWORD WINAPI GetObjectType(HGDIOBJ object) {
  if (auto o = FindGdiObject(object)) return o->type;
  if (auto dc = FindDc(reinterpret_cast<HDC>(object))) return dc->type;
  return Fail<DWORD>(ERROR_INVALID_HANDLE, 0);
}

WINBASEAPI HPEN WINAPI CreatePen(int style, int width, COLORREF colour) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return Fail<HPEN>(ERROR_INVALID_PARAMETER, nullptr);
  return static_cast<HPEN>(AddGdiObject(MakePen(style, width, colour)));
}

WINBASEAPI HPEN WINAPI CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return Fail<HPEN>(ERROR_INVALID_PARAMETER, nullptr);
  // Only the x part of the width counts.
  return CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

WINBASEAPI HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
  return static_cast<HBRUSH>(AddGdiObject(MakeBrush(BS_SOLID, colour, 0)));
}

WINBASEAPI HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF colour) {
  // The index is kept in `lbHatch`, so the range is checked before the brush exists.
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return Fail<HBRUSH>(ERROR_INVALID_PARAMETER, nullptr);
  return static_cast<HBRUSH>(AddGdiObject(MakeBrush(BS_HATCHED, colour, ULONG_PTR(hatch))));
}

WINBASEAPI HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap) {
  auto source = FindGdiObject(bitmap, OBJ_BITMAP);
  SURFOBJ* so = source ? BitmapSurface(*source) : nullptr;
  if (!so) return Fail<HBRUSH>(ERROR_INVALID_HANDLE, nullptr);
  // The brush keeps its own copy: the caller may delete the bitmap.
  auto copy = NewBitmap(so->sizlBitmap.cx, so->sizlBitmap.cy, source->bitCount);
  if (!copy) return Fail<HBRUSH>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  // The pixels of a palette bitmap are indices, so the copy needs the colour table as well.
  copy->colours = source->colours;
  SURFOBJ* to = BitmapSurface(*copy);
  // Both surfaces are walked from their first scan line by their own signed stride, so a bottom-up
  // source, whose stride is negative, is still read from the top row down.
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
    std::memcpy(static_cast<BYTE*>(to->pvScan0) + ptrdiff_t(y) * to->lDelta,
                static_cast<BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta, size_t(std::abs(so->lDelta)));
  auto brush = MakeBrush(BS_PATTERN, 0, 0);
  // The brush owns the copy through this handle and deletes it in its destructor.
  brush->patternBitmap = static_cast<HBITMAP>(AddGdiObject(copy));
  // GetObjectW reports the caller's own handle here, not that of the copy.
  brush->brush.lbHatch = ULONG_PTR(bitmap);
  return static_cast<HBRUSH>(AddGdiObject(brush));
}

WINBASEAPI HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return Fail<HBRUSH>(ERROR_INVALID_PARAMETER, nullptr);
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    // Gives the shared stock brush rather than a new one; deleting it does nothing.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(int(brush->lbHatch), brush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default: return Fail<HBRUSH>(ERROR_INVALID_PARAMETER, nullptr);
  }
}

WINBASEAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return Fail<HFONT>(ERROR_INVALID_PARAMETER, nullptr);
  // Only the description is stored; no engine font is made until RealizedFont needs one.
  return static_cast<HFONT>(AddGdiObject(MakeFont(*font)));
}

WINBASEAPI HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                                    DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW f{};
  f.lfHeight = height;
  f.lfWidth = width;
  f.lfEscapement = escapement;
  f.lfOrientation = orientation;
  f.lfWeight = weight;
  // Comparing with 0 first keeps any nonzero value true; a plain cast would turn 256 into 0.
  f.lfItalic = BYTE(italic != 0);
  f.lfUnderline = BYTE(underline != 0);
  f.lfStrikeOut = BYTE(strikeOut != 0);
  f.lfCharSet = BYTE(charSet);
  f.lfOutPrecision = BYTE(outPrecision);
  f.lfClipPrecision = BYTE(clipPrecision);
  f.lfQuality = BYTE(quality);
  f.lfPitchAndFamily = BYTE(pitchAndFamily);
  if (face) {
    // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator.
    size_t n = 0;
    while (n + 1 < LF_FACESIZE && face[n]) ++n;
    std::copy_n(face, n, f.lfFaceName);
  }
  return CreateFontIndirectW(&f);
}

// Returns the previous handle, which the caller selects back when done. Both lookups hold shared
// pointers, so context and object stay alive throughout.
WINBASEAPI HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object) {
  auto dc = FindDc(hdc);
  auto o = FindGdiObject(object);
  if (!dc || !o) return Fail<HGDIOBJ>(ERROR_INVALID_HANDLE, nullptr);
  GdiTable& t = Table();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  HGDIOBJ old = nullptr;
  switch (o->type) {
    case OBJ_PEN: old = dc->state.pen, dc->state.pen = object; break;
    case OBJ_BRUSH: old = dc->state.brush, dc->state.brush = object; break;
    case OBJ_FONT: old = dc->state.font, dc->state.font = object; break;
    case OBJ_BITMAP: {
      // Only memory device contexts take bitmaps, and a bitmap goes into one.
      if (dc->type != OBJ_MEMDC || (o->selectedIn && o->selectedIn != hdc && !o->stock))
        return Fail<HGDIOBJ>(ERROR_INVALID_PARAMETER, nullptr);
      old = dc->bitmap;
      // The old bitmap is released before the new one is marked. In that order, selecting the same
      // bitmap again leaves it marked as selected.
      if (auto previous = FindGdiObject(old, OBJ_BITMAP)) previous->selectedIn = nullptr;
      dc->bitmap = object;
      // A stock bitmap may sit in many contexts at once, so it is not tied to one.
      if (!o->stock) o->selectedIn = hdc;
      break;
    }
    case OBJ_REGION: {
      int kind = SelectClipRgn(hdc, static_cast<HRGN>(object));
      // For a region the result is the kind of clip region, not a handle, so there is nothing to
      // select back.
      return reinterpret_cast<HGDIOBJ>(intptr_t(kind));
    }
    default: return Fail<HGDIOBJ>(ERROR_INVALID_PARAMETER, nullptr);
  }
  return old;
}

WINBASEAPI HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  auto dc = FindDc(hdc);
  if (!dc) return Fail<HGDIOBJ>(ERROR_INVALID_HANDLE, nullptr);
  switch (type) {
    case OBJ_PEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return dc->state.font;
    case OBJ_PAL: return dc->state.palette;
    case OBJ_BITMAP: return dc->bitmap;
    default: return Fail<HGDIOBJ>(ERROR_INVALID_PARAMETER, nullptr);
  }
}

WINBASEAPI BOOL WINAPI DeleteObject(HGDIOBJ object) {
  GdiTable& t = Table();
  // Declared outside the locked block so that, if this is the last reference, the destructor runs
  // after the lock is released.
  std::shared_ptr<GdiObject> doomed;
  {
    std::lock_guard<std::recursive_mutex> g(t.lock);
    auto it = t.objects.find(object);
    if (it == t.objects.end()) return Fail(ERROR_INVALID_HANDLE);
    // Deleting a stock object reports success and changes nothing.
    if (it->second->stock) return TRUE;
    // A bitmap still selected into a device context stays.
    if (it->second->type == OBJ_BITMAP && it->second->selectedIn) return FALSE;
    doomed = it->second;
    t.objects.erase(it);
  }
  return TRUE;
}

WINBASEAPI int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID out) {
  auto o = FindGdiObject(object);
  if (!o) return Fail<int>(ERROR_INVALID_HANDLE, 0);
  // A null buffer asks for the size needed. Otherwise at most `size` bytes are copied and their
  // number returned, so a short buffer gets a truncated structure and a size of 0 or less gets
  // nothing.
  auto give = [&](const void* data, int bytes) {
    if (!out) return bytes;
    int n = std::min(size, bytes);
    if (n <= 0) return 0;
    std::memcpy(out, data, size_t(n));
    return n;
  };
  switch (o->type) {
    case OBJ_PEN: return give(&o->pen, sizeof o->pen);
    case OBJ_BRUSH: return give(&o->brush, sizeof o->brush);
    case OBJ_FONT: return give(&o->font, sizeof o->font);
    case OBJ_PAL: {
      // A palette answers with its number of entries, 20 for the default one, not with the
      // entries.
      WORD count = WORD(o->entries.size());
      return give(&count, sizeof count);
    }
    case OBJ_BITMAP: {
      SURFOBJ* so = BitmapSurface(*o);
      DIBSECTION ds{};
      ds.dsBm.bmWidth = so->sizlBitmap.cx;
      ds.dsBm.bmHeight = so->sizlBitmap.cy;
      ds.dsBm.bmWidthBytes = std::abs(so->lDelta);
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = WORD(o->bitCount);
      // An ordinary bitmap gives only the BITMAP part, with `bmBits` left null.
      if (!o->dibSection) return give(&ds.dsBm, sizeof ds.dsBm);
      ds.dsBm.bmBits = so->pvBits;
      ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
      ds.dsBmih.biWidth = so->sizlBitmap.cx;
      // A negative stride means bottom-up rows, which the header shows as a positive height;
      // top-down rows give a negative one.
      ds.dsBmih.biHeight = so->lDelta < 0 ? so->sizlBitmap.cy : -so->sizlBitmap.cy;
      ds.dsBmih.biPlanes = 1;
      ds.dsBmih.biBitCount = WORD(o->bitCount);
      ds.dsBmih.biSizeImage = so->cjBits;
      ds.dsBmih.biClrUsed = DWORD(o->colours.size());
      // The full DIBSECTION needs room for all of it; any smaller size gets the BITMAP part. A
      // null buffer with size 0 is therefore told the size of a BITMAP.
      return give(&ds, size >= int(sizeof ds) ? int(sizeof ds) : int(sizeof ds.dsBm));
    }
    default: return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  }
}

}  // extern "C"
