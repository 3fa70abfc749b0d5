/*
 * Turns Windows paths into host paths and keeps the Windows attributes that a host file system
 * cannot hold in a side file in each folder. Reads and edits of attributes go through View and
 * EditStore, which share one mutex and the pending changes of an open batch. Outside a batch an
 * edit is written at once under a host lock; inside one it is kept in memory until the outermost
 * batch commits. The rest converts errors and times between the two systems, and removes
 * delete-on-close files together with their attributes and security entries.
 */
#include "file_store.h"
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>
#include "file_security_store.h"
#include "host_files.h"
#include "ini/profile_rewrite.h"
#include "path_map.h"
#include "process/machine.h"
#include "winbase.h"
#include "winfile.h"

namespace zolp {

namespace {

constexpr char kStoreName[] = ".zolpattr";
// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDifference = 116444736000000000LL;
// Attributes a caller may set; the rest are the host's to say.
constexpr DWORD kStoredMask = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_TEMPORARY |
                              FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Guards the batch state and this process's use of the side files. It is not recursive: View and
// EditLocked expect it to be held already, and an edit passed to EditStore must not call a
// function that takes it.
std::mutex g_storeLock;

// "/r/c/a.txt" splits into "/r/c" and "a.txt"; a bare name belongs to the folder ".".
void SplitHost(const std::string& hostPath, std::string& folder, std::string& name) {
  size_t slash = hostPath.find_last_of('/');
  folder = slash == std::string::npos ? "." : hostPath.substr(0, slash);
  name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// The side file of a folder: one "name<TAB>hex attributes" line per entry.
using Entries = std::map<std::string, DWORD>;

Entries Load(const std::string& folder) {
  Entries entries;
  std::string text;
  if (ReadHostText(folder + "/" + kStoreName, text) != 0) return entries;
  for (std::string_view line : SplitHostText(text, '\n')) {
    // The last tab separates the fields, so a name that itself contains a tab still reads back
    // whole. The number after it is hex: "a.txt", a tab and "22" give 0x22.
    size_t tab = line.rfind('\t');
    if (tab == std::string_view::npos || tab == 0) continue;
    std::string attributes(line.substr(tab + 1));
    entries[std::string(line.substr(0, tab))] = DWORD(std::strtoul(attributes.c_str(), nullptr, 16));
  }
  return entries;
}

bool Save(const std::string& folder, const Entries& entries) {
  std::string store = folder + "/" + kStoreName;
  if (entries.empty()) {
    // With no entries left the side file itself is removed, and finding it already gone counts as
    // success.
    if (unlink(store.c_str()) == 0) return NotePersistentWrite(), true;
    return errno == ENOENT;
  }
  std::ostringstream out;
  for (const auto& [name, attributes] : entries) out << name << '\t' << std::hex << attributes << '\n';
  return ReplaceHostFile(store, out.str()) == 0;
}

// The side-file changes of an open batch, per folder: for each name its new
// attributes, or none for a name dropped. Laid over the side file as stored
// when read and when written.
using Changes = std::map<std::string, std::optional<DWORD>>;
// The depth is shared by the whole process, so while one thread has a batch open, the edits of
// other threads are held back too.
int g_batchDepth = 0;
std::map<std::string, Changes> g_batch;

void Apply(const Changes& changes, Entries& entries) {
  for (const auto& [name, attributes] : changes) {
    if (attributes) entries[name] = *attributes;
    else entries.erase(name);
  }
}

// The side file as this process sees it: as stored, with its batch's changes.
Entries View(const std::string& folder) {
  // The stored file is read afresh each time and the pending changes laid over it, so entries
  // written meanwhile by other processes show up.
  Entries entries = Load(folder);
  if (auto it = g_batch.find(folder); it != g_batch.end()) Apply(it->second, entries);
  return entries;
}

// Writes one folder's side file under a host lock on the folder, so that
// concurrent writers in other processes lose nothing.
template <class Edit>
bool EditLocked(const std::string& folder, Edit edit) {
  // The lock is taken on the folder because Save can remove the side file, and a lock on a file
  // that comes and goes would not keep writers apart.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  flock(dir, LOCK_EX);
  // The read must come after the lock. Entries loaded earlier could miss another process's write,
  // and Save would then wipe it out.
  Entries entries = Load(folder);
  bool changed = edit(entries);
  bool ok = !changed || Save(folder, entries);
  flock(dir, LOCK_UN);
  close(dir);
  return ok;
}

// Runs an edit of a folder's side file: written at once, or, while a batch is
// open, kept as changes that the batch's end writes.
template <class Edit>
bool EditStore(const std::string& folder, Edit edit) {
  std::lock_guard<std::mutex> guard(g_storeLock);
  if (g_batchDepth == 0) return EditLocked(folder, edit);
  struct stat st {};
  // The missing folder is reported now, as an unbatched edit would do, rather than lost until the
  // commit.
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // The edit runs on a copy, and only the difference is recorded, so the commit does not overwrite
  // names this process never touched. If a=20 and b=1 become b=2 alone, the changes are "a
  // dropped" and "b=2".
  const Entries before = View(folder);
  Entries after = before;
  if (!edit(after)) return true;
  Changes& changes = g_batch[folder];
  // A dropped name needs a record of its own: without one, the entry still in the side file would
  // come back when the changes are applied.
  for (const auto& [name, attributes] : before)
    if (!after.count(name)) changes[name] = std::nullopt;
  for (const auto& [name, attributes] : after) {
    auto it = before.find(name);
    if (it == before.end() || it->second != attributes) changes[name] = attributes;
  }
  return true;
}

}  // namespace

AttributeBatch::AttributeBatch() {
  std::lock_guard<std::mutex> guard(g_storeLock);
  ++g_batchDepth;
  open_ = true;
}

AttributeBatch::~AttributeBatch() { Commit(); }

// open_ lets each batch count down only once, so the destructor does nothing after an explicit
// Commit. With nested batches, the inner ones return true at once and the outermost does the
// writing.
bool AttributeBatch::Commit() {
  std::lock_guard<std::mutex> guard(g_storeLock);
  if (!open_) return true;
  open_ = false;
  if (--g_batchDepth > 0) return true;
  bool ok = true;
  for (const auto& pending : g_batch) {
    const std::string& folder = pending.first;
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) continue;  // removed since: nothing of it to keep
    // This calls EditLocked directly, since EditStore would take the mutex already held here. The
    // call stands before "&& ok", so a failure in one folder does not keep the others from being
    // written.
    ok = EditLocked(folder, [&](Entries& entries) {
           const Entries before = entries;
           Apply(pending.second, entries);
           return entries != before;
         }) &&
         ok;
  }
  g_batch.clear();
  return ok;
}

bool ResolveFilePath(const WCHAR* windowsPath, std::string& hostPath) {
  // A null path is a bad parameter, while an empty path or a machine without a root reports a path
  // not found.
  if (!windowsPath || !*windowsPath || MachineRoot().empty()) {
    SetLastError(windowsPath ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!MapPath(windowsPath, hostPath)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  // The system drive always exists.
  mkdir(RootPath("c").c_str(), 0777);
  std::string folder, name;
  // Each component below the root is tested, from the last upwards, so no caller can reach a side
  // file by name or through a folder so named. With root /r, the path /r/c/.zolpattr/x passes on
  // "x" and is refused on the next step.
  for (std::string rest = hostPath; rest.size() > MachineRoot().size(); rest = folder) {
    SplitHost(rest, folder, name);
    if (IsAttributeStoreName(name)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
  }
  return true;
}

// ENOENT alone does not say whether the file or its folder is missing, so the caller supplies the
// code for it, for example from MissingFileCode.
DWORD ErrorFromErrno(int error, DWORD missingCode) {
  switch (error) {
    case ENOENT: return missingCode;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC: return 112;  // ERROR_DISK_FULL
    case EMFILE:
    case ENFILE: return 4;  // ERROR_TOO_MANY_OPEN_FILES
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_ACCESS_DENIED;
  }
}

// The parent decides: if it is a folder, only the last name is missing; otherwise the path itself
// is.
DWORD MissingFileCode(const std::string& hostPath) {
  std::string folder, name;
  SplitHost(hostPath, folder, name);
  struct stat st {};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

FILETIME FileTimeFromTimespec(const struct timespec& ts) {
  // Seconds and nanoseconds become 100 ns units, dropping any finer part. The start of 1970 gives
  // exactly kEpochDifference, and times before 1601 are held at 0 because the result is unsigned.
  int64_t value = int64_t(ts.tv_sec) * 10000000 + ts.tv_nsec / 100 + kEpochDifference;
  if (value < 0) value = 0;
  return FILETIME{DWORD(uint64_t(value) & 0xFFFFFFFFu), DWORD(uint64_t(value) >> 32)};
}

struct timespec TimespecFromFileTime(const FILETIME& ft) {
  int64_t value = int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) - kEpochDifference;
  int64_t seconds = value / 10000000, rest = value % 10000000;
  // C++ division rounds toward zero, so times before 1970 can leave a negative remainder, which
  // tv_nsec must not hold. One unit before 1970 gives seconds 0 and rest -1, corrected to -1
  // second and 999999900 ns.
  if (rest < 0) {
    rest += 10000000;
    --seconds;
  }
  struct timespec ts {};
  ts.tv_sec = time_t(seconds);
  ts.tv_nsec = long(rest * 100);
  return ts;
}

DWORD ReadAttributes(const std::string& hostPath, const struct stat& st) {
  std::string folder, name;
  SplitHost(hostPath, folder, name);
  bool directory = S_ISDIR(st.st_mode);
  // These are the defaults for a name without an entry; a stored entry replaces them whole, even
  // when it is 0.
  DWORD attributes = directory ? 0 : FILE_ATTRIBUTE_ARCHIVE;
  {
    std::lock_guard<std::mutex> guard(g_storeLock);
    Entries entries = View(folder);
    auto it = entries.find(name);
    if (it != entries.end()) attributes = it->second;
  }
  // The folder bit comes from the host, never from the side file. NORMAL is cleared because it
  // cannot stand beside another attribute.
  if (directory) {
    attributes &= ~DWORD(FILE_ATTRIBUTE_NORMAL);
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  }
  // A host symbolic link shows as a reparse point, as a link does on Windows.
  struct stat link {};
  if (lstat(hostPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    attributes &= ~DWORD(FILE_ATTRIBUTE_NORMAL);
    attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  }
  return attributes;
}

bool WriteAttributes(const std::string& hostPath, DWORD attributes) {
  return WriteAttributes(std::vector<std::string>{hostPath}, attributes);
}

bool WriteAttributes(const std::vector<std::string>& hostPaths, DWORD attributes) {
  // Bits such as DIRECTORY and REPARSE_POINT are dropped here; ReadAttributes derives them from
  // the host each time.
  attributes &= kStoredMask;
  // NORMAL stands alone: with any other attribute it means nothing.
  if (attributes & ~DWORD(FILE_ATTRIBUTE_NORMAL)) attributes &= ~DWORD(FILE_ATTRIBUTE_NORMAL);
  bool ok = true;
  // The first name of a folder also handles the later ones from the same folder and marks them
  // done. For a/x, b/y and a/z, the first pass writes x and z, the second y, and the third is
  // skipped. A failed folder does not stop the rest.
  std::vector<bool> done(hostPaths.size());
  for (size_t i = 0; i < hostPaths.size(); ++i) {
    if (done[i]) continue;
    std::string folder, name;
    SplitHost(hostPaths[i], folder, name);
    // The names of one folder go into its side file together.
    ok = EditStore(folder, [&](Entries& entries) {
           bool changed = false;
           for (size_t j = i; j < hostPaths.size(); ++j) {
             std::string otherFolder, other;
             SplitHost(hostPaths[j], otherFolder, other);
             if (done[j] || otherFolder != folder) continue;
             done[j] = true;
             // An entry that already says it is left alone: the side file is
             // written only when an entry changes.
             auto it = entries.find(other);
             if (it != entries.end() && it->second == attributes) continue;
             entries[other] = attributes;
             changed = true;
           }
           return changed;
         }) &&
         ok;
  }
  return ok;
}

void DropAttributes(const std::string& hostPath) {
  std::string folder, name;
  SplitHost(hostPath, folder, name);
  // The edit reports a change only if the name had an entry, so dropping an unknown name writes
  // nothing.
  EditStore(folder, [&](Entries& entries) { return entries.erase(name) != 0; });
}

void CarryAttributes(const std::string& from, const std::string& to) {
  std::string fromFolder, fromName, toFolder, toName;
  SplitHost(from, fromFolder, fromName);
  SplitHost(to, toFolder, toName);
  bool has = false;
  DWORD attributes = 0;
  // This edit only reads: it returns false throughout, so nothing is written, yet it sees pending
  // batch changes. The source keeps its entry.
  EditStore(fromFolder, [&](Entries& entries) {
    auto it = entries.find(fromName);
    if (it == entries.end()) return false;
    has = true;
    attributes = it->second;
    return false;
  });
  EditStore(toFolder, [&](Entries& entries) {
    // Without a source entry, an old entry under the target name is removed, or the carried file
    // would show attributes that were never its own.
    if (has) entries[toName] = attributes;
    else return entries.erase(toName) != 0;
    return true;
  });
}

bool IsAttributeStoreName(std::string_view name) {
  constexpr size_t n = sizeof(kStoreName) - 1;
  // It matches by prefix and without regard to case, so ".ZOLPATTR" and ".zolpattr.tmp" both count
  // as side-file names.
  return name.size() >= n && strncasecmp(std::string(name.substr(0, n)).c_str(), kStoreName, n) == 0;
}

FileObject::~FileObject() {
  if (fd >= 0) close(fd);
  if (deleteOnClose && !hostPath.empty()) {
    struct stat st {};
    // The inode and link count must be read before the unlink, as the path no longer leads to them
    // afterwards. A count of 1 at this point means the last name is going, and the security entry
    // with it.
    const bool known = lstat(hostPath.c_str(), &st) == 0;
    if (unlink(hostPath.c_str()) == 0) {
      NotePersistentWrite();
      DropAttributes(hostPath);
      if (known && st.st_nlink <= 1) DropFileSecurity(st);
    }
  }
}

}  // namespace zolp

namespace zolp {

WIN32_FILE_ATTRIBUTE_DATA AttributeData(const std::string& hostPath, const struct stat& st) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  data.dwFileAttributes = ReadAttributes(hostPath, st);
  // The last write time stands in as the creation time until statx reports a birth time, which not
  // all file systems keep.
  data.ftCreationTime = FileTimeFromTimespec(st.st_mtim);
  struct statx sx {};
  if (statx(AT_FDCWD, hostPath.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
    data.ftCreationTime = FileTimeFromTimespec(timespec{time_t(sx.stx_btime.tv_sec), long(sx.stx_btime.tv_nsec)});
  data.ftLastAccessTime = FileTimeFromTimespec(st.st_atim);
  data.ftLastWriteTime = FileTimeFromTimespec(st.st_mtim);
  // Folders keep a size of 0. A file's size is split into two halves: 5368709120 bytes give high 1
  // and low 1073741824.
  if (!S_ISDIR(st.st_mode)) {
    data.nFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
    data.nFileSizeLow = DWORD(uint64_t(st.st_size) & 0xFFFFFFFF);
  }
  return data;
}

}  // namespace zolp
