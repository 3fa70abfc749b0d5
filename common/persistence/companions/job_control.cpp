// The job-control companion: binding, sessions and the item exchange with
// the settings fields.
#include "persistence/companions/job_control.h"
#include <cstring>
#include <iterator>
#include <memory>
#include "description/option_model/option_model_access.h"
#include "persistence/companions/job_control_interface.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_info.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "settings/text/language_tables.h"
#include "settings/text/wide_text.h"

namespace {

// Exchanges job settings with a companion library through numbered items, each tied by the item
// table to a mask and, for some, a settings field. The context's work area holds one binding: the
// library is bound first, then a session is opened, items are pulled into fields or pushed from
// them, and the session is closed before the library is released. RunJobControlCommand drives
// these steps, either spread over several calls or all in one. QueryJobControlItem works apart
// from any context, with a binding of its own.
constexpr WCHAR kCompanionFile[] = u"VIDUZ64.DLL";
constexpr WORD kSupportedVersions[] = {kJobControlInterfaceVersion};
constexpr WCHAR kLanguageName[] = u"ZOLP";
constexpr int kDriverVersionEvent = 57;

template <class Proc>
Proc Operation(void* const* operations, JobControlOperation slot) {
  return CompanionOperation<Proc>(operations, slot);
}

constexpr DWORD kNumberKind = 4;
constexpr DWORD kCapabilityProperty = 9;

// The items, always handled in this order (the table file's rows).
constexpr JobItemEntry kJobItems[] = {
#define JOB_ITEM(item, mask, field, chars) {item, mask, field, chars},
#include "persistence/companions/job_items.def"
#undef JOB_ITEM
};
constexpr DWORD kTelephoneLineItem = 7;
constexpr DWORD kLanguageNameItem = 256;
constexpr DWORD kDriverVersionItem = 257;
constexpr DWORD kLanguageWordItem = 258;

// A linear search; null for an item the table does not have, which the pull and push calls answer
// with kJobControlMoreData.
const JobItemEntry* FindItem(DWORD item) {
  for (const JobItemEntry& row : kJobItems)
    if (row.item == item) return &row;
  return nullptr;
}

// All calls on one context share this binding, so a session opened by one command is still there
// for the next. Null without a context or work area.
JobControlBinding* BindingOf(SettingsContext* ctx) { return ctx && ctx->workArea ? &ctx->workArea->jobControl : nullptr; }

// A wide buffer the size of an item, freed with the scope.
struct ItemBuffer {
  explicit ItemBuffer(DWORD chars) : chars(chars), text(static_cast<WCHAR*>(AllocZeroed(chars * sizeof(WCHAR)))) {}
  ~ItemBuffer() { FreeZeroed(text); }
  DWORD bytes() const { return chars * sizeof(WCHAR); }
  DWORD chars;
  WCHAR* text;
};

// Gets an item into a buffer of `bytes`: a size query first, then the value
// directly or through a larger block, cut to the buffer with a terminator.
DWORD FetchItem(void* const* operations, void* session, DWORD item, WCHAR* buffer, DWORD bytes) {
  auto getItem = Operation<GetItemProc>(operations, kJobOpGetItem);
  if (!getItem) return kJobControlNothing;
  DWORD needed = 0;
  DWORD result = getItem(session, item, kJobItemTextKind, nullptr, 0, &needed);
  // A size of 0 ends here with the companion's own answer, which can be 0 while the buffer is
  // untouched; a caller has to look at the text or the size to know that something arrived.
  if ((result != 0 && result != kJobControlMoreData) || needed == 0) return result;
  // The direct path adds no terminator of its own, unlike the path through the block.
  if (needed <= bytes) return getItem(session, item, kJobItemTextKind, buffer, bytes, &needed);
  void* block = AllocZeroed(needed);
  if (!block) return ERROR_NOT_ENOUGH_MEMORY;
  result = getItem(session, item, kJobItemTextKind, block, needed, &needed);
  if (result == 0) {
    // Sizes are in bytes. With a 34-byte buffer and a 40-byte item, 32 bytes (16 characters) are
    // copied and the terminator goes to index 16. The block is larger than the buffer here, so the
    // copy stays inside it.
    std::memcpy(buffer, block, bytes - sizeof(WCHAR));
    buffer[bytes / sizeof(WCHAR) - 1] = 0;
  }
  FreeZeroed(block);
  return result;
}

// The LANGID-shaped word of the settings language: (sublanguage << 10) | primary.
DWORD LanguageWord(SettingsContext* ctx) {
  uint16_t sub = 0;
  uint16_t primary = FindLanguageEntry(uint8_t(GetOptionChoice(ctx, kField_zdmLanguageID)), &sub);
  // For example sublanguage 1 and primary 9 give (1 << 10) | 9 = 0x409. Only the low byte of the
  // primary value is used.
  return (DWORD(sub) << 10) | (primary & 0xFF);
}

void ClearUserCodeFlags(SettingsContext* ctx) {
  SetOptionValue(ctx, kField_zdmUserCodeGet, 0);
  SetOptionValue(ctx, kField_zdmUserCodeDLL, 0);
}

void PullItems(SettingsContext* ctx, DWORD mask) {
  // The result of a single item is dropped, so one that fails does not keep the later ones from
  // being read.
  for (const JobItemEntry& row : kJobItems)
    if (mask & row.mask) PullJobControlItem(ctx, row.item);
}

void PushItems(SettingsContext* ctx, DWORD mask, DWORD mode) {
  for (const JobItemEntry& row : kJobItems)
    if (mask & row.mask) PushJobControlItem(ctx, row.item, mode);
}

// Loads the companion from a driver directory and takes an interface of the
// version: 0, or the load or lookup error, or the companion's last answer.
DWORD BindCompanion(const WCHAR* directory, const WORD* versions, size_t count, JobControlBinding* binding) {
  // The binding is overwritten without releasing what it holds, so it must be empty or already
  // unbound on entry.
  std::memset(binding, 0, sizeof *binding);
  WCHAR path[MAX_PATH] = {};
  // No separator is added between the two parts, so the directory has to end with one.
  if (!WideCopy(path, MAX_PATH, directory) || !WideAppend(path, MAX_PATH, kCompanionFile))
    return ERROR_FILENAME_EXCED_RANGE;
  binding->module = LoadLibraryW(path);
  if (!binding->module) return GetLastError();
  binding->getInterface = GetProcAddress(binding->module, "JCGetInterface");
  binding->disposeInterface = GetProcAddress(binding->module, "JCDisposeInterface");
  DWORD result = 0;
  if (!binding->getInterface || !binding->disposeInterface) {
    result = GetLastError();
  } else {
    auto getInterface = reinterpret_cast<GetInterfaceProc>(binding->getInterface);
    // Stands as the answer if the version list is empty; otherwise each attempt replaces it, and
    // the first version accepted with a table wins.
    result = ERROR_NOT_SUPPORTED;
    for (size_t i = 0; i < count; ++i) {
      void* const* operations = nullptr;
      result = getInterface(versions[i], &operations);
      if (result == 0 && operations) {
        binding->operations = operations;
        binding->version = versions[i];
        return 0;
      }
    }
  }
  FreeLibrary(binding->module);
  // A failed bind leaves the binding all zero, so a null module means unbound and the caller has
  // nothing to release.
  std::memset(binding, 0, sizeof *binding);
  // The companion can answer 0 without giving a table; that is turned into an error so that 0
  // always means bound.
  return result ? result : ERROR_NOT_SUPPORTED;
}

}  // namespace

