// bench_raster: the engine's raster operations on a full page (A4 at 600
// dpi, 4960 x 7016 pixels), in pages per second, against the floor of one
// memory copy of the page's bytes.
//
// usage: bench_raster [REPEATS]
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
#include "windows.h"
#include "winddi.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr LONG kWidth = 4960, kHeight = 7016;

struct Page {
  HSURF handle = nullptr;
  SURFOBJ* so = nullptr;
  Page(LONG w, LONG h, ULONG format) {
    LONG stride = LONG(zolp::RasterStride(format, w));
    handle = reinterpret_cast<HSURF>(EngCreateBitmap({w, h}, stride, format, BMF_TOPDOWN, nullptr));
    so = EngLockSurface(handle);
  }
  ~Page() { EngDeleteSurface(handle); }
};

// Seconds a run of the operation takes, the best of the repeats.
double Best(int repeats, const std::function<bool()>& run) {
  double best = 1e9;
  for (int i = 0; i < repeats; ++i) {
    auto start = Clock::now();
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

}  // namespace

int main(int argc, char** argv) {
  int repeats = argc > 1 ? std::atoi(argv[1]) : 3;
  if (repeats < 1) repeats = 1;
  Page colour(kWidth, kHeight, BMF_24BPP), target(kWidth, kHeight, BMF_24BPP), mono(kWidth, kHeight, BMF_1BPP);
  // A page of gradients, so that conversions see many colours.
  zolp::RasterBitmap view;
  zolp::RasterFromSurface(colour.so, view);
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x)
      zolp::RasterPutPixel(view, x, y, ULONG((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + y) & 0xFF)));

  std::vector<BYTE> copy(colour.so->cjBits);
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
         }), floor);
  zolp::BrushOwner solid(zolp::NewSolidBrush(0x336699));
  Report("EngBitBlt PATCOPY solid, 24 bits", Best(repeats, [&] {
           return EngBitBlt(target.so, nullptr, nullptr, nullptr, nullptr, &page, nullptr, nullptr, solid.get(),
                            nullptr, 0xF0F0);
         }), floor);
  Report("EngBitBlt SRCINVERT 24 -> 24", Best(repeats, [&] {
           return EngBitBlt(target.so, colour.so, nullptr, nullptr, nullptr, &page, &at, nullptr, nullptr, nullptr,
                            0x6666);
         }), floor);
  XLATEOBJ* toMono = zolp::NewXlate(zolp::ColourDescription::ForFormat(BMF_24BPP), BMF_24BPP,
                                    zolp::ColourDescription::ForFormat(BMF_1BPP), BMF_1BPP);
  Report("EngCopyBits 24 -> 1 (nearest colour)", Best(repeats, [&] {
           return EngCopyBits(mono.so, colour.so, nullptr, toMono, &page, &at);
         }), floor);
  Report("EngStretchBlt HALFTONE 24 -> 1, same size", Best(repeats, [&] {
           return EngStretchBlt(mono.so, colour.so, nullptr, nullptr, toMono, nullptr, nullptr, &page, &page, nullptr,
                                HALFTONE);
         }), floor);
  zolp::DeleteXlate(toMono);
  RECTL half{0, 0, kWidth / 2, kHeight / 2};
  Report("EngStretchBlt COLORONCOLOR 24, half to full", Best(repeats, [&] {
           return EngStretchBlt(target.so, colour.so, nullptr, nullptr, nullptr, nullptr, nullptr, &page, &half,
                                nullptr, COLORONCOLOR);
         }), floor);
  Report("EngEraseSurface 1 bit", Best(repeats, [&] { return EngEraseSurface(mono.so, nullptr, 1); }), floor);
  return 0;
}
