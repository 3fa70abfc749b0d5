// Least forms of the drawing-state selections: each state record is sent
// the first time on a page and whenever its value changes. Clips are not
// sent yet: the text is drawn unclipped on the page.
#include "drawing_selections_least.h"
#include "records.h"

// Prepares drawing state and sends it to the print stream, using the device record to tell what
// was sent last. MakeMixState and GetDrawingBrush fill in a colour state and a brush; the Select
// functions then write records. Those that write update the device record only after the write
// succeeded, so a state whose record failed is tried again on the next call.
int SelectClip(Pdev*, CLIPOBJ*) { return 1; }

int MakeMixState(Pdev*, MIX mix, ColourState* state, int penFlag) {
  // Drops flags set earlier, so a caller must add its own flags after this call.
  state->flags = 0;
  constexpr MIX kMixNop = 11;  // R2_NOP: the background is left alone
  // The background mix is the high byte: 0x0B0D holds 11 there and stays transparent, 0x0D0D sets
  // the opaque flag.
  if (((mix >> 8) & 0xFF) != kMixNop) state->flags |= kStateOpaqueBackground;
  if (penFlag == 1) state->flags |= kStateHasPen;
  return 1;
}

DeviceBrush* GetDrawingBrush(Pdev* pdev, SURFOBJ*, BRUSHOBJ* brush, POINTL*) {
  if (!brush || brush->iSolidColor == 0xFFFFFFFF) return nullptr;
  // One slot serves every solid brush, so the returned pointer shows the new colour after the next
  // call.
  DeviceBrush& slot = pdev->solidBrush;
  slot.type = 0;
  slot.colour = brush->iSolidColor;
  return &slot;
}

int SelectBrush(Pdev* pdev, DeviceBrush* brush) {
  if (!brush) return 0;
  if (pdev->brushValid && brush->type == 0 && pdev->brushType == 0) return 1;
  if (!WritePatternRecord(&pdev->stream, brush)) return 0;
  pdev->brushValid = 1;
  pdev->brushType = WORD(brush->type);
  return 1;
}

void SwapColourStateColours(ColourState* state) {
  // 0x00112233 becomes 0x00332211; a second swap restores it.
  auto swap = [](DWORD c) { return (c & 0xFF00FF00) | (c & 0xFF) << 16 | (c >> 16 & 0xFF); };
  state->foreground = swap(state->foreground);
  state->background = swap(state->background);
  if (state->pen) state->pen = swap(state->pen);
}

int SelectColours(Pdev* pdev, const ColourState* state) {
  const ColourState& last = pdev->lastColours;
  // Only these two flags count as a change, and the pen colour is compared only when the state has
  // a pen.
  const BYTE compared = kStateOpaqueBackground | kStateHasPen;
  if (pdev->coloursValid && last.kind == state->kind && (last.flags & compared) == (state->flags & compared) &&
      last.foreground == state->foreground && last.background == state->background &&
      (!(state->flags & kStateHasPen) || last.pen == state->pen))
    return 1;
  if (!WriteColourRecord(&pdev->stream, state)) return 0;
  pdev->lastColours = *state;
  pdev->coloursValid = 1;
  return 1;
}

int SelectRop(Pdev* pdev, BYTE rop3) {
  if (pdev->ropValid && pdev->rop3 == rop3) return 1;
  if (!WriteRopRecord(&pdev->stream, rop3)) return 0;
  pdev->rop3 = rop3;
  pdev->ropValid = 1;
  return 1;
}

int SelectBackgroundMode(Pdev* pdev, BYTE mode) {
  if (pdev->backgroundModeValid && pdev->backgroundMode == mode) return 1;
  if (!WriteBackgroundModeRecord(&pdev->stream, mode)) return 0;
  pdev->backgroundMode = mode;
  pdev->backgroundModeValid = 1;
  return 1;
}
