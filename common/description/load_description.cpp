// The compile loop: the reader runs over the description statement by
// statement and each statement goes to its handler; and the parse context
// with the arena its records live in.
#include <cstdlib>
#include <cstring>
#include <new>
#include "description/compiler_private.h"

struct ArenaChunk {
  ArenaChunk* next;
  size_t size;
};

namespace {

constexpr size_t kChunkSize = 64 * 1024;
constexpr size_t kAlign = 16;
constexpr size_t kChunkHeader = (sizeof(ArenaChunk) + kAlign - 1) / kAlign * kAlign;

}  // namespace

ParseArena::~ParseArena() {
  for (ArenaChunk* c = chunks; c;) {
    ArenaChunk* next = c->next;
    std::free(c);
    c = next;
  }
}

// A zero-filled allocation that lives as long as the context. Past the block
// bound the description could not be stored anyway: the compile fails.
void* ParseAlloc(ParseContext* context, size_t size) {
  ParseArena* arena = &context->arena;
  size = (size + kAlign - 1) / kAlign * kAlign;
  if (size == 0) size = kAlign;
  if (size > arena->left) {
    size_t chunk = size > kChunkSize - kChunkHeader ? size + kChunkHeader : kChunkSize;
    if (arena->total + chunk > kMaxBlockBytes) {
      context->outOfMemory = TRUE;
      return nullptr;
    }
    auto* c = static_cast<ArenaChunk*>(std::calloc(1, chunk));
    if (!c) {
      context->outOfMemory = TRUE;
      return nullptr;
    }
    c->next = arena->chunks;
    c->size = chunk;
    arena->chunks = c;
    arena->total += chunk;
    arena->next = reinterpret_cast<BYTE*>(c) + kChunkHeader;
    arena->left = chunk - kChunkHeader;
  }
  void* p = arena->next;
  arena->next += size;
  arena->left -= size;
  return p;
}

char* ParseCopyText(ParseContext* context, const char* text) {
  size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(ParseAlloc(context, n + 1));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

ParseContext* CreateParseContext() { return new (std::nothrow) ParseContext(); }

void FreeParseContext(ParseContext* context) { delete context; }

// Runs the reader over the text: statements the reader or a handler cannot
// use are dropped; the end of the text is success, no memory is failure.
ParseContext* RunCompileLoop(DescriptionReader* reader, StatementTokens* tokens) {
  ParseContext* context = CreateParseContext();
  if (!context) return nullptr;
  ResetNameRegistries(context);
  int result;
  do {
    result = ReadStatement(tokens, reader);
    if (result == kReadStatement) result = DispatchStatement(context, tokens);
    if (context->outOfMemory) result = kReadNoMemory;
  } while (result == kReadStatement || result == kReadSyntaxError);
  FreeNameRegistries(context);
  if (result != kReadEnd) {
    FreeParseContext(context);
    return nullptr;
  }
  return context;
}

ParseContext* CompileDescriptionText(const void* text, size_t size) {
  StatementTokens* tokens = CreateStatementTokens();
  if (!tokens) return nullptr;
  DescriptionReader* reader = OpenMemoryDescriptionReader(text, size);
  ParseContext* context = reader ? RunCompileLoop(reader, tokens) : nullptr;
  std::free(reader);
  FreeStatementTokens(tokens);
  return context;
}
