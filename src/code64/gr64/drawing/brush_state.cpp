// Brushes in force: the solid-brush slot for solid colours, the engine's
// realized brush for patterns, and the pattern record sent when the brush
// in force changes.
#include "gr64/device/pdev.h"
#include "gr64/drawing/drawing_state.h"
#include "gr64/stream/records.h"

DeviceBrush* GetDrawingBrush(Pdev* pdev, SURFOBJ*, BRUSHOBJ* brush, const POINTL* origin) {
  if (!brush) return nullptr;
  DeviceBrush* chosen;
  if (brush->iSolidColor == 0xFFFFFFFF) {
    chosen = static_cast<DeviceBrush*>(BRUSHOBJ_pvGetRbrush(brush));
    if (!chosen) return nullptr;
    chosen->originX = origin ? WORD(origin->x & 0xFF) : 0;
    chosen->originY = origin ? WORD(origin->y & 0xFF) : 0;
  } else {
    chosen = &pdev->solidBrush;
    chosen->type = kBrushSolid;
    chosen->originX = chosen->originY = 0;
    chosen->foreground = brush->iSolidColor;
    chosen->background = 0xFFFFFF;
  }
  chosen->hostIcm = (brush->flColorType & BR_HOST_ICM) ? 1 : 0;
  return chosen;
}

int SelectBrush(Pdev* pdev, const DeviceBrush* brush) {
  if (!brush) return 0;
  // A solid brush after a solid brush needs no record: colours carry it.
  bool send = !pdev->brushValid || brush->type != kBrushSolid || pdev->brushType != kBrushSolid;
  if (send && !WritePatternRecord(&pdev->stream, brush)) return 0;
  pdev->brushType = brush->type;
  pdev->brushOriginX = brush->originX;
  pdev->brushOriginY = brush->originY;
  pdev->brushValid = 1;
  return 1;
}
