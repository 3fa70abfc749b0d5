// Environment bytes and bit sets of the private DEVMODE part.
#include "settings/records/record_members.h"
#include <cstring>
#include "settings/context/context.h"
#include "settings/fields/field_ids.h"
#include "settings/records/private_header.h"

namespace {

// A null record reads as zero, so the getters built on this need no check of their own. The byte
// copy allows positions that are not aligned for T.
template <typename T>
T Load(const void* record, DWORD at) {
  T v{};
  if (record) std::memcpy(&v, static_cast<const BYTE*>(record) + at, sizeof(T));
  return v;
}

// A null record drops the write. Where a call does not name T, the type of the value decides the
// width: a uint16_t argument changes two bytes, a uint32_t four.
template <typename T>
void Store(void* record, DWORD at, T v) {
  if (record) std::memcpy(static_cast<BYTE*>(record) + at, &v, sizeof(T));
}

// A null context gives a null record, which the accessors below read as 0 and ignore on writes.
void* RecordOf(const SettingsContext* ctx) { return ctx ? ctx->record : nullptr; }

}  // namespace

// Consecutive field ids lie in consecutive bytes: 725 is at 1218 and 742 at 1218 + 17 = 1235. The
// range test comes first because an id outside it would address bytes of other members.
BYTE GetRecordEnvironmentByte(const void* record, uint16_t fieldId) {
  if (fieldId < kField_zdmTAInstalled || fieldId > kField_zdmBidiFunc) return 0;
  return Load<BYTE>(record, kEnvironmentBytesAt + (fieldId - kField_zdmTAInstalled));
}

// Follows the same range and placing as the getter; an id outside the range changes nothing.
void SetRecordEnvironmentByte(void* record, uint16_t fieldId, BYTE value) {
  if (fieldId < kField_zdmTAInstalled || fieldId > kField_zdmBidiFunc) return;
  Store<BYTE>(record, kEnvironmentBytesAt + (fieldId - kField_zdmTAInstalled), value);
}

// Each of these four macros makes one named accessor bound to a fixed field id. The context forms
// go through RecordOf, the record forms take the pointer as given.
#define ZOLP_CONTEXT_SET(name, field) \
  void Set##name(SettingsContext* ctx, BYTE value) { SetRecordEnvironmentByte(RecordOf(ctx), field, value); }
#define ZOLP_CONTEXT_GET(name, field) \
  BYTE Get##name(const SettingsContext* ctx) { return GetRecordEnvironmentByte(RecordOf(ctx), field); }
#define ZOLP_RECORD_SET(name, field) \
  void SetRecord##name(void* record, BYTE value) { SetRecordEnvironmentByte(record, field, value); }
#define ZOLP_RECORD_GET(name, field) \
  BYTE GetRecord##name(const void* record) { return GetRecordEnvironmentByte(record, field); }

ZOLP_CONTEXT_SET(TAInstalled, kField_zdmTAInstalled)
ZOLP_CONTEXT_GET(CallSrc, kField_zdmCallSrc)
ZOLP_CONTEXT_GET(OSKind, kField_zdmOSKind)
ZOLP_CONTEXT_SET(BatchInst, kField_zdmBatchInst)
ZOLP_CONTEXT_SET(BiDirect, kField_zdmBiDirect)
ZOLP_CONTEXT_GET(ServerClientMode, kField_zdmServerClientMode)
ZOLP_CONTEXT_SET(UserCodeFix, kField_zdmUserCodeFIX)
ZOLP_CONTEXT_SET(LTInstalled, kField_zdmLTInstalled)
ZOLP_CONTEXT_SET(Tse, kField_zdmTSE)
ZOLP_CONTEXT_GET(Tse, kField_zdmTSE)
ZOLP_RECORD_GET(Tse, kField_zdmTSE)
ZOLP_CONTEXT_SET(Admin, kField_zdmAdmin)
ZOLP_CONTEXT_GET(Admin, kField_zdmAdmin)
ZOLP_RECORD_SET(Admin, kField_zdmAdmin)
ZOLP_CONTEXT_SET(BidiFunc, kField_zdmBidiFunc)
ZOLP_CONTEXT_GET(BidiFunc, kField_zdmBidiFunc)

#undef ZOLP_RECORD_GET
#undef ZOLP_RECORD_SET
#undef ZOLP_CONTEXT_GET
#undef ZOLP_CONTEXT_SET

void SetRecordQualityFunc(void* record, uint16_t value) { Store(record, kQualityFuncAt, value); }
// Replaces all 32 bits, so a caller that wants to keep some must read the set first.
void SetRecordHidden2Func(void* record, uint32_t value) { Store(record, kHidden2FuncAt, value); }
uint32_t GetRecordHidden2Func(const void* record) { return Load<uint32_t>(record, kHidden2FuncAt); }
uint32_t GetRecordSupportFunc2Select(const void* record) { return Load<uint32_t>(record, kSupportFunc2At); }

// Reads the set, changes bit 0 and writes it back: a set of 6 becomes 7 for value 1 and stays 6
// for value 0.
void SetRecordSupportJobComplete(void* record, uint32_t value) {
  uint32_t set = Load<uint32_t>(record, kSupportFunc2At);
  Store(record, kSupportFunc2At, (value & 1) ? set | 1u : set & ~1u);
}

// Tests bit 1 of the value, not whether it is nonzero: with a set of 3, value 1 clears the error
// bit and leaves 1, while value 2 keeps 3.
void SetRecordSupportJobErr(void* record, uint32_t value) {
  uint32_t set = Load<uint32_t>(record, kSupportFunc2At);
  Store(record, kSupportFunc2At, (value & 2) ? set | 2u : set & ~2u);
}
