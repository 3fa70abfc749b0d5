// Gathered INI writes. While a gather is open on a thread, WriteIniString and
// WriteIniSectionToFile keep what they would write, file by file and in
// order, and the gather writes each file once when it commits (beside the
// old file, flushed, renamed over it, under the file's lock): a save of a
// thousand keys is one rewrite of each file it touches, not one per key, and
// the files end byte for byte as the single writes would have left them.
// Reads through this library's INI functions see them: a read of one key
// (ReadIniInt, ReadIniString) is answered from the gathered writes when they
// decide it, and any other read (LoadIniImage, a list of keys or sections, a
// whole section) writes the file's gathered writes first.
#pragma once
#include <windows.h>
#include <cstdint>

class IniWriteGather {
 public:
  // Opens a gather; one opened inside another joins it.
  IniWriteGather();
  // Writes what is still gathered; a failure is then lost: callers that
  // report a result commit first.
  ~IniWriteGather();
  IniWriteGather(const IniWriteGather&) = delete;
  IniWriteGather& operator=(const IniWriteGather&) = delete;
  // Writes the gathered files now: the outermost gather every one; a gather
  // opened inside another the files written to since it opened (with what
  // was gathered for them before), so that its caller's result is true,
  // while the outer one keeps the others to write once. 1 when every file
  // was written, else 0 with the last error of the first file that failed,
  // which keeps its old content.
  int Commit();
  // Commit() for a gather of its own; 1 for one that joined another, whose
  // writes go with that one's (an installation writes each file once, at
  // its end).
  int CommitOwn() { return outer_ ? Commit() : 1; }

 private:
  bool outer_ = false;
  uint64_t since_ = 0;  // an inner gather: the outer one's count of writes when it opened
};

// Writes what is gathered for one file now; 1 when nothing was gathered or
// it was written, else 0 with the last error set. A failure here also fails
// the gather's commit (the reads that flush cannot report it).
int FlushGatheredIniFile(const WCHAR* file);
// A read of one key inside a gather: true when the file's gathered writes
// decide it, with the result in dest and *copied (as GetPrivateProfileStringW
// gives it) or *value (as GetPrivateProfileIntW). False when the file is to
// be read: its gathered writes were written first when they could change
// what it gives. A save that reads what it wrote then rewrites each file once.
bool ReadGatheredIniString(const WCHAR* section, const WCHAR* key, const WCHAR* defaultText, WCHAR* dest,
                           DWORD capacity, const WCHAR* file, DWORD* copied);
bool ReadGatheredIniInt(const WCHAR* section, const WCHAR* key, INT defaultValue, const WCHAR* file, UINT* value);
// The same for a file whose writer takes the outcome itself: a failure is
// left out of the gather's commit.
int CommitGatheredIniFile(const WCHAR* file);

// For the INI functions: true when a gather is open and has kept the write
// (section already cleaned; a null key deletes the section, a null value the
// key).
bool GatherIniWrite(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* file);
// The same for a whole section's lines (WritePrivateProfileSectionW).
bool GatherIniSectionEntries(const WCHAR* section, const WCHAR* entries, const WCHAR* file);
// True when a gather is open and has kept content as the file's new bytes,
// to be written with the file's later gathered writes applied to it.
bool GatherIniFileContent(const WCHAR* file, const char* bytes, DWORD length);
// The content a gather keeps for the file, when it keeps content and no
// write after it (the base for another section rewrite); else null.
const char* GatheredIniFileContent(const WCHAR* file, DWORD* length);
