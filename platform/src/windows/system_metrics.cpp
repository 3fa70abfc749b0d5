// The system's metrics: the sizes of the standard look the stand-in paints
// (scroll-bar arrows and thumbs 17 pixels, as at 96 dpi) and its screen.
#include "process/machine.h"
#include "winuser.h"

extern "C" {

WINBASEAPI int WINAPI GetSystemMetrics(int index) {
  if (index == SM_CXSCREEN) return zolp::Machine().screenWidth;
  if (index == SM_CYSCREEN) return zolp::Machine().screenHeight;
  static const struct {
    int index, value;
  } metrics[] = {{SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17}, {SM_CYVSCROLL, 17}, {SM_CXHSCROLL, 17}, {SM_CXHTHUMB, 17}, {SM_CYVTHUMB, 17}};
  for (const auto& m : metrics)
    if (m.index == index) return m.value;
  return 0;
}

}  // extern "C"
