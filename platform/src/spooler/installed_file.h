// A file the spooler installs that nothing writes afterwards (a driver
// library, a resource bundle): put in place as a second link to its source
// where both sit on one file system, else copied.
#pragma once
#include "windows.h"
#include <string>
#include <vector>

namespace zolp {

// Installs the host file `from` at hostPath, read-only. A link where the
// host allows one (no bytes are copied or flushed), else the bytes written
// beside and renamed; either way the name is replaced at once, never written
// through, so a library mapped from the file before keeps its pages. The
// read-only attribute keeps the stand-in's writers off the source's bytes.
// Returns 0 or the Windows error; on failure hostPath is as it was.
DWORD InstallReadOnlyFile(const std::string& from, const std::string& hostPath);

struct FileToInstall {
  std::string from;      // the host file installed
  std::string hostPath;  // where
};
// InstallReadOnlyFile of a set of files in their order, as a driver's files
// are installed together: the read-only marks of one folder's files are
// stored in one write of its side file. Stops at the first failure (0 or its
// Windows error, and its index in *failed when given); the files before it
// stay installed.
DWORD InstallReadOnlyFiles(const std::vector<FileToInstall>& files, size_t* failed = nullptr);

}  // namespace zolp
