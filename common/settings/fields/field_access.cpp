// Typed reads and writes of settings fields, value maps and text fields.
#include "settings/fields/field_access.h"
#include <cstring>
#include "settings/records/private_header.h"
#include "settings/units/paper_geometry.h"

namespace {

uint32_t TypeOf(const FieldEntry* entry) { return uint32_t(entry->type); }

// A bit field reduced to one byte: the byte of the unit that holds the bit
// and the bit number inside it.
struct ByteKind {
  uint32_t byteIndex;
  uint32_t kind;
};

ByteKind Reduce(uint32_t kind) {
  if (FieldKindIsBit(kind)) return {(kind - K_BIT(0)) / 8, K_BIT((kind - K_BIT(0)) % 8)};
  return {0, kind};
}

uint64_t ReadTyped(const BYTE* p, uint32_t type) {
  ByteKind k = Reduce(FieldTypeKind(type));
  p += k.byteIndex;
  switch (k.kind) {
    case K_S8: {
      int8_t v;
      std::memcpy(&v, p, 1);
      return uint32_t(int32_t(v));
    }
    case K_S16: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return uint32_t(int32_t(v));
    }
    case K_I32:
    case K_U32: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case K_U8: return p[0];
    case K_U16: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    default:
      if (k.kind >= K_BIT(0) && k.kind <= K_BIT(7)) return (p[0] >> (k.kind - K_BIT(0))) & 1u;
      return uint64_t(reinterpret_cast<uintptr_t>(p));
  }
}

void WriteTyped(BYTE* p, uint32_t type, uint64_t value) {
  ByteKind k = Reduce(FieldTypeKind(type));
  BYTE* at = p + k.byteIndex;
  switch (k.kind) {
    case K_S8:
    case K_U8: at[0] = BYTE(value); return;
    case K_S16:
    case K_U16: {
      uint16_t v = uint16_t(value);
      std::memcpy(at, &v, 2);
      return;
    }
    case K_I32:
    case K_U32: {
      uint32_t v = uint32_t(value);
      std::memcpy(at, &v, 4);
      return;
    }
    default:
      if (k.kind >= K_BIT(0) && k.kind <= K_BIT(7)) {
        BYTE mask = BYTE(1u << (k.kind - K_BIT(0)));
        at[0] = value ? BYTE(at[0] | mask) : BYTE(at[0] & ~mask);
        return;
      }
      // Text and raw kinds: the value is the address of `size` bytes, or zero to clear.
      if (value) std::memmove(p, reinterpret_cast<const void*>(uintptr_t(value)), FieldTypeSize(type));
      else std::memset(p, 0, FieldTypeSize(type));
  }
}

}  // namespace

uint64_t ReadTypedValue(const BYTE* p, uint32_t type) { return p ? ReadTyped(p, type) : 0; }

BYTE* GetRecordFieldAddress(const SettingsRecord* record, const FieldEntry* entry) {
  if (!record || !entry) return nullptr;
  uint32_t type = TypeOf(entry);
  uint32_t block = FieldTypeBlock(type);
  if (block == 0) return nullptr;
  uint32_t position = GetSettingsBlockPosition(record, block);
  // The block positions come from the record itself, which may come from
  // outside: a field must lie inside the record.
  uint64_t need = FieldTypeSize(type);
  ByteKind k = Reduce(FieldTypeKind(type));
  if (FieldTypeIsBit(type) && need < k.byteIndex + 1) need = k.byteIndex + 1;
  if (uint64_t(position) + entry->offset + need > kSettingsRecordSize) return nullptr;
  return const_cast<BYTE*>(record->bytes) + position + entry->offset;
}

BYTE* GetFieldAddress(const SettingsContext* ctx, const FieldEntry* entry) {
  return ctx ? GetRecordFieldAddress(ctx->record, entry) : nullptr;
}

BYTE* GetInitialFieldAddress(const SettingsContext* ctx, const FieldEntry* entry) {
  return ctx && ctx->workArea ? GetRecordFieldAddress(ctx->workArea->initialCopy, entry) : nullptr;
}

BYTE* GetDefaultFieldAddress(const SettingsContext* ctx, const FieldEntry* entry) {
  return ctx && ctx->workArea ? GetRecordFieldAddress(ctx->workArea->defaultCopy, entry) : nullptr;
}

