// What the process wrote with OutputDebugStringW (internal): the program
// that plays the machine shows it as a debugger would.
#pragma once
#include <string>
#include <vector>

namespace zolp {

// The texts written since the last take, in UTF-8 and in order; they are
// then forgotten.
std::vector<std::string> TakeDebugOutput();

}  // namespace zolp
