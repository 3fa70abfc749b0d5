// The configuration-transfer service that the driver loads from the system
// directory, playing a scripted print server. The server is the Windows
// folder C:\Server of the machine root:
//   server.ini  [server]  Type=18 (the answer of KSGetServerType), Printer=
//                         (the printer's name on the server), Major=10 (the
//                         server's Windows version), FillName=1 (the name
//                         buffer filled to its end without a terminator)
//               [errors]  <export>=<result> makes that export fail
//               [data]    <value name>=<hex bytes> the server's printer data
//   devmode.bin the server's DEVMODE (its size is the file's)
//   drive\...   the server's system drive: "%SystemDrive%\x" and "C:\x" on
//               the server are C:\Server\drive\x; "%SystemRoot%\x" is
//               C:\Server\drive\Windows\x
// Every call is appended to C:\Server\calls.txt, one line each: the export's
// name and its text arguments separated by "|".
#include "windows.h"
#include <cstring>
#include <string>

namespace {

// Nothing of the script is kept in memory: the exports read these files again at each call, so an
// edit to server.ini or devmode.bin between two calls shows in the next one.
constexpr char16_t kServerIni[] = u"C:\\Server\\server.ini";
constexpr char16_t kCalls[] = u"C:\\Server\\calls.txt";
constexpr char16_t kDevmode[] = u"C:\\Server\\devmode.bin";
// A marker value, not a handle to a system object, so it must not reach CloseHandle. The connect
// exports hand it out and only KSPrintConfigDisConnect compares it; the other exports ignore the
// handle they get.
const HANDLE kConnection = reinterpret_cast<HANDLE>(0x5E5E);

// Each byte becomes one unit with no code page involved. The cast through unsigned char stops sign
// extension: byte 0xE9 gives U+00E9, not U+FFE9. Null gives an empty string, so the exports can
// pass optional text straight in.
std::u16string Widen(const char* text) {
  std::u16string out;
  for (const char* c = text ? text : ""; *c; ++c) out += char16_t(static_cast<unsigned char>(*c));
  return out;
}

// The file is opened and closed for each line, so the line is written by the time the export goes
// on. If it cannot be opened, the line is dropped and the export still answers. Units from 0x80 up
// are written as '?'.
void Log(const std::u16string& line) {
  std::string bytes;
  for (char16_t c : line + u"\n") bytes += c < 0x80 ? char(c) : '?';
  HANDLE file = CreateFileW(kCalls, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // OPEN_ALWAYS keeps the old contents but starts at offset 0; without this move each line would
  // overwrite the first ones.
  SetFilePointer(file, 0, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// Holds at most 1023 units and cuts a longer value, so a [data] entry can give at most 511 bytes.
std::u16string Setting(const char16_t* section, const char16_t* key, const char16_t* fallback = u"") {
  char16_t text[1024] = {};
  GetPrivateProfileStringW(section, key, fallback, text, 1024, kServerIni);
  return text;
}

// The scripted failure of an export, 0 when none.
int Failure(const char16_t* name) { return int(GetPrivateProfileIntW(u"errors", name, 0, kServerIni)); }

bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t a = text[i], b = prefix[i];
    if (a >= u'a' && a <= u'z') a = char16_t(a - 32);
    if (b >= u'a' && b <= u'z') b = char16_t(b - 32);
    if (a != b) return false;
  }
  return true;
}

// A path on the server, in the machine root.
std::u16string ServerPath(const std::u16string& remote) {
  // 13 is the length of "%SystemDrive%" and 12 that of "%SystemRoot%". The rest keeps its own
  // backslash, so none is added here.
  if (StartsWithNoCase(remote, u"%SystemDrive%")) return u"C:\\Server\\drive" + remote.substr(13);
  if (StartsWithNoCase(remote, u"%SystemRoot%")) return u"C:\\Server\\drive\\Windows" + remote.substr(12);
  // The drive letter is not looked at: "D:\x" lands in the same place as "C:\x".
  if (remote.size() > 2 && remote[1] == u':') return u"C:\\Server\\drive" + remote.substr(2);
  return u"C:\\Server\\drive\\" + remote;
}

// A path of the client: the service expands the client's system drive.
std::u16string ClientPath(const std::u16string& local) {
  if (StartsWithNoCase(local, u"%SystemDrive%")) return u"C:" + local.substr(13);
  return local;
}

// Gives 0 both for a missing file and for an empty one. KSDevmodeSize turns that into a failure,
// while KSRegFileGetSize reports it as a size.
DWORD FileSize(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return data.nFileSizeLow;
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The server's printer-data value; false when the server has none.
bool PrinterData(const char* valueName, std::string& bytes) {
  // The fallback is a character that no hex text holds, which tells a missing value from an empty
  // one: "Name=" succeeds with zero bytes.
  std::u16string hex = Setting(u"data", Widen(valueName).c_str(), u"\x01");
  if (hex == u"\x01") return false;
  bytes.clear();
  // Stops at the first pair that is not hex and keeps what came before: "0A1F" gives 0x0A 0x1F,
  // "0A1" gives 0x0A alone.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    int high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) break;
    bytes += char(high * 16 + low);
  }
  return true;
}

}  // namespace

// C linkage keeps the plain names, by which a loader can look the exports up; the visibility holds
// even in a build that hides symbols by default.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int KSGetServerType(const char16_t* printerName, DWORD nameBytes, DWORD infoBytes, char16_t* serverName,
                           BYTE* serverInfo) {
  Log(u"KSGetServerType|" + std::u16string(printerName ? printerName : u""));
  std::u16string name = Setting(u"server", u"Printer");
  if (serverName && nameBytes >= 2) {
    // The size comes in bytes: 64 bytes are 32 units, all set to 'N' with FillName, or at most 31
    // of the name and its terminator. The check for at least 2 bytes keeps chars - 1 from
    // wrapping.
    DWORD chars = nameBytes / 2;
    if (GetPrivateProfileIntW(u"server", u"FillName", 0, kServerIni)) {
      for (DWORD i = 0; i < chars; ++i) serverName[i] = u'N';
    } else {
      name = name.substr(0, chars - 1);
      std::memcpy(serverName, name.c_str(), (name.size() + 1) * 2);
    }
  }
  if (serverInfo && infoBytes) std::memset(serverInfo, 0x11, infoBytes);
  return int(GetPrivateProfileIntW(u"server", u"Type", 18, kServerIni));
}

