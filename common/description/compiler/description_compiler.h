// The printer description compiler: description text -> parse context ->
// compiled DescriptionBlock (see description_block.h for the block).
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

struct ParseContext;

// An empty parse context, or null without memory; the caller frees it with
// FreeParseContext (or hands it to LayOutDescriptionBlock, which does).
ParseContext* CreateParseContext();
void FreeParseContext(ParseContext* context);

// Compiles the description file at path; null when the file cannot be opened
// or memory ran out. The caller owns the context, as above.
ParseContext* CompileDescriptionFile(LPCWSTR path);
// The same over text in memory (tests, tools and the fuzzer).
ParseContext* CompileDescriptionText(const void* text, size_t size);

// A statement the compile dropped (the reader could not read it, or no
// handler took it): the line it ends on and its keyword.
struct CompileDiagnostic {
  uint32_t line;     // from 1
  BOOL syntaxError;  // 1: the reader could not read it; 0: not understood
  char keyword[48];  // the keyword, cut to fit, zero-terminated
};
constexpr uint32_t kKeptCompileDiagnostics = 8;
// How many statements the compile of the context dropped; *first and *kept
// give the first of them (at most kKeptCompileDiagnostics), owned by the
// context.
uint32_t GetCompileDiagnostics(const ParseContext* context, const CompileDiagnostic** first, uint32_t* kept);

// Writes the version text of the file's first "FileVersion" statement to
// version (16 units) when there is one; always 1.
BOOL ProbeDescriptionFileVersion(LPCWSTR path, WCHAR* version);
// The same over a description held in memory (text of size bytes, read
// only); 0 only when the probe had no memory.
BOOL ProbeDescriptionTextVersion(const BYTE* text, DWORD size, WCHAR* version);

// The printer driver's data-file path, a new allocation (free()), or null.
WCHAR* GetDriverDataFilePath(HANDLE printer);

// 1 when every byte of the text is a decimal digit (also for an empty text).
BOOL IsDigitString(const char* text);

// Maps a whole file read-only; 1 with the view (unmap with UnmapViewOfFile).
BOOL MapFileReadOnly(LPCWSTR path, const BYTE** view, const BYTE** cursor, DWORD* size);
// The same for a file the caller has open for reading (and closes).
BOOL MapOpenFileReadOnly(HANDLE file, const BYTE** view, DWORD* size);
