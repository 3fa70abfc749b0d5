// The process's font-array references.
#include "persistence/font_table_refs.h"
#include <mutex>
#include <unordered_map>

namespace {

// Maps nonzero 32-bit references to array pointers for the whole process. Attaching registers a
// pointer under a new number, resolving looks it up, and detaching drops the entry and hands the
// pointer back; the arrays are not freed here. One lock guards both counter and map.
std::mutex g_lock;
uint32_t g_next = 1;

// Never deleted, so it stays usable during static destruction; callers hold g_lock.
std::unordered_map<uint32_t, void*>& Arrays() {
  static auto* arrays = new std::unordered_map<uint32_t, void*>();
  return *arrays;
}

}  // namespace

uint32_t AttachFontArray(void* array) {
  if (!array) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  // After 2^32 references the numbers would come round; skip 0 and any still held.
  while (g_next == 0 || Arrays().count(g_next)) ++g_next;
  uint32_t reference = g_next++;
  Arrays()[reference] = array;
  return reference;
}

void* ResolveFontArray(uint32_t reference) {
  if (!reference) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = Arrays().find(reference);
  return it == Arrays().end() ? nullptr : it->second;
}

void* DetachFontArray(uint32_t reference) {
  if (!reference) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = Arrays().find(reference);
  if (it == Arrays().end()) return nullptr;
  void* array = it->second;
  Arrays().erase(it);
  return array;
}
