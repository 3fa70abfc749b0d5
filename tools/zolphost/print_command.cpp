// zolphost print PRINTER --pages N [options] -o FILE: a job through the
// graphics library as an application, the spooler and the engine would run
// it, the stream written by the spool helper, then a summary of what the
// stream shows was printed.
#include "windows.h"
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include "commands.h"
#include "devmode_file.h"
#include "driver_files.h"
#include "engine/driver_host.h"
#include "engine/host_image_page.h"
#include "engine/host_text_page.h"
#include "kept_files.h"
#include "print_job.h"
#include "process/machine.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/records/record_sizes.h"
#include "settings/text/ansi_text.h"
#include "spooler/printer_store.h"
#include "stream_reader.h"
#include "text/codepage.h"
#include "text/utf.h"
#include "winddiui.h"

namespace zolphost {

namespace {

// The first control character of a text by its name ("a tab (\x09)"); empty
// when it has none.
std::string FirstControlCharacter(const std::string& text) {
  static const struct {
    unsigned char c;
    const char* name;
  } kNames[] = {{'\t', "a tab"}, {'\n', "a line feed"}, {'\r', "a carriage return"}, {0x1B, "an escape"}};
  for (unsigned char c : text) {
    if (c >= 32 && c != 0x7F) continue;
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02X", c);
    for (const auto& n : kNames)
      if (n.c == c) return std::string(n.name) + " (" + code + ")";
    return std::string("the control character ") + code;
  }
  return {};
}

// The job names the document in the ANSI code page: a name with characters
// it lacks is printed otherwise, and this says how (from the stream's job
// name line when there is a stream, else as the code page turns it); empty
// for a name the job carries as given.
std::string DocumentNameNote(const std::string& document, const zolpstream::Stream* stream) {
  const std::u16string wide = zolp::Utf8ToUtf16(document);
  const std::u16string lacked = CharactersAnsiLacks(wide.c_str());
  if (lacked.empty()) return {};
  std::string printed = zolp::WideToAnsi(wide);
  if (stream) {
    static const std::string kLine = "@PJL SET JOBNAME = \"";
    const std::string bytes(stream->bytes.begin(), stream->bytes.end());
    const size_t at = bytes.find(kLine);
    const size_t end = at == std::string::npos ? at : bytes.find("\"\r\n", at + kLine.size());
    if (end != std::string::npos) printed = bytes.substr(at + kLine.size(), end - at - kLine.size());
  }
  return "note: the job cannot carry the characters " + zolp::Utf16ToUtf8(lacked) +
         " of the document name in the printer's code page (" + std::to_string(GetACP()) + "): it names the job \"" +
         zolp::Utf16ToUtf8(zolp::AnsiToWide(printed)) + "\"\n";
}

bool ParseNumber(const std::string& text, long low, long high, long* out) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || n < low || n > high) return false;
  *out = n;
  return true;
}

