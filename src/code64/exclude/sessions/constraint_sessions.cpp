// Constraint sessions: the exports through which an outside program hands a
// job's "@PJL SET" lines to the driver's constraints and reads what they make
// of them.
#include <algorithm>
#include <cstring>
#include <set>
#include "exclude/entry/query_api.h"
#include "exclude/sessions/exc_session.h"
#include "exclude/support/query_support.h"
#include "persistence/bidi/bidi_status.h"
#include "persistence/companions/job_control.h"
#include "persistence/companions/printer_companions.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/system_checks.h"
#include "persistence/system/user_code.h"
#include "persistence/user_lists/user_lists.h"
#include "session/contexts.h"
#include "settings/fields/field_access.h"
#include "settings/library/entry_guard.h"
#include "settings/library/global_memory.h"
#include "settings/text/ansi_text.h"

namespace {

constexpr int kAnsiDevmodeShrink = 64;  // two 32-character names become 8-bit

// Sessions handed out and not freed yet: a freed or forged handle names none.
std::set<ExcSession*>& LiveSessions() {
  // The set is built on first use and shared by the whole file. ExcGetExclusive adds to it, and
  // ExcFreeExclusive and FreeAllSessions take entries out.
  static std::set<ExcSession*> sessions;
  return sessions;
}

// Every export that takes a handle goes through here first. The pointer is only compared with the
// set's members and not dereferenced, so a stale or null handle yields null instead of a read of
// freed memory.
ExcSession* LiveSession(void* handle) {
  auto* session = static_cast<ExcSession*>(handle);
  return session && LiveSessions().count(session) ? session : nullptr;
}

// The getter convention: needed stored when asked; 1 when the buffer (a size
// of 0 or less included) is too small, nothing written; else copied, 0.
int CopyToCaller(const char* data, int length, int size, char* buffer, int* needed) {
  // Stored before any check, so a caller can ask with size 0 and call again. For 12 bytes of data
  // the first call stores 12 and returns 1; the second, with size 12, copies and returns 0.
  if (needed) *needed = length;
  // Empty data counts as success even with a null buffer, and the buffer is left as it was.
  if (length <= 0) return 0;
  if (size < length || !buffer) return 1;
  std::memcpy(buffer, data, size_t(length));
  return 0;
}

// Clearing the pointer makes a second call harmless, which matters because both a reset and the
// final free come through here.
void CloseSessionContext(ExcSession* session) {
  if (!session->context) return;
  CloseSettingsContext(session->context);
  session->context = nullptr;
  PurgeContextCache(1);
}

// Replaces the session's context with a fresh one on the same printer handle. On -1 the session is
// left with no context, since the old one is closed before the new one is opened.
int ResetSessionContext(ExcSession* session, int first) {
  CloseSessionContext(session);
  session->context = OpenSettingsContext(session->printer, session->printer, nullptr, kKindConstraintSession);
  if (!session->context) return -1;
  // Only the first open may ask the printer; a reopen follows what is stored.
  RefreshBidiModeOnOpen(session->context, first);
  // The stored user code is put into the new context, as a reopen would otherwise lose it. A
  // missing code or field is not an error: the reset still returns 0.
  WCHAR code[kUserCodeBytes * 2] = {};
  if (QueryJobControlItem(session->printer, 1, 1, code)) {
    char ansi[kUserCodeBytes] = {};
    WideToAnsi(ansi, code, kUserCodeBytes);
    if (FieldEntry* entry = FindFieldDescriptor(session->context, kField_zdmUserCode))
      SetFieldValue(session->context, entry, reinterpret_cast<uint64_t>(ansi));
  }
  return 0;
}

// Forgets the slots, the pending changes and the base text but keeps the two slot arrays for
// reuse. The null checks are needed because FreeSession also runs on sessions whose arrays were
// never allocated.
int ClearSession(ExcSession* session, int reopen) {
  if (session->setFlags) std::memset(session->setFlags, 0, size_t(session->slotCount));
  if (session->slotValues) std::memset(session->slotValues, 0, sizeof(int32_t) * size_t(session->slotCount));
  ClearPendingChanges(session);
  FreeZeroed(session->baseText);
  session->baseText = nullptr;
  session->baseLength = 0;
  return reopen ? ResetSessionContext(session, 0) : 0;
}

// Clearing comes first because it still writes to the slot arrays, and the context is closed
// before the printer handle it was opened on. The live set is not touched here, so a caller must
// take a registered session out of it beforehand.
void FreeSession(ExcSession* session) {
  ClearSession(session, 0);
  FreeZeroed(session->setFlags);
  FreeZeroed(session->slotValues);
  CloseSessionContext(session);
  if (session->printer) ClosePrinter(session->printer);
  FreeZeroed(session);
}

bool RequiredFieldsSet(const ExcSession* session) {
  const PjlFieldList* fields = GetPjlPaperFieldList();
  for (uint64_t i = 0; fields && i < fields->count; ++i)
    if (!IsSessionSlotSet(session, fields->fields[i])) return false;
  return true;
}

// A listing into a fresh buffer handed to the caller.
template <class Fill>
int ListToCaller(int size, char* buffer, int* needed, Fill fill) {
  TextBuffer text{};
  if (!InitTextBuffer(&text)) return -1;
  // The whole listing is built even for a size query, because its length is known only afterwards.
  fill(&text);
  int result = CopyToCaller(text.text, text.length, size, buffer, needed);
  FreeTextBuffer(&text);
  return result;
}

}  // namespace

