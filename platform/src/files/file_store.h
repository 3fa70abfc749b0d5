// Host side of the file calls (internal): Windows paths to host paths with
// their error codes, host errors to Windows codes, file times, and the
// attributes the host cannot keep (hidden, system, archive, read-only).
#pragma once
#include "wintypes.h"
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>
#include "process/handles.h"
#include "winfile.h"

namespace zolp {

// Maps a Windows path for a file call; on failure sets the last error
// (3 without a machine root or for an empty path, 123 for a bad name).
bool ResolveFilePath(const WCHAR* windowsPath, std::string& hostPath);

// The Windows code of a host errno. missingCode is used for ENOENT (2 or 3).
DWORD ErrorFromErrno(int error, DWORD missingCode = 2);

// 2 when the folder of hostPath exists, else 3: the code of a missing file.
DWORD MissingFileCode(const std::string& hostPath);

FILETIME FileTimeFromTimespec(const struct timespec& ts);
struct timespec TimespecFromFileTime(const FILETIME& ft);

// Attributes: kept per folder in a side file that the find calls never show.
// A name without an entry has FILE_ATTRIBUTE_ARCHIVE (a file) or none (a
// folder); FILE_ATTRIBUTE_DIRECTORY is added from the host.
DWORD ReadAttributes(const std::string& hostPath, const struct stat& st);
// Attributes, times (creation from the host's birth time when it keeps one)
// and size of a path whose stat the caller already holds.
WIN32_FILE_ATTRIBUTE_DATA AttributeData(const std::string& hostPath, const struct stat& st);
// The side file is written when an entry changes, once for the paths of one folder.
bool WriteAttributes(const std::string& hostPath, DWORD attributes);
bool WriteAttributes(const std::vector<std::string>& hostPaths, DWORD attributes);
void DropAttributes(const std::string& hostPath);
// Carries the entry of from over to to (a rename or a copy).
void CarryAttributes(const std::string& from, const std::string& to);
// The attribute changes of this process gathered into one write of each
// folder's side file: while a batch is open, this process reads its own
// changes over the stored side files; Commit (or the end of the batch) lays
// them over each side file as stored then and writes it once, under the
// folder's lock. A process killed before leaves the side files as they were.
// A batch opened inside another joins it; the outermost one writes.
class AttributeBatch {
 public:
  AttributeBatch();
  ~AttributeBatch();
  AttributeBatch(const AttributeBatch&) = delete;
  AttributeBatch& operator=(const AttributeBatch&) = delete;
  // False when a side file could not be written (it keeps what was stored).
  bool Commit();

 private:
  bool open_ = false;
};

// True for the side file's names, which no Windows path lists.
bool IsAttributeStoreName(std::string_view name);

// An open file. Its position is the host descriptor's.
struct FileObject : HandleObject {
  int fd = -1;
  std::string hostPath;
  bool readable = false;
  bool writable = false;
  bool directory = false;
  DWORD access = 0;  // as asked at open
  bool deleteOnClose = false;
  ~FileObject() override;
};

}  // namespace zolp