SettingsRecord* GetSettingsRecord(const SettingsContext* ctx) { return ctx ? ctx->record : nullptr; }

BYTE* GetBlockB(const SettingsContext* ctx) {
  if (!ctx || !ctx->record) return nullptr;
  uint32_t position = GetSettingsBlockPosition(ctx->record, 2);
  return position < kSettingsRecordSize ? ctx->record->bytes + position : nullptr;
}

BYTE* GetBlockC(const SettingsContext* ctx) {
  if (!ctx || !ctx->record) return nullptr;
  uint32_t position = GetSettingsBlockPosition(ctx->record, 3);
  return position < kSettingsRecordSize ? ctx->record->bytes + position : nullptr;
}

uint64_t GetFieldValue(const SettingsContext* ctx, const FieldEntry* entry) {
  BYTE* p = GetFieldAddress(ctx, entry);
  return p ? ReadTyped(p, TypeOf(entry)) : 0;
}

uint64_t GetInitialFieldValue(const SettingsContext* ctx, const FieldEntry* entry) {
  BYTE* p = GetInitialFieldAddress(ctx, entry);
  return p ? ReadTyped(p, TypeOf(entry)) : 0;
}

uint64_t GetRecordFieldValue(const SettingsRecord* record, const FieldEntry* entry) {
  BYTE* p = GetRecordFieldAddress(record, entry);
  return p ? ReadTyped(p, TypeOf(entry)) : 0;
}

uint64_t GetDefaultFieldValue(const SettingsContext* ctx, const FieldEntry* entry) {
  BYTE* p = GetDefaultFieldAddress(ctx, entry);
  return p ? ReadTyped(p, TypeOf(entry)) : 0;
}

uint64_t GetOptionValue(const SettingsContext* ctx, uint16_t id, FieldEntry** entryOut) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  if (entryOut) *entryOut = entry;
  return entry ? GetFieldValue(ctx, entry) : 0;
}

uint64_t GetInitialOptionValue(const SettingsContext* ctx, uint16_t id, FieldEntry** entryOut) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  if (entryOut) *entryOut = entry;
  return entry ? GetInitialFieldValue(ctx, entry) : 0;
}

uint64_t GetDefaultOptionValue(const SettingsContext* ctx, uint16_t id, FieldEntry** entryOut) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  if (entryOut) *entryOut = entry;
  return entry ? GetDefaultFieldValue(ctx, entry) : 0;
}

uint32_t SetFieldValue(SettingsContext* ctx, FieldEntry* entry, uint64_t value) {
  BYTE* p = GetFieldAddress(ctx, entry);
  if (!p) return 0;
  WriteTyped(p, TypeOf(entry), value);
  // Every write counts as a change, whether or not the value differs.
  entry->state = (entry->state & ~uint64_t(3)) | 1;
  if (ctx->workArea) ctx->workArea->dirty = 1;
  // In uniform scaling the vertical scale follows the horizontal one.
  if (uint16_t(entry->id) == kField_zdmScaleH && GetOptionValue(ctx, kField_zdmScaleType) == 1)
    SetOptionValue(ctx, kField_zdmScaleV, value);
  uint32_t pending = uint32_t(entry->updateMask) & kPendingUpdateBits;
  if (!pending || !ctx->workArea) return 0;
  ctx->workArea->updateFlags[3] |= pending;
  return ctx->workArea->updateFlags[3];
}

uint32_t SetOptionValue(SettingsContext* ctx, uint16_t id, uint64_t value) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  return entry ? SetFieldValue(ctx, entry, value) : 0;
}

void SetInitialFieldValue(SettingsContext* ctx, const FieldEntry* entry, uint64_t value) {
  if (BYTE* p = GetInitialFieldAddress(ctx, entry)) WriteTyped(p, TypeOf(entry), value);
}

void SetInitialOptionValue(SettingsContext* ctx, uint16_t id, uint64_t value) {
  if (FieldEntry* entry = FindFieldDescriptor(ctx, id)) SetInitialFieldValue(ctx, entry, value);
}

void SetDefaultFieldValue(SettingsContext* ctx, const FieldEntry* entry, uint64_t value) {
  if (BYTE* p = GetDefaultFieldAddress(ctx, entry)) WriteTyped(p, TypeOf(entry), value);
}

