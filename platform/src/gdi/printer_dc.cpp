// Printer device contexts and their escapes.
#include "printer_dc.h"
#include <map>
#include <mutex>
#include "process/last_error.h"
#include "windows/window_table.h"

namespace zolp {

namespace {

// The lock guards both the map and the counter. The context pointers are borrowed and never
// deleted here.
struct DcTable {
  std::mutex lock;
  std::map<HDC, DeviceContextHost*> contexts;
  uintptr_t next = 0x20010;
};

DcTable& Dcs() {
  static DcTable table;
  return table;
}

}  // namespace

HDC RegisterPrinterDC(DeviceContextHost& dc) {
  DcTable& t = Dcs();
  std::lock_guard<std::mutex> g(t.lock);
  // Handles run 0x20010, 0x20014 and so on; released values are not handed out again, so a stale
  // handle finds no newer context.
  HDC hdc = reinterpret_cast<HDC>(t.next);
  t.next += 4;
  t.contexts[hdc] = &dc;
  return hdc;
}

void ReleasePrinterDC(HDC hdc) {
  DcTable& t = Dcs();
  std::lock_guard<std::mutex> g(t.lock);
  t.contexts.erase(hdc);
}

}  // namespace zolp

using namespace zolp;

WINBASEAPI int WINAPI ExtEscape(HDC hdc, int escape, int inSize, LPCSTR in, int outSize, LPSTR out) {
  DeviceContextHost* dc = nullptr;
  {
    // Held for the lookup alone, so HostEscape runs unlocked and other threads can register or
    // release contexts meanwhile.
    DcTable& t = Dcs();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.contexts.find(hdc);
    if (it != t.contexts.end()) dc = it->second;
  }
  // Negative sizes must stop here: cast to ULONG, -1 would become 4294967295.
  if (!dc || inSize < 0 || outSize < 0) return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  LogUiEvent("escape", std::to_string(escape) + " " + std::to_string(inSize));
  return int(HostEscape(*dc, ULONG(escape), ULONG(inSize), const_cast<LPSTR>(in), ULONG(outSize), out));
}
