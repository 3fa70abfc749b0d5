// The job-control companion as a test library. It keeps job items per
// printer in <root>/companions/VIDUZ64/<printer>.txt (the name written as
// FileOf says), one "<item>=<text>" line
// each (UTF-8; "property<n>=<number>" lines answer the property reads;
// set-information records are kept as "info<kind>=<bytes in hex>"). The items
// are what people typed (user codes, passwords, network keys): the file is
// readable by its owner alone, and every change rewrites it whole under a
// lock, read, changed and written beside the old one and renamed over it, so
// a killed save leaves the old file or the new one and saves at once lose
// nothing.
//
// Every call is appended to <root>/companions/VIDUZ64.log so a test can see
// what the driver asked and sent: item numbers and lengths, never a value.
// A log grown past 256 KiB moves to VIDUZ64.log.old (the older one goes), so
// the two never hold more than twice that.
//
// Interface versions: those listed in <root>/companions/VIDUZ64.answer
// (blank- or comma-separated); without that file 257 and 517 (the job items)
// and 642 (the authentication transforms). Any other version is refused with
// ERROR_NOT_SUPPORTED.
//
// The authentication transform is the input XORed with the bytes given as
// parameter 1 (repeated), else with the key a test scripts for the context's
// kind as a "<kind>=<key>" line in <root>/companions/VIDUZ64.keys; without
// either the input comes back unchanged. A key "fail" makes the transform
// fail. Parameter 256 (two text pointers: user name and network key) is
// logged as "credentials <user length> <key length>".
#include "wintypes.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "../src/ini/profile_rewrite.h"
#include "../src/process/machine.h"
#include "../src/text/name_hash.h"
#include "../src/text/utf.h"

