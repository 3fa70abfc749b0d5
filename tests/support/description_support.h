// Helpers of the description tests: compiling text to a block, reading the
// unaligned records of a relocated block, and a dump of a whole model.
#pragma once
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "description/block/description_block.h"
#include "description/compiler/description_compiler.h"

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using BlockPtr = std::unique_ptr<BYTE, FreeDeleter>;

struct CompiledDescription {
  std::vector<BYTE> stored;  // the block as laid out, before relocation
  BlockPtr block;            // the relocated block; null when the compile failed
  const DescriptionBlock* header() const { return reinterpret_cast<const DescriptionBlock*>(block.get()); }
};

std::string ReadTextFile(const std::string& path);
std::string SmallPrinterDescriptionPath();
CompiledDescription CompileForTest(const std::string& text);

// Relocated-block readers (records are copied out, never cast in place).
template <class T>
T At(const void* p) {
  return LoadRecord<T>(p);
}
OptionNode NodeOfField(const DescriptionBlock* block, uint16_t fieldId);
const OptionNode* NodeBySymbol(const DescriptionBlock* block, uint16_t symbolId, uint16_t index = 0);
std::vector<const OptionValue*> ValuesOf(const OptionNode& node);
std::vector<ConstraintCell> CodeOf(const ConstraintCell* code);
std::string Text(const char* text);

// The offset of the first record of a tagged list held at `member` of a
// constraint set of a stored (not relocated) block: the first set that has
// such a list. 0 when no set has one.
uint64_t FirstStoredListRecord(const std::vector<BYTE>& stored, size_t member);

// A text form of everything the block holds, for comparing models.
std::string DumpDescriptionBlock(const DescriptionBlock* block);

uint16_t SymbolIdOf(const char* name);
uint16_t FieldIdOf(const char* name);
uint32_t ChoiceOf(const char* name);
