// A table from names to values for the compiler's lookups, which run once or
// more for every word of a description: open addressing over a power-of-two
// slot array, so a lookup is one hash, a mask and usually one compare. The
// names are copied into one buffer of the table. The first value given a
// name stays, as in the catalogue's own linear lookups.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

template <typename Value>
class NameTable {
 public:
  // False when the name was there already (its first value stays).
  bool Insert(std::string_view name, Value value) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    uint64_t hash = Hash(name);
    size_t i = Probe(name, hash);
    if (slots_[i].used) return false;
    slots_[i] = Slot{hash, uint32_t(names_.size()), uint32_t(name.size()), true, value};
    names_.append(name);
    ++count_;
    return true;
  }

  const Value* Find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[Probe(name, Hash(name))];
    return slot.used ? &slot.value : nullptr;
  }

  // Empties the table; with release, its memory goes too.
  void Clear(bool release = false) {
    if (release) {
      std::vector<Slot>().swap(slots_);
      std::string().swap(names_);
    } else {
      std::fill(slots_.begin(), slots_.end(), Slot{});
      names_.clear();
    }
    count_ = 0;
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    uint32_t nameAt = 0;
    uint32_t nameLength = 0;
    bool used = false;
    Value value{};
  };

  static uint64_t Hash(std::string_view name) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
    return h ^ (h >> 29);
  }

  // The slot that holds the name, or the free slot where it would go.
  size_t Probe(std::string_view name, uint64_t hash) const {
    size_t mask = slots_.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (!slot.used) return i;
      if (slot.hash == hash && slot.nameLength == name.size() &&
          std::memcmp(names_.data() + slot.nameAt, name.data(), name.size()) == 0)
        return i;
    }
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    // Small at first: most descriptions name few statements of a kind, and
    // every compile makes a table of each kind.
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    for (const Slot& slot : old) {
      if (!slot.used) continue;
      size_t mask = slots_.size() - 1;
      size_t i = size_t(slot.hash) & mask;
      while (slots_[i].used) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::string names_;
  size_t count_ = 0;
};
