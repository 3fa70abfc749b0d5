// The process's font-array references.
#include "persistence/printer_data/font_table_refs.h"
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

std::mutex g_lock;
uint32_t g_next = 1;
// Made with the first reference and let go with the last, so that a library
// unloaded with every context closed leaves no table that nothing reaches.
std::unordered_map<uint32_t, void*>* g_arrays = nullptr;

}  // namespace

uint32_t AttachFontArray(void* array) {
  if (!array) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_arrays) g_arrays = new (std::nothrow) std::unordered_map<uint32_t, void*>();
  if (!g_arrays) return 0;
  // After 2^32 references the numbers would come round; skip 0 and any still held.
  while (g_next == 0 || g_arrays->count(g_next)) ++g_next;
  uint32_t reference = g_next++;
  (*g_arrays)[reference] = array;
  return reference;
}

void* ResolveFontArray(uint32_t reference) {
  if (!reference) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_arrays) return nullptr;
  auto it = g_arrays->find(reference);
  return it == g_arrays->end() ? nullptr : it->second;
}

void* DetachFontArray(uint32_t reference) {
  if (!reference) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_arrays) return nullptr;
  auto it = g_arrays->find(reference);
  if (it == g_arrays->end()) return nullptr;
  void* array = it->second;
  g_arrays->erase(it);
  if (g_arrays->empty()) {
    delete g_arrays;
    g_arrays = nullptr;
  }
  return array;
}
