// libFuzzer target: the description reader and compiler, the layout of the
// block and its relocation, over arbitrary description text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include "description/block/description_block.h"
#include "description/compiler/description_compiler.h"
#include "description/option_model/option_model.h"

static uint64_t WalkTemplate(const CommandBlock* block) {
  uint64_t sum = 0;
  if (!block) return 0;
  CommandBlock b = LoadRecord<CommandBlock>(block);
  for (const CommandItem* part : {b.thenPart, b.elsePart})
    for (const CommandItem* i = part; i; i = LoadRecord<CommandItem>(i).next) {
      uint64_t kind = LoadRecord<CommandItem>(i).kind;
      if (kind == kItemText && LoadRecord<TextCommandItem>(i).text) sum += std::strlen(LoadRecord<TextCommandItem>(i).text);
      if (kind == kItemBlock) sum += WalkTemplate(LoadRecord<BlockCommandItem>(i).block);
    }
  return sum;
}

// Walks what a reader of the block walks, so that every relocated pointer is
// followed once.
static volatile uint64_t g_sink;

static void WalkBlock(const DescriptionBlock* block) {
  uint64_t sum = 0;
  for (const OptionNode* n = block->firstNode; n; n = LoadRecord<OptionNode>(n).next) {
    OptionNode node = LoadRecord<OptionNode>(n);
    sum += GetBlockOptionDefaultValue(node.fieldId, block);
    if (node.command) sum += LoadRecord<OptionCommandRecord>(node.command).first ? 1 : 0;
  }
  for (const ConstraintSet* s = block->firstConstraintSet; s; s = LoadRecord<ConstraintSet>(s).next) {
    ConstraintSet set = LoadRecord<ConstraintSet>(s);
    for (const ValueConstraintEntry* e = set.values; e; e = LoadRecord<ValueConstraintEntry>(e).next) sum += 1;
    for (const AlertRecord* a = set.alerts; a; a = LoadRecord<AlertRecord>(a).next)
      for (const AlertAnswer* r = LoadRecord<AlertRecord>(a).answers; r; r = LoadRecord<AlertAnswer>(r).next)
        sum += 1;
    for (const ActionRule* r = set.rules; r; r = LoadRecord<ActionRule>(r).next)
      for (const ActionEntry* e = LoadRecord<ActionRule>(r).actions; e; e = LoadRecord<ActionEntry>(e).next)
        sum += uint32_t(LoadRecord<ActionEntry>(e).value);
  }
  for (const CommandBlock* t : block->templates) sum += WalkTemplate(t);
  for (int32_t i = 0; i < block->deviceFontCount; ++i) {
    DescriptionFontEntry* e = LoadRecord<DescriptionFontEntry*>(block->deviceFonts + i);
    sum += std::strlen(LoadRecord<DescriptionFontEntry>(e).name);
  }
  g_sink = sum;
}

// An input that starts with this mark is a stored block, as a cache file
// holds it: it is checked, and relocated and walked only when sound.
static const char kBlockMark[] = "ZPDBLK";

static void CheckStoredBlock(const uint8_t* data, size_t size) {
  auto* block = static_cast<BYTE*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(block, data, size);
  if (IsStoredDescriptionBlockSound(block, size)) {
    RelocateDescriptionBlock(block);
    WalkBlock(reinterpret_cast<DescriptionBlock*>(block));
  }
  std::free(block);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 6 && std::memcmp(data, kBlockMark, 6) == 0) {
    CheckStoredBlock(data + 6, size - 6);
    return 0;
  }
  ParseContext* context = CompileDescriptionText(data, size);
  if (!context) return 0;
  BYTE* block = LayOutDescriptionBlock(context);
  if (!block) return 0;
  // What the layout writes always passes the check of a loaded cache file
  // (a block of the header alone is never taken from a cache file).
  uint32_t total = reinterpret_cast<DescriptionBlock*>(block)->totalSize;
  if (total > kDescriptionHeaderSize && !IsStoredDescriptionBlockSound(block, total)) __builtin_trap();
  RelocateDescriptionBlock(block);
  WalkBlock(reinterpret_cast<DescriptionBlock*>(block));
  std::free(block);
  return 0;
}
