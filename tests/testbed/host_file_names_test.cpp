// Set-up names from the host that stand for no file to read: a named pipe or a folder in the setup
// folder is refused at once as a file that cannot be loaded is, and the link goes on answering.
#include "host_link_fixture.h"

#include "support/named_pipe.h"

#include <chrono>

namespace ignova::test {
namespace {

TEST_F(HostLinkTest, ASetUpNamedAsAPipeOrAFolderIsRefusedAtOnce) {
  SaveRunnableParameterFile("good");
  NamedPipe pipe(Settings().SetupPath / "pipe.cap");
  ASSERT_TRUE(pipe.ok());
  std::filesystem::create_directory(Settings().SetupPath / "folder.cap");
  MotorData().Designation = "live set";
  for (const char* name : {"pipe", "folder"}) {
    SCOPED_TRACE(name);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange("S01," + std::string(name) + "\r\n"), "NAK000017\r\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(MotorData().Designation, "live set");
  }
  EXPECT_EQ(Exchange("S01,good\r\n"), "NXT\r\n");
}

}  // namespace
}  // namespace ignova::test
