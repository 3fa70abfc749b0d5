// The list operations of the capability handlers: allowed and enabled values
// of a field, and names for them in fixed-width ANSI slots.
#include "exclude/caps/caps_lists.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "description/option_model/capability_queries.h"
#include "persistence/system/resource_strings.h"
#include "settings/fields/field_access.h"
#include "settings/pjl/pjl_allowed_values.h"

namespace {

struct CapsChoiceString {
  uint16_t choice;
  uint16_t stringId;
};

constexpr CapsChoiceString kCapsChoiceStrings[] = {
#define ZOLP_CAPS_CHOICE_STRING(choice, stringId) {choice, stringId},
#include "exclude/caps/caps_choice_strings.def"
#undef ZOLP_CAPS_CHOICE_STRING
};
// Pins the row count of the .def file, so adding or removing a row stops the build until this
// number is changed with it.
static_assert(std::size(kCapsChoiceStrings) == 57);

// Resource string a value has no name of its own.
constexpr UINT kStringUnnamedValue = 204;

// Wide text into an ANSI slot of `width` bytes, zero-terminated; false when
// nothing was produced.
bool ToAnsiSlot(const WCHAR* text, char* slot, int width) {
  // Clearing the whole slot first leaves zeros behind a short name, so no earlier bytes of the
  // buffer remain after the terminator.
  std::memset(slot, 0, size_t(width));
  if (width <= 0) return false;
  int written = WideCharToMultiByte(CP_ACP, 0, text, -1, slot, width, nullptr, nullptr);
  // The conversion includes the terminator, so in a slot of 4 bytes "AB" writes 3 bytes and
  // succeeds. "ABCD" needs 5, which makes the call return 0 and this function false; the zero
  // forced here keeps even that slot terminated.
  slot[width - 1] = 0;
  return written > 0;
}

// Does not throw, and turns a count of 0 into one element, so a null result means only that memory
// ran out. The trailing parentheses zero the block.
template <class T>
std::unique_ptr<T[]> TryAllocate(size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count ? count : 1]());
}

// The allowed values of the field, or the status of the count call.
int AllowedValues(SettingsContext* ctx, uint16_t fieldId, std::vector<int32_t>& values) {
  // Asks twice: the first call, without a list, only delivers the count, the second fills a list
  // of that size. Returns 1 with a list, 0 when nothing is allowed and -1 on failure, so callers
  // must tell all three apart.
  int count = 0;
  int status = GetAllowedFieldValues(ctx, fieldId, 0, nullptr, &count);
  if (status == -1) return -1;
  if (count <= 0) return 0;
  values.assign(size_t(count), 0);
  status = GetAllowedFieldValues(ctx, fieldId, count, values.data(), &count);
  if (status == -1) return -1;
  // The list follows the count of the second call, and a negative count becomes an empty list.
  values.resize(size_t(std::max(count, 0)));
  return 1;
}

}  // namespace

uint16_t FindCapsChoiceString(uint16_t choiceId) {
  for (const CapsChoiceString& row : kCapsChoiceStrings)
    if (row.choice == choiceId) return row.stringId;
  return 0;
}

