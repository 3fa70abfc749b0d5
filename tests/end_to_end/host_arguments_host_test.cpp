// What zolphost is given on its command line ends it with a message, never
// holds it: a file that is no regular file, a document name with control
// characters, and an output that is a device or a pipe.
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "host_run.h"
#include "stream_reader.h"
#include "test_root.h"

namespace {

class HostArguments : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("tests/fixtures/host_office.zpd", {"Office"});
    fifo_ = root() + "/pipe";
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    socket_ = root() + "/socket";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_.size(), sizeof address.sun_path);
    socket_.copy(address.sun_path, socket_.size());
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener_, 0);
    ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  void TearDown() override {
    if (listener_ >= 0) close(listener_);
    HostPrintersTest::TearDown();
  }
  // A run that would hang is ended after a while and fails the test by its
  // exit code (124), not by a measured time.
  HostRun Run(const std::vector<std::string>& args) { return Host(args, env_ + " timeout 20"); }
  std::string fifo_, socket_;
  int listener_ = -1;
};

// A file option given a pipe, a socket or a device is refused at once with
// the option, the file and what it is, and nothing is done.
TEST_F(HostArguments, AFileOptionThatNamesNoRegularFileIsRefused) {
  const std::string output = root() + "/job.zolp";
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"printer", "add", "New", "--description", fifo_}, "--description: '" + fifo_ + "' is a pipe (FIFO), not a file"},
      {{"printer", "add", "New", "--description", "/dev/zero"}, "--description: '/dev/zero' is a device, not a file"},
      {{"ui", "Office", "--script", fifo_}, "--script: '" + fifo_ + "' is a pipe (FIFO), not a file"},
      {{"ui", "Office", "--script", socket_}, "--script: '" + socket_ + "' is a socket, not a file"},
      {{"ui", "Office", "--devmode", fifo_}, "--devmode: '" + fifo_ + "' is a pipe (FIFO), not a file"},
      {{"print", "Office", "--pages", "1", "-o", output, "--devmode", fifo_},
       "--devmode: '" + fifo_ + "' is a pipe (FIFO), not a file"},
      {{"print", "Office", "--pages", "1", "-o", output, "--devmode", root()},
       "--devmode: '" + root() + "' is a folder, not a file"},
      // An output pipe that nothing reads would hold the job as long.
      {{"print", "Office", "--pages", "1", "-o", fifo_}, "'" + fifo_ + "': it is a pipe that nothing reads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args.back());
    HostRun run = Run(c.args);
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
  EXPECT_EQ(Run({"printer", "list"}).output.find("New"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(output));
}

// A document name with a control character is refused, the character named:
// the name goes into the job's header lines, where it would start a line.
TEST_F(HostArguments, ADocumentNameWithAControlCharacterIsRefusedByName) {
  const std::string output = root() + "/job.zolp";
  struct Case {
    std::string document;
    const char* says;
  } cases[] = {
      {"a\tb", "a tab (\\x09)"},           {"a\nb", "a line feed (\\x0A)"},
      {"a\rb", "a carriage return (\\x0D)"}, {"a\x1B[2Jb", "an escape (\\x1B)"},
      {"a\x01", "the control character \\x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    HostRun run = Run({"print", "Office", "--pages", "1", "-o", output, "--document", c.document});
    EXPECT_EQ(run.code, 2) << run.output;
    EXPECT_NE(run.output.find(std::string("--document: the name holds ") + c.says), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(output));
  }
  HostRun plain = Run({"print", "Office", "--pages", "1", "-o", output, "--document", "Letter \xC3\xA9t\xC3\xA9"});
  EXPECT_EQ(plain.code, 0) << plain.output;
}

// A device or a pipe as output takes the stream as it is: the job succeeds
// and says it was sent, not read back, as the help says, and leaves nothing
// beside it (no log of the job's calls).
TEST_F(HostArguments, ADeviceOrPipeOutputIsToldAsSentAndSucceeds) {
  HostRun run = Run({"print", "Office", "--pages", "2", "-o", "/dev/null"});
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("sent 2 pages of \"zolphost job\" on Office to /dev/null (a device: the stream is not "
                            "read back)"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("asked"), std::string::npos) << run.output;
  // A pipe with a reader at its end (open for reading before the job, the
  // page's stream small enough to wait in the pipe): the reader gets it.
  const int reader = open(fifo_.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  HostRun piped = Run({"print", "Office", "--pages", "1", "-o", fifo_});
  std::string received;
  char chunk[4096];
  for (ssize_t n; (n = read(reader, chunk, sizeof chunk)) > 0;) received.append(chunk, size_t(n));
  close(reader);
  EXPECT_EQ(piped.code, 0) << piped.output;
  EXPECT_NE(piped.output.find("sent 1 page of"), std::string::npos) << piped.output;
  EXPECT_NE(received.find("zolphost job"), std::string::npos) << received.size() << " bytes";
  EXPECT_FALSE(std::filesystem::exists(fifo_ + ".calls"));
  HostRun help = Run({"print", "--help"});
  EXPECT_NE(help.output.find("A device or a pipe as FILE"), std::string::npos) << help.output;
}

// A pipe of the shell as output, read as the job is written: zolphost's own
// output (-o /dev/stdout, as in "| wc -c") or another descriptor (-o
// /dev/fd/3, as a ">(...)" gives). The reader gets the whole job and no more:
// what zolphost says goes elsewhere.
TEST_F(HostArguments, AShellPipeAsOutputTakesTheWholeJob) {
  const std::string told = root() + "/told.txt";
  const struct {
    const char* output;
    std::string redirects;  // the pipe the test reads is the command's stdout
  } cases[] = {
      {"/dev/stdout", " 2>" + Quote(told)},
      {"/dev/fd/3", " 3>&1 >" + Quote(told) + " 2>&1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    std::filesystem::remove(told);
    const std::string command = env_ + " timeout 20 " + Quote(BinaryPath("bin/zolphost")) +
                                " print Office --pages 2 -o " + c.output + c.redirects;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<uint8_t> bytes;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    const int status = pclose(pipe);
    const std::string message = ReadTextOf(told);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << message;
    EXPECT_NE(message.find(std::string("sent 2 pages of \"zolphost job\" on Office to ") + c.output), std::string::npos)
        << message;
    const zolpstream::Stream stream = zolpstream::ReadStream(bytes);
    EXPECT_TRUE(stream.faults.empty()) << stream.faults.front();
    EXPECT_EQ(stream.pages.size(), 2u);
  }
}

// A job is never written over a file the machine root keeps for a printer
// or a driver, named straight, through a link or through "..": the command
// fails naming it, and the file keeps its bytes. Elsewhere in the root a job
// is written as anywhere.
TEST_F(HostArguments, AnOutputOntoAFileThePrintersAreMadeOfIsRefused) {
  const std::string drivers = "c/Windows/System32/spool/drivers/x64/3/";
  const std::string link = root() + "/data-link.bin";
  ASSERT_EQ(symlink(rootPath("printers/OFFICE/data.bin").c_str(), link.c_str()), 0);
  const struct {
    std::string output, kept;  // as given; the file it is, in the root
  } cases[] = {
      {rootPath("printers/OFFICE/data.bin"), "printers/OFFICE/data.bin"},
      {rootPath("printers/OFFICE/devmode.bin"), "printers/OFFICE/devmode.bin"},
      {rootPath("printers/OFFICE/job.zolp"), "printers/OFFICE/job.zolp"},
      {rootPath("c/_zolp/KQ5CE170.ini"), "c/_zolp/KQ5CE170.ini"},
      {rootPath(drivers + "zolpgr.dll"), drivers + "zolpgr.dll"},
      {rootPath(drivers + "host_office.zpd"), drivers + "host_office.zpd"},
      {link, "printers/OFFICE/data.bin"},
      {rootPath("c/../printers/OFFICE/data.bin"), "printers/OFFICE/data.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const bool existed = std::filesystem::exists(rootPath(c.kept));
    const std::string before = ReadTextOf(rootPath(c.kept));
    HostRun run = Run({"print", "Office", "--pages", "1", "-o", c.output});
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find("cannot write the output file '" + c.output + "': it is '" + c.kept +
                              "' of the machine root"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(std::filesystem::exists(rootPath(c.kept)), existed);
    EXPECT_EQ(ReadTextOf(rootPath(c.kept)), before);
  }
  HostRun inRoot = Run({"print", "Office", "--pages", "1", "-o", rootPath("job.zolp")});
  EXPECT_EQ(inRoot.code, 0) << inRoot.output;
}

}  // namespace
