// Colours, ROP and background mode: built per drawing call and sent only
// when they differ from what the page has in force.
#include "gr64/device/pdev.h"
#include "gr64/drawing/drawing_state.h"
#include "gr64/stream/records.h"

// Fills only the mix, background mode and pen flag; the colours and their kind are left as they
// were. The background mix decides the mode: 0x0B0D has R2_NOP in its high byte and is
// transparent, 0x0D0D is opaque. The Select functions below record a value as in force only after
// its record is written, so a failed write is retried by the next call.
int MakeMixState(Pdev*, MIX mix, ColourState* colours, int penFlag) {
  colours->mix = WORD(mix & 0xFF);
  colours->backgroundMode = ((mix >> 8) & 0xFF) == R2_NOP ? kBackgroundTransparent : kBackgroundOpaque;
  colours->hasPenColour = penFlag == 1 ? 1 : 0;
  return 1;
}

DWORD SwapRedBlue(DWORD* colour) {
  DWORD c = *colour;
  // Green and the top byte stay in place: 0x00112233 becomes 0x00332211.
  c = (c & 0xFF00FF00) | (c & 0xFF) << 16 | ((c >> 16) & 0xFF);
  *colour = c;
  return c;
}

// Swapping twice restores the old order, so call this once per state.
void SwapColourStateColours(ColourState* colours) {
  SwapRedBlue(&colours->foregroundColour);
  SwapRedBlue(&colours->backgroundColour);
  if (colours->penColour) SwapRedBlue(&colours->penColour);
}

int SelectColours(Pdev* pdev, const ColourState* colours) {
  if (pdev->coloursValid) {
    const ColourState& last = pdev->lastColours;
    // The host-ICM flag alone never resends the colours.
    bool same = last.colourKind == colours->colourKind && last.backgroundMode == colours->backgroundMode &&
                last.hasPenColour == colours->hasPenColour &&
                last.backgroundColour == colours->backgroundColour &&
                last.foregroundColour == colours->foregroundColour &&
                (!colours->hasPenColour || last.penColour == colours->penColour);
    if (same) return 1;
  }
  if (!WriteColourRecord(&pdev->stream, colours)) return 0;
  pdev->lastColours = *colours;
  pdev->coloursValid = 1;
  return 1;
}

int SelectRop(Pdev* pdev, BYTE rop3) {
  // The flag is needed because every byte, 0 included, is a possible ROP and none can mean "not
  // sent yet".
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
