// The bidirectional-communication library as a test library. A test scripts
// the printer in <root>/companions/zo4rov64.answer, one "key=value" line each:
//
//   status=<n>        the open status (default 1; 0 counts as a failed open)
//   open=<error>      the open fails with this last error
//   model=<text>      the printer's model name (default "ZOLP Office 3570")
//   modelError=<error> the model-name call fails with this last error
//   query=<error>     the query fails with this last error (likewise group=)
//   item<N>=<a>,<b>   item N as 32-bit entries
//   item<N>=text:<t>  item N as 8-bit text; "|" separates zero-terminated texts
//   result<N>=<n>     the answer of get item N (default: its number of entries)
//   value<N>=<n>      device value N of group 15 as a 32-bit number, or text:<t>
//
// Every call is appended to <root>/companions/zo4rov64.log ("query 131356").
#include "wintypes.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "../src/process/machine.h"
#include "../src/text/utf.h"
#include "winbase.h"

namespace {

typedef std::vector<unsigned char> Bytes;

struct Script {
  std::map<std::string, std::string> keys;
  std::string Get(const std::string& key, const std::string& fallback = {}) const {
    auto it = keys.find(key);
    return it == keys.end() ? fallback : it->second;
  }
  bool Has(const std::string& key) const { return keys.count(key) != 0; }
};

Script Load() {
  Script script;
  std::ifstream in(zolp::RootPath("companions/zo4rov64.answer"));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    if (eq != std::string::npos) script.keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return script;
}

void Log(const std::string& line) {
  std::filesystem::create_directories(zolp::RootPath("companions"));
  std::ofstream(zolp::RootPath("companions/zo4rov64.log"), std::ios::app) << line << "\n";
}

// A scripted value as bytes: numbers as 32-bit entries, or text.
Bytes Encode(const std::string& value, int* entries) {
  Bytes bytes;
  *entries = 0;
  if (value.rfind("text:", 0) == 0) {
    for (char c : value.substr(5)) bytes.push_back(c == '|' ? 0 : static_cast<unsigned char>(c));
    bytes.push_back(0);
    return bytes;
  }
  for (size_t at = 0; at < value.size();) {
    size_t comma = value.find(',', at);
    if (comma == std::string::npos) comma = value.size();
    int32_t n = static_cast<int32_t>(std::strtol(value.substr(at, comma - at).c_str(), nullptr, 0));
    unsigned char raw[4];
    std::memcpy(raw, &n, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
    ++*entries;
    at = comma + 1;
  }
  return bytes;
}

struct Reply {
  Script script;
  bool group = false;
};

struct Connection {
  std::vector<Reply*> replies;
};

bool Fails(const Script& script, const std::string& key) {
  if (!script.Has(key)) return false;
  SetLastError(static_cast<DWORD>(std::strtoul(script.Get(key).c_str(), nullptr, 0)));
  return true;
}

BOOL Open(const WCHAR* printer, HANDLE* handle, DWORD* status) {
  Script script = Load();
  Log("open " + zolp::Utf16ToUtf8(printer ? printer : u""));
  if (Fails(script, "open")) return FALSE;
  *handle = reinterpret_cast<HANDLE>(new Connection);
  *status = static_cast<DWORD>(std::strtoul(script.Get("status", "1").c_str(), nullptr, 0));
  return TRUE;
}

void Close(HANDLE handle) {
  Log("close");
  auto* connection = reinterpret_cast<Connection*>(handle);
  for (Reply* reply : connection->replies) delete reply;
  delete connection;
}

BOOL Ask(HANDLE handle, void** reply, bool group, const std::string& failKey) {
  auto* r = new Reply{Load(), group};
  reinterpret_cast<Connection*>(handle)->replies.push_back(r);
  *reply = r;
  return Fails(r->script, failKey) ? FALSE : TRUE;
}

BOOL Query(HANDLE handle, void** reply, DWORD flags, DWORD*) {
  Log("query " + std::to_string(flags));
  return Ask(handle, reply, false, "query");
}

BOOL GroupQuery(HANDLE handle, void** reply, WORD group, DWORD) {
  Log("group " + std::to_string(group));
  return Ask(handle, reply, true, "group");
}

BOOL ModelName(HANDLE, DWORD, WCHAR* buffer, DWORD capacity) {
  Script script = Load();
  if (Fails(script, "modelError")) return FALSE;
  std::u16string model = zolp::Utf8ToUtf16(script.Get("model", "ZOLP Office 3570"));
  if (capacity == 0) return FALSE;
  size_t n = std::min<size_t>(model.size(), capacity - 1);
  std::memcpy(buffer, model.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return TRUE;
}

int GetItem(void* reply, DWORD item, void* buffer, DWORD size, DWORD* needed) {
  auto* r = static_cast<Reply*>(reply);
  std::string key = "item" + std::to_string(item);
  *needed = 0;
  if (!r->script.Has(key)) return 0;
  int entries = 0;
  Bytes bytes = Encode(r->script.Get(key), &entries);
  *needed = static_cast<DWORD>(bytes.size());
  std::string result = "result" + std::to_string(item);
  int answer = r->script.Has(result) ? std::atoi(r->script.Get(result).c_str()) : entries;
  if (!buffer) return answer;
  if (size < bytes.size()) {
    SetLastError(122);
    return -1;
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  return answer;
}

BOOL GetValue(void* reply, WORD group, DWORD id, void* buffer, DWORD size, DWORD* needed) {
  auto* r = static_cast<Reply*>(reply);
  std::string key = "value" + std::to_string(id);
  *needed = 0;
  if (group != 15 || !r->script.Has(key)) {
    SetLastError(13);
    return FALSE;
  }
  int entries = 0;
  Bytes bytes = Encode(r->script.Get(key), &entries);
  *needed = static_cast<DWORD>(bytes.size());
  if (!buffer) return TRUE;
  if (size < bytes.size()) {
    SetLastError(122);
    return FALSE;
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  return TRUE;
}

typedef void (*Operation)();

struct Table {
  uint64_t reserved;
  Operation slots[8];
};

}  // namespace

// A plain pointer, as the driver calls it: the table is known by its layout.
extern "C" __attribute__((visibility("default"))) BOOL KestoInitializeBidiApiV2W(void* filled) {
  if (!filled) return FALSE;
  auto* table = static_cast<Table*>(filled);
  Log("initialize");
  table->slots[0] = reinterpret_cast<Operation>(&Open);
  table->slots[1] = reinterpret_cast<Operation>(&Close);
  table->slots[2] = reinterpret_cast<Operation>(&Query);
  table->slots[3] = reinterpret_cast<Operation>(&GroupQuery);
  table->slots[4] = reinterpret_cast<Operation>(&ModelName);
  table->slots[5] = nullptr;
  table->slots[6] = reinterpret_cast<Operation>(&GetItem);
  table->slots[7] = reinterpret_cast<Operation>(&GetValue);
  return TRUE;
}