int ParseJob(const Args& args, JobOptions& job) {
  static const char* const kSettings[] = {"--copies", "--paper", "--orientation", "--resolution", "--duplex",
                                          "--collate", "--color"};
  bool haveName = false, havePages = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool takesValue = a == "--pages" || a == "-o" || a == "--document" || a == "--text" || a == "--devmode";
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
        // The name goes into the job's header lines, where a line end or an
        // escape would start another.
        if (std::string c = FirstControlCharacter(v); !c.empty())
          return Usage("--document: the name holds " + c + "; a document name takes no control characters");
        job.document = v;
      } else if (a == "--text") {
        job.textFamily = v;
      } else if (a == "--devmode") {
        job.devmodeFile = v;
      } else {
        job.settings[a] = v;
      }
    } else if (a == "--shapes") {
      job.shapes = true;
    } else if (a == "--image") {
      job.image = true;
    } else if (a == "--raster") {
      job.raster = true;
    } else if (a == "--verbose" || a == "-v") {
      job.verbose = true;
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

// The options into the job's DEVMODE: its public members with their dmFields
// bits, as an application changes the DEVMODE it passes.
int ApplySettings(const JobOptions& job, DEVMODEW* dm) {
  for (const auto& [key, value] : job.settings) {
    long n = 0;
    if (key == "--copies") {
      if (!ParseNumber(value, 1, 999, &n)) return Usage("--copies takes a number from 1 to 999");
      dm->dmCopies = short(n);
      dm->dmFields |= DM_COPIES;
    } else if (key == "--paper") {
      const PaperName* found = FindPaperByName(value);
      if (!found) return Usage("unknown paper '" + value + "' (one of " + PaperNames() + ")");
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

// The job's DEVMODE: the one given (--devmode) or the printer's own, with the
// raster setting when asked. False with the message printed and the exit
// code in *code.
bool JobDevmode(HANDLE handle, const JobOptions& job, std::vector<BYTE>& devmode, int* code) {
  *code = 1;
  if (!job.devmodeFile.empty()) {
    std::string error;
    if (!ReadDevmodeFile(job.devmodeFile, devmode, &error)) return Fail(error), false;
    if (job.raster && devmode.size() != kDevmodeSize) {
      *code = Usage("--raster needs a DEVMODE of this driver (" + std::to_string(kDevmodeSize) + " bytes)");
      return false;
    }
  }
  SettingsContext* ctx = OpenSettingsContext(handle, handle, nullptr, kKindGraphicsAsPassed);
  if (!ctx || !ctx->record) {
    if (ctx) DestroySettingsContext(ctx, kDestroyNow);
    Fail("cannot read the settings of '" + job.printer + "'");
    return false;
  }
  if (devmode.empty()) devmode.assign(ctx->record->bytes, ctx->record->bytes + kDevmodeSize);
  if (job.raster) {
    // A raster job: the pages go to the printer as bands of pixels.
    std::memcpy(ctx->record->bytes, devmode.data(), kDevmodeSize);
    SetFieldValue(ctx, FindFieldDescriptor(ctx, kField_zdmImagePrint), 1);
    std::memcpy(devmode.data(), ctx->record->bytes, kDevmodeSize);
  }
  DestroySettingsContext(ctx, kDestroyNow);
  *code = 0;
  return true;
}

// The DEVMODE as the driver settles it, as an application's DocumentProperties
// with an input and an output buffer and no dialog asks for it (without an
// input: the printer's own settings); empty when the library gives none.
std::vector<BYTE> SettledByDriver(HMODULE library, HANDLE handle, const zolp::PrinterRecord& record,
                                  const std::vector<BYTE>* devmode) {
  auto sheets = reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(library, "DrvDocumentPropertySheets"));
  if (!sheets) return {};
  std::vector<BYTE> in = devmode ? *devmode : std::vector<BYTE>(), out(kDevmodeSize);
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = handle;
  header.pszPrinterName = const_cast<LPWSTR>(record.name.c_str());
  header.pdmIn = devmode ? reinterpret_cast<DEVMODEW*>(in.data()) : nullptr;
  header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
  header.fMode = devmode ? DM_COPY | DM_MODIFY : DM_COPY;
  if (sheets(nullptr, LPARAM(&header)) <= 0) return {};
  return out;
}

// The option the printer cannot honour, asked through its capabilities as
// an application would; empty when it offers them all (or cannot be asked:
// the job then shows what came of them).
// The first option the printer refuses (empty when none), what it offers and
// what it makes of the job's DEVMODE.
std::string RefusedByPrinter(const zolp::PrinterRecord& record, HANDLE handle, const JobOptions& job,
                             const std::vector<BYTE>& devmode, Offered* offered) {
  HMODULE library = LoadLibraryW((record.driverFolder + u"\\" + record.configFile).c_str());
  if (!library) return {};
  std::string refused;
  if (auto query = reinterpret_cast<CapabilitiesExport>(GetProcAddress(library, "DrvDeviceCapabilities"))) {
    Capabilities caps(query, handle, record.name);
    if (!job.settings.empty()) refused = RefusedOption(job, caps);
    *offered = OfferedBy(caps);
  }
  offered->settled = SettledByDriver(library, handle, record, &devmode);
  offered->own = SettledByDriver(library, handle, record, nullptr);
  FreeLibrary(library);
  return refused;
}

// "567 bytes", "96.2 MB".
std::string ByteCount(uintmax_t bytes) {
  if (bytes < 1000000) return std::to_string(bytes) + " bytes";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
  return text;
}

uintmax_t FileBytes(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? uintmax_t(st.st_size) : 0;
}

// The reason the spool helper's log gives for a write that failed; empty
// when every write went through.
std::string LoggedWriteFailure(const std::string& logFile) {
  std::ifstream log(logFile);
  std::string reason;
  for (std::string line; std::getline(log, line);)
    if (line.rfind("WriteFailed ", 0) == 0) reason = line.substr(12);
  return reason;
}

// Why the spool helper could not write the output: its log's reason, or a
// full disk seen on the output's file system; empty when neither says.
std::string WriteFailure(const std::string& output, const std::string& logFile) {
  std::string reason = LoggedWriteFailure(logFile);
  struct statvfs fs {};
  if (reason.empty() && ::statvfs(std::filesystem::path(output).parent_path().c_str(), &fs) == 0 && fs.f_bavail == 0)
    reason = "No space left on device";
  return reason;
}

// The temporary files of the job under way, for the handler of a signal that
// ends the process: a fixed buffer, as a handler may do no more than unlink.
char g_unfinishedStream[PATH_MAX];
char g_unfinishedLog[PATH_MAX];

void RemoveUnfinishedStreamAndRaise(int signal) {
  if (g_unfinishedStream[0]) ::unlink(g_unfinishedStream);
  if (g_unfinishedLog[0]) ::unlink(g_unfinishedLog);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Where the stream goes: a new file beside FILE, renamed over it once the job
// has ended well, so a job that fails or is killed leaves the FILE that was
// there (or none). A FILE that is no plain file (a device, a pipe) is written
// as it is: it cannot be replaced.
class JobOutput {
 public:
  ~JobOutput() {
    Discard();
    if (device_ >= 0) ::close(device_);
    if (!deviceLog_.empty()) {
      ::unlink(deviceLog_.c_str());
      ::unsetenv("ZOLP_DEVICE_CALLS_LOG");
    }
  }
  // False with the reason in *error. `printer` names the settings and driver
  // folders of its own that the output may not be.
  bool Open(const std::string& requested, HANDLE printer, std::string* error) {
    struct stat st {};
    char resolved[PATH_MAX];
    if (::stat(requested.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      // Opened without waiting: a pipe that nothing reads would hold the job
      // for ever. Held open while the job lives, so that the reader of a
      // pipe sees its end only once the job has ended.
      const int probe = ::open(requested.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (probe < 0 && errno == ENXIO && S_ISFIFO(st.st_mode))
        return *error = "cannot write the output file '" + requested + "': it is a pipe that nothing reads", false;
      if (probe < 0) return *error = "cannot write the output file '" + requested + "'", false;
      device_ = probe;
      // A pipe of the shell (/dev/stdout, /dev/fd/N of a ">(...)") has no
      // path to resolve to: the spool helper opens it by the name given,
      // in this process, where it names the same pipe.
      final_ = written_ = realpath(requested.c_str(), resolved) ? std::string(resolved) : requested;
      if (const std::string kept = KeptByMachine(final_, printer); !kept.empty())
        return *error = "cannot write the output file '" + requested + "': it is " + kept + "; nothing was written", false;
      // The spool helper's log of the job, with the reason of a write the
      // device refused, goes to a file of this job's own in the temporary
      // folder rather than beside the device.
      const char* tmp = std::getenv("TMPDIR");
      std::string log = std::string(tmp && *tmp ? tmp : "/tmp") + "/zolphost-calls-XXXXXX";
      if (const int fd = ::mkostemp(log.data(), O_CLOEXEC); fd >= 0) {
        ::close(fd);
        deviceLog_ = log;
        ::setenv("ZOLP_DEVICE_CALLS_LOG", deviceLog_.c_str(), 1);
      }
      return true;
    }
    // Written through a link to where it points, as an open of FILE would.
    std::filesystem::path path(requested);
    if (realpath(requested.c_str(), resolved)) {
      if (::access(resolved, W_OK) != 0) return *error = "cannot write the output file '" + requested + "'", false;
      final_ = resolved;
    } else {
      const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
      if (!path.has_filename() || !realpath(folder.c_str(), resolved))
        return *error = "cannot write the output file '" + requested + "'", false;
      final_ = (std::filesystem::path(resolved) / path.filename()).string();
    }
    // Decided by where the path leads, so that no link or ".." reaches them.
    if (const std::string kept = KeptByMachine(final_, printer); !kept.empty())
      return *error = "cannot write the output file '" + requested + "': it is " + kept + "; nothing was written", false;
    const std::filesystem::path target(final_);
    const std::string prefix = "." + target.filename().string() + ".printing-";
    RemoveLeftStreams(target.parent_path(), prefix);
    std::string temp = (target.parent_path() / (prefix + "XXXXXX")).string();
    if (temp.size() + sizeof ".calls" > sizeof g_unfinishedStream)
      return *error = "the output file name '" + requested + "' is too long", false;
    held_ = ::mkostemp(temp.data(), O_CLOEXEC);  // owner-only: a stream may carry a locked print's password
    if (held_ < 0) return *error = "cannot write the output file '" + requested + "'", false;
    // Locked while this job lives: the next job to the same file removes
    // only what a killed one left.
    ::flock(held_, LOCK_EX);
    written_ = temp;
    std::snprintf(g_unfinishedStream, sizeof g_unfinishedStream, "%s", written_.c_str());
    std::snprintf(g_unfinishedLog, sizeof g_unfinishedLog, "%s.calls", written_.c_str());
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, RemoveUnfinishedStreamAndRaise);
    return true;
  }
  // The file the spool helper writes; the one a person named once it is renamed.
  const std::string& written() const { return written_; }
  const std::string& target() const { return final_; }
  // Where the spool helper logs the job's calls.
  std::string callsLog() const { return deviceLog_.empty() ? written_ + ".calls" : deviceLog_; }
  bool replaceable() const { return written_ != final_; }
  // Whether the job goes where this process's own output goes (-o
  // /dev/stdout): what the command says must then not go into the stream.
  bool isStandardOutput() const {
    struct stat out {};
    struct stat job {};
    return device_ >= 0 && ::fstat(STDOUT_FILENO, &out) == 0 && ::fstat(device_, &job) == 0 &&
           out.st_dev == job.st_dev && out.st_ino == job.st_ino;
  }

  // Puts the stream (flushed first) and the helper's log of the job in place
  // of FILE and its log. False with the reason in *error; the new file is
  // then gone and FILE is as it was.
  bool Commit(std::string* error) {
    if (!replaceable()) return true;
    const bool done = ::fsync(held_) == 0 && ::rename(written_.c_str(), final_.c_str()) == 0;
    if (!done) {
      *error = std::string("cannot put the stream in place of the output file: ") + std::strerror(errno);
      Discard();
      return false;
    }
    ::rename((written_ + ".calls").c_str(), (final_ + ".calls").c_str());
    const int folder = ::open(std::filesystem::path(final_).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
    Forget();
    return true;
  }
  // Takes the new file and its log away; FILE stays as it was.
  void Discard() {
    if (!replaceable()) return;
    ::unlink(written_.c_str());
    ::unlink((written_ + ".calls").c_str());
    Forget();
  }

 private:
  void Forget() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    g_unfinishedStream[0] = g_unfinishedLog[0] = 0;
    if (held_ >= 0) ::close(held_);
    held_ = -1;
    written_ = final_;
  }
  // The new files of jobs to the same file that were killed (no live job
  // holds their lock), with their logs.
  static void RemoveLeftStreams(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) != 0 || name.find('.', prefix.size()) != std::string::npos) continue;
      const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) continue;
      // The name must still be the file locked here, not one a new job has just made.
      struct stat held {
      }, named{};
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(entry.path().c_str(), &named) == 0 &&
          held.st_dev == named.st_dev && held.st_ino == named.st_ino && ::unlink(entry.path().c_str()) == 0)
        ::unlink((entry.path().string() + ".calls").c_str());
      ::close(fd);
    }
  }
  std::string final_, written_;
  int held_ = -1;    // the new file, locked
  int device_ = -1;  // a device or pipe written as it is, open while the job lives
  std::string deviceLog_;  // the helper's log of a job to a device, in the temporary folder
};

