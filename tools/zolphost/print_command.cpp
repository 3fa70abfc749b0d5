// zolphost print PRINTER --pages N [options] -o FILE: a job through the
// graphics library as the spooler and the engine would run it, the stream
// written by the spool helper, then a summary of what was printed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <filesystem>
#include <fstream>
#include <strings.h>
#include <map>
#include <string>
#include "driver_host.h"
#include "host_image_page.h"
#include "host_text_page.h"
#include "machine.h"
#include "printer_store.h"
#include "utf.h"
#include "commands.h"
#include "driver_files.h"
#include "session/contexts.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "stream_reader.h"
#include "windows.h"

namespace zolphost {

namespace {

struct PaperName {
  const char* name;
  short code;
};
const PaperName kPapers[] = {
    {"Letter", DMPAPER_LETTER}, {"Legal", DMPAPER_LEGAL}, {"Executive", DMPAPER_EXECUTIVE}, {"A3", DMPAPER_A3},
    {"A4", DMPAPER_A4},         {"A5", DMPAPER_A5},       {"B4", DMPAPER_B4},               {"B5", DMPAPER_B5},
    {"Tabloid", DMPAPER_TABLOID}, {"A6", DMPAPER_A6},
};

bool ParseNumber(const std::string& text, long low, long high, long* out) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || n < low || n > high) return false;
  *out = n;
  return true;
}

// The job's options, as a person gives them.
struct JobOptions {
  std::string printer, output, document = "zolphost job";
  std::string textFamily;  // --text: a page of text in this family on every page
  long pages = 1;
  bool shapes = false;  // a vector test page on every page
  bool image = false;   // an image over the page on every page
  bool raster = false;  // the job drawn band by band (the image-print setting)
  std::map<std::string, std::string> settings;  // --copies, --paper, ...
};

int ParseJob(const Args& args, JobOptions& job) {
  static const char* const kSettings[] = {"--copies", "--paper", "--orientation", "--resolution", "--duplex",
                                          "--collate", "--color"};
  bool haveName = false, havePages = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool takesValue = a == "--pages" || a == "-o" || a == "--document" || a == "--text";
    for (const char* s : kSettings) takesValue |= a == s;
    if (takesValue) {
      if (i + 1 >= args.size()) return Usage(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--pages") {
        if (!ParseNumber(v, 1, 9999, &job.pages)) return Usage("--pages takes a number from 1 to 9999");
        havePages = true;
      } else if (a == "-o") {
        job.output = v;
      } else if (a == "--document") {
        job.document = v;
      } else if (a == "--text") {
        job.textFamily = v;
      } else {
        job.settings[a] = v;
      }
    } else if (a == "--shapes") {
      job.shapes = true;
    } else if (a == "--image") {
      job.image = true;
    } else if (a == "--raster") {
      job.raster = true;
    } else if (a.rfind("-", 0) == 0) {
      return Usage("unknown option '" + a + "'");
    } else if (haveName) {
      return Usage("print takes one printer name (quote a name with spaces)");
    } else {
      job.printer = a;
      haveName = true;
    }
  }
  if (!haveName) return Usage("print needs a printer name");
  if (!havePages) return Usage("print needs --pages N");
  if (job.output.empty()) return Usage("print needs -o FILE");
  return 0;
}