int32_t ListAllowedCapsValues(SettingsContext* ctx, uint32_t, uint32_t* out, uint16_t fieldId) {
  int count = 0;
  int status = GetAllowedFieldValues(ctx, fieldId, 0, nullptr, &count);
  // This has to come before the tray adjustment below. With an empty list the tray count would
  // otherwise rise to 1 with status 1, and a field that allows nothing would go on as if it had
  // entries.
  if (status == 1 && count == 0) status = 0;
  if (fieldId == kField_zdmOutputTrayID) ++count;
  if (status != 1 || count == 0) return status == -1 ? -1 : 0;
  if (fieldId != kField_zdmOutputTrayID) {
    // A caller sizes its buffer from this count; the filling call then fetches the list afresh and
    // returns the number it wrote.
    if (!out) return count;
    std::vector<int32_t> values;
    if (AllowedValues(ctx, fieldId, values) != 1) return -1;
    for (size_t i = 0; i < values.size(); ++i) out[i] = uint32_t(values[i]);
    return int32_t(values.size());
  }
  // Output trays: a leading 0, then the non-zero allowed values.
  if (out) out[0] = 0;
  std::vector<int32_t> values;
  if (AllowedValues(ctx, fieldId, values) == -1) return count;
  int zeros = 0;
  for (int32_t v : values) zeros += v == 0;
  // One tray besides the leading 0 leaves nothing to choose.
  count = 1 + int(values.size()) - zeros;
  // The allowed trays 0, 2 and 5 give 1 + 3 - 1 = 3 and the list 0, 2, 5. The trays 0 and 2 give 1
  // + 2 - 1 = 2, so the answer shrinks to 1 and only the leading 0 counts. The same sum is made
  // with and without a buffer, so both calls agree.
  if (count <= 2) return 1;
  if (out) {
    int at = 1;
    for (int32_t v : values)
      if (v != 0) out[at++] = uint32_t(v);
  }
  return count;
}

int32_t WidenCapsValueList(SettingsContext* ctx, uint32_t, uint32_t* out, uint16_t fieldId, CapsValueIdSource values) {
  int n = values(ctx, nullptr, fieldId);
  if (!out || n == -1) return n;
  auto ids = TryAllocate<uint16_t>(size_t(std::max(n, 0)));
  if (!ids) return -1;
  int written = values(ctx, ids.get(), fieldId);
  // The smaller of the two counts bounds the copy, so a source that reports more the second time
  // does not cause a read past the block. A second answer of -1 copies nothing and is returned as
  // the failure.
  for (int i = 0; i < std::min(n, written); ++i) out[i] = ids[size_t(i)];
  return written;
}

int32_t ConvertCapsNameList(SettingsContext* ctx, uint32_t, char* out, int width, uint16_t fieldId,
                            CapsNameSource names) {
  int n = names(ctx, nullptr, width, fieldId);
  if (!out || n == -1) return n;
  if (width <= 0) return -1;
  auto wide = TryAllocate<WCHAR>(size_t(std::max(n, 0)) * size_t(width));
  if (!wide) return -1;
  int written = names(ctx, wide.get(), width, fieldId);
  for (int i = 0; i < std::min(n, written); ++i) {
    WCHAR* slot = wide.get() + size_t(i) * size_t(width);
    // The conversion reads up to a terminator, so a name filling its whole slot would otherwise
    // run on into the next one. Slots are `width` WCHARs on the wide side and `width` bytes on the
    // ANSI side.
    slot[width - 1] = 0;
    if (!ToAnsiSlot(slot, out + size_t(i) * size_t(width), width)) return -1;
  }
  return written;
}