// What a failed job left under the output file's name, for its message.
std::string KeptOutput(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? "; '" + file + "' keeps what it held before the job"
                                        : "; no output file was written";
}

// Progress on stderr for a job of several pages: at most a line a second
// while it runs, and always the last page.
class Progress {
 public:
  Progress(long pages, std::string output) : pages_(pages), output_(std::move(output)) {}
  void PageDone(long page) {
    auto now = std::chrono::steady_clock::now();
    if (pages_ < 2 || (page < pages_ && now - last_ < std::chrono::seconds(1))) return;
    last_ = now;
    if (output_.empty())
      std::fprintf(stderr, "zolphost: page %ld of %ld printed\n", page, pages_);
    else
      std::fprintf(stderr, "zolphost: page %ld of %ld printed, %s written\n", page, pages_,
                   ByteCount(FileBytes(output_)).c_str());
  }

 private:
  long pages_;
  std::string output_;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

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
  if (!zolp::PrinterExists(printer) && zolp::PrinterDamage(printer).empty())
    return Fail("no printer named '" + job.printer + "'");
  if (!LoadUsablePrinter(job.printer, record)) return 1;

  std::string error;
  if (!InstallDriverFiles(printer, &error)) return Fail("cannot install the driver files: " + error);
  HANDLE handle = nullptr;
  if (!OpenPrinterW(printer.c_str(), &handle, nullptr)) return Fail("cannot open printer '" + job.printer + "'");
  std::vector<BYTE> devmode;
  int code = 0;
  if (!JobDevmode(handle, job, devmode, &code)) {
    ClosePrinter(handle);
    return code;
  }
  // Room for every public member the options set, whatever size was given.
  devmode.resize(std::max(devmode.size(), sizeof(DEVMODEW)));
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  if (int rc = ApplySettings(job, dm)) {
    ClosePrinter(handle);
    return rc;
  }
  Offered offered;
  if (std::string refused = RefusedByPrinter(record, handle, job, devmode, &offered); !refused.empty()) {
    ClosePrinter(handle);
    return Fail(refused);
  }

