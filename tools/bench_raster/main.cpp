// bench_raster: the engine's raster operations on a full page (A4 at 600
// dpi, 4960 x 7016 pixels), in pages per second, against the floor of one
// memory copy of the page's bytes; then rectangle fills through
// EngFillPath, as the dialogs and sheets paint, against the floor of a
// memset of the same rows.
//
// usage: bench_raster [REPEATS]
#include "windows.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>
#include "engine/eng_brush.h"
#include "engine/eng_owners.h"
#include "engine/eng_xlate.h"
#include "raster/raster.h"
#include "winddi.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr LONG kWidth = 4960, kHeight = 7016;

// Owns one engine bitmap: the constructor creates and locks it, the destructor deletes it. `so` is
// only valid while the Page lives, and a copied Page would delete the same handle twice, so pass
// it by reference.
struct Page {
  HSURF handle = nullptr;
  SURFOBJ* so = nullptr;
  Page(LONG w, LONG h, ULONG format) {
    LONG stride = LONG(zolp::RasterStride(format, w));
    // With null bits the engine allocates the pixels itself. BMF_TOPDOWN puts row 0 first in
    // memory, which the row arithmetic in BenchRectangleFills relies on.
    handle = reinterpret_cast<HSURF>(EngCreateBitmap({w, h}, stride, format, BMF_TOPDOWN, nullptr));
    so = EngLockSurface(handle);
  }
  ~Page() { EngDeleteSurface(handle); }
};

