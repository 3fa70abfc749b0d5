// An output-filter plug-in: the graphics library binds it through
// IZOLPGetInterface and hands it the print stream, which it writes to a file
// and logs call by call beside it. Scripted in
// <root>/companions/ZolpFilter.answer: output=FILE (host path; default
// <root>/spool/filter.zolp), fail_end_page=1.
#include "wintypes.h"
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include "../src/process/machine.h"

namespace {

// Serves a print stream through a Session, whose address travels as the integer handle. Open
// creates it with the stream file and the call log, the page and document calls log against it,
// and Close closes both files and deletes it, so a handle is dead after Close. IZOLPGetInterface
// copies the functions' addresses into g_record and hands that record out.
struct Session {
  std::FILE* out = nullptr;
  std::FILE* calls = nullptr;
  bool failEndPage = false;
};

// Flushing after each line keeps the log complete up to the last call, even if the host process
// dies before Close.
void Log(Session* s, const std::string& line) {
  if (s && s->calls) {
    std::fprintf(s->calls, "%s\n", line.c_str());
    std::fflush(s->calls);
  }
}

BOOL Open(ULONG_PTR* handle, char** libraries) {
  auto* s = new Session();
  std::string output = zolp::RootPath("spool/filter.zolp");
  std::ifstream script(zolp::RootPath("companions/ZolpFilter.answer"));
  for (std::string line; std::getline(script, line);) {
    // The prefix must start the line, and 7 is its length: "output=/tmp/a.bin" gives "/tmp/a.bin".
    // With several such lines the last one wins.
    if (line.rfind("output=", 0) == 0) output = line.substr(7);
    if (line == "fail_end_page=1") s->failEndPage = true;
  }
  std::error_code ec;
  // With an error code passed, a folder that cannot be made does not throw here; the fopen below
  // then fails and Open returns FALSE.
  std::filesystem::create_directories(std::filesystem::path(output).parent_path(), ec);
  s->out = std::fopen(output.c_str(), "wb");
  s->calls = std::fopen((output + ".calls").c_str(), "w");
  if (!s->out) {
    delete s;
    return FALSE;
  }
  std::string list;
  // The array ends at a null entry, and a null array gives an empty list; "a" and "b" are logged
  // as "Open a b".
  for (int i = 0; libraries && libraries[i]; ++i) list += std::string(i ? " " : "") + libraries[i];
  Log(s, "Open " + list);
  *handle = reinterpret_cast<ULONG_PTR>(s);
  return TRUE;
}

BOOL Close(ULONG_PTR handle) {
  auto* s = reinterpret_cast<Session*>(handle);
  Log(s, "Close");
  if (s->out) std::fclose(s->out);
  if (s->calls) std::fclose(s->calls);
  delete s;
  return TRUE;
}

BOOL StartDoc(ULONG_PTR handle, HANDLE, DWORD jobId) {
  Log(reinterpret_cast<Session*>(handle), "StartDoc " + std::to_string(jobId));
  return TRUE;
}
BOOL EndDoc(ULONG_PTR handle) {
  Log(reinterpret_cast<Session*>(handle), "EndDoc");
  return TRUE;
}
BOOL StartPage(ULONG_PTR handle) {
  Log(reinterpret_cast<Session*>(handle), "StartPage");
  return TRUE;
}
BOOL EndPage(ULONG_PTR handle) {
  auto* s = reinterpret_cast<Session*>(handle);
  Log(s, "EndPage");
  // The scripted failure is only reported: the session stays open and later calls still work.
  return !s->failEndPage;
}
// An element size of 1 makes the result of fwrite a byte count. Stdio may hold the bytes back
// until Close.
BOOL Write(ULONG_PTR handle, const void* bytes, DWORD length, DWORD* written) {
  auto* s = reinterpret_cast<Session*>(handle);
  *written = DWORD(std::fwrite(bytes, 1, length, s->out));
  Log(s, "Write " + std::to_string(length));
  return TRUE;
}

// The procedure record: four unread bytes, then seven unaligned addresses.
void* const kProcs[] = {reinterpret_cast<void*>(Open), reinterpret_cast<void*>(Close),
                        reinterpret_cast<void*>(StartDoc), reinterpret_cast<void*>(EndDoc),
                        reinterpret_cast<void*>(StartPage), reinterpret_cast<void*>(EndPage),
                        reinterpret_cast<void*>(Write)};
// With 8-byte pointers this is 4 + 7 * 8 = 60 bytes. The addresses start at offset 4, which is not
// pointer-aligned, so they are copied in bytewise.
unsigned char g_record[4 + sizeof kProcs];

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL IZOLPGetInterface(ULONG version, void** filter) {
  if (version != 256 || !filter) return FALSE;
  std::memcpy(g_record + 4, kProcs, sizeof kProcs);
  *filter = g_record;
  return TRUE;
}

// The record is static, so there is nothing to free; the result only tells whether the pointer is
// the one handed out.
extern "C" __attribute__((visibility("default"))) BOOL IZOLPDisposeInterface(void* filter) { return filter == g_record; }