const JobItemEntry* GetJobItemTable(int* count) {
  // The count is optional. The table is constant and stays valid for the life of the module.
  if (count) *count = int(std::size(kJobItems));
  return kJobItems;
}

const JobItemEntry* FindJobItem(uint16_t item) { return FindItem(item); }

DWORD OpenJobControlInterface(JobControlBinding* binding, SettingsContext* ctx) {
  if (!binding || !ctx) return ERROR_INVALID_PARAMETER;
  // An existing binding is kept together with its session, which makes repeated opens harmless;
  // binding again would lose both.
  if (binding->module) return 0;
  return BindCompanion(GetDriverDirectory(ctx), kSupportedVersions, std::size(kSupportedVersions), binding);
}

DWORD UnbindJobControlLibrary(JobControlBinding* binding, SettingsContext*) {
  if (!binding) return 0;
  // The interface is handed back while the library is still loaded, because the dispose function
  // and the table belong to it. A session must already be closed, as this call does not do it.
  // Every pointer used here is nulled, so a second call does nothing.
  if (binding->getInterface && binding->disposeInterface && binding->operations)
    reinterpret_cast<DisposeInterfaceProc>(binding->disposeInterface)(binding->operations);
  binding->operations = nullptr;
  binding->getInterface = nullptr;
  binding->disposeInterface = nullptr;
  if (binding->module) FreeLibrary(binding->module);
  binding->module = nullptr;
  return 0;
}

