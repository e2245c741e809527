// Which names belong to a test-bed host.
#include "testbed/host_type.h"

#include <gtest/gtest.h>

#include <string>

namespace ignova {
namespace {

// Checks that a host is recognised by how its name begins, in upper or lower case; cut-off,
// preceded or differently spelt names do not count.
TEST(HostType, PrefixesInAnyCase) {
  const struct {
    std::string name;
    bool host;
  } cases[] = {
      {"PUMA results", true}, {"puma", true},     {"Tornato 2", true}, {"TORNADO", true},
      {"schenk_table", true}, {"PUM", false},     {"", false},         {" PUMA", false},
      {"MyPUMA", false},      {"Tornad", false},  {"SCHENCK", false},  {"Result table", false},
  };
  // The quotes make a leading space or an empty name visible on failure.
  for (const auto& c : cases) EXPECT_EQ(GetHostType(c.name), c.host) << '"' << c.name << '"';
}

}  // namespace
}  // namespace ignova
