// Job-control companion: bound by name from the driver directory, version
// 517 negotiated, items copied between a session and the settings fields.
#include "persistence/job_control.h"
#include <cstring>
#include <string>
#include <vector>
#include "description/option_model_access.h"
#include "persistence/ini_access.h"
#include "persistence/settings_locations.h"
#include "persistence/wide_text.h"
#include "settings/context.h"
#include "settings/feature_modules.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/language_tables.h"

namespace {

// Moves job items between the settings fields and a companion library, driven by one table whose
// rows give the item, its mask, its field and its buffer length. RunJobControlCommand binds the
// library, opens a session for the printer section and then pulls or pushes the rows the mask
// selects. The binding in the context's work area carries the module, the operations table and the
// session from one command to the next. A session needs a bound library and has to be closed
// before the library is unbound.
constexpr JobItemEntry kJobItems[] = {
#define JOB_ITEM(item, mask, field, chars) {item, mask, uint16_t(field), chars},
#include "persistence/job_items.def"
#undef JOB_ITEM
};
constexpr int kJobItemCount = sizeof(kJobItems) / sizeof(kJobItems[0]);
// Stops the build when job_items.def gains or loses a row, so the count cannot change unnoticed.
static_assert(kJobItemCount == 14);

constexpr WCHAR kCompanionName[] = u"VIDUZ64.DLL";
// Tried in array order; the first version the companion accepts is kept.
constexpr WORD kInterfaceVersions[] = {517};
constexpr int kEventDriverVersionText = 57;

using GetInterfaceProc = DWORD (*)(DWORD version, void*** operations);
using DisposeInterfaceProc = DWORD (*)(void** operations);
using OpenProc = DWORD (*)(const WCHAR* printer, HANDLE* session);
using CloseProc = DWORD (*)(HANDLE session);
using GetItemProc = DWORD (*)(HANDLE session, DWORD item, DWORD kind, void* buffer, DWORD size, DWORD* needed);
using SetItemProc = DWORD (*)(HANDLE session, DWORD item, DWORD kind, const void* buffer, DWORD size);
using QueryItemProc = DWORD (*)(HANDLE session, DWORD item, DWORD* flags);

// Gives null both for an unbound table and for an empty slot, so callers need a single test. Proc
// must match the slot's real signature, since the cast checks nothing.
template <class Proc>
Proc Operation(const JobControlBinding& b, int slot) {
  return b.operations ? reinterpret_cast<Proc>(b.operations[slot]) : nullptr;
}

// The leading decimal number of a text, as the companion sends item 7.
long DecimalValue(const WCHAR* text) {
  while (*text == u' ' || *text == u'\t') ++text;
  bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  long value = 0;
  // Stops at the first non-digit or once the value has nine digits, so it fits a 32-bit long:
  // "12345678901" gives 123456789.
  for (; *text >= u'0' && *text <= u'9' && value < 100000000; ++text) value = value * 10 + (*text - u'0');
  return negative ? -value : value;
}

// Needs a work area; RunJobControlCommand checks for it before anything here runs.
JobControlBinding& BindingOf(SettingsContext* ctx) { return ctx->workArea->jobControl; }

void ClearUserCodeFlags(SettingsContext* ctx) {
  SetOptionValue(ctx, kField_zdmUserCodeGet, 0);
  SetOptionValue(ctx, kField_zdmUserCodeDLL, 0);
}

// An open session is reused, and a new handle is stored only when the open succeeded. The
// operations table must already be bound.
DWORD OpenSession(SettingsContext* ctx) {
  JobControlBinding& b = BindingOf(ctx);
  if (b.session) return 0;
  OpenProc open = Operation<OpenProc>(b, kJobOpOpen);
  if (!open) return ERROR_INVALID_FUNCTION;
  HANDLE session = nullptr;
  DWORD result = open(GetPrinterSection(ctx), &session);
  if (result == 0) b.session = session;
  return result;
}

DWORD CloseSession(SettingsContext* ctx) {
  JobControlBinding& b = BindingOf(ctx);
  if (!b.session) return 0;
  CloseProc close = Operation<CloseProc>(b, kJobOpClose);
  DWORD result = close ? close(b.session) : 0;
  // The handle is dropped even when the close reports an error, so it is not closed twice.
  b.session = nullptr;
  return result;
}

// Asks in three steps: whether the item may be read, how many bytes it needs, then for the text
// itself. Without a session it does nothing and returns 0.
DWORD PullItem(SettingsContext* ctx, const JobItemEntry& row) {
  JobControlBinding& b = BindingOf(ctx);
  if (!b.session) return 0;
  // A row without a field has nowhere to put an answer, so the companion is not asked.
  if (!row.fieldId) return kJobBufferTooSmall;
  QueryItemProc query = Operation<QueryItemProc>(b, kJobOpQueryItem);
  GetItemProc get = Operation<GetItemProc>(b, kJobOpGetItem);
  if (!query || !get) return ERROR_INVALID_FUNCTION;
  DWORD flags = 0;
  DWORD result = query(b.session, row.item, &flags);
  // Bit 0 of the flags decides whether the item is read; without it the field keeps its value.
  if (result != 0 || !(flags & 1)) return result;
  DWORD needed = 0;
  // A null buffer asks only for the size in bytes, so the buffer-too-small answer is expected
  // here.
  result = get(b.session, row.item, 1, nullptr, 0, &needed);
  if ((result != 0 && result != kJobBufferTooSmall) || needed == 0) return result;
  // A larger answer is taken whole, then cut to the item's buffer.
  std::vector<WCHAR> text(std::max<size_t>(row.chars, (needed + 1) / sizeof(WCHAR)) + 1, 0);
  // For 8 item characters and 30 needed bytes the buffer has 16 elements, of which 15 are offered.
  // The last one stays zero and ends the text. The cut below then leaves at most 7 characters.
  result = get(b.session, row.item, 1, text.data(), DWORD((text.size() - 1) * sizeof(WCHAR)), &needed);
  text[row.chars - 1] = 0;
  // An empty answer does not overwrite the field.
  if (!text[0]) return result;
  if (row.fieldId == kField_zdmTelLine) SetOptionValue(ctx, row.fieldId, uint64_t(DecimalValue(text.data())));
  else SetFieldString(ctx, FindFieldDescriptor(ctx, row.fieldId), text.data());
  return result;
}

DWORD PushItem(SettingsContext* ctx, const JobItemEntry& row, DWORD mode) {
  JobControlBinding& b = BindingOf(ctx);
  if (!b.session) return 0;
  SetItemProc set = Operation<SetItemProc>(b, kJobOpSetItem);
  if (!set) return ERROR_INVALID_FUNCTION;
  FieldEntry* entry = row.fieldId ? FindFieldDescriptor(ctx, row.fieldId) : nullptr;
  // Defaults are stored in the settings before the item is built, so the field and the companion
  // receive the same value.
  if (mode == kJobSendDefaults && entry) {
    if (row.fieldId == kField_zdmTelLine) SetFieldValue(ctx, entry, uint64_t(GetOptionDefaultValue(row.fieldId, ctx)));
    else SetFieldString(ctx, entry, u"");
  }
  std::vector<WCHAR> text(size_t(row.chars) + 1, 0);
  switch (row.item) {
    case 7: wsprintfW(text.data(), u"%u", unsigned(GetFieldValue(ctx, entry))); break;
    case 256: persistence::WideCopy(text.data(), text.size(), u"ZOLP"); break;
    case 257:
      GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmDriverVersion), text.data());
      // The modules get the buffer after the field's text is in it, and whatever it holds
      // afterwards is sent.
      BroadcastModuleEvent(ctx, kEventDriverVersionText, text.data());
      break;
    case 258: {
      uint16_t sub = 0;
      uint16_t primary = FindLanguageEntry(uint16_t(GetOptionChoice(ctx, kField_zdmLanguageID)), &sub);
      // Packs a Windows language identifier with the sublanguage above bit 9: primary 0x09 and sub
      // 1 give 0x0409. It goes out as a four-byte number of kind 4, past the text path below.
      DWORD word = (DWORD(sub) << 10) | (primary & 0xFF);
      return set(b.session, row.item, 4, &word, sizeof word);
    }
    default: GetFieldString(ctx, entry, text.data()); break;
  }
  text[row.chars - 1] = 0;
  // The full item size is sent, not the text's length; the unused rest is zeros.
  return set(b.session, row.item, 1, text.data(), DWORD(row.chars * sizeof(WCHAR)));
}

