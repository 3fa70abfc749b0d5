// A driver-package expansion program for the tests: appends one line to
// "expansion.log" of the machine root with its own file name, its first
// argument (or "-") and the current directory it was started in.
#include <windows.h>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* root = std::getenv("ZOLP_WINROOT");
  if (!root) return 2;
  WCHAR directory[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, directory);
  std::string name = argv[0];
  name = name.substr(name.find_last_of('/') + 1);
  std::string cwd;
  for (const WCHAR* p = directory; *p; ++p) cwd += char(*p);
  std::ofstream(std::string(root) + "/expansion.log", std::ios::app)
      << name << '\t' << (argc > 1 ? argv[1] : "-") << '\t' << cwd << '\n';
  return 0;
}