  JobOutput output;
  if (!output.Open(job.output, handle, &error)) {
    ClosePrinter(handle);
    return Fail(error);
  }
  zolp::JobRecord spoolJob;
  spoolJob.document = zolp::Utf8ToUtf16(job.document);
  // The spool helper writes the job where the person asked: the job itself
  // says so, whatever other jobs print at the same time.
  spoolJob.outputFile = output.written();
  if (!zolp::AddJob(printer, spoolJob)) {
    ClosePrinter(handle);
    return Fail("cannot register the job");
  }
  // The job's record goes once the job has ended, well or not, as a spooler
  // lets a printed job go.
  struct JobRecordRemoval {
    const std::u16string& printer;
    DWORD id;
    ~JobRecordRemoval() { zolp::RemoveJob(printer, id); }
  } removal{printer, spoolJob.id};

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
  // A device or a pipe tells no size of what it took.
  Progress progress(job.pages, output.replaceable() ? output.written() : std::string());
  long page = 0;
  for (; ok && page < job.pages; ++page) {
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
    if (!zolp::HostPrintPage(dc, draw)) {
      ok = false, error = "page " + std::to_string(page + 1) + " failed" + (why.empty() ? "" : ": " + why);
      break;
    }
    progress.PageDone(page + 1);
  }
  if (dc.record && !zolp::HostEndDoc(dc, 0) && ok) ok = false, error = "the document did not end";
  zolp::DeleteDeviceContext(dc);
  zolp::UnloadGraphicsDriver(driver);
  ClosePrinter(handle);
  // The helper writes through a buffer: bytes of the job's end that the file
  // refused show only in its log, after the driver was told they were taken.
  if (ok && !LoggedWriteFailure(output.callsLog()).empty()) ok = false, page = job.pages > 0 ? job.pages - 1 : 0;
  if (!ok) {
    // A stream cut off part way is no job: it goes, with the reason, and
    // FILE keeps what it held.
    const uintmax_t written = FileBytes(output.written());
    std::string reason = WriteFailure(output.written(), output.callsLog());
    const std::string kept = output.replaceable() ? KeptOutput(output.target()) : "";
    output.Discard();
    if (!reason.empty())
      return Fail("printing stopped at page " + std::to_string(page + 1) + " of " + std::to_string(job.pages) +
                  ": the output file '" + output.target() + "' could not be written: " + reason + " (" +
                  std::to_string(written) + " bytes written)" + kept);
    return Fail("printing failed: " + error + kept);
  }

