// Picture colour adjustment, in integer arithmetic that truncates toward zero.
#include "ui64/controls/picture_colour.h"
#include <algorithm>

namespace {

// Stretches a value away from 0 (positive amount) or toward it, around 128.
int Stretch(int value, int amount) {
  // The ends stay fixed: 0 remains 0 and 255 remains 255. With amount 75, 64 becomes 203 * 64 /
  // 128 = 101 and 200 becomes 29725 / 128 = 232.
  return value > 128 ? ((128 - amount) * value + 255 * amount) / 128 : (amount + 128) * value / 128;
}

}  // namespace

DWORD AdjustColour(const PictureAdjustments& adj, DWORD colour, int grey) {
  int r = int(colour & 0xFF), g = int((colour >> 8) & 0xFF), b = int((colour >> 16) & 0xFF);
  int a = adj.brightness - 50, k = adj.contrast + 50, s = adj.saturation - 50;
  int dr = adj.red - 50, dg = adj.green - 50, db = adj.blue - 50;
  // A monochrome model shows grey even without adjustments.
  if (!grey && a == 0 && k == 100 && s == 0 && dr == 0 && dg == 0 && db == 0) return colour;
  int y = (30 * r + 59 * g + 11 * b) / 100;
  if (a != 0 || s != 0) {
    int cr = r - y, cb = b - y;
    if (a != 0) y = Stretch(y, 3 * a / 2);
    if (s != 0) {
      cr = Stretch(cr, 3 * s / 2);
      cb = Stretch(cb, 3 * s / 2);
    }
    r = std::max(0, y + cr);
    // Green is solved from the weights of y above, so red and blue differences alone carry the
    // colour.
    g = std::max(0, y - 30 * cr / 59 - 11 * cb / 59);
    b = std::max(0, y + cb);
  }
  if (grey) {
    // Saturation and colour balance drop out here; brightness, already in y, and contrast still
    // act.
    r = g = b = y;
  } else {
    r += dr;
    g += dg;
    b += db;
  }
  if (k != 100) {
    // Pivots on 128: with k = 110, 128 stays 128 and 200 becomes 215 - 10 = 205.
    for (int* c : {&r, &g, &b}) *c = (2 * k + 56) * *c / 256 + 100 - k;
  }
  // Without the clamp an overflowing channel would spill into its neighbour's bits.
  auto clamp = [](int c) { return DWORD(std::clamp(c, 0, 255)); };
  return clamp(r) | clamp(g) << 8 | clamp(b) << 16;
}

DWORD AdjustPictureColor(SettingsContext* ctx, DWORD colour, int grey) {
  if (!ctx || !ctx->workArea) return colour;
  return AdjustColour(ctx->workArea->pictures.adjustments, colour, grey);
}
