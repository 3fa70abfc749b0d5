// Block headers and the names of the stream's vocabulary.
#include "gr64/stream/block_format.h"
#include "gr64/stream/stream_bytes.h"

// Builds block headers as bytes and looks up names and sizes of stream codes. The switches get
// their cases by including stream_vocabulary.def under a local macro, the same list that fills the
// enums, so a new entry there reaches both.
BlockHeaderBytes MakeBlockHeader(BYTE type, DWORD length) {
  // Zeroes the three bytes between type and length, which nothing below writes.
  BlockHeaderBytes h{};
  h.bytes[0] = type;
  PutU32(h.bytes + offsetof(OutputBlockHeader, length), length);
  return h;
}

const char* BlockTypeName(BYTE type) {
  switch (type) {
#define ZOLP_BLOCK(value, name, payload) \
  case value:                            \
    return #name;
#include "gr64/stream/stream_vocabulary.def"
#undef ZOLP_BLOCK
    default: return nullptr;
  }
}

const char* RecordOpcodeName(BYTE opcode) {
  switch (opcode) {
#define ZOLP_RECORD(value, name, size) \
  case value:                          \
    return #name;
#include "gr64/stream/stream_vocabulary.def"
#undef ZOLP_RECORD
    default: return nullptr;
  }
}

DWORD RecordFixedSize(BYTE opcode) {
  switch (opcode) {
#define ZOLP_RECORD(value, name, size) \
  case value:                          \
    return size;
#include "gr64/stream/stream_vocabulary.def"
#undef ZOLP_RECORD
    // An unknown opcode also gives 0, the same answer as a record that carries its own length.
    default: return 0;
  }
}