int32_t ListAllowedCapsNames(SettingsContext* ctx, uint32_t id, char* out, uint16_t fieldId, int width,
                             CapsValueIdSource values, CapsNameSource names) {
  int32_t n = ListAllowedCapsValues(ctx, id, nullptr, fieldId);
  // Having no allowed values is a failure for the names, although the values list itself answers 0
  // for it.
  if (n == 0) return -1;
  if (!out || n < 0) return n;
  if (width <= 0) return -1;
  auto allowed = TryAllocate<uint32_t>(size_t(n));
  if (!allowed) return -1;
  n = ListAllowedCapsValues(ctx, id, allowed.get(), fieldId);
  if (n <= 0) return -1;
  int32_t m = WidenCapsValueList(ctx, id, nullptr, fieldId, values);
  int32_t k = ConvertCapsNameList(ctx, id, nullptr, width, fieldId, names);
  // Ids and names are matched by position, so unequal or empty lists cannot be paired and the
  // request fails before anything is written to the output.
  if (m <= 0 || k <= 0 || m != k) return -1;
  auto ids = TryAllocate<uint32_t>(size_t(m));
  auto texts = TryAllocate<char>(size_t(k) * size_t(width));
  if (!ids || !texts) return -1;
  // Both lists are fetched again to be filled; a count that differs from the one the blocks were
  // sized for ends the call.
  if (WidenCapsValueList(ctx, id, ids.get(), fieldId, values) != m) return -1;
  if (ConvertCapsNameList(ctx, id, texts.get(), width, fieldId, names) != k) return -1;
  int32_t result = n;
  for (int32_t i = 0; i < n; ++i) {
    char* slot = out + size_t(i) * size_t(width);
    // Names are put in the order of the allowed values, not of the source. With allowed 3, 7 and
    // ids 7, 3, 9, the first value matches at j = 1, so slot 0 receives the second name.
    int32_t j = 0;
    while (j < m && ids[size_t(j)] != allowed[size_t(i)]) ++j;
    if (j < m) {
      std::memcpy(slot, texts.get() + size_t(j) * size_t(width), size_t(width));
      slot[width - 1] = 0;
      continue;
    }
    // A value the source does not know gets the general string instead. This overwrites the text
    // buffer of the context's work area, so nothing may be kept there across the call.
    WCHAR* scratch = ctx->workArea->textBuffer;
    LoadResourceString(ctx, kStringUnnamedValue, scratch, kTextBufferChars, 1);
    // A failed conversion turns the result into -1, but the loop goes on and the remaining slots
    // are still filled.
    if (!ToAnsiSlot(scratch, slot, width)) result = -1;
  }
  return result;
}

int32_t ListEnabledCapsValues(SettingsContext* ctx, uint32_t, uint32_t* out, uint16_t fieldId) {
  return GetEnabledOptionValues(ctx, reinterpret_cast<int32_t*>(out), fieldId);
}

int32_t ListEnabledCapsNames(SettingsContext* ctx, uint32_t id, char* out, uint16_t fieldId, int width, int mode) {
  int32_t n = ListEnabledCapsValues(ctx, id, nullptr, fieldId);
  if (n == 0) return -1;
  if (!out || n < 0) return n;
  if (width <= 0) return -1;
  auto values = TryAllocate<uint32_t>(size_t(n));
  auto scratch = TryAllocate<WCHAR>(size_t(width));
  if (!values || !scratch) return -1;
  n = ListEnabledCapsValues(ctx, id, values.get(), fieldId);
  if (n <= 0) return -1;
  FieldEntry* entry = FindFieldDescriptor(ctx, fieldId);
  const ValueMapItem* map = entry && entry->extra ? entry->extra->valueMap : nullptr;
  int32_t result = n;
  for (int32_t i = 0; i < n && map; ++i) {
    char* slot = out + size_t(i) * size_t(width);
    // An item whose choice is 0 ends the map, so 0 cannot be used as a real choice.
    for (const ValueMapItem* item = map; item->choice != 0; ++item) {
      if (item->value != values[size_t(i)]) continue;
      UINT stringId = mode == 0 ? FindCapsChoiceString(item->choice) : mode == 1 ? item->choice
                                                                                 : 0;
      // Any other mode makes the result -1 as soon as one enabled value is found in the map.
      if (mode != 0 && mode != 1) {
        result = -1;
        continue;
      }
      if (stringId) {
        std::fill(scratch.get(), scratch.get() + width, WCHAR(0));
        LoadResourceString(ctx, stringId, scratch.get(), width, 1);
        scratch[size_t(width) - 1] = 0;
        if (!ToAnsiSlot(scratch.get(), slot, width)) result = -1;
      }
      // Mode 1 stops at the first item with the value. Mode 0 searches on, so when several choices
      // share a value, the last one that has a string supplies the name.
      if (mode == 1) break;
    }
  }
  return result;
}
