// The device-capability entry point.
#include "ui64/sheets/capability_queries.h"
#include <iterator>
#include "persistence/printer_data/printer_info.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "settings/library/global_memory.h"
#include "ui64/install/user_install.h"
#include "ui64/services/devmode_merge.h"
#include "ui64/services/settings_contexts.h"
#include "ui64/sheets/device_capabilities.h"

namespace {

// Answers numbered device-capability queries from a constant table that pairs each index with the
// source of its answer and the function that gives it. DeviceCapabilitiesEntry finds the row and
// calls constant and printer answers directly; the other two sources go through AnswerWithContext,
// which opens a context, merges the caller's DEVMODE where the row needs it, and releases both
// afterwards. An unknown index or a failed step gives -1 as a DWORD.
constexpr DWORD kCapabilityMergeFlags = 0x1000008;

struct CapabilityEntry {
  DeviceCapabilityRow row;
  CapabilityAnswer answer;
};

constexpr CapabilityEntry kCapabilities[] = {
#define ZOLP_DEVICE_CAPABILITY(index, name, source, answer) {{index, #name, CapabilitySource::source}, answer},
#include "ui64/sheets/device_capabilities.def"
#undef ZOLP_DEVICE_CAPABILITY
};

// FindEntry uses the index minus 1 as the array position, so a missing or swapped row would answer
// the wrong query; the assertion below stops the build instead.
constexpr bool RowsInIndexOrder() {
  for (size_t i = 0; i < std::size(kCapabilities); ++i)
    if (kCapabilities[i].row.index != i + 1) return false;
  return true;
}
static_assert(std::size(kCapabilities) == DC_NUP && RowsInIndexOrder(), "one row per index, in order");

const CapabilityEntry* FindEntry(DWORD index) {
  // The high word is ignored: 0x10002 finds the row of index 2, while 0 and 34 find none.
  const WORD low = LOWORD(index);
  return low >= 1 && low <= std::size(kCapabilities) ? &kCapabilities[low - 1] : nullptr;
}

// An answer over the printer's options: the printer's information, the
// per-user check, a context of the capabilities' kind (merged with the
// caller's DEVMODE unless the row says otherwise), parked again afterwards.
DWORD AnswerWithContext(const CapabilityEntry& entry, HANDLE printer, PVOID output, const DEVMODEW* devmode) {
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2));
  SettingsContext* ctx = nullptr;
  // When the check fails the context stays null, and the answer keeps its -1.
  if (CheckUserInstallEx(printer, 0, info) == 1)
    ctx = OpenSettingsContextWithPrinterInfo(printer, printer, nullptr, kKindDeviceCapabilities, info);
  DWORD answer = DWORD(-1);
  // The source is tested first, so an unmerged row never reaches MergeDevmode; for other rows a
  // failed merge leaves the -1.
  if (ctx && (entry.row.source == CapabilitySource::Unmerged || MergeDevmode(ctx, devmode, kCapabilityMergeFlags)))
    answer = entry.answer(CapabilityQuery{printer, ctx, output});
  FreeZeroed(info);
  if (ctx) DestroySettingsContext(ctx, kDestroyParkCapabilities);
  return answer;
}

}  // namespace

const DeviceCapabilityRow* FindDeviceCapability(DWORD index) {
  const CapabilityEntry* entry = FindEntry(index);
  return entry ? &entry->row : nullptr;
}

DWORD DeviceCapabilitiesEntry(HANDLE printer, LPWSTR, WORD capability, PVOID output, PDEVMODEW devmode) {
  const CapabilityEntry* entry = FindEntry(capability);
  if (!entry) return DWORD(-1);
  switch (entry->row.source) {
    case CapabilitySource::Constant:
    // These answers get a null context and may use only the printer handle and the output.
    case CapabilitySource::Printer: return entry->answer(CapabilityQuery{printer, nullptr, output});
    case CapabilitySource::Context:
    case CapabilitySource::Unmerged: return AnswerWithContext(*entry, printer, output, devmode);
  }
  return DWORD(-1);
}