  if (!output.replaceable()) {
    // A device or a pipe keeps no stream to read back: what the driver sent
    // is all there is to tell.
    FILE* said = output.isStandardOutput() ? stderr : stdout;
    std::fprintf(said, "sent %ld page%s of \"%s\" on %s to %s (a device: the stream is not read back)\n", page,
                 page == 1 ? "" : "s", Printable(job.document).c_str(), Printable(job.printer).c_str(),
                 Printable(output.target()).c_str());
    std::fputs(DocumentNameNote(job.document, nullptr).c_str(), said);
    return 0;
  }
  zolpstream::Stream stream;
  if (!zolpstream::ReadStreamFile(output.written(), stream))
    return Fail("cannot read the stream back from '" + output.target() + "'" + KeptOutput(output.target()));
  PrintSummary(job, output.target(), stream, ReplacedSettings(devmode, stream, offered));
  std::fputs(DocumentNameNote(job.document, &stream).c_str(), stdout);
  // The driver took every page, yet the file may not hold them: a job that
  // reached its output short is no success.
  std::string shortBy;
  if (stream.bytes.empty())
    shortBy = "the output file '" + output.target() + "' is empty: the job's stream did not reach it";
  else if (stream.pages.size() < size_t(job.pages))
    shortBy = "only " + std::to_string(stream.pages.size()) + " of the " + std::to_string(job.pages) +
              " pages asked reached the output file '" + output.target() + "'";
  if (!shortBy.empty()) return Fail(shortBy + KeptOutput(output.target()));
  if (!output.Commit(&error)) return Fail(error + KeptOutput(output.target()));
  return stream.faults.empty() ? 0 : 1;
}

}  // namespace zolphost
