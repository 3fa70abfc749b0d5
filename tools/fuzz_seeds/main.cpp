// make_fuzz_seeds: writes the seeds of the fuzz targets that read stored
// description blocks (fuzz_cache and the block half of fuzz_description) from
// today's compile, so that they carry the stored format the loader expects and
// reach past its header: the sample description's block, a small one
// (tools/fuzz_seeds/small.zpd: one condition on one option), and the sample's
// block damaged as the loader must refuse it (a list that loops on its first
// record, a device-font entry without a name). The two inputs the cache fuzzer
// found are its own bytes and stay as they are; only their stored-format member
// is brought up to date.
//
// usage: make_fuzz_seeds SOURCE_DIR
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "description/block/description_block.h"
#include "description/compiler/description_compiler.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool ReadFile(const std::string& path, Bytes* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// The stored form of a description's block, as the cache file holds it; empty
// when the description does not compile.
Bytes StoredBlock(const Bytes& text) {
  ParseContext* context = CompileDescriptionText(text.data(), text.size());
  if (!context) return {};
  BYTE* block = LayOutDescriptionBlock(context);
  if (!block) return {};
  uint32_t size = reinterpret_cast<DescriptionBlock*>(block)->totalSize;
  Bytes stored(block, block + size);
  std::free(block);
  return stored;
}

uint64_t U64(const Bytes& b, uint64_t at) { return at + 8 <= b.size() ? LoadRecord<uint64_t>(b.data() + at) : 0; }

void Put64(Bytes& b, uint64_t at, uint64_t value) { std::memcpy(b.data() + at, &value, 8); }

// The first record of the tagged list at `member` of the first constraint set
// that has one; 0 when none has.
uint64_t FirstListRecord(const Bytes& b, size_t member) {
  uint64_t set = U64(b, offsetof(DescriptionBlock, firstConstraintSet));
  for (int guard = 0; set && guard < 100000; ++guard) {
    if (uint64_t tagged = U64(b, set + member)) return tagged >> 4;
    set = U64(b, set + offsetof(ConstraintSet, next));
  }
  return 0;
}

// A list whose first record names itself as the next.
bool LoopFirstRecord(Bytes& b, size_t member) {
  uint64_t record = FirstListRecord(b, member);
  if (!record) return false;
  Put64(b, record, record << 4 | 1);
  return true;
}

// The first device-font entry's name gone (offset 0).
bool DropFirstFontName(Bytes& b) {
  uint64_t table = U64(b, offsetof(DescriptionBlock, deviceFonts));
  uint64_t entry = table ? U64(b, table) : 0;
  if (!entry || entry + sizeof(DescriptionFontEntry) > b.size()) return false;
  Put64(b, entry + offsetof(DescriptionFontEntry, name), 0);
  return true;
}

// A found input with its stored-format member set to today's format.
bool RefreshFound(Bytes& b) {
  if (b.size() < kDescriptionHeaderSize) return false;
  const uint32_t format = kStoredDescriptionFormat;
  std::memcpy(b.data() + offsetof(DescriptionBlock, storedFormat), &format, 4);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds SOURCE_DIR\n");
    return 2;
  }
  const std::string src = argv[1];
  const std::string cache = src + "/fuzz/corpus/fuzz_cache/", blocks = src + "/fuzz/corpus/fuzz_description/";
  Bytes sampleText, smallText;
  if (!ReadFile(src + "/samples/KQ5CE1A0.dat", &sampleText) ||
      !ReadFile(src + "/tools/fuzz_seeds/small.zpd", &smallText)) {
    std::fprintf(stderr, "make_fuzz_seeds: cannot read the descriptions under %s\n", src.c_str());
    return 1;
  }
  const Bytes sample = StoredBlock(sampleText), small = StoredBlock(smallText);
  if (sample.empty() || small.empty()) {
    std::fprintf(stderr, "make_fuzz_seeds: a description does not compile\n");
    return 1;
  }
  struct Seed {
    std::string path;
    Bytes bytes;
    bool made;
  };
  std::vector<Seed> seeds;
  seeds.push_back({cache + "sample.BCS", sample, true});
  seeds.push_back({cache + "small.BCS", small, true});
  Bytes b = sample;
  bool made = LoopFirstRecord(b, offsetof(ConstraintSet, rules));
  seeds.push_back({cache + "looping_action_rules.BCS", b, made});
  b = sample;
  made = LoopFirstRecord(b, offsetof(ConstraintSet, values));
  seeds.push_back({cache + "looping_value_entries.BCS", b, made});
  b = sample;
  made = DropFirstFontName(b);
  seeds.push_back({cache + "null_font_name.BCS", b, made});
  for (const char* found : {"font_entry_past_the_end", "tagged_offset_zero"}) {
    const std::string path = cache + found + ".BCS";
    made = ReadFile(path, &b) && RefreshFound(b);
    seeds.push_back({path, b, made});
  }
  // The description target takes a stored block behind its mark.
  for (auto [name, block] : {std::pair{"block_sample", &sample}, std::pair{"block_small", &small}}) {
    Bytes marked = {'Z', 'P', 'D', 'B', 'L', 'K'};
    marked.insert(marked.end(), block->begin(), block->end());
    seeds.push_back({blocks + name, marked, true});
  }
  int failures = 0;
  for (const Seed& s : seeds) {
    if (!s.made || !WriteFile(s.path, s.bytes)) {
      std::fprintf(stderr, "make_fuzz_seeds: cannot make %s\n", s.path.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