ZOLP_EXPORT int ExcGetIniFileName(const char* printerName, int size, char* buffer, int* needed) {
  return GuardEntry<int>(-1, [&]() -> int {
    WCHAR name[kNameChars + 1];
    HANDLE printer = nullptr;
    if (!ToWidePrinterName(printerName, name) || !OpenPrinterW(name, &printer, nullptr)) return -1;
    WCHAR path[MAX_PATH] = {};
    int built = BuildIniFileName(path, IsTerminalServer(printer) ? 1 : 0, printer);
    ClosePrinter(printer);
    if (!built) return -1;
    char ansi[MAX_PATH] = {};
    int bytes = WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, MAX_PATH, nullptr, nullptr);
    if (bytes <= 0) return -1;
    // The length counts the terminator, so an 8-character path needs 9 bytes. An empty path counts
    // as 0 and returns success with nothing written.
    int length = ansi[0] ? int(std::strlen(ansi)) + 1 : 0;
    return CopyToCaller(ansi, length, size, buffer, needed);
  });
}

ZOLP_EXPORT int ExcGetDriverDevmode(const char* printerName, int mode, int size, DEVMODEA* out, int* needed) {
  return GuardEntry<int>(-1, [&]() -> int {
    const int wideSize = int(GetDevmodeSize());
    const int ansiSize = wideSize - kAnsiDevmodeShrink;
    if (needed) *needed = ansiSize;
    // The size is answered before the mode and the printer name are looked at, so a size query
    // gets 1 whatever those hold.
    if (size < ansiSize || !out) return 1;
    if (mode != 1) return -1;
    WCHAR name[kNameChars + 1];
    HANDLE printer = nullptr;
    if (!ToWidePrinterName(printerName, name) || !OpenPrinterW(name, &printer, nullptr)) return -1;
    SettingsContext* ctx = OpenSettingsContext(printer, printer, nullptr, kKindConstraintSession);
    int result = -1;
    if (ctx && ctx->record && RebuildDevmodeFromModel(ctx, printer)) {
      auto* wide = reinterpret_cast<DEVMODEW*>(ctx->record->bytes);
      BYTE copy[1236];
      static_assert(sizeof copy == kDevmodeSize);
      std::memcpy(copy, wide, sizeof copy);
      auto* w = reinterpret_cast<DEVMODEW*>(copy);
      // The public part shrinks by the same 64 bytes: a dmSize of 220 becomes 156. A smaller
      // dmSize than 64 gives 0 rather than wrapping round in the WORD.
      WORD publicSize = w->dmSize >= kAnsiDevmodeShrink ? WORD(w->dmSize - kAnsiDevmodeShrink) : 0;
      auto* o = reinterpret_cast<BYTE*>(out);
      std::memset(o, 0, size_t(ansiSize));
      // The 38 bytes between the device name and the form name have the same layout in both forms.
      // They move from offset 64 to 32, because the device name takes 32 bytes instead of 64.
      std::memcpy(o + 32, copy + 64, 38);
      // Overwrites the wide dmSize that the copy above brought along; it sits at offset 68 in the
      // wide form and 36 here.
      std::memcpy(o + 32 + offsetof(DEVMODEW, dmSize) - 64, &publicSize, 2);
      // What follows the form name starts at 166 in the wide form and 102 here. With a public size
      // of 156 and 1016 driver bytes, 156 + 1016 - 102 = 1070 bytes remain. The clamp keeps a
      // wrong size in the record from giving a negative count or running past the caller's
      // structure.
      int64_t declared = int64_t(publicSize) + w->dmDriverExtra - 102;
      size_t rest = size_t(std::clamp<int64_t>(declared, 0, ansiSize - 102));
      std::memcpy(o + 102, copy + 166, rest);
      WideCharToMultiByte(GetACP(), 0, w->dmFormName, CCHFORMNAME, reinterpret_cast<char*>(o + 70), 32, nullptr, nullptr);
      // The device name is the caller's own string, not the one in the record. At most 31 bytes
      // are written, so the zero left by the memset ends it.
      std::strncpy(reinterpret_cast<char*>(o), printerName, 31);
      result = 0;
    }
    if (ctx) {
      CloseSettingsContext(ctx);
      PurgeContextCache(1);
    }
    ClosePrinter(printer);
    return result;
  });
}

