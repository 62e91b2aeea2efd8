#pragma once

// "--version" (or "-v") as a command-line tool's only argument: prints the tool's name and the
// program version (ZEP_VERSION, set by the build for every tool) and answers true.
#include <cstdio>
#include <cstring>

inline bool PrintToolVersion(int argc, char** argv, const char* Name) {
  if (argc != 2 || (std::strcmp(argv[1], "--version") != 0 && std::strcmp(argv[1], "-v") != 0))
    return false;
  std::printf("%s %s\n", Name, ZEP_VERSION);
  return true;
}
