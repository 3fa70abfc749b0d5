// EnumFormsW: the machine's standard forms, all built in.
#include <iterator>
#include "spooler_handle.h"

namespace {

// Answers form enumeration from a table built at compile time out of spooler_forms.def, so the
// printer handle is only checked for validity and the list is the same for each printer.
struct StandardForm {
  const char16_t* name;
  LONG width;
  LONG length;
};

constexpr StandardForm kForms[] = {
#define FORM(name, width, length) {name, width, length},
#include "spooler_forms.def"
#undef FORM
};

}  // namespace

using namespace zolp;

BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                       LPDWORD pcReturned) {
  if (!LookupPrinter(hPrinter, nullptr)) return FALSE;
  if (!pcbNeeded || !pcReturned) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *pcReturned = 0;
  if (Level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  constexpr size_t count = std::size(kForms);
  // The fill runs twice, first with a null at to measure, then to write. The strings go after the
  // whole array of count records, which is why the fixed size covers all of them.
  BOOL ok = PackResult(pForm, cbBuf, pcbNeeded, count * sizeof(FORM_INFO_1W), [&](RecordPacker& p, BYTE* at) {
    for (size_t i = 0; i < count; ++i) {
      FORM_INFO_1W info{};
      info.Flags = FORM_BUILTIN;
      info.pName = p.String(std::u16string(kForms[i].name));
      info.Size = {kForms[i].width, kForms[i].length};
      info.ImageableArea = {0, 0, kForms[i].width, kForms[i].length};
      Store(at ? at + i * sizeof(FORM_INFO_1W) : nullptr, info);
    }
  });
  // The count stays 0 when the buffer is too small.
  if (ok) *pcReturned = DWORD(count);
  return ok;
}
