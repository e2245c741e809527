// Names the user or the host gives the loaders that are no file to read (a named pipe, a folder, a device,
// a socket) and files far larger than their first records allow: each is refused at once with a message
// that says why, the program is as it was, and a refused file is read no further than its first records.
#include "data_file_test_support.h"
#include "params/graph_files.h"
#include "params/header_file.h"
#include "shell/file_io.h"
#include "support/named_pipe.h"
#include "support/process_peak_memory.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>

namespace ignova {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t kMB = int64_t{1} << 20;

// A listening Unix socket bound to `path`.
class BoundSocket {
 public:
  explicit BoundSocket(const std::filesystem::path& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (fd_ < 0 || name.size() >= sizeof address.sun_path) return;
    name.copy(address.sun_path, name.size());
    ok_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~BoundSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

class NamesThatAreNoFileTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    // Unsaved measured cycles: a refused load must neither ask to store them nor lose them.
    MakeLiveSet(2, 1, 10, 3);
    MotorData().Designation = "live set";
    user->messages.clear();
  }

  // Loads `path` as a parameter and as a data file; each is refused within a second with one message
  // holding `reason` and the path, and the program is as it was.
  void ExpectRefusedAtOnce(const std::filesystem::path& path, const std::string& reason) {
    for (const bool parameterFile : {true, false}) {
      SCOPED_TRACE(std::string(parameterFile ? "parameter file " : "data file ") + path.string());
      user->messages.clear();
      const test::ProgramSnapshot before;
      const Clock::time_point start = Clock::now();
      EXPECT_EQ(LoadData(parameterFile, false, path, true, true), LoadOutcome::Failed);
      EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
      EXPECT_TRUE(test::ProgramSnapshot() == before);
      ASSERT_EQ(user->messages.size(), 1U);
      EXPECT_NE(user->messages[0].text.find("Can't read the file: " + reason + "."), std::string::npos)
          << user->messages[0].text;
      EXPECT_NE(user->messages[0].text.find(path.string()), std::string::npos) << user->messages[0].text;
    }
  }
};

TEST_F(NamesThatAreNoFileTest, APipeAFolderADeviceAndASocketAreRefusedAtOnce) {
  test::NamedPipe pipe(Path("pipe.cad"));
  ASSERT_TRUE(pipe.ok());
  ExpectRefusedAtOnce(pipe.path(), "it is a named pipe (FIFO), not a file");

  std::filesystem::create_directory(Path("folder.cad"));
  ExpectRefusedAtOnce(Path("folder.cad"), "it is a folder");

  struct stat device {};
  ASSERT_EQ(::stat("/dev/null", &device), 0);
  ASSERT_TRUE(S_ISCHR(device.st_mode));
  ExpectRefusedAtOnce("/dev/null", "it is a device, not a file");

  BoundSocket socket(Path("socket.cap"));
  ASSERT_TRUE(socket.ok());
  ExpectRefusedAtOnce(Path("socket.cap"), "it is a socket, not a file");

  // A name that leads to a pipe through a link is the pipe.
  std::filesystem::create_symlink(pipe.path(), Path("link.cap"));
  ExpectRefusedAtOnce(Path("link.cap"), "it is a named pipe (FIFO), not a file");
  EXPECT_TRUE(Program().DataUnsaved);
  EXPECT_EQ(CyclesRecorded(), 3);
}

TEST_F(NamesThatAreNoFileTest, TheHeaderAndGraphLoadersRefuseAPipeAtOnce) {
  test::NamedPipe pipe(Path("pipe.cah"));
  ASSERT_TRUE(pipe.ok());
  const GlobalHeaderRecord header = GlobalHeader();
  Clock::time_point start = Clock::now();
  EXPECT_FALSE(LoadHeaderFile(pipe.path()));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("named pipe"), std::string::npos) << user->messages[0].text;
  EXPECT_TRUE(GlobalHeader() == header);

  user->messages.clear();
  const std::vector<DisplayLayout> layouts = Layouts();
  user->fileAnswers = {pipe.path()};
  user->answers = {MsgAbort};
  start = Clock::now();
  LoadGraphs();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("named pipe"), std::string::npos) << user->messages[0].text;
  EXPECT_TRUE(Layouts() == layouts);
}

