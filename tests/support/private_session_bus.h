// A test program that talks D-Bus runs on a private session bus: before main, it starts itself again
// under dbus-run-session (the child sees IGNOVA_PRIVATE_BUS and goes on). Use it from one translation
// unit of the test program: `const bool kOnPrivateBus = RestartOnPrivateSessionBus();`.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace ignova::test {

inline bool RestartOnPrivateSessionBus() {
  if (std::getenv("IGNOVA_PRIVATE_BUS") != nullptr) return true;
  ::setenv("IGNOVA_PRIVATE_BUS", "1", 1);
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args = {"dbus-run-session", "--",
                                   std::filesystem::read_symlink("/proc/self/exe").string()};
  // The arguments after the program's own name, each ended by a NUL.
  for (size_t p = all.find('\0'); p != std::string::npos && p + 1 < all.size(); p = all.find('\0', p + 1)) {
    args.push_back(all.substr(p + 1, all.find('\0', p + 1) - p - 1));
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execvp("dbus-run-session", argv.data());
  return false;  // no dbus-run-session: the tests find no bus and say so
}

}  // namespace ignova::test