// Seconds a run of the operation takes, the best of the repeats.
double Best(int repeats, const std::function<bool()>& run) {
  // The start value is above any real run, so the first repeat replaces it. With zero repeats it
  // would be returned as the result, which is why main raises the count to at least 1.
  double best = 1e9;
  for (int i = 0; i < repeats; ++i) {
    auto start = Clock::now();
    // A failed run ends the whole process, so no row is ever printed from an operation that did
    // not complete.
    if (!run()) {
      std::fprintf(stderr, "operation failed\n");
      std::exit(1);
    }
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

void Report(const char* name, double seconds, double floor) {
  std::printf("%-44s %8.1f ms  %7.2f pages/s  %6.1f x floor\n", name, seconds * 1e3, 1 / seconds, seconds / floor);
}

// POINTFIX coordinates count sixteenths of a pixel, so pixel 3 becomes 48.
POINTFIX FixPoint(LONG x, LONG y) { return {x * 16, y * 16}; }

// A path of one rectangle: its four corners, or with a point in the middle
// of each side (the same pixels through the general scan conversion).
zolp::PathOwner RectanglePath(const RECTL& r, bool midpoints) {
  zolp::PathOwner path(EngCreatePath());
  // Holds the points after the start corner, clockwise from the top left: three of them, or seven
  // with midpoints. Closing the figure draws the last side back to the start.
  std::vector<POINTFIX> rest;
  // A midpoint lies on its straight side, so the outline keeps its shape: a cell from 0,0 to 62,44
  // gets midX 31 and midY 22.
  LONG midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  if (midpoints) rest.push_back(FixPoint(midX, r.top));
  rest.push_back(FixPoint(r.right, r.top));
  if (midpoints) rest.push_back(FixPoint(r.right, midY));
  rest.push_back(FixPoint(r.right, r.bottom));
  if (midpoints) rest.push_back(FixPoint(midX, r.bottom));
  rest.push_back(FixPoint(r.left, r.bottom));
  if (midpoints) rest.push_back(FixPoint(r.left, midY));
  PATHOBJ_bMoveTo(path.get(), FixPoint(r.left, r.top));
  PATHOBJ_bPolyLineTo(path.get(), rest.data(), ULONG(rest.size()));
  PATHOBJ_bCloseFigure(path.get());
  return path;
}

// Fills of many small rectangles (a sheet's controls, a dialog's frames) and
// of the whole page on the 24-bit page, each against a memset of the rows
// the fills write.
void BenchRectangleFills(int repeats, const Page& page) {
  constexpr LONG kCellWidth = 62, kCellHeight = 44, kGap = 2;
  std::vector<RECTL> cells;
  // Only whole cells are kept. Steps of 64 and 46 pixels give 77 columns and 152 rows, 11704
  // rectangles, the last ending at x 4926 and y 6990.
  for (LONG y = 0; y + kCellHeight <= kHeight; y += kCellHeight + kGap)
    for (LONG x = 0; x + kCellWidth <= kWidth; x += kCellWidth + kGap)
      cells.push_back({x, y, x + kCellWidth, y + kCellHeight});
  const RECTL whole{0, 0, kWidth, kHeight};
  zolp::BrushOwner solid(zolp::NewSolidBrush(0x336699));
  BYTE* bits = static_cast<BYTE*>(page.so->pvScan0);
  // Three bytes a pixel, so the page passed in must be 24-bit. Right and bottom are exclusive: a
  // 62-pixel cell takes 186 bytes in each of 44 rows.
  auto memsetRows = [&](const RECTL& r) {
    for (LONG y = r.top; y < r.bottom; ++y)
      std::memset(bits + y * page.so->lDelta + 3 * r.left, 0x66, size_t(r.right - r.left) * 3);
  };
  for (bool midpoints : {false, true}) {
    // The paths are built before any timing starts, so the figures below hold the fills alone.
    std::vector<zolp::PathOwner> paths;
    for (const RECTL& r : cells) paths.push_back(RectanglePath(r, midpoints));
    zolp::PathOwner wholePath = RectanglePath(whole, midpoints);
    double cellFloor = Best(repeats, [&] {
      for (const RECTL& r : cells) memsetRows(r);
      return true;
    });
    double pageFloor = Best(repeats, [&] {
      memsetRows(whole);
      return true;
    });
    std::printf("%zu rectangles of %ld x %ld, %s:\n", cells.size(), long(kCellWidth), long(kCellHeight),
                midpoints ? "outlines with side midpoints (scan conversion)" : "four corners");
    // The floor is passed as its own time, so this row shows a ratio of 1.0.
    Report("  memset of the rectangles' rows (floor)", cellFloor, cellFloor);
    Report("  EngFillPath each rectangle", Best(repeats, [&] {
             for (auto& p : paths)
               if (!EngFillPath(page.so, p.get(), nullptr, solid.get(), nullptr, R2_COPYPEN, FP_ALTERNATEMODE))
                 return false;
             return true;
           }),
           cellFloor);
    Report("  memset of the page's rows (floor)", pageFloor, pageFloor);
    Report("  EngFillPath the whole page", Best(repeats, [&] {
             return EngFillPath(page.so, wholePath.get(), nullptr, solid.get(), nullptr, R2_COPYPEN,
                                FP_ALTERNATEMODE) != FALSE;
           }),
           pageFloor);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // atoi returns 0 for text that is not a number, which the next line turns into one repeat.
  int repeats = argc > 1 ? std::atoi(argv[1]) : 3;
  if (repeats < 1) repeats = 1;
  Page colour(kWidth, kHeight, BMF_24BPP), target(kWidth, kHeight, BMF_24BPP), mono(kWidth, kHeight, BMF_1BPP);
  // A page of gradients, so that conversions see many colours.
  zolp::RasterBitmap view;
  zolp::RasterFromSurface(colour.so, view);
  // Each channel repeats every 256 pixels: x = 300, y = 10 gives 44, 10 and 54, stored as
  // 0x2C0A36.
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x)
      zolp::RasterPutPixel(view, x, y, ULONG((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + y) & 0xFF)));

  std::vector<BYTE> copy(colour.so->cjBits);
  // This one floor serves every full-page row below, including those that write the much smaller
  // 1-bit page.
  double floor = Best(repeats, [&] {
    std::memcpy(copy.data(), colour.so->pvBits, copy.size());
    return true;
  });
  std::printf("page %ld x %ld, 24 bits: %.1f MB\n", long(kWidth), long(kHeight), colour.so->cjBits / 1e6);
  Report("memory copy of the 24-bit page (floor)", floor, floor);

  RECTL page{0, 0, kWidth, kHeight};
  POINTL at{0, 0};
  Report("EngCopyBits 24 -> 24", Best(repeats, [&] {
           return EngCopyBits(target.so, colour.so, nullptr, nullptr, &page, &at);
         }),
         floor);
  zolp::BrushOwner solid(zolp::NewSolidBrush(0x336699));
  // PATCOPY reads no source, so the source surface and its point are null. Both bytes of the code
  // are the same because there is no mask to choose between them.
  Report("EngBitBlt PATCOPY solid, 24 bits", Best(repeats, [&] {
           return EngBitBlt(target.so, nullptr, nullptr, nullptr, nullptr, &page, nullptr, nullptr, solid.get(),
                            nullptr, 0xF0F0);
         }),
         floor);
  // The XOR changes the target on each repeat, but the amount of work stays the same.
  Report("EngBitBlt SRCINVERT 24 -> 24", Best(repeats, [&] {
           return EngBitBlt(target.so, colour.so, nullptr, nullptr, nullptr, &page, &at, nullptr, nullptr, nullptr,
                            0x6666);
         }),
         floor);
  // Shared by the next two measurements, so it is deleted only after the second.
  XLATEOBJ* toMono = zolp::NewXlate(zolp::ColourDescription::ForFormat(BMF_24BPP), BMF_24BPP,
                                    zolp::ColourDescription::ForFormat(BMF_1BPP), BMF_1BPP);
  Report("EngCopyBits 24 -> 1 (nearest colour)", Best(repeats, [&] {
           return EngCopyBits(mono.so, colour.so, nullptr, toMono, &page, &at);
         }),
         floor);
  // Source and target rectangles are equal, so the time is that of the halftone conversion without
  // any scaling.
  Report("EngStretchBlt HALFTONE 24 -> 1, same size", Best(repeats, [&] {
           return EngStretchBlt(mono.so, colour.so, nullptr, nullptr, toMono, nullptr, nullptr, &page, &page, nullptr,
                                HALFTONE);
         }),
         floor);
  zolp::DeleteXlate(toMono);
  // A quarter of the page's area, 2480 x 3508, so each source pixel covers a 2 x 2 block of the
  // target.
  RECTL half{0, 0, kWidth / 2, kHeight / 2};
  Report("EngStretchBlt COLORONCOLOR 24, half to full", Best(repeats, [&] {
           return EngStretchBlt(target.so, colour.so, nullptr, nullptr, nullptr, nullptr, nullptr, &page, &half,
                                nullptr, COLORONCOLOR);
         }),
         floor);
  Report("EngEraseSurface 1 bit", Best(repeats, [&] { return EngEraseSurface(mono.so, nullptr, 1); }), floor);
  // Runs last on `target`, whose earlier contents nothing needs any more.
  BenchRectangleFills(repeats, target);
  return 0;
}
