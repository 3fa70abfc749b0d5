// The print stream's record blocks and the writes to the bound writer.
#include "gr64/stream/output_stream.h"
#include <cstdint>
#include <cstring>
#include "gr64/device/pdev.h"
#include "gr64/stream/block_format.h"

namespace {

BYTE* PayloadStart(StreamBlock* block) { return reinterpret_cast<BYTE*>(block + 1); }

// A kept block of exactly this payload capacity, taken off the spare chain.
StreamBlock* TakeSpareBlock(OutputStream* stream, uint64_t capacity) {
  for (StreamBlock** link = &stream->spare; *link; link = &(*link)->next) {
    StreamBlock* block = *link;
    if (uint64_t(block->end - PayloadStart(block)) != capacity) continue;
    *link = block->next;
    stream->spareBytes -= DWORD(capacity);
    block->next = nullptr;
    block->cursor = PayloadStart(block);
    return block;
  }
  return nullptr;
}

StreamBlock* NewBlock(OutputStream* stream, DWORD n) {
  // Counted in 64 bits: a record near 4 GB must not wrap to a small block.
  uint64_t capacity = (uint64_t(n - 1) / kStreamBlockPayload + 1) * kStreamBlockPayload;
  if (capacity > 0xFFFFFFFFu - sizeof(StreamBlock)) return nullptr;
  if (StreamBlock* kept = TakeSpareBlock(stream, capacity)) return kept;
  auto* block = static_cast<StreamBlock*>(DevicePoolAlloc(stream->device->pool, SIZE_T(sizeof(StreamBlock) + capacity)));
  if (!block) return nullptr;
  block->next = nullptr;
  block->cursor = reinterpret_cast<BYTE*>(block + 1);
  block->end = block->cursor + capacity;
  return block;
}

// The records of the first page of a pass-through job are dropped.
bool DroppingRecords(const OutputStream* stream) {
  return stream->device->passThrough && stream->device->pageCount == 1;
}

}  // namespace

static_assert(offsetof(FirstStreamBlock, payload) == sizeof(StreamBlock));

void ResetStream(OutputStream* stream) {
  StreamBlock* first = &stream->firstBlock.block;
  first->next = nullptr;
  first->cursor = stream->firstBlock.payload;
  first->end = stream->firstBlock.payload + kStreamBlockPayload;
  stream->head = stream->tail = first;
  stream->pendingBytes = 0;
}

BYTE* ReserveZeroedRecord(OutputStream* stream, BYTE opcode, DWORD size) {
  BYTE* r = ReserveRecord(stream, size);
  if (r) {
    std::memset(r, 0, size);
    r[0] = opcode;
  }
  return r;
}

BYTE* ReserveRecord(OutputStream* stream, DWORD n) {
  if (!stream || !stream->device || !stream->tail || n == 0) return nullptr;
  StreamBlock* tail = stream->tail;
  // A record that would exactly fill the rest of the block also moves on.
  if (DWORD(tail->end - tail->cursor) <= n) {
    if (stream->pendingBytes > kStreamFlushThreshold && !FlushStream(stream)) return nullptr;
    StreamBlock* block = NewBlock(stream, n);
    if (!block) {
      // The page has lost a record: the output has failed, so that no later
      // drawing prints a page with a hole in it.
      stream->device->stateFlags |= kStateWriteFailed;
      return nullptr;
    }
    stream->tail->next = block;
    stream->tail = block;
  }
  BYTE* record = stream->tail->cursor;
  stream->tail->cursor += n;
  stream->pendingBytes += n;
  return record;
}

void TrimLastRecord(OutputStream* stream, BYTE* end) {
  StreamBlock* tail = stream->tail;
  BYTE* start = tail == &stream->firstBlock.block ? stream->firstBlock.payload : PayloadStart(tail);
  if (end < start || end > tail->cursor) return;
  size_t used = size_t(end - start);
  tail->cursor = start + ((used + 3) & ~size_t(3));
}

// The blocks after the first go to the spare chain while it has room for
// them, the others back to the pool.
void KeepStreamBlocks(OutputStream* stream) {
  StreamBlock* block = stream->firstBlock.block.next;
  stream->firstBlock.block.next = nullptr;
  while (block) {
    StreamBlock* next = block->next;
    const DWORD capacity = DWORD(block->end - PayloadStart(block));
    if (capacity <= kStreamSpareBytes - stream->spareBytes) {
      block->next = stream->spare;
      stream->spare = block;
      stream->spareBytes += capacity;
    } else {
      DevicePoolFree(stream->device->pool, block);
    }
    block = next;
  }
}

void FreeSpareStreamBlocks(OutputStream* stream) {
  StreamBlock* block = stream->spare;
  stream->spare = nullptr;
  stream->spareBytes = 0;
  while (block) {
    StreamBlock* next = block->next;
    DevicePoolFree(stream->device->pool, block);
    block = next;
  }
}

void FreeStreamBlocks(OutputStream* stream) {
  StreamBlock* block = stream->firstBlock.block.next;
  stream->firstBlock.block.next = nullptr;
  while (block) {
    StreamBlock* next = block->next;
    DevicePoolFree(stream->device->pool, block);
    block = next;
  }
}

BOOL FlushStream(OutputStream* stream) {
  if (stream->pendingBytes == 0) return TRUE;
  BOOL ok = TRUE;
  for (StreamBlock* block = stream->head; block && ok; block = block->next) {
    if (DroppingRecords(stream)) break;
    BYTE* start = block == &stream->firstBlock.block ? stream->firstBlock.payload : PayloadStart(block);
    DWORD length = DWORD(block->cursor - start);
    BlockHeaderBytes header = MakeBlockHeader(kBlockRecordData, length);
    ok = WriteStreamBytes(stream, header.bytes, sizeof header.bytes) && WriteStreamBytes(stream, start, length);
  }
  KeepStreamBlocks(stream);
  ResetStream(stream);
  return ok;
}

BOOL CompleteRecordWithZeros(OutputStream* stream, DWORD n) {
  static const BYTE kZeros[kStreamWriteChunk] = {};
  BOOL ok = FlushStream(stream);
  if (!ok || n == 0 || DroppingRecords(stream)) return ok;
  BlockHeaderBytes header = MakeBlockHeader(kBlockRecordData, n);
  if (!WriteStreamBytes(stream, header.bytes, sizeof header.bytes)) return FALSE;
  while (n) {
    DWORD chunk = n < kStreamWriteChunk ? n : kStreamWriteChunk;
    if (!WriteStreamBytes(stream, kZeros, chunk)) return FALSE;
    n -= chunk;
  }
  return TRUE;
}

BOOL WriteStreamBytes(OutputStream* stream, const void* bytes, DWORD length) {
  const BYTE* at = static_cast<const BYTE*>(bytes);
  while (length) {
    DWORD chunk = length < kStreamWriteChunk ? length : kStreamWriteChunk;
    if (stream->writerModule && stream->writeProc) {
      DWORD written = 0;
      if (!stream->writeProc(stream->writerHandle, at, chunk, &written) || written != chunk) {
        stream->device->stateFlags |= kStateWriteFailed;
        return FALSE;
      }
    }
    at += chunk;
    length -= chunk;
  }
  return TRUE;
}