// The options into the job's DEVMODE: its public members with their dmFields bits.
int ApplySettings(const JobOptions& job, DEVMODEW* dm) {
  for (const auto& [key, value] : job.settings) {
    long n = 0;
    if (key == "--copies") {
      if (!ParseNumber(value, 1, 999, &n)) return Usage("--copies takes a number from 1 to 999");
      dm->dmCopies = short(n);
      dm->dmFields |= DM_COPIES;
    } else if (key == "--paper") {
      const PaperName* found = nullptr;
      for (const PaperName& p : kPapers)
        if (strcasecmp(p.name, value.c_str()) == 0) found = &p;
      if (!found) {
        std::string names;
        for (const PaperName& p : kPapers) names += std::string(names.empty() ? "" : ", ") + p.name;
        return Usage("unknown paper '" + value + "' (one of " + names + ")");
      }
      dm->dmPaperSize = found->code;
      dm->dmFields |= DM_PAPERSIZE;
    } else if (key == "--orientation") {
      if (value != "portrait" && value != "landscape") return Usage("--orientation is portrait or landscape");
      dm->dmOrientation = value == "portrait" ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
      dm->dmFields |= DM_ORIENTATION;
    } else if (key == "--resolution") {
      if (!ParseNumber(value, 75, 4800, &n)) return Usage("--resolution takes dots per inch from 75 to 4800");
      dm->dmPrintQuality = short(n);
      dm->dmYResolution = short(n);
      dm->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    } else if (key == "--duplex") {
      if (value != "on" && value != "off") return Usage("--duplex is on or off");
      dm->dmDuplex = value == "on" ? DMDUP_VERTICAL : DMDUP_SIMPLEX;
      dm->dmFields |= DM_DUPLEX;
    } else if (key == "--color") {
      if (value != "on" && value != "off") return Usage("--color is on or off");
      dm->dmColor = value == "on" ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
      dm->dmFields |= DM_COLOR;
    } else if (key == "--collate") {
      if (value != "on" && value != "off") return Usage("--collate is on or off");
      dm->dmCollate = value == "on" ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
      dm->dmFields |= DM_COLLATE;
    }
  }
  return 0;
}

// Text for a terminal: printable ASCII, the rest as \xNN, line ends shown.
std::string Shown(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n\n      ";
    else if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
  return out;
}

void PrintSummary(const zolpstream::Stream& s) {
  std::printf("stream: %zu blocks, %zu pages, %zu bytes\n", s.blocks.size(), s.pages.size(), s.bytes.size());
  for (const zolpstream::Block& b : s.blocks) {
    std::printf("  block 0x%02X %-12s %6u bytes", b.type, zolpstream::BlockName(b.type), b.length);
    if ((b.type == 0xF3 || b.type == 0xF4 || b.type == 0xF1) && b.length)
      std::printf("\n      %s", Shown(s.Text(b)).c_str());
    std::printf("\n");
  }
  for (size_t i = 0; i < s.pages.size(); ++i) {
    std::printf("  page %zu: %u x %u pixels at %u dpi, %zu records\n", i + 1, s.pages[i].width, s.pages[i].length,
                s.pages[i].xResolution, s.pages[i].records.size());
    // How many of each kind, in the order they first appear.
    std::vector<std::pair<uint8_t, int>> kinds;
    for (const zolpstream::Record& r : s.pages[i].records) {
      auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == r.opcode; });
      if (it == kinds.end()) kinds.push_back({r.opcode, 1});
      else ++it->second;
    }
    std::printf("     ");
    for (const auto& [opcode, count] : kinds) std::printf(" %s x%d", zolpstream::RecordName(opcode), count);
    std::printf("\n");
  }
  for (const std::string& f : s.faults) std::printf("  fault: %s\n", f.c_str());
}

}  // namespace

