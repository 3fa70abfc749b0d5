// GDI objects and device contexts of user mode (internal). Bitmaps are the
// engine's bitmaps, and drawing goes through the engine's calls: paths for
// shapes, EngTextOut for text, the engine's blits for raster operations.
// Handles are never reused; a stale or foreign handle fails.
#pragma once
#include <memory>
#include <vector>
#include "engine/eng_region.h"
#include "winddi.h"
#include "winuser.h"

namespace zolp {

struct GdiObject {
  DWORD type = 0;  // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_PAL, OBJ_REGION
  bool stock = false;
  LOGPEN pen{};
  LOGBRUSH brush{};
  HBITMAP patternBitmap = nullptr;  // pattern brushes: a copy the brush owns
  LOGFONTW font{};
  FONTOBJ* realized = nullptr;  // the engine font, made on first use
  // Bitmaps: an engine bitmap; its colour table for 8 bits or fewer.
  HSURF surface = nullptr;
  int bitCount = 0;
  std::vector<RGBQUAD> colours;
  bool dibSection = false;
  HDC selectedIn = nullptr;           // a bitmap is in one memory device context at most
  std::vector<PALETTEENTRY> entries;  // palettes
  Region region;                      // regions
  ~GdiObject();
};

std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle, DWORD type = 0);
HGDIOBJ AddGdiObject(std::shared_ptr<GdiObject> object);
// The engine surface of a bitmap handle (null when it is none).
SURFOBJ* BitmapSurface(const GdiObject& bitmap);
// A bitmap of the size and depth: 1, 4, 8, 16, 24 or 32 bits, rows bottom-up
// unless topDown; its colour table starts as a grey ramp (black and white
// for one bit). Null when the size is refused or memory is short.
std::shared_ptr<GdiObject> NewBitmap(LONG width, LONG height, int bitCount, bool topDown = false);

// The drawing state that SaveDC keeps.
struct DcState {
  HGDIOBJ pen, brush, font, palette;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF bkColour = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  POINT viewport{};  // logical (0, 0) in the client area
  POINT position{};  // MoveToEx
  POINT brushOrigin{};
  bool clipped = false;
  Region clip;  // in client coordinates, when clipped
};

// A figure of a path bracket, in surface coordinates.
struct PathFigureF {
  std::vector<POINTFIX> points;  // 28.4
  bool closed = false;
};

struct DeviceContext {
  DWORD type = OBJ_DC;  // OBJ_DC (window or display) or OBJ_MEMDC
  HWND window = nullptr;
  bool display = false;
  HGDIOBJ bitmap = nullptr;  // memory device contexts
  POINT clientOrigin{};      // window device contexts: the client area in the picture
  SIZE clientSize{};
  DcState state;
  std::vector<DcState> saved;
  bool pathOpen = false;          // between BeginPath and EndPath
  std::vector<PathFigureF> path;  // what the bracket collected
};

std::shared_ptr<DeviceContext> FindDc(HDC hdc);
HDC AddDc(std::shared_ptr<DeviceContext> dc);
void RemoveDc(HDC hdc);

// The surface a device context draws into and the rectangle of it that the
// context may touch (client area, or the whole bitmap); null when it has none.
SURFOBJ* DcSurface(DeviceContext& dc, RECTL* bounds = nullptr);
// The region drawing is limited to, in surface coordinates.
Region DcClipRegion(DeviceContext& dc);
// A logical point of the context in surface coordinates.
POINTL DcToSurface(const DeviceContext& dc, LONG x, LONG y);

// Colours: a COLORREF as the surface stores it (an index into the bitmap's
// colour table for 8 bits or fewer), and back.
ULONG SurfaceColour(SURFOBJ* surface, COLORREF colour);
COLORREF ColourOfSurface(SURFOBJ* surface, ULONG value);
// The stored value of one pixel of a bitmap surface (inside it).
ULONG SurfacePixel(SURFOBJ* surface, LONG x, LONG y);
// The colour table of the bitmap behind a surface (empty for deeper ones).
const std::vector<RGBQUAD>* SurfaceColourTable(SURFOBJ* surface);
// Records the bitmap behind its surface (for its colour table).
void RegisterSurfaceOwner(GdiObject* bitmap);
// Forgets a bitmap surface (its bitmap is going).
void ForgetSurfaceOwner(HSURF surface);
// Whether the display is palette-based (8 bits) by the machine settings.
bool DisplayHasPalette();
int DisplayBitCount();

// Window pictures: one 32-bit surface per top-level window, sized to it.
SURFOBJ* WindowPicture(HWND topLevel);
void DropWindowPicture(HWND topLevel);
// The engine font of a font object, realized on first use.
FONTOBJ* RealizedFont(GdiObject& font);

// While a path bracket is open: adds a figure (in surface coordinates) and
// answers true; false when no bracket is open (the caller draws).
bool AddPathFigure(DeviceContext& dc, PathFigureF figure);

// Fills a region of a surface with a solid device colour through the
// engine's path filling, with a mix (R2_*).
bool FillSurfaceRegion(SURFOBJ* surface, const Region& region, ULONG colour, int mix);

}  // namespace zolp