ZOLP_EXPORT void* ExcGetExclusive(const char* printerName) {
  return GuardEntry<void*>(nullptr, [&]() -> void* {
    WCHAR name[kNameChars + 1];
    if (!ToWidePrinterName(printerName, name)) return nullptr;
    auto* session = static_cast<ExcSession*>(AllocZeroed(sizeof(ExcSession)));
    if (!session) return nullptr;
    // Covers exceptions only; the ordinary failure path below frees the session itself.
    UndoOnThrow dropSession([&] { FreeSession(session); });
    // A failed open must leave null here, since FreeSession closes whatever handle it finds.
    if (!OpenPrinterW(name, &session->printer, nullptr)) session->printer = nullptr;
    // Set before the arrays exist, because ClearSession takes their length from it.
    session->slotCount = kExcSessionSlots;
    if (!session->printer || ResetSessionContext(session, 1) != 0 ||
        !(session->setFlags = static_cast<BYTE*>(AllocZeroed(size_t(kExcSessionSlots)))) ||
        !(session->slotValues = static_cast<int32_t*>(AllocZeroed(sizeof(int32_t) * kExcSessionSlots)))) {
      FreeSession(session);
      return nullptr;
    }
    // Registered last, so a handle can only name a session that was fully set up.
    LiveSessions().insert(session);
    return session;
  });
}

void FreeAllSessions() {
  std::set<ExcSession*> live;
  // The set is emptied before the first session is freed, so no handle resolves to one that is
  // being torn down.
  live.swap(LiveSessions());
  for (ExcSession* session : live) FreeSession(session);
}

ZOLP_EXPORT void ExcFreeExclusive(void* handle) {
  GuardEntry([&] {
    ExcSession* session = LiveSession(handle);
    if (!session) return;
    // Removed before the free, so a second call with the same handle finds nothing and returns.
    LiveSessions().erase(session);
    FreeSession(session);
  });
}