namespace {

// Whether a two-list map reads through its second list: the n-up and duplex
// types' on a landscape page, the punch and staple types' while the page lies
// landscape on the sheet. The sheets' second names of these four fields share
// their storage and their maps, so they read through the same list.
bool ReadsSecondList(const SettingsContext* ctx, uint16_t id) {
  switch (id) {
    case kField_zdmNUPType:
    case kField_zdmDuplexType:
    case kField_wdmNUPType:
    case kField_wdmDuplexType: return GetOptionValue(ctx, kField_dmOrientation) == 2;
    case kField_zdmPunchType:
    case kField_zdmStapleType:
    case kField_wdmPunchType:
    case kField_wdmStapleType: return EvaluatePrintPaperOrient(const_cast<SettingsContext*>(ctx)) == 1;
    default: return false;
  }
}

}  // namespace

const ValueMapItem* GetActiveValueList(const SettingsContext* ctx, const FieldEntry* entry) {
  if (!entry || !entry->extra || !entry->extra->valueMap) return nullptr;
  const ValueMapItem* list = entry->extra->valueMap;
  if (ReadsSecondList(ctx, uint16_t(entry->id))) {
    while (list->choice != 0) ++list;
    ++list;
  }
  return list;
}

uint32_t FieldValueToChoice(const SettingsContext* ctx, const FieldEntry* entry, uint32_t value) {
  for (const ValueMapItem* item = GetActiveValueList(ctx, entry); item && item->choice != 0; ++item)
    if (item->value == value && item->choice != kChoiceNotOffered) return item->choice;
  return value;
}

uint32_t ChoiceToFieldValue(const SettingsContext* ctx, const FieldEntry* entry, uint32_t choice) {
  for (const ValueMapItem* item = GetActiveValueList(ctx, entry); item && item->choice != 0; ++item)
    if (item->choice == uint16_t(choice)) return item->value;
  return choice;
}

int IsFieldValueOffered(const SettingsContext* ctx, const FieldEntry* entry, uint32_t value) {
  for (const ValueMapItem* item = GetActiveValueList(ctx, entry); item && item->choice != 0; ++item)
    if (item->value == value && item->choice != kChoiceNotOffered) return 1;
  return 0;
}

uint32_t GetFieldChoice(const SettingsContext* ctx, const FieldEntry* entry) {
  return FieldValueToChoice(ctx, entry, uint32_t(GetFieldValue(ctx, entry)));
}

uint32_t GetOptionChoice(const SettingsContext* ctx, uint16_t id, FieldEntry** entryOut) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  if (entryOut) *entryOut = entry;
  return entry ? GetFieldChoice(ctx, entry) : 0;
}

namespace {

// Whether an unsigned field can hold the value as it is.
bool UnsignedFieldHolds(uint32_t type, uint32_t value) {
  switch (FieldTypeKind(type)) {
    case K_U8: return value <= 0xFF;
    case K_U16: return value <= 0xFFFF;
    default: return true;
  }
}

}  // namespace

uint32_t SetFieldChoice(SettingsContext* ctx, FieldEntry* entry, uint32_t choice) {
  // A choice is a number; a text field takes the address of its text, so a
  // description that gives a text field a list option sets nothing here.
  if (!entry || FieldKindIsText(FieldTypeKind(TypeOf(entry)))) return 0;
  // A choice that no map turns into a value the field can hold (a control id
  // standing for a choice of an unmapped 8-bit field) would be cut to some
  // other value: it is refused and the setting stays as it was.
  const uint32_t value = ChoiceToFieldValue(ctx, entry, choice);
  if (!UnsignedFieldHolds(TypeOf(entry), value)) return 0;
  return SetFieldValue(ctx, entry, value);
}

uint32_t SetOptionChoice(SettingsContext* ctx, uint16_t id, uint32_t choice) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  return entry ? SetFieldChoice(ctx, entry, choice) : 0;
}

void ClearFieldChanges(SettingsContext* ctx) {
  if (!ctx || !ctx->fields) return;
  auto* rows = static_cast<FieldEntry*>(ctx->fields->rows);
  for (int i = 0, n = TableCount(ctx->fields); i < n; ++i) rows[i].state &= ~kFieldChangeBits;
}