EXPORT int KSSaveInformationClear(const char16_t* printerName, BYTE type) {
  // The type is logged as two decimal digits, so 7 appears as "07".
  Log(u"KSSaveInformationClear|" + std::u16string(printerName ? printerName : u"") + u"|" +
      std::u16string(1, char16_t(u'0' + type / 10)) + char16_t(u'0' + type % 10));
  return Failure(u"KSSaveInformationClear");
}

EXPORT int KSPrintConfigConnectEx(BYTE, HANDLE* connection, BYTE* connectionInfo, const BYTE*, DWORD*) {
  Log(u"KSPrintConfigConnectEx");
  // Checked before any output is written, so a scripted failure leaves the caller's handle and
  // info untouched.
  if (int failure = Failure(u"KSPrintConfigConnectEx")) return failure;
  if (connection) *connection = kConnection;
  // The length is fixed, so a caller that passes this buffer must give at least 514 bytes.
  if (connectionInfo) std::memset(connectionInfo, 0x22, 514);
  return 0;
}

EXPORT int KSPrintConfigConnect(BYTE, HANDLE* connection, BYTE*) {
  Log(u"KSPrintConfigConnect");
  if (connection) *connection = kConnection;
  return 0;
}

EXPORT int KSPrintConfigDisConnect(HANDLE connection, const BYTE*, BYTE) {
  Log(connection == kConnection ? u"KSPrintConfigDisConnect" : u"KSPrintConfigDisConnect|unknown");
  return Failure(u"KSPrintConfigDisConnect");
}

