// Files a command reads from its arguments.
#include "input_files.h"
#include <cerrno>
#include <cstring>
#include "files/host_files.h"

namespace zolphost {

bool ReadInputFile(const std::string& option, const std::string& path, size_t limit, std::string& bytes,
                   std::string* error) {
  const std::string named = option + ": '" + path + "'";
  switch (const int code = zolp::ReadHostText(path, bytes, limit)) {
    case 0: break;
    case ENOENT: *error = named + " not found"; return false;
    case EISDIR: *error = named + " is a folder, not a file"; return false;
    case EFBIG: *error = named + " is larger than " + std::to_string(limit) + " bytes"; return false;
    default: *error = "cannot read " + named + ": " + std::strerror(code); return false;
  }
  if (bytes.empty()) {
    *error = named + " is empty";
    return false;
  }
  return true;
}

}  // namespace zolphost