DWORD OpenJobControlSession(SettingsContext* ctx) {
  JobControlBinding* binding = BindingOf(ctx);
  if (!binding) return ERROR_INVALID_PARAMETER;
  if (binding->session) return 0;
  auto open = Operation<OpenProc>(binding->operations, kJobOpOpen);
  if (!open) return ERROR_INVALID_HANDLE;
  void* session = nullptr;
  DWORD result = open(GetPrinterSection(ctx), &session);
  // The session is stored only on success, so a non-null session is the sign for the other calls
  // that items can be exchanged.
  if (result == 0) binding->session = session;
  return result;
}

DWORD CloseJobControlSession(SettingsContext* ctx) {
  JobControlBinding* binding = BindingOf(ctx);
  if (!binding || !binding->session) return 0;
  auto close = Operation<CloseProc>(binding->operations, kJobOpClose);
  DWORD result = close ? close(binding->session) : 0;
  // The session is forgotten even if the companion reports an error on closing, so the next open
  // starts a new one.
  binding->session = nullptr;
  return result;
}

DWORD PullJobControlItem(SettingsContext* ctx, DWORD item) {
  JobControlBinding* binding = BindingOf(ctx);
  // Without a session there is nothing to do and the answer is 0, the same as success.
  if (!binding || !binding->session) return 0;
  const JobItemEntry* row = FindItem(item);
  if (!row || !row->fieldId || item == kDriverVersionItem) return kJobControlMoreData;  // send-only items
  ItemBuffer buffer(row->chars);
  if (!buffer.text) return ERROR_NOT_ENOUGH_MEMORY;
  auto query = Operation<QueryItemProc>(binding->operations, kJobOpQueryItem);
  DWORD flags = 0;
  DWORD result = query ? query(binding->session, item, &flags) : kJobControlNothing;
  // The companion is asked about the item first; unless bit 0 of its flags is set, the field keeps
  // its value.
  if (result != 0 || !(flags & 1)) return result;
  result = FetchItem(binding->operations, binding->session, item, buffer.text, buffer.bytes());
  // Terminates the text for the case where the companion filled the whole buffer directly.
  buffer.text[buffer.chars - 1] = 0;
  // The buffer starts zeroed, so an empty text means nothing was received, and the field is left
  // as it was.
  if (buffer.text[0]) {
    // This item travels as decimal text but is stored as a number: "12" becomes 12 and text
    // without digits 0. The 32-bit step keeps "-1" at 0xFFFFFFFF instead of extending the sign to
    // 64 bits.
    if (item == kTelephoneLineItem) SetOptionValue(ctx, row->fieldId, uint64_t(uint32_t(_wtoi(buffer.text))));
    else SetFieldString(ctx, FindFieldDescriptor(ctx, row->fieldId), buffer.text);
  }
  return result;
}

