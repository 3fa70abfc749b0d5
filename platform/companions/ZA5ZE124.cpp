// The spool helper library the graphics library hands its print stream to.
// It writes what it receives to the file the job names (the job is looked up
// by the printer of the handle and the job id, as a spooler knows where each
// of its jobs goes; a job that names none goes to its own file beside its
// record) and logs each call beside it. A job id the printer never registered
// is refused: there is nowhere it was meant to go. Faults are scripted for
// the tests in <root>/companions/ZA5ZE124.answer, lines of key=value:
// accept=N (after N bytes every write takes one byte less than asked),
// fail_end_page=1 (the end of page reports failure). Bytes gather in a large
// buffer that goes to the file when it is full, at each page's end and at the
// end of the job: a page of pixels comes as thousands of 4 KiB calls, and a
// system call each costs more than the bytes. Every write of the buffer is
// checked: the first that fails is logged as "WriteFailed REASON", fails the
// call that made it, and every later write fails too, so no bytes follow a
// gap in the file.
#include "windows.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "../src/process/machine.h"
#include "../src/spooler/printer_store.h"

#define SPOOL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr size_t kBufferBytes = size_t(1) << 20;

struct Job {
  int out = -1;
  std::FILE* calls = nullptr;
  unsigned long long written = 0;
  unsigned long long accept = ~0ull;
  bool failEndPage = false;
  bool failed = false;  // a write of the file failed: nothing more goes to it
  std::unique_ptr<char[]> buffer{new char[kBufferBytes]};
  size_t buffered = 0;
};

// The log is written out at each page's end and at the end of the job,
// not at every call: a page of pixels is thousands of writes.
void Log(Job* job, const std::string& line) {
  if (job && job->calls) std::fprintf(job->calls, "%s\n", line.c_str());
}

void FlushLog(Job* job) {
  if (job && job->calls) std::fflush(job->calls);
}

// Writes bytes to the file whole; false (the reason logged and read at
// once) when the file takes no more.
bool WriteOut(Job* job, const char* bytes, size_t length) {
  if (job->failed) return false;
  for (size_t done = 0; done < length;) {
    ssize_t n = ::write(job->out, bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Log(job, "WriteFailed " + std::string(n < 0 ? std::strerror(errno) : "nothing written"));
      FlushLog(job);  // a reason is read as soon as the job stops
      job->failed = true;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// The buffered bytes to the file; false when they could not be written.
bool FlushBuffer(Job* job) {
  size_t length = job->buffered;
  job->buffered = 0;
  return WriteOut(job, job->buffer.get(), length);
}

// Bytes into the buffer, the buffer to the file whenever it fills; bytes of
// a buffer's size or more go straight to the file behind what was buffered.
bool WriteBuffered(Job* job, const char* bytes, size_t length) {
  if (job->failed) return false;
  if (length >= kBufferBytes) return FlushBuffer(job) && WriteOut(job, bytes, length);
  if (length > kBufferBytes - job->buffered && !FlushBuffer(job)) return false;
  std::memcpy(job->buffer.get() + job->buffered, bytes, length);
  job->buffered += length;
  return true;
}

// The name of the printer a handle is open on; empty when the handle is none.
std::u16string PrinterNameOf(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 2, info.data(), needed, &needed)) return {};
  PRINTER_INFO_2W level2;
  std::memcpy(&level2, info.data(), sizeof level2);
  return level2.pPrinterName ? std::u16string(level2.pPrinterName) : std::u16string();
}

// Where the job's stream goes: the file it names, else its own file; empty
// when the printer has no such job.
std::string JobOutput(HANDLE printer, DWORD jobId) {
  const std::u16string name = PrinterNameOf(printer);
  zolp::JobRecord record;
  if (name.empty() || !zolp::LoadJob(name, jobId, record)) return {};
  return record.outputFile.empty() ? zolp::JobStreamPath(name, jobId) : record.outputFile;
}

}  // namespace

// The writer handle is the driver's ULONG_PTR, the type it calls these through.
SPOOL_EXPORT ULONG_PTR DrvSplStartDocEx(HANDLE printer, DWORD jobId) {
  const std::string output = JobOutput(printer, jobId);
  if (output.empty()) return 0;
  auto* job = new Job();
  std::ifstream script(zolp::RootPath("companions/ZA5ZE124.answer"));
  for (std::string line; std::getline(script, line);) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "accept") job->accept = std::strtoull(value.c_str(), nullptr, 10);
    if (key == "fail_end_page") job->failEndPage = value == "1";
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(output).parent_path(), ec);
  // Owner-only when made here: a stream may carry a locked print's password.
  job->out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // The log lies beside a stream file; a device or a pipe has no folder of
  // its own to take one (beside /dev/null it would land in /dev): its log
  // goes where the caller names, if it names a place.
  struct stat st {};
  if (job->out >= 0 && ::fstat(job->out, &st) == 0 && S_ISREG(st.st_mode))
    job->calls = std::fopen((output + ".calls").c_str(), "w");
  else if (const char* log = std::getenv("ZOLP_DEVICE_CALLS_LOG"); job->out >= 0 && log && *log)
    job->calls = std::fopen(log, "w");
  if (job->out < 0) {
    if (job->calls) std::fclose(job->calls);
    delete job;
    return 0;
  }
  Log(job, "StartDoc " + std::to_string(jobId));
  FlushLog(job);
  return reinterpret_cast<ULONG_PTR>(job);
}

SPOOL_EXPORT BOOL DrvSplWritePrinter(ULONG_PTR handle, const void* bytes, DWORD length, DWORD* written) {
  auto* job = reinterpret_cast<Job*>(handle);
  if (!job || !written) return FALSE;
  DWORD take = length;
  if (job->written + length > job->accept && length > 0) take = length - 1;
  // A call whose bytes cannot go on wrote none of them.
  const DWORD done = WriteBuffered(job, static_cast<const char*>(bytes), take) ? take : 0;
  *written = done;
  job->written += done;
  Log(job, "Write " + std::to_string(length));
  return done == take;
}

SPOOL_EXPORT BOOL DrvSplStartPage(ULONG_PTR handle) {
  Log(reinterpret_cast<Job*>(handle), "StartPage");
  return TRUE;
}

// A finished page is in the file, so a reader sees it while the next one
// is made.
SPOOL_EXPORT BOOL DrvSplEndPage(ULONG_PTR handle) {
  auto* job = reinterpret_cast<Job*>(handle);
  if (!job) return FALSE;
  Log(job, "EndPage");
  bool flushed = FlushBuffer(job);
  FlushLog(job);
  return flushed && !job->failEndPage;
}

SPOOL_EXPORT BOOL DrvSplEndDoc(ULONG_PTR handle) {
  auto* job = reinterpret_cast<Job*>(handle);
  if (!job) return FALSE;
  Log(job, "EndDoc");
  bool flushed = FlushBuffer(job);
  FlushLog(job);
  return flushed;
}

SPOOL_EXPORT BOOL DrvSplClose(ULONG_PTR handle) {
  auto* job = reinterpret_cast<Job*>(handle);
  if (!job) return FALSE;
  Log(job, "Close");
  bool closed = FlushBuffer(job);
  if (::close(job->out) != 0 && closed) {
    closed = false;
    Log(job, "WriteFailed " + std::string(std::strerror(errno)));
  }
  if (job->calls) std::fclose(job->calls);
  delete job;
  return closed;
}
