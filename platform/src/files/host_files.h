// Small host file reads for the stand-in's own stores. Plain system calls:
// the first file stream or directory iterator of a process sets up more than
// the read itself costs, and these reads come first in every process.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace zolp {

// The whole of a host file that is not a folder, at most `limit` bytes: 0, or
// the errno of the failure (EISDIR for a folder, EFBIG past the limit, EIO
// for a failed read; out is then empty). opened, when given, receives the
// file's status taken from the descriptor before its bytes are read.
int ReadHostText(const std::string& path, std::string& out, size_t limit = SIZE_MAX / 2, struct stat* opened = nullptr);

// The names in a host folder other than "." and ".."; false when it cannot
// be listed.
bool ListHostFolder(const std::string& folder, std::vector<std::string>& names);

// The pieces of text between separators (a last piece after the last one).
std::vector<std::string_view> SplitHostText(std::string_view text, char separator);

}  // namespace zolp
