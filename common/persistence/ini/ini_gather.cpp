// Gathered INI writes: kept per thread, per file and in order, then written
// through the stand-in's batch of private-profile writes, one rewrite a file.
#include "persistence/ini/ini_gather.h"
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <zolp_file_replace.h>
#include <zolp_profile_writes.h>

namespace {

struct GatheredWrite {
  std::u16string section, key, value;
  bool hasKey, hasValue;
  std::u16string entries;  // a whole section's lines, each ended by a zero
  bool hasEntries = false;
};

struct GatheredFile {
  std::u16string path;
  bool hasContent = false;
  std::string content;  // the new bytes of a section rewrite, before the writes
  std::vector<GatheredWrite> writes;
  uint64_t lastWrite = 0;  // the gather's count of writes when this file last took one
};

struct Gather {
  std::vector<GatheredFile> files;
  DWORD firstError = 0;
  uint64_t writes = 0;  // writes taken so far: tells an inner gather's files from older ones
};

// The open gathers by thread. A driver library keeps no thread storage of
// its own, so the few open gathers are looked up by the thread's id; with
// none open a write looks no further than the count.
struct OpenGather {
  DWORD thread;
  Gather* gather;
};
constexpr size_t kMaxOpenGathers = 16;
OpenGather g_open[kMaxOpenGathers];
std::atomic<int> g_openCount{0};
std::mutex g_openLock;

Gather* CurrentGather() {
  if (g_openCount.load(std::memory_order_acquire) == 0) return nullptr;
  const DWORD thread = GetCurrentThreadId();
  std::lock_guard<std::mutex> hold(g_openLock);
  for (const OpenGather& o : g_open)
    if (o.gather && o.thread == thread) return o.gather;
  return nullptr;
}

// Registers the thread's gather; false when every place is taken (the
// thread's writes then go to their files one by one).
bool OpenForThread(Gather* gather) {
  std::lock_guard<std::mutex> hold(g_openLock);
  for (OpenGather& o : g_open) {
    if (o.gather) continue;
    o = {GetCurrentThreadId(), gather};
    g_openCount.fetch_add(1, std::memory_order_release);
    return true;
  }
  return false;
}

void CloseForThread(Gather* gather) {
  std::lock_guard<std::mutex> hold(g_openLock);
  for (OpenGather& o : g_open) {
    if (o.gather != gather) continue;
    o = {0, nullptr};
    g_openCount.fetch_sub(1, std::memory_order_release);
  }
}

GatheredFile* Find(Gather* g, const WCHAR* file) {
  if (!g || !file) return nullptr;
  for (GatheredFile& f : g->files)
    if (lstrcmpiW(f.path.c_str(), file) == 0) return &f;
  return nullptr;
}

// The file's entry, to take a write now.
GatheredFile& FindOrAdd(Gather* g, const WCHAR* file) {
  GatheredFile* f = Find(g, file);
  if (!f) {
    g->files.push_back(GatheredFile{file, false, {}, {}, 0});
    f = &g->files.back();
  }
  f->lastWrite = ++g->writes;
  return *f;
}

// The file's gathered writes as the stand-in's batch calls take them.
std::vector<ZOLP_PROFILE_WRITE> ProfileWrites(const GatheredFile& f) {
  std::vector<ZOLP_PROFILE_WRITE> writes;
  writes.reserve(f.writes.size());
  for (const GatheredWrite& w : f.writes)
    writes.push_back({w.section.c_str(), w.hasKey ? w.key.c_str() : nullptr, w.hasValue ? w.value.c_str() : nullptr,
                      w.hasEntries ? w.entries.c_str() : nullptr});
  return writes;
}

// One rewrite of the file; 0 or the Windows error.
DWORD WriteGatheredFile(const GatheredFile& f) {
  if (!f.hasContent && f.writes.empty()) return 0;
  BOOL ok;
  if (f.writes.empty()) {
    ok = ZolpReplaceFileContentW(f.path.c_str(), f.content.data(), DWORD(f.content.size()));
  } else {
    std::vector<ZOLP_PROFILE_WRITE> writes = ProfileWrites(f);
    ok = ZolpWritePrivateProfileStringsW(f.path.c_str(), f.hasContent ? f.content.data() : nullptr,
                                         DWORD(f.content.size()), writes.data(), DWORD(writes.size()));
  }
  if (ok) return 0;
  DWORD error = GetLastError();
  return error ? error : DWORD(ERROR_WRITE_FAULT);
}

void NoteError(Gather* g, DWORD error) {
  if (error && !g->firstError) g->firstError = error;
}

}  // namespace

IniWriteGather::IniWriteGather() {
  Gather* open = CurrentGather();
  outer_ = open == nullptr;
  if (!outer_) {
    since_ = open->writes;
    return;
  }
  Gather* g = new (std::nothrow) Gather;
  if (g && !OpenForThread(g)) {
    delete g;
    g = nullptr;
  }
  outer_ = g != nullptr;
}

IniWriteGather::~IniWriteGather() {
  if (!outer_) return;
  Gather* g = CurrentGather();
  Commit();
  CloseForThread(g);
  delete g;
}

