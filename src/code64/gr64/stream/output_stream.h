// The device record's print stream: drawing records kept in a chain of
// memory blocks and written as record-data blocks, text blocks written
// straight through, all handed to the bound writer.
#pragma once
#include <windows.h>

struct Pdev;

constexpr DWORD kStreamBlockPayload = 10240;       // payload of the first block; later ones are multiples
constexpr DWORD kStreamFlushThreshold = 0x100000;  // pending bytes that make a new block flush first
constexpr DWORD kStreamWriteChunk = 4096;          // bytes per writer call
constexpr DWORD kStreamSpareBytes = 0x200000;      // payload kept for reuse after a flush

struct StreamBlock {
  StreamBlock* next;  // null at the end of the chain
  BYTE* cursor;       // first free payload byte
  BYTE* end;          // just past the payload
};

struct FirstStreamBlock {
  StreamBlock block;
  BYTE payload[kStreamBlockPayload];
};

// The writer's write procedure: (handle, bytes, length, out written),
// non-zero on success.
typedef BOOL (*StreamWriteProc)(ULONG_PTR handle, const void* bytes, DWORD length, DWORD* written);

struct OutputStream {
  HANDLE printer;
  Pdev* device;
  FirstStreamBlock firstBlock;
  StreamBlock* head;  // always &firstBlock.block
  StreamBlock* tail;  // receives the next record
  DWORD pendingBytes;
  HMODULE writerModule;
  ULONG_PTR writerHandle;
  StreamWriteProc writeProc;
  // Blocks of earlier flushes, kept for the next blocks of the same size:
  // a page of images fills the same memory again instead of fresh memory
  // at every flush. Their payload capacity together; at most kStreamSpareBytes.
  StreamBlock* spare;
  DWORD spareBytes;
};

// The chain back to the empty first block.
void ResetStream(OutputStream* stream);
// n contiguous bytes for a record, or null (no memory, or a failed flush).
BYTE* ReserveRecord(OutputStream* stream, DWORD n);
// A record of `size` bytes, zero-filled, with its opcode written; or null.
BYTE* ReserveZeroedRecord(OutputStream* stream, BYTE opcode, DWORD size);
// The tail block's cursor back to `end`, rounded up to a multiple of 4.
void TrimLastRecord(OutputStream* stream, BYTE* end);
// Writes the pending records as record-data blocks; the blocks are kept for
// reuse (or freed) and the stream reset whatever the outcome.
BOOL FlushStream(OutputStream* stream);
// Completes a record whose remaining `n` bytes could not be reserved: the
// pending records are flushed and the rest goes out as zero bytes of record
// data, so the stream stays readable. FALSE when the writer failed.
BOOL CompleteRecordWithZeros(OutputStream* stream, DWORD n);
// Hands bytes to the writer in chunks; a short write sets the device
// record's write-failed bit. Without a writer the bytes are dropped.
BOOL WriteStreamBytes(OutputStream* stream, const void* bytes, DWORD length);
// Frees every block after the first.
void FreeStreamBlocks(OutputStream* stream);
// Frees the blocks kept for reuse (the end of a document).
void FreeSpareStreamBlocks(OutputStream* stream);
