// The print stream's block types and record opcodes (from
// stream_vocabulary.def), and the fixed layouts of block headers and records.
#pragma once
#include <windows.h>
#include <cstddef>

enum BlockType : BYTE {
#define ZOLP_BLOCK(type, name, payload) kBlock##name = type,
#include "gr64/stream/stream_vocabulary.def"
#undef ZOLP_BLOCK
};

enum RecordOpcode : BYTE {
#define ZOLP_RECORD(opcode, name, size) kRecord##name = opcode,
#include "gr64/stream/stream_vocabulary.def"
#undef ZOLP_RECORD
};

// The 8-byte header of every block: type, three zero bytes, payload length.
struct OutputBlockHeader {
  BYTE type;
  BYTE zero[3];
  DWORD length;  // little-endian
};
static_assert(sizeof(OutputBlockHeader) == 8 && offsetof(OutputBlockHeader, length) == 4);

struct BlockHeaderBytes {
  BYTE bytes[sizeof(OutputBlockHeader)];
};

// A block header as the bytes the stream carries.
BlockHeaderBytes MakeBlockHeader(BYTE type, DWORD length);

// The name of a block type or record opcode, or null.
const char* BlockTypeName(BYTE type);
const char* RecordOpcodeName(BYTE opcode);
// The fixed size of a record, or 0 when its length is in the record.
DWORD RecordFixedSize(BYTE opcode);