DWORD PushJobControlItem(SettingsContext* ctx, DWORD item, DWORD mode) {
  JobControlBinding* binding = BindingOf(ctx);
  if (!binding || !binding->session) return 0;
  const JobItemEntry* row = FindItem(item);
  if (!row) return kJobControlMoreData;
  FieldEntry* field = row->fieldId ? FindFieldDescriptor(ctx, row->fieldId) : nullptr;
  // Clearing resets the field first and then goes on to send it, so the settings and the companion
  // end up with the same empty or default value. The language and driver version items are left
  // out of the reset and are sent with their usual values.
  if (mode == kJobControlPushCleared && item != kLanguageNameItem && item != kLanguageWordItem &&
      item != kDriverVersionItem) {
    if (item == kTelephoneLineItem) SetOptionValue(ctx, row->fieldId, uint64_t(GetOptionDefaultValue(row->fieldId, ctx)));
    else SetFieldString(ctx, field, u"");
  }
  auto setItem = Operation<SetItemProc>(binding->operations, kJobOpSetItem);
  if (!setItem) return ERROR_INVALID_HANDLE;
  // The one item sent as a 4-byte number; the others go as text, so it returns before a text
  // buffer is made.
  if (item == kLanguageWordItem) {
    DWORD word = LanguageWord(ctx);
    return setItem(binding->session, item, kNumberKind, &word, sizeof word);
  }
  ItemBuffer buffer(row->chars);
  if (!buffer.text) return ERROR_NOT_ENOUGH_MEMORY;
  if (item == kTelephoneLineItem) {
    StringCchPrintfW(buffer.text, buffer.chars, u"%u", unsigned(GetOptionValue(ctx, row->fieldId)));
  } else if (item == kLanguageNameItem) {
    WideCopy(buffer.text, buffer.chars, kLanguageName);
  } else {
    GetFieldString(ctx, field, buffer.text);
    if (item == kDriverVersionItem) {
      // The option modules may adjust the version the companion is told.
      uint64_t record[2] = {reinterpret_cast<uint64_t>(buffer.text), buffer.chars};
      // The record carries the buffer's address and its size in characters, so a change made by a
      // module is made in place and is what gets sent below.
      BroadcastModuleEvent(ctx, kDriverVersionEvent, record);
    }
  }
  // Set after the modules have run, since they may have written up to the end of the buffer.
  buffer.text[buffer.chars - 1] = 0;
  // The whole buffer is sent, not just the text: a row of 17 characters always gives 34 bytes.
  return setItem(binding->session, item, kJobItemTextKind, buffer.text, buffer.bytes());
}

DWORD RunJobControlCommand(SettingsContext* ctx, DWORD command, DWORD itemMask) {
  JobControlBinding* binding = BindingOf(ctx);
  if (!binding) return ERROR_INVALID_PARAMETER;
  DWORD result = 0;
  switch (command) {
    case kJobControlBindOpen:
    case kJobControlBindOpenPullAll:
      // These commands leave the library and session open for later pulls and pushes, until a
      // close command. If only the session fails to open, the library stays bound and a retry goes
      // straight to the session.
      result = OpenJobControlInterface(binding, ctx);
      if (result) return result;
      result = OpenJobControlSession(ctx);
      if (result) return result;
      if (command == kJobControlBindOpenPullAll) {
        PullItems(ctx, ~DWORD(0));
        ClearUserCodeFlags(ctx);
      }
      return 0;
    case kJobControlCloseUnbind:
    case kJobControlCloseUnbindToo:
      // The session goes first, because its close function comes from the table that unbinding
      // gives back.
      CloseJobControlSession(ctx);
      UnbindJobControlLibrary(binding, ctx);
      return 0;
    case kJobControlClearFlags:
      ClearUserCodeFlags(ctx);
      return 0;
    case kJobControlPullOnce:
    case kJobControlPushOnce:
      // Binds, exchanges and releases in one call. A session that was already open is reused and
      // is closed at the end too, so a caller that still needs it must open it again.
      result = OpenJobControlInterface(binding, ctx);
      if (result) return result;
      result = OpenJobControlSession(ctx);
      if (result == 0) {
        if (command == kJobControlPullOnce) PullItems(ctx, itemMask);
        else PushItems(ctx, itemMask, command);
      }
      CloseJobControlSession(ctx);
      UnbindJobControlLibrary(binding, ctx);
      // The flags are cleared even if the session did not open, but not if binding failed, which
      // has returned above.
      if (command == kJobControlPullOnce) ClearUserCodeFlags(ctx);
      return result;
    case kJobControlPull:
      // Needs a session opened by an earlier command; without one each item is skipped and the
      // answer is still 0.
      PullItems(ctx, itemMask);
      return 0;
    case kJobControlPush:
    case kJobControlPushCleared:
      // The command itself is passed as the mode, which is how PushJobControlItem learns whether
      // to clear the fields.
      PushItems(ctx, itemMask, command);
      return 0;
    default:
      return 0;
  }
}

