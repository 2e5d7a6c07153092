// qrvhost: the host stand-in.
#include <cstdio>
#include <cstring>
#include <string>

#include "Host/HostRun.h"

int main(int argc, char** argv) {
  std::string lLibDir = ".";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--lib-dir") == 0 && i + 1 < argc) {
      lLibDir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: qrvhost [--lib-dir DIR]\n");
      return 2;
    }
  }
  return RunServedClasses(lLibDir, stdout) == 0 ? 0 : 1;
}
