// The printer's reply to a configuration query: item lists and device values
// of any length and content, including sizes the library reports wrongly,
// parsed into a settings context.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>
#include "persistence/bidi/bidi_api.h"
#include "persistence/bidi/bidi_reply_parse.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "settings/records/private_header.h"

namespace {

// The input: records {u16 id, i16 answer, u16 length, bytes}; ids below
// 1000 are items, the others device value id + 1000.
struct Entry {
  std::vector<unsigned char> bytes;
  int answer;
};
std::map<uint32_t, Entry> gReply;

int GetItem(void*, DWORD item, void* buffer, DWORD size, DWORD* needed) {
  auto it = gReply.find(item);
  *needed = 0;
  if (it == gReply.end()) return 0;
  *needed = DWORD(it->second.bytes.size());
  const std::vector<unsigned char>& bytes = it->second.bytes;
  if (buffer && !bytes.empty()) std::memcpy(buffer, bytes.data(), std::min<size_t>(size, bytes.size()));
  return it->second.answer;
}

BOOL GetValue(void*, WORD, DWORD id, void* buffer, DWORD size, DWORD* needed) {
  auto it = gReply.find(id + 1000);
  *needed = 0;
  if (it == gReply.end()) return FALSE;
  *needed = DWORD(it->second.bytes.size());
  const std::vector<unsigned char>& bytes = it->second.bytes;
  if (buffer && !bytes.empty()) std::memcpy(buffer, bytes.data(), std::min<size_t>(size, bytes.size()));
  return it->second.answer >= 0;
}

BOOL GroupQuery(HANDLE, void** reply, WORD, DWORD) {
  *reply = &gReply;
  return TRUE;
}

// A context without printer or option model (open mode 4) and a settings
// record of its own: the parse needs only the field table and a record.
SettingsContext* MakeContext() {
  SettingsContext* ctx = CreateSettingsContext(nullptr, nullptr, nullptr, kOpenNoMutex | 4, kKindGraphics, 0, nullptr);
  if (!ctx) return nullptr;
  ctx->record = static_cast<SettingsRecord*>(AllocZeroed(sizeof(SettingsRecord)));
  if (ctx->record) SetSettingsBlockOffsets(ctx->record);
  return ctx;
}

SettingsContext* Context() {
  static SettingsContext* ctx = MakeContext();
  return ctx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SettingsContext* ctx = Context();
  if (!ctx || !ctx->record) return 0;
  for (size_t at = 0; at + 6 <= size;) {
    uint16_t id, length;
    int16_t answer;
    std::memcpy(&id, data + at, 2);
    std::memcpy(&answer, data + at + 2, 2);
    std::memcpy(&length, data + at + 4, 2);
    at += 6;
    length = uint16_t(std::min<size_t>(length, size - at));
    gReply[id] = Entry{std::vector<unsigned char>(data + at, data + at + length), answer};
    at += length;
  }
  BidiApi api{};
  api.groupQuery = GroupQuery;
  api.getItem = GetItem;
  api.getValue = GetValue;
  SettingsRecord before = *ctx->record;
  ParseBidiReply(&api, nullptr, &gReply, ctx);
  ParseBidiVersionReply(&api, nullptr, &gReply, ctx);
  *ctx->record = before;
  // An input frees all it took: with as many frees as allocations the fuzzer
  // does not run each input twice more to look for a leak.
  gReply.clear();
  return 0;
}