DWORD PullJobControlItemsIfEnabled(SettingsContext* ctx, DWORD itemMask) {
  // With job control disabled the answer is 0, so the caller cannot tell it from a finished
  // exchange.
  return IsJobControlEnabled() ? RunJobControlCommand(ctx, kJobControlPullOnce, itemMask) : 0;
}

DWORD PushJobControlItemsIfEnabled(SettingsContext* ctx, DWORD itemMask) {
  return IsJobControlEnabled() ? RunJobControlCommand(ctx, kJobControlPushOnce, itemMask) : 0;
}

DWORD GetJobControlCapabilities(void* const* operations, void* session) {
  auto changeState = Operation<ChangeStateProc>(operations, kJobOpChangeState);
  auto getProperty = Operation<GetPropertyProc>(operations, kJobOpGetProperty);
  if (!changeState || !getProperty) return 0;
  changeState(session, 2, 0);
  DWORD value = 0, needed = 0;
  DWORD result = getProperty(session, kCapabilityProperty, 1, 4, &value, sizeof value, &needed);
  // Reverses the state change made before the property was read. It has to run after a failed read
  // as well, which is why the result is tested only afterwards.
  changeState(session, 0, 2);
  return result == 0 ? value : 0;
}

// The block belongs to the caller, who releases it with GlobalFree.
void* QueryPrinterInfo(HANDLE printer, DWORD level) { return GetPrinterInfo(printer, level); }

int QueryJobControlItem(HANDLE printer, DWORD item, DWORD, WCHAR* out) {
  if (!out) return 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterInfo(printer, 2));
  if (!info) return 0;
  WCHAR directory[MAX_PATH] = {};
  GetDriverDirectoryForPrinter(printer, directory);
  // A local binding keeps this query apart from any session a context has open; it is released
  // before returning.
  JobControlBinding binding{};
  int answer = 0;
  if (BindCompanion(directory, kSupportedVersions, std::size(kSupportedVersions), &binding) == 0) {
    auto open = Operation<OpenProc>(binding.operations, kJobOpOpen);
    void* session = nullptr;
    if (open && info->pPrinterName && open(info->pPrinterName, &session) == 0) {
      // The caller's buffer is taken to hold the item's text.
      DWORD bytes = (item == 2 || item == 5) ? 34 : item == 6              ? 130
                                                : (item >= 1 && item <= 8) ? 18
                                                                           : 2;
      auto getItem = Operation<GetItemProc>(binding.operations, kJobOpGetItem);
      DWORD needed = 0;
      DWORD result = getItem ? getItem(session, item, kJobItemTextKind, nullptr, 0, &needed) : kJobControlNothing;
      // The first call only learns whether the item has a value; a size of 0 counts as none,
      // because FetchItem could answer 0 for it without writing anything.
      if (result != kJobControlNothing && needed != 0 &&
          FetchItem(binding.operations, session, item, out, bytes) == 0)
        answer = 1;
      if (auto close = Operation<CloseProc>(binding.operations, kJobOpClose)) close(session);
    }
    UnbindJobControlLibrary(&binding, nullptr);
  }
  // Released only now, since the printer name used to open the session lies in this block.
  GlobalFree(info);
  return answer;
}
