// Names of mutex lock files: one escaped file name per mutex name.
#include "mutex_store.h"
#include "process/machine.h"
#include "text/utf.h"

namespace zolp {

namespace {
// Leaves room for ".lock" within the 255 bytes of a host file name.
constexpr size_t kMaxEscapedName = 240;
}  // namespace

std::string MutexObjectFolder() {
  if (MachineRoot().empty()) return {};
  return RootPath("objects");
}

std::string MutexLockPath(std::u16string_view name) {
  std::string folder = MutexObjectFolder();
  if (folder.empty() || name.empty()) return {};
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : Utf16ToUtf8(name)) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (plain) {
      escaped += char(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  if (escaped.size() > kMaxEscapedName) return {};
  return folder + "/" + escaped + ".lock";
}

}  // namespace zolp
