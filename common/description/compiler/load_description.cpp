// The compile loop: the reader runs over the description statement by
// statement and each statement goes to its handler; and the parse context
// with the arena its records live in.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include "description/compiler/compiler_private.h"

struct ArenaChunk {
  ArenaChunk* next;
  size_t size;
};

namespace {

// Chunks grow with the arena, from the first to the largest: a small
// description zero-fills little, a large one takes few chunks.
constexpr size_t kFirstChunkSize = 4 * 1024;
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
    const size_t grown = std::min(kChunkSize, std::max(kFirstChunkSize, arena->total));
    size_t chunk = size > grown - kChunkHeader ? size + kChunkHeader : grown;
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

namespace {

// Counts a dropped statement and keeps the first few with their line. The
// lines are counted only up to the last one kept (read = where the reader
// stands after the statement; line and counted carry the count along).
void NoteDroppedStatement(ParseContext* context, const DescriptionReader* reader, const StatementTokens* tokens,
                          bool syntaxError, uint32_t* line, const BYTE** counted) {
  ++context->droppedStatements;
  if (context->keptDiagnostics >= kKeptCompileDiagnostics) return;
  // The statement's last byte: the one before the reader's cursor.
  const BYTE* last = reader->cursor > reader->view ? reader->cursor - 1 : reader->view;
  for (; *counted < last; ++*counted)
    if (**counted == '\n') ++*line;
  CompileDiagnostic& d = context->diagnostics[context->keptDiagnostics++];
  d.line = *line;
  d.syntaxError = syntaxError;
  const TokenBuffer& k = tokens->keyword;
  size_t n = k.text ? strnlen(k.text, sizeof d.keyword - 1) : 0;
  if (n) std::memcpy(d.keyword, k.text, n);
  d.keyword[n] = 0;
}

}  // namespace

uint32_t GetCompileDiagnostics(const ParseContext* context, const CompileDiagnostic** first, uint32_t* kept) {
  if (first) *first = context ? context->diagnostics : nullptr;
  if (kept) *kept = context ? context->keptDiagnostics : 0;
  return context ? context->droppedStatements : 0;
}

// Runs the reader over the text: statements the reader or a handler cannot
// use are dropped (and counted); the end of the text is success, no memory
// is failure.
ParseContext* RunCompileLoop(DescriptionReader* reader, StatementTokens* tokens) {
  ParseContext* context = CreateParseContext();
  if (!context) return nullptr;
  ResetNameRegistries(context);
  int result;
  uint32_t line = 1;
  const BYTE* counted = reader->view;
  do {
    result = ReadStatement(tokens, reader);
    bool syntaxError = result == kReadSyntaxError;
    if (result == kReadStatement) result = DispatchStatement(context, tokens);
    if (context->outOfMemory) result = kReadNoMemory;
    if (result == kReadSyntaxError) NoteDroppedStatement(context, reader, tokens, syntaxError, &line, &counted);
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