int IniWriteGather::Commit() {
  Gather* g = CurrentGather();
  if (!g) return 1;
  // An inner gather writes the files written to since it opened; the others
  // stay gathered for the outer one, which writes each of them once.
  std::vector<GatheredFile> kept;
  for (GatheredFile& f : g->files) {
    if (outer_ || f.lastWrite > since_) NoteError(g, WriteGatheredFile(f));
    else kept.push_back(std::move(f));
  }
  g->files = std::move(kept);
  const DWORD error = g->firstError;
  g->firstError = 0;
  if (!error) return 1;
  SetLastError(error);
  return 0;
}

namespace {

// Writes and forgets the file's gathered writes; 0 or the Windows error.
DWORD WriteAndDrop(Gather* g, const WCHAR* file) {
  GatheredFile* f = Find(g, file);
  if (!f) return 0;
  const DWORD error = WriteGatheredFile(*f);
  g->files.erase(g->files.begin() + (f - g->files.data()));
  return error;
}

}  // namespace

int FlushGatheredIniFile(const WCHAR* file) {
  Gather* g = CurrentGather();
  const DWORD error = WriteAndDrop(g, file);
  if (!error) return 1;
  NoteError(g, error);
  SetLastError(error);
  return 0;
}

namespace {

// A read of one key: answered from the gathered writes when they decide it
// (how is the stand-in's answer), else from the file, which gets the writes
// first when they could change what it gives.
template <class Ask>
bool ReadGathered(const WCHAR* file, Ask ask) {
  const GatheredFile* f = Find(CurrentGather(), file);
  if (!f) return false;
  const std::vector<ZOLP_PROFILE_WRITE> writes = ProfileWrites(*f);
  const DWORD how = ask(f->hasContent ? f->content.data() : nullptr, DWORD(f->content.size()), writes);
  if (how == ZOLP_PROFILE_ANSWERED) return true;
  if (how == ZOLP_PROFILE_WRITE_FIRST) {
    FlushGatheredIniFile(file);
    return false;
  }
  if (GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES) return false;
  // A file the writes will make: it starts empty. Deletes alone make none,
  // and the read of the missing file then sets the last error, as it would.
  for (const GatheredWrite& w : f->writes)
    if (w.hasEntries || (w.hasKey && w.hasValue)) return ask("", 0, writes) == ZOLP_PROFILE_ANSWERED;
  return false;
}

}  // namespace

bool ReadGatheredIniString(const WCHAR* section, const WCHAR* key, const WCHAR* defaultText, WCHAR* dest,
                           DWORD capacity, const WCHAR* file, DWORD* copied) {
  return ReadGathered(file, [&](const char* base, DWORD baseBytes, const std::vector<ZOLP_PROFILE_WRITE>& writes) {
    return ZolpGetPrivateProfileStringAfterW(base, baseBytes, writes.data(), DWORD(writes.size()), section, key,
                                             defaultText, dest, capacity, copied);
  });
}

bool ReadGatheredIniInt(const WCHAR* section, const WCHAR* key, INT defaultValue, const WCHAR* file, UINT* value) {
  return ReadGathered(file, [&](const char* base, DWORD baseBytes, const std::vector<ZOLP_PROFILE_WRITE>& writes) {
    return ZolpGetPrivateProfileIntAfterW(base, baseBytes, writes.data(), DWORD(writes.size()), section, key,
                                          defaultValue, value);
  });
}

int CommitGatheredIniFile(const WCHAR* file) {
  const DWORD error = WriteAndDrop(CurrentGather(), file);
  if (!error) return 1;
  SetLastError(error);
  return 0;
}

bool GatherIniWrite(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* file) {
  Gather* g = CurrentGather();
  if (!g || !section || !file) return false;
  GatheredFile& f = FindOrAdd(g, file);
  f.writes.push_back(
      GatheredWrite{section, key ? key : u"", value ? value : u"", key != nullptr, value != nullptr, u"", false});
  return true;
}

bool GatherIniSectionEntries(const WCHAR* section, const WCHAR* entries, const WCHAR* file) {
  Gather* g = CurrentGather();
  if (!g || !section || !entries || !file) return false;
  const WCHAR* end = entries;
  while (*end) end += lstrlenW(end) + 1;
  GatheredFile& f = FindOrAdd(g, file);
  // The list with its last line's zero; c_str() adds the closing one.
  f.writes.push_back(GatheredWrite{section, u"", u"", true, true, std::u16string(entries, size_t(end - entries)), true});
  return true;
}

bool GatherIniFileContent(const WCHAR* file, const char* bytes, DWORD length) {
  Gather* g = CurrentGather();
  if (!g || !file) return false;
  GatheredFile* f = Find(g, file);
  // Writes gathered before the rewrite reach the file first, as they would have.
  if (f && !f->writes.empty() && !FlushGatheredIniFile(file)) return false;
  GatheredFile& kept = FindOrAdd(g, file);
  kept.hasContent = true;
  kept.content.assign(bytes, length);
  return true;
}

const char* GatheredIniFileContent(const WCHAR* file, DWORD* length) {
  GatheredFile* f = Find(CurrentGather(), file);
  if (!f || !f->hasContent || !f->writes.empty()) return nullptr;
  *length = DWORD(f->content.size());
  return f->content.data();
}
