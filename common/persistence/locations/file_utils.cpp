// File presence, forced delete, copy with plain attributes, write-time
// comparison and raw reads and writes. Results are 1/0 (or counts and -1).
#include "persistence/locations/settings_locations.h"

// Answers questions about files by opening them, and wraps deleting, copying, reading and writing
// in plain integer results. IsFilePresent needs read access, so a file that exists but cannot be
// opened counts as absent. CheckFileReadable is the function that tells these two cases apart.
int IsFilePresent(const WCHAR* path) {
  if (!path || !*path) return 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(file);
  return 1;
}

namespace {

constexpr DWORD kReadCheckChunk = 4096;

bool IsMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

FileReadState CheckFileReadable(const WCHAR* path) {
  if (!path || !*path) return FileReadState::kMissing;
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return IsMissingError(GetLastError()) ? FileReadState::kMissing : FileReadState::kUnreadable;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileReadState::kUnreadable;
  // Sharing for write and delete lets the check open a file that another process holds open for
  // writing.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return IsMissingError(GetLastError()) ? FileReadState::kMissing : FileReadState::kUnreadable;
  // Read to its end: a read may fail past the first block.
  BYTE chunk[kReadCheckChunk];
  DWORD got = 0;
  BOOL read;
  // At the end of the file ReadFile succeeds with 0 bytes, while an error returns FALSE. The last
  // result therefore tells a full read from a broken one.
  while ((read = ReadFile(file, chunk, kReadCheckChunk, &got, nullptr)) && got) {
  }
  CloseHandle(file);
  return read ? FileReadState::kReadable : FileReadState::kUnreadable;
}

// Read-only or hidden files are made plain first; the result is the delete's.
int DeleteFileForced(const WCHAR* path) {
  if (!path || !*path) return 0;
  SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  return DeleteFileW(path) ? 1 : 0;
}

int CopyFileClearAttributes(const WCHAR* source, const WCHAR* target, BOOL failIfExists) {
  if (!source || !target) return 0;
  // CopyFileW carries the source's attributes over, so read-only or hidden is cleared before the
  // archive bit is set. A failure in either attribute step returns 0 although the copy exists.
  return CopyFileW(source, target, failIfExists) && SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL) &&
         SetFileAttributesW(target, FILE_ATTRIBUTE_ARCHIVE);
}

namespace {

bool ReadWriteTime(const WCHAR* path, ULONGLONG& time) {
  if (!path) return false;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME written{};
  bool ok = GetFileTime(file, nullptr, nullptr, &written);
  CloseHandle(file);
  time = (ULONGLONG(written.dwHighDateTime) << 32) | written.dwLowDateTime;
  return ok;
}

}  // namespace

// Mode 0 asks for equal times, mode 1 whether the second file is at least as new as the first.
// Times 100 and 120 give 0 in mode 0 and 1 in mode 1. A file that cannot be read also gives 0, so
// 0 does not prove a difference.
int CompareFileWriteTimes(const WCHAR* first, const WCHAR* second, int mode) {
  if (mode != 0 && mode != 1) return 0;
  ULONGLONG a = 0, b = 0;
  if (!ReadWriteTime(first, a) || !ReadWriteTime(second, b)) return 0;
  return mode == 0 ? a == b : b >= a;
}

// 0 means the end of the file and -1 a failed read.
int ReadFileBytes(HANDLE file, void* buffer, DWORD count) {
  DWORD done = 0;
  if (!ReadFile(file, buffer, count, &done, nullptr)) return -1;
  return int(done);
}

// A short write shows up as a smaller count, so callers compare it with what they asked for.
int WriteFileBytes(HANDLE file, const void* buffer, DWORD count) {
  DWORD done = 0;
  if (!WriteFile(file, buffer, count, &done, nullptr)) return -1;
  return int(done);
}