// Loads a complete job text as the new base. It returns -2 when the text is null, empty or lacks a
// required paper field, and -1 for a bad handle, a malformed line or a failed step.
ZOLP_EXPORT int ExcSetCommandBase(void* handle, const char* text, int* changeLength) {
  return GuardEntry<int>(-1, [&]() -> int {
    ExcSession* session = LiveSession(handle);
    if (!session) return -1;
    if (changeLength) *changeLength = 0;
    // The old base goes before the new text is looked at, so even a call with null text leaves the
    // session cleared.
    if (ClearSession(session, 1) != 0) return -1;
    if (!text) return -2;
    char name[kPjlTokenMax + 1], value[kPjlTokenMax + 1];
    for (const char* p = text;;) {
      // The parser returns the number of bytes used, which moves the position on; 0 ends the loop
      // and a negative count rejects the text.
      int used = ParsePjlSetLine(p, name, value);
      if (used < 0) return -1;
      if (used == 0) break;
      p += used;
      // Printer options are accepted here as well as job commands, unlike in ExcUpdateCommand.
      // Names with no row are skipped without an error.
      const PjlOptionEntry* row = FindPjlCommand(session, name, kPjlJobCommand | kPjlPrinterOption);
      if (row) ApplyPjlCommand(session, row, name, value, 0);
    }
    if (!*text || !RequiredFieldsSet(session)) {
      // The lines were already applied to the slots, so they are wiped again to keep a rejected
      // text from affecting later calls.
      ClearSession(session, 1);
      return -2;
    }
    size_t length = std::strlen(text) + 1;
    if (length > size_t(INT32_MAX)) return -1;
    session->baseText = static_cast<char*>(AllocZeroed(length));
    if (!session->baseText) return -1;
    std::memcpy(session->baseText, text, length);
    session->baseLength = int32_t(length);
    int result = RebuildCommandBase(session, nullptr, 0);
    if (changeLength) *changeLength = session->changeLength;
    return result;
  });
}

ZOLP_EXPORT int ExcGetCommandBase(void* handle, int size, char* buffer, int* needed) {
  return GuardEntry<int>(-1, [&]() -> int {
    ExcSession* session = LiveSession(handle);
    if (!session) return -1;
    return CopyToCaller(session->baseText, session->baseText ? session->baseLength : 0, size, buffer, needed);
  });
}

// Applies one line on top of the base and leaves the resulting change text for
// ExcGetCommandChange. An unknown or unchangeable command returns 0 with a change length of 0.
ZOLP_EXPORT int ExcUpdateCommand(void* handle, const char* line, int* changeLength) {
  return GuardEntry<int>(-1, [&]() -> int {
    ExcSession* session = LiveSession(handle);
    if (!session) return -1;
    if (!line) return 0;
    if (changeLength) *changeLength = 0;
    // Changes from an earlier update that were not fetched are dropped here.
    ClearPendingChanges(session);
    char name[kPjlTokenMax + 1], value[kPjlTokenMax + 1];
    if (ParsePjlSetLine(line, name, value) <= 0) return -1;
    const PjlOptionEntry* row = FindPjlCommand(session, name, kPjlJobCommand);
    if (!row || !IsCommandChangeable(session, row)) return 0;
    int mode = ApplyPjlCommand(session, row, name, value, 1);
    int result = RebuildCommandBase(session, line, mode);
    if (changeLength) *changeLength = session->changeLength;
    return result;
  });
}

ZOLP_EXPORT int ExcGetCommandChange(void* handle, int size, char* buffer, int* needed) {
  return GuardEntry<int>(-1, [&]() -> int {
    ExcSession* session = LiveSession(handle);
    if (!session) return -1;
    int result = CopyToCaller(session->changeText, session->changeText ? session->changeLength : 0, size, buffer, needed);
    // Reading consumes the change. A result of 1 keeps it, so the caller can retry with a larger
    // buffer.
    if (result == 0) ClearPendingChanges(session);
    return result;
  });
}