// Takes the rows that share at least one bit with the mask, in table order. Results are dropped,
// so one failing item does not stop the rest.
void ForEachMasked(SettingsContext* ctx, DWORD mask, DWORD (*work)(SettingsContext*, const JobItemEntry&, DWORD),
                   DWORD mode) {
  for (const JobItemEntry& row : kJobItems)
    if (mask & row.mask) work(ctx, row, mode);
}

DWORD PullWork(SettingsContext* ctx, const JobItemEntry& row, DWORD) { return PullItem(ctx, row); }

}  // namespace

const JobItemEntry* GetJobItemTable(int* count) {
  if (count) *count = kJobItemCount;
  return kJobItems;
}

const JobItemEntry* FindJobItem(uint16_t item) {
  for (const JobItemEntry& row : kJobItems)
    if (row.item == item) return &row;
  return nullptr;
}

// A binding that already has a module is kept as it is. Otherwise the binding is cleared and
// filled step by step, and it is undone if no version is accepted.
DWORD OpenJobControlInterface(JobControlBinding* binding, SettingsContext* ctx) {
  if (binding->module) return 0;
  *binding = {};
  std::u16string path = GetDriverDirectory(ctx);
  // No separator is added, so the directory text has to end in one.
  path += kCompanionName;
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) return GetLastError();
  binding->module = module;
  binding->getInterface = reinterpret_cast<void*>(GetProcAddress(module, "JCGetInterface"));
  binding->disposeInterface = reinterpret_cast<void*>(GetProcAddress(module, "JCDisposeInterface"));
  DWORD result = 0;
  if (!binding->getInterface || !binding->disposeInterface) {
    result = GetLastError();
    // A zero last error would look like success to the caller.
    if (!result) result = ERROR_PROC_NOT_FOUND;
  } else {
    for (WORD version : kInterfaceVersions) {
      void** operations = nullptr;
      result = reinterpret_cast<GetInterfaceProc>(binding->getInterface)(version, &operations);
      if (result == 0 && operations) {
        binding->operations = operations;
        binding->version = version;
        return 0;
      }
    }
  }
  UnbindJobControlLibrary(binding, ctx);
  return result;
}