EXPORT int KSClientOSType(HANDLE, BYTE, OSVERSIONINFOW* info) {
  Log(u"KSClientOSType");
  if (int failure = Failure(u"KSClientOSType")) return failure;
  if (!info) return 1;
  std::memset(info, 0, sizeof *info);
  info->dwOSVersionInfoSize = sizeof *info;
  info->dwMajorVersion = GetPrivateProfileIntW(u"server", u"Major", 10, kServerIni);
  info->dwPlatformId = 2;
  return 0;
}

EXPORT int KSRegFileGetSize(HANDLE, BYTE, const char* remote, DWORD, void*, DWORD* size) {
  Log(u"KSRegFileGetSize|" + Widen(remote));
  if (int failure = Failure(u"KSRegFileGetSize")) return failure;
  if (size) *size = FileSize(ServerPath(Widen(remote)));
  return 0;
}

EXPORT int KSGetDataFile(HANDLE, BYTE, const char* remote, const char* local, void*, void*, DWORD) {
  Log(u"KSGetDataFile|" + Widen(remote) + u"|" + Widen(local));
  if (int failure = Failure(u"KSGetDataFile")) return failure;
  // FALSE lets the copy replace an existing local file. The local folder must already exist, as
  // CopyFileW creates none.
  return CopyFileW(ServerPath(Widen(remote)).c_str(), ClientPath(Widen(local)).c_str(), FALSE) ? 0 : 2;
}

EXPORT int KSRegFileGetData(HANDLE, BYTE, const char*, DWORD, void*, DWORD) {
  Log(u"KSRegFileGetData");
  return 1;
}

EXPORT int KSGetPrinterDataSize(HANDLE, BYTE, const char* serverName, const char* key, const char* value,
                                DWORD* size) {
  Log(u"KSGetPrinterDataSize|" + Widen(serverName) + u"|" + Widen(key) + u"|" + Widen(value));
  std::string bytes;
  if (!PrinterData(value, bytes) || !size) return 2;
  *size = DWORD(bytes.size());
  return 0;
}

EXPORT int KSGetPrinterData(HANDLE, BYTE, const char*, const char*, const char* value, DWORD size, BYTE* buffer) {
  std::string bytes;
  // A buffer that is too small gets nothing, not a part of the value.
  if (!PrinterData(value, bytes) || !buffer || size < bytes.size()) return 2;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return 0;
}

EXPORT int KSDevmodeSize(HANDLE, BYTE, const char* serverName, DWORD* size) {
  Log(u"KSDevmodeSize|" + Widen(serverName));
  if (int failure = Failure(u"KSDevmodeSize")) return failure;
  DWORD bytes = FileSize(kDevmode);
  if (!bytes || !size) return 2;
  *size = bytes;
  return 0;
}

EXPORT int KSDevmode(HANDLE, BYTE, const char* serverName, DWORD size, BYTE* buffer) {
  Log(u"KSDevmode|" + Widen(serverName));
  HANDLE file = CreateFileW(kDevmode, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  DWORD read = 0;
  // Reads at most the caller's size, normally the one KSDevmodeSize gave.
  BOOL ok = ReadFile(file, buffer, size, &read, nullptr);
  CloseHandle(file);
  return ok ? 0 : 2;
}

// The library and entry are only logged; nothing is loaded or called.
EXPORT int KSSetDevmode(BYTE, const char16_t* printerName, const char16_t* library, const char* entry, DWORD, DWORD) {
  Log(u"KSSetDevmode|" + std::u16string(printerName ? printerName : u"") + u"|" +
      std::u16string(library ? library : u"") + u"|" + Widen(entry));
  return Failure(u"KSSetDevmode");
}

EXPORT int KSSaveDevmodeClear(BYTE, const char16_t*) {
  Log(u"KSSaveDevmodeClear");
  return 0;
}
