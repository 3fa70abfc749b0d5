// bench_print: the printing baseline. Runs jobs of empty pages, of vector
// test pages (strokes, fills, curves, clips as path and state records) and of
// text pages of about 5,000 characters on each text path (printer font, glyph
// outlines, glyph bitmaps) through the graphics library (a temporary machine
// root with the sample printer, the stream written by the spool helper to a
// file), image pages (a full-page 24-bit bitmap in vector mode, a raster page
// drawn band by band), then pages of many small drawing records through the
// print stream alone. Each kind gets one row: milliseconds a page, stream
// bytes a page, and the floor set against it, measured in the same run:
// copying the page's bytes once with memcpy (the pixel bytes of an image
// page, with the ratio of the two; the stream bytes of any other page, which
// bound nothing of its work and get no ratio).
//
// usage: bench_print [PAGES] [RECORDS_PER_PAGE]
#include "windows.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "engine/driver_host.h"
#include "engine/host_image_page.h"
#include "engine/host_text_page.h"
#include "files/path_map.h"
#include "gr64/device/pdev.h"
#include "gr64/stream/records.h"
#include "process/machine.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "spooler/printer_store.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

uint64_t g_written = 0;

BOOL CountingWrite(ULONG_PTR, const void*, DWORD length, DWORD* written) {
  g_written += length;
  *written = length;
  return TRUE;
}