// The interface is disposed of before FreeLibrary, because the dispose function lives in that
// module. Clearing the binding also forgets the session, so CloseSession has to run first.
DWORD UnbindJobControlLibrary(JobControlBinding* binding, SettingsContext*) {
  if (binding->getInterface && binding->disposeInterface && binding->operations)
    reinterpret_cast<DisposeInterfaceProc>(binding->disposeInterface)(binding->operations);
  if (binding->module) FreeLibrary(binding->module);
  *binding = {};
  return 0;
}

DWORD RunJobControlCommand(SettingsContext* ctx, DWORD command, DWORD itemMask) {
  if (!ctx || !ctx->workArea) return ERROR_INVALID_PARAMETER;
  JobControlBinding* binding = &BindingOf(ctx);
  switch (command) {
    case kJobOpen:
    case kJobOpenAndFetchAll: {
      DWORD result = OpenJobControlInterface(binding, ctx);
      if (result) return result;
      result = OpenSession(ctx);
      if (result) return result;
      if (command == kJobOpenAndFetchAll) {
        // The caller's mask is ignored here: 0xFFFF selects every row that has a mask bit set.
        ForEachMasked(ctx, 0xFFFF, PullWork, 0);
        ClearUserCodeFlags(ctx);
      }
      return 0;
    }
    case kJobClose:
    case kJobCloseAlso:
      CloseSession(ctx);
      return UnbindJobControlLibrary(binding, ctx);
    case kJobResetUserFlags: ClearUserCodeFlags(ctx); return 0;
    case kJobPull:
    // Complete in one call: bind, open, move, close and unbind. A session left open by an earlier
    // command is used and then closed too.
    case kJobPush: {
      DWORD result = OpenJobControlInterface(binding, ctx);
      if (result) return result;
      result = OpenSession(ctx);
      if (result == 0) {
        if (command == kJobPull) ForEachMasked(ctx, itemMask, PullWork, 0);
        else ForEachMasked(ctx, itemMask, PushItem, command);
      }
      CloseSession(ctx);
      UnbindJobControlLibrary(binding, ctx);
      if (command == kJobPull) ClearUserCodeFlags(ctx);
      return result;
    }
    // Works on the session an earlier open command left. Without one each item is skipped and the
    // result is still 0.
    case kJobFetch: ForEachMasked(ctx, itemMask, PullWork, 0); return 0;
    case kJobSend:
    case kJobSendDefaults: ForEachMasked(ctx, itemMask, PushItem, command); return 0;
    default: return 0;
  }
}
