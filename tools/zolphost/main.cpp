// zolphost: plays the spooler and the machine for a person.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr, "usage: zolphost <command> ...\n");
    return argc < 2 ? 2 : 0;
  }
  std::fprintf(stderr, "zolphost: unknown command '%s'\n", argv[1]);
  return 2;
}
