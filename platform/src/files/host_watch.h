// Change marks of host folders, from the kernel's change reports (internal).
// A cache of something read from a folder keeps the folder's mark from
// before the read and reads again when the mark moved. The kernel files a
// report while the change is made, so a change any process finished before a
// mark is taken always moves it; unlike a file time it cannot miss two
// changes within one clock tick or a file replaced by another of the same size.
#pragma once
#include <cstdint>
#include <string>

namespace zolp {

// 0: no mark can be given (the folder is missing or cannot be watched); a
// caller then reads without caching. Marks never repeat within a process.
using HostMark = uint64_t;

// The mark of everything in the folder: its entries (created, removed,
// renamed), the files in it (written, truncated, their attributes) and the
// folder itself (removed, renamed). Watching begins at the first call. A
// name that comes to lead to another folder (a folder above it renamed away
// and made again, a folder link on its way pointed elsewhere) gives the new
// folder's mark once a watched folder on its way saw the change. A file
// written through a hard link in another folder does not move it.
HostMark FolderMark(const std::string& folder);

// One mark for the entries of every folder given to WatchFolderEntries so
// far, and for those folders themselves: moves when any of them gains, loses
// or renames an entry, or is removed or renamed. Writes to files leave it.
HostMark EntriesMark();
// Adds the folder to what EntriesMark covers; false when it cannot be watched.
bool WatchFolderEntries(const std::string& folder);

}  // namespace zolp