TEST_F(NamesThatAreNoFileTest, AHugeFileOfNoParameterSetIsRefusedAfterItsFirstRecords) {
  // 1.5 GB of zeros that take no disk: a file of another kind, as large as a long recording.
  const std::filesystem::path huge = Path("huge.cad");
  folder.WriteFile("huge.cad", "");
  std::filesystem::resize_file(huge, int64_t{1536} * kMB);
  for (const bool parameterFile : {true, false}) {
    SCOPED_TRACE(parameterFile ? "parameter file" : "data file");
    user->messages.clear();
    const test::ProgramSnapshot before;
    const test::PeakMemoryGrowth memory;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(LoadData(parameterFile, false, huge, true, true), LoadOutcome::Failed);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_LT(memory.Bytes(), 24 * kMB);
    EXPECT_TRUE(test::ProgramSnapshot() == before);
    ASSERT_EQ(user->messages.size(), 1U);
    EXPECT_NE(user->messages[0].text.find("does not begin like a parameter or data file"), std::string::npos)
        << user->messages[0].text;
  }
}

// The records of a data file announce 30,000 cycles of 13 channels; the file is large, but holds far less
// than that. It is refused once those records are read, before the cycles are made.
TEST_F(NamesThatAreNoFileTest, CyclesAnnouncedBeyondTheFilesSizeAreRefusedBeforeAnythingIsAllocated) {
  MakeLiveSet(8, 4, 10, 3);
  SetCycleBufferLimit(0);  // the computer's memory: the buffer itself would fit
  test::TestFile file = test::TestFileFromLive(22027, true);
  file.mess.ScopeBuffer = 30000;
  const CycleShape shape = StoredCycleShape(file.motorData, file.mess, 1);
  ASSERT_GT(shape.CurveValues() * 8 * 30000, int64_t{200} * kMB) << "the cycles announced";
  folder.WriteFile("short.cad", test::BuildTestFile(file));
  std::filesystem::resize_file(Path("short.cad"), 64 * kMB);

  user->messages.clear();
  const test::ProgramSnapshot before;
  const test::PeakMemoryGrowth memory;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(LoadData(false, false, Path("short.cad"), true, true), LoadOutcome::Failed);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  EXPECT_LT(memory.Bytes(), 24 * kMB);
  EXPECT_TRUE(test::ProgramSnapshot() == before);
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("30001 cycle blocks cannot follow in the rest of the file"), std::string::npos)
      << user->messages[0].text;
}

// A file read piece by piece is read exactly as the same bytes in memory, wherever the pieces end.
TEST_F(NamesThatAreNoFileTest, ALargeDataFileLoadsFromTheFileAsFromItsBytes) {
  MakeLiveSet(8, 4, 300, 300);
  ASSERT_EQ(SaveData(false, false, Path("large.cad").string(), true), SaveOutcome::Saved);
  const std::string bytes = folder.ReadFile("large.cad");
  ASSERT_GT(bytes.size(), size_t{3} << 20) << "several pieces";
  FileToRead opened;
  ASSERT_TRUE(opened.Open(Path("large.cad")));
  const DecodedSetFile fromFile = DecodeSetFile(opened, StoredFileKind::Data);
  const DecodedSetFile fromBytes = DecodeSetFile(bytes, StoredFileKind::Data);
  ASSERT_EQ(fromFile.Cycles.size(), fromBytes.Cycles.size());
  for (size_t i = 0; i < fromBytes.Cycles.size(); ++i) {
    EXPECT_TRUE(fromFile.Cycles[i].Curves == fromBytes.Cycles[i].Curves) << i;
    EXPECT_TRUE(fromFile.Cycles[i].FullCycleValues3 == fromBytes.Cycles[i].FullCycleValues3) << i;
  }
  EXPECT_EQ(fromFile.Records.SensorRecord, fromBytes.Records.SensorRecord);
  EXPECT_TRUE(fromFile.Records.Project == fromBytes.Records.Project);
  EXPECT_TRUE(fromFile.Records.BerechnungsParameter == fromBytes.Records.BerechnungsParameter);
}

}  // namespace
}  // namespace ignova