ZOLP_EXPORT int ExcGetCommandValue(void* handle, const char* name, int onlyChangeable, int size, char* buffer,
                                   int* needed) {
  return GuardEntry<int>(-1, [&]() -> int {
    ExcSession* session = LiveSession(handle);
    if (!session) return -1;
    if (needed) *needed = 0;
    const PjlOptionEntry* row = FindPjlCommand(session, name, kPjlJobCommand);
    if (!row || (onlyChangeable && !IsCommandChangeable(session, row))) return 0;
    // The row's value type picks the lister; a row of another type reports an empty result.
    auto* list = row->valueType == kPjlTypeWords      ? ListCommandValues
                 : row->valueType == kPjlTypeTwoWords ? ListToggleWords
                 : row->valueType == kPjlTypeNumber   ? ListNumberRange
                                                      : nullptr;
    if (!list) return 0;
    return ListToCaller(size, buffer, needed,
                        [&](TextBuffer* text) { list(session, row, name, onlyChangeable, text); });
  });
}

ZOLP_EXPORT int ExcGetPrinterOption(void* handle, const char* name, int size, char* buffer, int* needed) {
  return GuardEntry<int>(-1, [&]() -> int {
    ExcSession* session = LiveSession(handle);
    if (!session) return -1;
    if (needed) *needed = 0;
    const PjlOptionEntry* row = FindPjlCommand(session, name, kPjlPrinterOption);
    const PjlValueList* values = row ? GetPjlValueList(row) : nullptr;
    if (!values || values->count == 0) return 0;
    return ListToCaller(size, buffer, needed, [&](TextBuffer* text) {
      int listed = 0;
      for (uint64_t i = 0; i < values->count; ++i) {
        if (!IsPjlValueAllowed(session->context, row, &values->rows[i])) continue;
        AppendText(text, values->rows[i].word);
        AppendByte(text, 0);
        ++listed;
      }
      // Each word ends in a zero byte and one more closes the list: "A4" and "A5" take 3 + 3 + 1 =
      // 7 bytes. With no word allowed the text stays empty, so the caller sees a length of 0 and
      // not a lone zero.
      if (listed) AppendByte(text, 0);
    });
  });
}

ZOLP_EXPORT int ExcGetPrinterValue(void* handle, const char* name, int size, char* buffer, int* needed) {
  return GuardEntry<int>(-1, [&]() -> int {
    ExcSession* session = LiveSession(handle);
    if (!session) return -1;
    if (needed) *needed = 0;
    const PjlOptionEntry* row = FindPjlCommand(session, name, kPjlPrinterValue);
    if (!row) return 0;
    int length = 0;
    // A size of 0 or less is passed on as 0 with a null buffer, and the length is handed back
    // whatever the result.
    int result = FormatPrinterValue(session->context, row, size > 0 ? size : 0, size > 0 ? buffer : nullptr, &length);
    if (needed) *needed = length;
    return result;
  });
}

ZOLP_EXPORT int ExcGetWaterMarkList(void* handle, int kind, int size, char* buffer, int* needed) {
  return GuardEntry<int>(-1, [&]() -> int {
    ExcSession* session = LiveSession(handle);
    if (!session || !session->context) return -1;
    // Loading a stamp changes the context's current settings, so they are saved first and put back
    // once the listing is done.
    BYTE* saved = SnapshotDevmode(session->context);
    if (!saved) return -1;
    int result = ListToCaller(size, buffer, needed, [&](TextBuffer* text) {
      for (int i = 0; i < GetStampCount(session->context); ++i) {
        LoadStampByIndex(session->context, i);
        uint64_t stampKind = GetOptionValue(session->context, kField_zdmWmKind);
        // Stamps of kind 1 are listed when the caller passes 0, and those of kind 2 for any other
        // value.
        if ((stampKind == 1 && kind == 0) || (stampKind == 2 && kind != 0))
          FormatWatermarkCommands(text, session->context, kind);
      }
      if (text->length) AppendByte(text, 0);
    });
    RestoreDevmodeSnapshot(session->context, saved, 1);
    return result;
  });
}
