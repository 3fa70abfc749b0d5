// The spool helper library the graphics library hands its print stream to.
// It writes what it receives to a file and logs each call beside it. The
// test machine scripts it in <root>/companions/ZA5ZE124.answer, lines of
// key=value: output=FILE (host path; default <root>/spool/job<id>.zolp),
// accept=N (after N bytes every write takes one byte less than asked),
// fail_end_page=1 (the end of page reports failure). Bytes go to the file as
// they come, so a write the disk refuses fails the call that made it (its
// reason logged as "WriteFailed REASON").
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include "../src/machine.h"
#include "wintypes.h"

#define SPOOL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Job {
  int out = -1;
  std::FILE* calls = nullptr;
  unsigned long long written = 0;
  unsigned long long accept = ~0ull;
  bool failEndPage = false;
};

// The log is written out at each page's end and at the end of the job,
// not at every call: a page of pixels is thousands of writes.
void Log(Job* job, const std::string& line) {
  if (job && job->calls) std::fprintf(job->calls, "%s\n", line.c_str());
}

void FlushLog(Job* job) {
  if (job && job->calls) std::fflush(job->calls);
}

}  // namespace

SPOOL_EXPORT HANDLE DrvSplStartDocEx(HANDLE printer, DWORD jobId) {
  auto* job = new Job();
  std::string output = zolp::RootPath("spool/job" + std::to_string(jobId) + ".zolp");
  std::ifstream script(zolp::RootPath("companions/ZA5ZE124.answer"));
  for (std::string line; std::getline(script, line);) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "output") output = value;
    if (key == "accept") job->accept = std::strtoull(value.c_str(), nullptr, 10);
    if (key == "fail_end_page") job->failEndPage = value == "1";
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(output).parent_path(), ec);
  job->out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  job->calls = std::fopen((output + ".calls").c_str(), "w");
  if (job->out < 0) {
    if (job->calls) std::fclose(job->calls);
    delete job;
    return nullptr;
  }
  Log(job, "StartDoc " + std::to_string(jobId));
  FlushLog(job);
  return job;
}

SPOOL_EXPORT BOOL DrvSplWritePrinter(HANDLE handle, const void* bytes, DWORD length, DWORD* written) {
  auto* job = static_cast<Job*>(handle);
  if (!job || !written) return FALSE;
  DWORD take = length;
  if (job->written + length > job->accept && length > 0) take = length - 1;
  DWORD done = 0;
  while (done < take) {
    ssize_t n = ::write(job->out, static_cast<const char*>(bytes) + done, take - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Log(job, "WriteFailed " + std::string(n < 0 ? std::strerror(errno) : "nothing written"));
      FlushLog(job);  // a reason is read as soon as the job stops
      break;
    }
    done += DWORD(n);
  }
  *written = done;
  job->written += done;
  Log(job, "Write " + std::to_string(length));
  return done == take;
}

SPOOL_EXPORT BOOL DrvSplStartPage(HANDLE handle) {
  Log(static_cast<Job*>(handle), "StartPage");
  return TRUE;
}

SPOOL_EXPORT BOOL DrvSplEndPage(HANDLE handle) {
  auto* job = static_cast<Job*>(handle);
  Log(job, "EndPage");
  FlushLog(job);
  return job && !job->failEndPage;
}

SPOOL_EXPORT BOOL DrvSplEndDoc(HANDLE handle) {
  auto* job = static_cast<Job*>(handle);
  Log(job, "EndDoc");
  FlushLog(job);
  return job != nullptr;
}

SPOOL_EXPORT BOOL DrvSplClose(HANDLE handle) {
  auto* job = static_cast<Job*>(handle);
  if (!job) return FALSE;
  Log(job, "Close");
  bool closed = job->out < 0 || ::close(job->out) == 0;
  if (!closed) Log(job, "WriteFailed " + std::string(std::strerror(errno)));
  if (job->calls) std::fclose(job->calls);
  delete job;
  return closed;
}