namespace {

constexpr DWORD kOk = 0;
constexpr DWORD kTooSmall = 0x20000001;
constexpr DWORD kNothing = 13;
constexpr DWORD kRefused = 50;
constexpr DWORD kBadSession = 6;
constexpr DWORD kNotSaved = 29;  // the item file could not be written
constexpr WORD kDefaultVersions[] = {257, 517, 642};
constexpr off_t kLogLimit = 256 * 1024;

// The generic entry type; each slot is cast back to its own signature.
typedef void (*Operation)();

struct Session {
  std::string file;  // host path of the printer's item file
};

struct Transform {
  DWORD kind = 0;
  std::string key;
};

// One write a line, so that processes logging at once keep their lines whole.
// Owner-only like the item file it sits beside: it names no value, but
// which items a person set and how long they are is theirs alone.
void Log(const std::string& line) {
  std::filesystem::create_directories(zolp::RootPath("companions"));
  const std::string path = zolp::RootPath("companions/VIDUZ64.log");
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  fchmod(fd, 0600);  // one an older stand-in left readable by others too
  const std::string text = line + "\n";
  ssize_t written = write(fd, text.data(), text.size());
  (void)written;
  struct stat st {};
  const bool full = fstat(fd, &st) == 0 && st.st_size >= kLogLimit;
  close(fd);
  if (full) rename(path.c_str(), (path + ".old").c_str());
}

// What a log line tells of a text: its length in characters, never the text.
std::string LengthOf(const std::u16string& text) { return std::to_string(text.size()); }

std::string Utf8(const WCHAR* text) { return text ? zolp::Utf16ToUtf8(text) : std::string(); }

// The item file of a printer: one file a name, no two names one file. The
// characters a path cannot hold as they are, and "%" itself, are written as
// "%" and two hex digits ("a/b", "a\\b" and "a_b" keep three files); a name
// too long for one file name keeps a readable beginning and a hash of the
// whole, its short form.
//
// A name that is itself written like a short form (a beginning the cut could
// leave, "~", sixteen lowercase hex digits) would fall on the file of the long
// name it looks like: its "~" is written "%7E". Every other name keeps the
// file it always had. Each file name has one name: "%7E" is in no other
// file name (the escapes above never make it), a short form ends in "~" and
// hex digits and the names kept as they are never look like one.
constexpr size_t kLongestName = 200, kKeptBeginning = 160;
constexpr char kShortFormMark = '~';
constexpr size_t kHashDigits = 16;

// Whether a name, as written so far, could be a long name's short form: the
// cut keeps kKeptBeginning bytes, or up to three fewer not to split an escape
// or a character's UTF-8 bytes.
bool LooksShortened(const std::string& name) {
  const size_t tail = 1 + kHashDigits;
  if (name.size() < kKeptBeginning - 3 + tail || name.size() > kKeptBeginning + tail) return false;
  if (name[name.size() - tail] != kShortFormMark) return false;
  for (size_t i = name.size() - kHashDigits; i < name.size(); ++i)
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
  return true;
}

std::string FileOf(const std::string& printer) {
  static const char* hex = "0123456789ABCDEF";
  std::string name;
  for (unsigned char c : printer) {
    if (c == '%' || c == '\\' || c == '/' || c == ':') {
      name += '%';
      name += hex[c >> 4];
      name += hex[c & 15];
    } else {
      name += char(c);
    }
  }
  if (name.size() > kLongestName) {
    const uint64_t h = zolp::NameHash(name);
    size_t cut = kKeptBeginning;
    // Never in the middle of an escape or of a character's UTF-8 bytes.
    while (cut > 0 && ((name[cut - 1] == '%' || (cut > 1 && name[cut - 2] == '%')) ||
                       (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80))
      --cut;
    char tail[24];
    std::snprintf(tail, sizeof tail, "%c%016llx", kShortFormMark, static_cast<unsigned long long>(h));
    name = name.substr(0, cut) + tail;
  } else if (LooksShortened(name)) {
    name.replace(name.size() - 1 - kHashDigits, 1, "%7E");
  }
  return zolp::RootPath("companions/VIDUZ64/" + name + ".txt");
}

std::map<std::string, std::string> ReadValues(const std::string& file) {
  std::map<std::string, std::string> values;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// Changes the items of a file: read, changed and written whole under the
// file's lock, owner-only. False when the file could not be written (it is
// then as it was).
template <typename Change>
bool ChangeValues(const std::string& file, Change change) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  zolp::PathLock lock("job-items", file);
  if (lock.error()) return false;
  auto values = ReadValues(file);
  change(values);
  std::string text;
  for (const auto& [key, value] : values) text += key + "=" + value + "\n";
  return zolp::WriteFileBeside(file, 0600, [&](int fd) -> DWORD { return zolp::WriteAll(fd, text) ? 0 : kNotSaved; }) ==
         0;
}

bool Accepts(WORD version) {
  std::ifstream in(zolp::RootPath("companions/VIDUZ64.answer"));
  if (!in) {
    for (WORD v : kDefaultVersions)
      if (v == version) return true;
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (char& c : text)
    if (c == ',') c = ' ';
  std::istringstream words(text);
  long v = 0;
  while (words >> v)
    if (v == version) return true;
  return false;
}

// Job-control operations.
DWORD Open(const WCHAR* printer, void** session) {
  Log("open " + Utf8(printer));
  if (!session) return kBadSession;
  *session = new Session{FileOf(Utf8(printer))};
  return kOk;
}

DWORD Close(void* session) {
  Log("close");
  delete static_cast<Session*>(session);
  return kOk;
}

DWORD GetItem(void* session, DWORD item, DWORD kind, void* buffer, DWORD size, DWORD* needed) {
  Log("get " + std::to_string(item) + " " + std::to_string(kind) + " " + std::to_string(size));
  if (!session) return kBadSession;
  auto values = ReadValues(static_cast<Session*>(session)->file);
  auto it = values.find(std::to_string(item));
  if (it == values.end()) return kNothing;
  std::u16string text = zolp::Utf8ToUtf16(it->second);
  DWORD bytes = DWORD((text.size() + 1) * sizeof(char16_t));
  if (needed) *needed = bytes;
  if (!buffer || size < bytes) return kTooSmall;
  std::memcpy(buffer, text.c_str(), bytes);
  return kOk;
}

DWORD SetItem(void* session, DWORD item, DWORD kind, const void* buffer, DWORD size) {
  if (!session) return kBadSession;
  std::string value;
  std::u16string text;
  if (kind == 4 && buffer && size >= 4) {
    uint32_t number = 0;
    std::memcpy(&number, buffer, 4);
    value = std::to_string(number);
    text = zolp::Utf8ToUtf16(value);
  } else if (buffer) {
    text.assign(static_cast<const char16_t*>(buffer), size / sizeof(char16_t));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));  // up to the terminator
    value = zolp::Utf16ToUtf8(text.c_str());
  }
  Log("set " + std::to_string(item) + " " + std::to_string(kind) + " " + LengthOf(text));
  const std::string& file = static_cast<Session*>(session)->file;
  const bool saved = ChangeValues(file, [&](auto& values) { values[std::to_string(item)] = value; });
  return saved ? kOk : kNotSaved;
}

DWORD DeleteItem(void* session, DWORD item) {
  Log("delete " + std::to_string(item));
  if (!session) return kBadSession;
  const std::string& file = static_cast<Session*>(session)->file;
  return ChangeValues(file, [&](auto& values) { values.erase(std::to_string(item)); }) ? kOk : kNotSaved;
}

// A record that starts with its own size; its first 64 bytes are kept.
DWORD SetInformation(void* session, DWORD kind, const void* record) {
  if (!session || !record) return kBadSession;
  DWORD size;
  std::memcpy(&size, record, sizeof size);
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (DWORD i = 0; i < size && i < 64; ++i) {
    const unsigned char b = static_cast<const unsigned char*>(record)[i];
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  Log("information " + std::to_string(kind));
  const std::string& file = static_cast<Session*>(session)->file;
  return ChangeValues(file, [&](auto& values) { values["info" + std::to_string(kind)] = hex; }) ? kOk : kNotSaved;
}

DWORD ChangeState(void* session, DWORD first, DWORD second) {
  Log("state " + std::to_string(first) + " " + std::to_string(second));
  return session ? kOk : kBadSession;
}

DWORD GetProperty(void* session, DWORD property, DWORD, DWORD, void* buffer, DWORD size, DWORD* needed) {
  Log("property " + std::to_string(property));
  if (!session) return kBadSession;
  auto values = ReadValues(static_cast<Session*>(session)->file);
  auto it = values.find("property" + std::to_string(property));
  if (it == values.end()) return kNothing;
  if (needed) *needed = 4;
  if (!buffer || size < 4) return kTooSmall;
  uint32_t number = uint32_t(std::strtoul(it->second.c_str(), nullptr, 0));
  std::memcpy(buffer, &number, 4);
  return kOk;
}

DWORD QueryItem(void* session, DWORD item, DWORD* flags) {
  Log("query " + std::to_string(item));
  if (!session || !flags) return kBadSession;
  *flags = ReadValues(static_cast<Session*>(session)->file).count(std::to_string(item)) ? 1 : 0;
  return kOk;
}

// Authentication operations.
DWORD CreateTransform(DWORD kind, void** context) {
  Log("create " + std::to_string(kind));
  if (!context) return kBadSession;
  auto keys = ReadValues(zolp::RootPath("companions/VIDUZ64.keys"));
  auto it = keys.find(std::to_string(kind));
  *context = new Transform{kind, it == keys.end() ? std::string() : it->second};
  return kOk;
}

DWORD DestroyTransform(void* context) {
  delete static_cast<Transform*>(context);
  return kOk;
}

DWORD SetParameter(void* context, DWORD id, const void* data, DWORD size) {
  if (!context) return kBadSession;
  if (id == 1 && data) static_cast<Transform*>(context)->key.assign(static_cast<const char*>(data), size);
  if (id == 256 && data && size == 2 * sizeof(const WCHAR*)) {
    const WCHAR* const* texts = static_cast<const WCHAR* const*>(data);
    auto length = [](const WCHAR* text) { return LengthOf(text ? std::u16string(text) : std::u16string()); };
    Log("credentials " + length(texts[0]) + " " + length(texts[1]));
  }
  return kOk;
}

DWORD RunTransform(void* context, const void* input, DWORD length, void* output, DWORD size, DWORD* outLength) {
  if (!context || (!input && length)) return kBadSession;
  Log("transform " + std::to_string(static_cast<Transform*>(context)->kind) + " " + std::to_string(length));
  if (outLength) *outLength = length;
  if (!output) return kOk;
  if (size < length) return kTooSmall;
  const std::string& key = static_cast<Transform*>(context)->key;
  if (key == "fail") return kRefused;
  const auto* in = static_cast<const unsigned char*>(input);
  auto* out = static_cast<unsigned char*>(output);
  for (DWORD i = 0; i < length; ++i) out[i] = key.empty() ? in[i] : in[i] ^ static_cast<unsigned char>(key[i % key.size()]);
  return kOk;
}

const Operation kJobControlTable[] = {
    reinterpret_cast<Operation>(Open),
    reinterpret_cast<Operation>(Close),
    reinterpret_cast<Operation>(GetItem),
    reinterpret_cast<Operation>(SetItem),
    reinterpret_cast<Operation>(DeleteItem),
    reinterpret_cast<Operation>(SetInformation),
    reinterpret_cast<Operation>(ChangeState),
    reinterpret_cast<Operation>(GetProperty),
    reinterpret_cast<Operation>(QueryItem),
};

const Operation kAuthenticationTable[] = {
    reinterpret_cast<Operation>(CreateTransform),
    reinterpret_cast<Operation>(DestroyTransform),
    reinterpret_cast<Operation>(SetParameter),
    reinterpret_cast<Operation>(RunTransform),
};

}  // namespace

// The entries have the types the driver calls them through: the table handed
// out is an array of operation pointers, the driver's `void* const*`.
extern "C" __attribute__((visibility("default"))) DWORD JCGetInterface(WORD version, void* const** table) {
  Log("version " + std::to_string(version));
  if (!table) return kBadSession;
  if (!Accepts(version)) return kRefused;
  *table = version == 642 ? reinterpret_cast<void* const*>(kAuthenticationTable)
                          : reinterpret_cast<void* const*>(kJobControlTable);
  return kOk;
}

extern "C" __attribute__((visibility("default"))) DWORD JCDisposeInterface(void* const* table) {
  Log("dispose");
  return table ? kOk : kBadSession;
}
