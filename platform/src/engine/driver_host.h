// The engine's side of a printer graphics driver (internal): loads the
// driver library, takes its function table and drives device contexts
// through the calls the engine makes for a print job. Tests and zolphost
// print through it.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "winddi.h"

namespace zolp {

struct GraphicsDriver {
  HMODULE module = nullptr;
  DRVENABLEDATA enable{};
  PFN hooks[INDEX_LAST + 1] = {};  // by INDEX_Drv value; null where the table has none
};

// Loads the library (a Windows path in the machine root, or a host path),
// whose DllMain runs at the load, and enables it with the engine version
// given. False with a message when the library, its entry or its table is
// missing or refused.
bool LoadGraphicsDriver(const std::u16string& path, GraphicsDriver& driver, std::string* error,
                        ULONG engineVersion = DDI_DRIVER_VERSION_NT5_01_SP1);
// DrvDisableDriver, then the library is freed.
void UnloadGraphicsDriver(GraphicsDriver& driver);

// One device context of a driver: its device, record and surface and what
// the driver told the engine about it.
struct DeviceContextHost {
  GraphicsDriver* driver = nullptr;
  HDEV device = nullptr;
  DHPDEV record = nullptr;
  HSURF surface = nullptr;
  GDIINFO gdiInfo{};
  DEVINFO devInfo{};
  HSURF patterns[HS_DDI_MAX] = {};
  // While a band of a banded page plays: the band's page position, by which
  // every drawing call is moved, and to whose rectangle it is clipped.
  bool inBand = false;
  POINTL bandOrigin{0, 0};
};

// DrvEnablePDEV, DrvCompletePDEV and DrvEnableSurface; false with a message
// (and nothing left over) when one fails.
bool CreateDeviceContext(GraphicsDriver& driver, const DEVMODEW* devmode, const WCHAR* deviceName, HANDLE printer,
                         DeviceContextHost& dc, std::string* error);
// DrvDisableSurface and DrvDisablePDEV.
void DeleteDeviceContext(DeviceContextHost& dc);
// The reset path: a new record from the new DEVMODE, DrvResetPDEV from the
// old one to it, the old surface and record go, the new surface is made.
// On failure the context stays on its old record.
bool ResetDeviceContext(DeviceContextHost& dc, const DEVMODEW* devmode, const WCHAR* deviceName, HANDLE printer,
                        std::string* error);

// The job calls on the context's surface; a hook the driver lacks succeeds.
BOOL HostStartDoc(DeviceContextHost& dc, const WCHAR* documentName, DWORD jobId);
BOOL HostStartPage(DeviceContextHost& dc);
BOOL HostSendPage(DeviceContextHost& dc);
BOOL HostEndDoc(DeviceContextHost& dc, FLONG flags);
// ExtEscape: DrvEscape on the surface; 0 when the driver has no escape hook.
ULONG HostEscape(DeviceContextHost& dc, ULONG escape, ULONG inSize, PVOID in, ULONG outSize, PVOID out);
// The surface object of the context (for drawing calls), or null.
SURFOBJ* HostSurface(DeviceContextHost& dc);
// The hooks the driver asked for when it associated its surface.
FLONG HostSurfaceHooks(const DeviceContextHost& dc);
bool HostSurfaceIsBanding(const DeviceContextHost& dc);

// Plays one page: DrvStartPage; on a banding surface DrvStartBanding, then
// the drawing once per band (moved to the band and clipped to it) until the
// driver's last DrvNextBand, which sends the page and whose answer is the
// page's; on any other surface the drawing once, then DrvSendPage.
BOOL HostPrintPage(DeviceContextHost& dc, const std::function<bool(DeviceContextHost&)>& draw);
// The surface's rectangle (the band's while a band plays).
RECTL HostBandRect(const DeviceContextHost& dc);
// The clip object of a drawing call with the page rectangles given (empty:
// unclipped), moved to the band and cut to it while a band plays. The caller
// deletes it with EngDeleteClip.
CLIPOBJ* HostClip(const DeviceContextHost& dc, const std::vector<RECTL>& clip);

// A page's display list: shapes drawn in order through the driver's path
// hooks where its surface hooks them, else through the engine's own path
// drawing (which breaks them into the driver's blits).
struct ShapeFigure {
  std::vector<POINTFIX> points;  // the start point, then line points or curve triples
  bool curves = false;
  bool closed = true;
};
struct PageShape {
  enum Kind { kFill,
              kStroke,
              kStrokeAndFill } kind = kFill;
  std::vector<ShapeFigure> figures;
  ULONG fillColour = 0, strokeColour = 0;  // device colours
  MIX mix = R2_COPYPEN | R2_COPYPEN << 8;
  FLONG fillMode = FP_ALTERNATEMODE;
  FLONG lineFlags = 0;  // LA_ bits
  ULONG join = JOIN_ROUND, cap = ENDCAP_ROUND;
  FLOATL width = 0;           // geometric pens
  std::vector<FLOATL> style;  // dash and gap lengths
  std::vector<RECTL> clip;    // empty: unclipped
  XFORML transform{1, 0, 0, 1, 0, 0};
};
// A closed rectangle and an ellipse inside a rectangle (four curves), in pixels.
ShapeFigure RectangleFigure(const RECTL& r);
ShapeFigure EllipseFigure(const RECTL& r);
// Draws one shape; the hook's or the engine's result.
BOOL HostDrawShape(DeviceContextHost& dc, const PageShape& shape);
BOOL HostDrawPage(DeviceContextHost& dc, const std::vector<PageShape>& shapes);
// A page of test shapes for a page of the size given (pixels): frames,
// fills of both rules, an ellipse, dashed and wide lines and a clipped fill.
std::vector<PageShape> VectorTestPage(LONG width, LONG height);

}  // namespace zolp
