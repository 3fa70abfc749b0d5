// The spool helper library the graphics library hands its print stream to.
// It writes what it receives to a file and logs each call beside it. The
// test machine scripts it in <root>/companions/ZA5ZE124.answer, lines of
// key=value: output=FILE (host path; default <root>/spool/job<id>.zolp),
// accept=N (after N bytes every write takes one byte less than asked),
// fail_end_page=1 (the end of page reports failure).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "../src/machine.h"
#include "wintypes.h"

#define SPOOL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Job {
  std::FILE* out = nullptr;
  std::FILE* calls = nullptr;
  unsigned long long written = 0;
  unsigned long long accept = ~0ull;
  bool failEndPage = false;
};

// The log and the stream file are written out at each page's end and at
// the end of the job, not at every call: a page of pixels is thousands of
// writes.
void Log(Job* job, const std::string& line) {
  if (job && job->calls) std::fprintf(job->calls, "%s\n", line.c_str());
}

void FlushLog(Job* job) {
  if (job && job->calls) std::fflush(job->calls);
}

// The stream file takes the driver's writes (4096 bytes each) through a
// buffer of this size.
constexpr size_t kOutputBuffer = 1 << 20;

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
  job->out = std::fopen(output.c_str(), "wb");
  if (job->out) std::setvbuf(job->out, nullptr, _IOFBF, kOutputBuffer);
  job->calls = std::fopen((output + ".calls").c_str(), "w");
  if (!job->out) {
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
  *written = DWORD(std::fwrite(bytes, 1, take, job->out));
  job->written += *written;
  Log(job, "Write " + std::to_string(length));
  return TRUE;
}

SPOOL_EXPORT BOOL DrvSplStartPage(HANDLE handle) {
  Log(static_cast<Job*>(handle), "StartPage");
  return TRUE;
}

SPOOL_EXPORT BOOL DrvSplEndPage(HANDLE handle) {
  auto* job = static_cast<Job*>(handle);
  Log(job, "EndPage");
  FlushLog(job);
  if (job && job->out) std::fflush(job->out);
  return job && !job->failEndPage;
}

SPOOL_EXPORT BOOL DrvSplEndDoc(HANDLE handle) {
  auto* job = static_cast<Job*>(handle);
  Log(job, "EndDoc");
  FlushLog(job);
  if (job && job->out) std::fflush(job->out);
  return TRUE;
}

SPOOL_EXPORT BOOL DrvSplClose(HANDLE handle) {
  auto* job = static_cast<Job*>(handle);
  if (!job) return FALSE;
  Log(job, "Close");
  if (job->out) std::fclose(job->out);
  if (job->calls) std::fclose(job->calls);
  delete job;
  return TRUE;
}
