// INI files: single keys through the private-profile functions with cleaned
// section names, whole sections through an in-memory text engine, and the
// names of the sections that stored settings are filed under.
// Files are 8-bit text in the ANSI code page with CR LF line ends.
#pragma once
#include <windows.h>

struct SettingsContext;

// A section name is cut to this many characters before any use.
inline constexpr DWORD kIniSectionNameMax = 260;
// An INI value read whole, with its end, in characters.
inline constexpr DWORD kIniValueChars = 1025;
// A number read with this default is not in the file.
inline constexpr uint32_t kIniNumberAbsent = 0xFFFF;
// The section-text buffer that settings-file transfers build a section in.
inline constexpr DWORD kIniSectionTextSize = 32768;
// Fill offset of a section text that ran out of room. Once set, every later
// append fails and WriteIniSectionToFile refuses the text, so a section that
// lost entries is never written over a good one.
inline constexpr DWORD kIniSectionTextOverflow = 0xFFFFFFFFu;

// Private-profile wrappers.
UINT ReadIniInt(const WCHAR* section, const WCHAR* key, INT defaultValue, const WCHAR* file);
DWORD ReadIniString(const WCHAR* section, const WCHAR* key, const WCHAR* defaultText, WCHAR* dest,
                    DWORD capacity, const WCHAR* file);
BOOL WriteIniString(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* file);
// WritePrivateProfileSectionW: the section's lines (each ended by a zero, a
// second zero after the last) replace its old ones; the name is cleaned as
// the single keys' is.
BOOL WriteIniSectionEntries(const WCHAR* section, const WCHAR* entries, const WCHAR* file);
// GetPrivateProfileSectionW of the cleaned name after the file's gathered
// writes reached it.
DWORD ReadIniSectionEntries(const WCHAR* section, WCHAR* entries, DWORD capacity, const WCHAR* file);
// Replaces every "[" and "]" by "," in place; returns the text.
WCHAR* SanitizeIniSectionName(WCHAR* text);

// Section names of a context.
WCHAR* GetPrinterSection(SettingsContext* ctx);
WCHAR* GetDriverName(SettingsContext* ctx);
WCHAR* GetLanguageSection(SettingsContext* ctx);
WCHAR* GetSharedSection(SettingsContext* ctx);
const WCHAR* GetColorProfileSection(SettingsContext* ctx);
WCHAR* LoadHelpLanguageCode(SettingsContext* ctx);

// INI text engine. An image is the whole file as 8-bit text plus one zero
// byte; a section pointer points just after a section's header line; a read
// position is a byte offset from the section pointer kept by the caller.
// LoadIniImage: the image of an absolute path, empty for a missing file
// (which it does not make); null when the path is not absolute or the file
// cannot be read. Freed with FreeIniImage.
char* LoadIniImage(const WCHAR* path);
int FreeIniImage(char* image);
// Whether the reading of an image stops before bytes of the file that
// follow: the first zero byte of `bytes` (`length` of them, the file's whole)
// ends every reading of it, so a header line or any other text after it (a
// line end or blank alone is none) stands unread, even glued to the zero
// bytes. Zero bytes that only end the file are harmless. A UTF-16 file, its
// text full of zero bytes, is read otherwise: never.
bool IniReadingStopsEarly(const char* bytes, DWORD length);
// The same of the file at `path` as it stands; false for one that is
// missing or cannot be read (told as such by their own checks).
bool IniFileReadingStopsEarly(const WCHAR* path);
char* FindIniImageSection(const WCHAR* name, char* image);
// The bytes of a section among the first `length` bytes of a file, a zero
// byte read as any other: from its header line to the next line that starts
// with "[" or to the end, as WriteIniSectionToFile delimits the section it
// replaces; but zero bytes glued to a header's "[" at a line's start belong
// to no set (the set begins at its "[", the one before ends where they
// begin). Null, with *sectionLength 0, when no line opens it.
const char* FindIniSectionBytes(const WCHAR* name, const char* bytes, DWORD length, DWORD* sectionLength);
DWORD ReadIniImageString(const WCHAR* key, const WCHAR* defaultText, WCHAR* dest, DWORD capacity,
                         const char* section, DWORD* readPosition);
INT ReadIniImageInt(const WCHAR* key, INT defaultValue, const char* section, DWORD* readPosition);
// Section text: fill is the number of bytes written so far (in and out);
// capacity is the size of the text buffer, which was zeroed by its owner.
// An entry is written whole, with a zero byte left after it, or not at all.
int AppendIniSectionHeader(DWORD* fill, const WCHAR* name, char* text, DWORD capacity);
int AppendIniKeyValue(DWORD* fill, const WCHAR* key, const WCHAR* value, char* text, DWORD capacity);
int WriteIniSectionToFile(SettingsContext* ctx, const WCHAR* path, const WCHAR* name, const char* text,
                          DWORD length);
const char* SkipTextLine(const char* text, DWORD* count);

// The INI section of the context's user settings: the printer name.
WCHAR* GetSettingsSectionName(SettingsContext* ctx);
// wdmChapterMax and wdmChapterTrayMax from the user-settings INI (default 0).
void LoadChapterLimits(SettingsContext* ctx);
