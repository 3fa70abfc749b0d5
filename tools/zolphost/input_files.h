// Files a command reads from its arguments: what is no regular file (a
// folder, a pipe, a socket, a device), a file that cannot be read, an empty
// file or one larger than the command takes is refused at once with the
// reason, before anything else is done.
#pragma once
#include <cstddef>
#include <string>

namespace zolphost {

// The whole file into `bytes`; false with the reason in `error` (the option
// and the path named) when it is no regular file, cannot be read, is empty or
// holds more than `limit` bytes.
bool ReadInputFile(const std::string& option, const std::string& path, size_t limit, std::string& bytes,
                   std::string* error);

}  // namespace zolphost