int Print(const Args& args) {
  JobOptions job;
  if (int rc = ParseJob(args, job)) return rc;
  {
    // Bad values are refused before anything is touched.
    DEVMODEW scratch{};
    if (int rc = ApplySettings(job, &scratch)) return rc;
  }
  if (!RequireMachineRoot()) return 1;
  std::u16string printer = zolp::Utf8ToUtf16(job.printer);
  zolp::PrinterRecord record;
  if (!zolp::LoadPrinter(printer, record)) return Fail("no printer named '" + job.printer + "'");
  std::string output = job.output;
  {
    std::ofstream probe(output, std::ios::binary | std::ios::trunc);
    if (!probe) return Fail("cannot write the output file '" + output + "'");
  }
  char resolved[PATH_MAX];
  if (!realpath(output.c_str(), resolved)) return Fail("cannot resolve the output file '" + output + "'");
  output = resolved;

  std::string error;
  if (!InstallDriverFiles(printer, &error)) return Fail("cannot install the driver files: " + error);
  {
    // The spool helper writes the job where the person asked.
    std::ofstream script(zolp::RootPath("companions/ZA5ZE124.answer"), std::ios::trunc);
    if (!script) {
      std::error_code ec;
      std::filesystem::create_directories(zolp::RootPath("companions"), ec);
      script.open(zolp::RootPath("companions/ZA5ZE124.answer"), std::ios::trunc);
    }
    script << "output=" << output << "\n";
    if (!script) return Fail("cannot script the spool helper");
  }

  HANDLE handle = nullptr;
  if (!OpenPrinterW(printer.c_str(), &handle, nullptr)) return Fail("cannot open printer '" + job.printer + "'");
  SettingsContext* ctx = OpenSettingsContext(handle, handle, nullptr, kKindGraphicsAsPassed);
  if (!ctx || !ctx->record) {
    ClosePrinter(handle);
    return Fail("cannot read the settings of '" + job.printer + "'");
  }
  // A raster job: the pages go to the printer as bands of pixels.
  if (job.raster) SetFieldValue(ctx, FindFieldDescriptor(ctx, kField_zdmImagePrint), 1);
  std::vector<BYTE> devmode(ctx->record->bytes, ctx->record->bytes + 1236);
  DestroySettingsContext(ctx, kDestroyNow);
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  if (int rc = ApplySettings(job, dm)) {
    ClosePrinter(handle);
    return rc;
  }

  zolp::JobRecord spoolJob;
  spoolJob.document = zolp::Utf8ToUtf16(job.document);
  if (!zolp::AddJob(printer, spoolJob)) {
    ClosePrinter(handle);
    return Fail("cannot register the job");
  }

  zolp::GraphicsDriver driver;
  zolp::DeviceContextHost dc;
  bool ok = zolp::LoadGraphicsDriver(record.driverFolder + u"\\" + record.driverFile, driver, &error) &&
            zolp::CreateDeviceContext(driver, dm, printer.c_str(), handle, dc, &error);
  if (ok && !zolp::HostStartDoc(dc, spoolJob.document.c_str(), spoolJob.id)) ok = false, error = "the document did not start";
  zolp::TextPageSpec textPage;
  textPage.font.family = zolp::Utf8ToUtf16(job.textFamily);
  zolp::PageImage image;
  const bool imagePage = job.image && dc.gdiInfo.ulHorzRes && dc.gdiInfo.ulVertRes;  // a page with an area
  if (ok && imagePage) {
    // A quarter of the page's resolution: the printer enlarges it.
    image = zolp::ImageTestPage(LONG(dc.gdiInfo.ulHorzRes), LONG(dc.gdiInfo.ulVertRes), 4);
    if (!image.pixels.view.Valid()) ok = false, error = "no memory for the image";
  }
  for (long page = 0; ok && page < job.pages; ++page) {
    std::string why;
    // Played once, or once per band on a banding surface.
    auto draw = [&](zolp::DeviceContextHost& d) {
      SURFOBJ* surface = zolp::HostSurface(d);
      if (imagePage && !zolp::HostDrawImage(d, image, &why)) return false;
      if (job.shapes && !(surface && zolp::HostDrawPage(d, zolp::VectorTestPage(LONG(d.gdiInfo.ulHorzRes),
                                                                                 LONG(d.gdiInfo.ulVertRes)))))
        return false;
      return job.textFamily.empty() || zolp::HostDrawTextPage(d, textPage, &why);
    };
    if (!zolp::HostPrintPage(dc, draw))
      ok = false, error = "page " + std::to_string(page + 1) + " failed" + (why.empty() ? "" : ": " + why);
  }
  if (dc.record && !zolp::HostEndDoc(dc, 0) && ok) ok = false, error = "the document did not end";
  zolp::DeleteDeviceContext(dc);
  zolp::UnloadGraphicsDriver(driver);
  ClosePrinter(handle);
  if (!ok) return Fail("printing failed: " + error);

  zolpstream::Stream stream;
  if (!zolpstream::ReadStreamFile(output, stream)) return Fail("cannot read the stream back from '" + output + "'");
  std::printf("printed %ld page%s of \"%s\" on %s to %s\n", job.pages, job.pages == 1 ? "" : "s",
              job.document.c_str(), job.printer.c_str(), output.c_str());
  PrintSummary(stream);
  return stream.faults.empty() ? 0 : 1;
}

}  // namespace zolphost