// Seconds of copying `bytes` once with memcpy, the median of repeated copies
// over at least a tenth of a second: the floor no page of that size can beat.
double MemcpySeconds(size_t bytes) {
  if (bytes == 0) return 0;
  std::vector<BYTE> from(bytes, 0x5A), to(bytes);
  std::vector<double> times;
  auto begin = Clock::now();
  while (times.size() < 5 || Seconds(Clock::now() - begin) < 0.1) {
    auto start = Clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    times.push_back(Seconds(Clock::now() - start));
    from[times.size() % bytes] = BYTE(times.size());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void PrintHeading() {
  std::printf("%-44s %9s %10s  %-27s %9s %7s\n", "page kind", "ms/page", "bytes/page", "floor: one memcpy of",
              "floor ms", "ratio");
}

// What a row's floor copies: the pixel bytes of an image page bound its
// work; the stream bytes of a page drawn from a few calls (text, vectors,
// records) are far fewer than the work that makes them, so their memcpy is
// printed as what it is and no ratio is made of it.
enum class Floor { kImagePixels,
                   kBandPixels,
                   kStreamBytes };

// One row: the page kind's time a page beside the memcpy of floorBytes.
void Report(const char* label, int pages, double seconds, double bytesPerPage, Floor kind, size_t floorBytes,
            bool ok) {
  const double ms = seconds * 1e3 / pages, floor = MemcpySeconds(floorBytes) * 1e3;
  const char* what = kind == Floor::kImagePixels  ? "the image's pixel bytes"
                     : kind == Floor::kBandPixels ? "the bands' pixel bytes"
                                                  : "the stream bytes (no bound)";
  char ratio[16] = "-";
  if (kind != Floor::kStreamBytes && floor > 0) std::snprintf(ratio, sizeof ratio, "%.1f", ms / floor);
  std::printf("%-44s %9.3f %10.0f  %-27s %9.3f %7s%s\n", label, ms, bytesPerPage, what, floor, ratio,
              ok ? "" : "  (a call failed)");
}

// A machine root with the sample printer and its driver files; the empty
// string when it cannot be made.
std::string MakeRoot(const std::filesystem::path& build) {
  char pattern[] = "/tmp/zolp-bench-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) return {};
  setenv("ZOLP_WINROOT", made, 1);
  if (!zolp::EnsureMachineSettingsFile()) return {};
  zolp::PrinterRecord r;
  r.name = u"Bench";
  r.driverName = u"ZOLP Office 4570";
  std::string error;
  if (!zolp::AddPrinter(r, std::string(ZOLP_SOURCE_DIR) + "/samples/KQ5CE1A0.dat", &error) ||
      !zolp::LoadPrinter(u"Bench", r))
    return {};
  std::string driver, helper;
  zolp::MapPath(r.driverFolder + u"\\" + r.driverFile, driver);
  zolp::MapPath(r.driverFolder + u"\\ZA5ZE124.DLL", helper);
  std::error_code ec;
  std::filesystem::copy_file(build / "lib" / "zolpgr.so", driver, ec);
  std::filesystem::copy_file(build / "companions" / "ZA5ZE124.dll", helper, ec);
  // The job the benchmarks print (id 1 on the new printer) names its stream.
  zolp::JobRecord job;
  job.document = u"Bench";
  job.outputFile = std::string(made) + "/bench.zolp";
  if (!zolp::AddJob(u"Bench", job) || job.id != 1) return {};
  return ec ? std::string() : std::string(made);
}

// A job of `pages` pages through the driver, each page empty, the vector
// test page or a text page of about 5,000 characters; `adjust` sets the
// record's text path.
void BenchDriverPages(const std::filesystem::path& build, int pages, const char* label, bool shapes,
                      const zolp::TextPageSpec* text, void (*adjust)(Pdev*)) {
  std::string root = MakeRoot(build);
  if (root.empty()) {
    std::fprintf(stderr, "bench_print: cannot make a machine root\n");
    return;
  }
  HANDLE printer = nullptr;
  zolp::PrinterRecord r;
  zolp::LoadPrinter(u"Bench", r);
  zolp::GraphicsDriver driver;
  zolp::DeviceContextHost dc;
  std::string error;
  if (!OpenPrinterW(u"Bench", &printer, nullptr) ||
      !zolp::LoadGraphicsDriver(r.driverFolder + u"\\" + r.driverFile, driver, &error) ||
      !zolp::CreateDeviceContext(driver, nullptr, u"Bench", printer, dc, &error)) {
    std::fprintf(stderr, "bench_print: %s\n", error.c_str());
    return;
  }
  if (adjust) adjust(reinterpret_cast<Pdev*>(dc.record));
  SURFOBJ* surface = zolp::HostSurface(dc);
  std::vector<zolp::PageShape> page;
  if (shapes && surface) page = zolp::VectorTestPage(surface->sizlBitmap.cx, surface->sizlBitmap.cy);
  auto start = Clock::now();
  bool ok = zolp::HostStartDoc(dc, u"Bench", 1);
  for (int i = 0; ok && i < pages; ++i)
    ok = zolp::HostStartPage(dc) && (!shapes || zolp::HostDrawPage(dc, page)) &&
         (!text || zolp::HostDrawTextPage(dc, *text, &error)) && zolp::HostSendPage(dc);
  ok = ok && zolp::HostEndDoc(dc, 0);
  double s = Seconds(Clock::now() - start);
  zolp::DeleteDeviceContext(dc);
  zolp::UnloadGraphicsDriver(driver);
  ClosePrinter(printer);
  uintmax_t bytes = std::filesystem::file_size(root + "/bench.zolp");
  Report(label, pages, s, double(bytes) / pages, Floor::kStreamBytes, size_t(bytes / uintmax_t(pages)), ok);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

void VectorText(Pdev* pdev) {
  pdev->rasterMode = 0;
  pdev->textAsBitmap = 0;
}

void BitmapText(Pdev* pdev) {
  pdev->rasterMode = 0;
  pdev->textAsBitmap = 1;
  pdev->printMethod = 0;
  pdev->apiUse = 0;
  pdev->settingsBlobWanted = 0;
}

void BenchTextPages(const std::filesystem::path& build, int pages) {
  zolp::TextPageSpec text;
  text.font.family = u"Arial";
  text.font.emPixels = 50;
  BenchDriverPages(build, pages, "text pages in a printer font", false, &text, VectorText);
  zolp::TextPageSpec outlines = text;
  outlines.font.fsType = FM_READONLY_EMBED;  // embedding rights that make the driver send outlines
  BenchDriverPages(build, pages, "text pages as glyph outlines", false, &outlines, VectorText);
  BenchDriverPages(build, pages, "text pages as glyph bitmaps", false, &text, BitmapText);
}

// Image pages through the driver: the full-page 24-bit test image in vector
// mode, or drawn band by band on a raster page, against the memcpy floor of
// the page's pixel bytes.
void BenchImagePages(const std::filesystem::path& build, int pages, bool raster) {
  std::string root = MakeRoot(build);
  if (root.empty()) {
    std::fprintf(stderr, "bench_print: cannot make a machine root\n");
    return;
  }
  HANDLE printer = nullptr;
  zolp::PrinterRecord r;
  zolp::LoadPrinter(u"Bench", r);
  zolp::GraphicsDriver driver;
  zolp::DeviceContextHost dc;
  std::string error;
  SettingsContext* ctx = nullptr;
  bool ready = OpenPrinterW(u"Bench", &printer, nullptr) &&
               (ctx = OpenSettingsContext(printer, printer, nullptr, kKindGraphicsAsPassed)) != nullptr;
  if (ready) SetOptionValue(ctx, kField_zdmImagePrint, raster ? 1 : 0);
  ready = ready && zolp::LoadGraphicsDriver(r.driverFolder + u"\\" + r.driverFile, driver, &error) &&
          zolp::CreateDeviceContext(driver, reinterpret_cast<DEVMODEW*>(ctx->record->bytes), u"Bench", printer, dc,
                                    &error);
  if (!ready) {
    std::fprintf(stderr, "bench_print: %s\n", error.c_str());
    return;
  }
  Pdev* pdev = reinterpret_cast<Pdev*>(dc.record);
  SIZEL size{pdev->printableWidthDots, pdev->printableLengthDots};
  // The pixel bytes of a page: the image's, or the bands' that cover it.
  size_t pageBytes = size_t((size.cx * 3 + 3) & ~3) * size_t(size.cy);
  if (raster) {
    SURFOBJ* band = zolp::HostSurface(dc);
    LONG bands = (size.cy + band->sizlBitmap.cy - 1) / band->sizlBitmap.cy;
    pageBytes = size_t(band->cjBits) * size_t(bands);
  }
  zolp::PageImage image = zolp::ImageTestPage(size.cx, size.cy, 1);
  auto start = Clock::now();
  bool ok = zolp::HostStartDoc(dc, u"Bench", 1);
  for (int i = 0; ok && i < pages; ++i)
    ok = zolp::HostPrintPage(dc, [&](zolp::DeviceContextHost& d) { return zolp::HostDrawImage(d, image, &error); });
  ok = ok && zolp::HostEndDoc(dc, 0);
  double s = Seconds(Clock::now() - start);
  zolp::DeleteDeviceContext(dc);
  zolp::UnloadGraphicsDriver(driver);
  DestroySettingsContext(ctx, kDestroyNow);
  ClosePrinter(printer);
  uintmax_t bytes = std::filesystem::file_size(root + "/bench.zolp");
  Report(raster ? "raster pages" : "full-page 24-bit image pages", pages, s, double(bytes) / pages,
         raster ? Floor::kBandPixels : Floor::kImagePixels, pageBytes, ok);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

void BenchRecords(int pages, int records) {
  DevicePool* pool = CreateDevicePool();
  auto* pdev = static_cast<Pdev*>(DevicePoolAlloc(pool, sizeof(Pdev)));
  std::memset(static_cast<void*>(pdev), 0, sizeof(Pdev));
  pdev->pool = pool;
  OutputStream* stream = &pdev->stream;
  stream->device = pdev;
  stream->writerModule = reinterpret_cast<HMODULE>(1);
  stream->writeProc = CountingWrite;
  ResetStream(stream);
  g_written = 0;
  ColourState colours{};
  colours.foregroundColour = 0x203040;
  auto start = Clock::now();
  for (int p = 0; p < pages; ++p) {
    WritePageStartRecord(stream, 4760, 6816, 600, 600);
    for (int i = 0; i < records; ++i) {
      RECTL r{i % 4000, i % 6000, i % 4000 + 10, i % 6000 + 10};
      colours.foregroundColour = DWORD(i);
      WriteColourRecord(stream, &colours);
      WriteRectangleRecord(stream, &r, &r, kRectangleFill);
    }
    WritePageEndRecord(stream);
    FlushStream(stream);
  }
  double s = Seconds(Clock::now() - start);
  char label[64];
  std::snprintf(label, sizeof label, "%d colour and rectangle records (stream)", records);
  Report(label, pages, s, double(g_written) / pages, Floor::kStreamBytes, size_t(g_written / uint64_t(pages)), true);
  DestroyDevicePool(pool);
}

}  // namespace

int main(int argc, char** argv) {
  int pages = argc > 1 ? std::atoi(argv[1]) : 200;
  int records = argc > 2 ? std::atoi(argv[2]) : 5000;
  if (pages < 1 || records < 0) {
    std::fprintf(stderr, "usage: bench_print [PAGES] [RECORDS_PER_PAGE]\n");
    return 2;
  }
  std::filesystem::path build = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
  PrintHeading();
  BenchDriverPages(build, pages, "empty pages", false, nullptr, nullptr);
  BenchDriverPages(build, pages, "vector test pages", true, nullptr, nullptr);
  BenchTextPages(build, pages < 50 ? pages : 50);
  BenchImagePages(build, pages < 10 ? pages : 10, false);
  BenchImagePages(build, pages < 20 ? pages : 20, true);
  BenchRecords(pages, records);
  return 0;
}
