// zolphost run as a separate program: exit codes, messages and what it leaves
// in the machine root.
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include "description/value_checks/devmode_versions.h"
#include "host_run.h"
#include "settings/catalogue/catalogue.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "spooler_fixture.h"

namespace {

mode_t Mode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

using HostProgram = MachineRootTest;

TEST_F(HostProgram, CommandsReportTheirResultsAndRefuseBadInput) {
  const std::string machine = root() + "/machine";
  const std::string description = SourcePath("tests/fixtures/placeholder.zpd");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{}, 2, "usage: zolphost"},
      {{"printer", "frobnicate"}, 2, "unknown command 'printer frobnicate'"},
      {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
      {{"printer"}, 2, "printer needs a command: add, connect, upgrade, delete, list, data"},
      {{"--root", machine + "-missing", "printer", "list"}, 1, "is not a machine root"},
      {{"machine", "init"}, 2, "machine init takes one folder"},
      {{"machine", "init", machine}, 0, "machine root ready"},
      {{"machine", "init", machine}, 0, "machine root ready"},  // again: keeps what is there
      {{"--root", machine, "printer", "list"}, 0, "no printers"},
      {{"--root", machine, "printer", "add", "Office A4"}, 2, "needs --description"},
      {{"--root", machine, "printer", "add", "Office A4", "--description"}, 2, "needs a value"},
      {{"--root", machine, "printer", "add", "Office A4", "--description", root() + "/none.zpd"}, 1, "not found"},
      {{"--root", machine, "printer", "add", "Office A4", "--description", description, "--colour"}, 2, "unknown option"},
      {{"--root", machine, "printer", "add", "Office A4", "--description", description, "--driver", "ZOLP Test"}, 0, "printer added: Office A4"},
      {{"--root", machine, "printer", "add", "office a4", "--description", description}, 1, "already exists"},
      {{"--root", machine, "printer", "add", "bad,name", "--description", description}, 1, "invalid printer name"},
      {{"--root", machine, "printer", "list"}, 0, "driver:      ZOLP Test"},
      // The name forgotten, not the script taken for an option.
      {{"--root", machine, "ui", "--script", root() + "/steps.txt"}, 2, "zolphost: ui needs a printer name\n"},
      // Added printers run the driver's installation steps.
      {{"--root", machine, "printer", "data", "Office A4"}, 0, "DriverIniFileName            REG_SZ        \"KQ5CE170.ini\""},
      // An upgrade converts the default DEVMODE that the driver made when the printer was added.
      {{"--root", machine, "printer", "upgrade"}, 2, "printer upgrade takes one printer name"},
      {{"--root", machine, "printer", "upgrade", "Office A5"}, 1, "no printer 'Office A5'"},
      {{"--root", machine, "printer", "upgrade", "Office A4"}, 0, "converted:   DEVMODE stored (1236 bytes)"},
      {{"--root", machine, "printer", "data", "Office A5"}, 1, "no printer named 'Office A5'"},
      {{"--root", machine, "print", "Office A5", "--pages", "1", "-o", root() + "/job.zolp"}, 1, "no printer named 'Office A5'"},
      {{"--root", machine, "print", "Office A4", "--pages", "1", "--paper", "B9", "-o", root() + "/job.zolp"}, 2, "unknown paper 'B9'"},
      {{"--root", machine, "print", "Office A4", "--pages", "0", "-o", root() + "/job.zolp"}, 2, "--pages takes"},
      {{"--root", machine, "print", "Office A4", "--pages", "1", "-o", root() + "/none/job.zolp"}, 1, "cannot write the output file"},
      {{"--root", machine, "print", "Office A4", "--pages", "2", "--copies", "3", "-o", root() + "/job.zolp"}, 0, "printed 2 pages"},
      {{"--root", machine, "print", "Office A4", "--pages", "1", "--color", "grey", "-o", root() + "/job.zolp"}, 2, "--color is on or off"},
      {{"--root", machine, "print", "Office A4", "--pages", "1", "--image", "--color", "off", "-o",
        root() + "/job.zolp"},
       0,
       "printed 1 page of"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    HostRun r = Host(c.args, "ZOLP_WINROOT=");
    EXPECT_EQ(r.code, c.code) << shown << "\n"
                              << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << shown << "\n"
                                                        << r.output;
  }
  // The machine root: settings, Windows folders, the description in the
  // driver folder, and the settings mutex's lock file open to every user in a
  // folder only its owner may change.
  EXPECT_TRUE(std::filesystem::is_regular_file(machine + "/machine.ini"));
  EXPECT_TRUE(std::filesystem::is_regular_file(machine + "/c/Windows/System32/spool/drivers/x64/3/placeholder.zpd"));
  // Both resource bundles beside the spool helper, each under its own name.
  for (const char* file : {"ZA5ZE124.DLL", "ZA5ZE1us.DLL", "ZA5ZC1XX.DLL"})
    EXPECT_TRUE(std::filesystem::is_regular_file(machine + "/c/Windows/System32/spool/drivers/x64/3/" + file)) << file;
  EXPECT_EQ(Mode(machine + "/objects"), 0755u);
  EXPECT_EQ(Mode(machine + "/objects/Global%5CZolpMutexTse.lock"), 0666u);
  HostRun none = Host({"printer", "list"}, "ZOLP_WINROOT=");
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.output.find("no machine root"), std::string::npos);
}

// A command given a bad option shows its own usage and where its help is,
// not the list of every command.
TEST_F(HostProgram, ABadOptionShowsTheCommandsOwnUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* usage;
  } cases[] = {
      {{"print", "Office", "--pages", "1", "--paper", "B9", "-o", "job.zolp"}, "usage: zolphost print NAME"},
      {{"printer", "add", "Office"}, "usage: zolphost printer add NAME"},
      {{"ui"}, "usage: zolphost ui NAME"},
      {{"machine", "init"}, "usage: zolphost machine init DIR"},
  };
  for (const Case& c : cases) {
    HostRun r = Host(c.args, "ZOLP_WINROOT=");
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.code, 2) << shown;
    EXPECT_NE(r.output.find(c.usage), std::string::npos) << shown << "\n"
                                                         << r.output;
    EXPECT_NE(r.output.find(" --help` describes it"), std::string::npos) << shown << "\n"
                                                                         << r.output;
    EXPECT_EQ(r.output.find("caps NAME"), std::string::npos) << shown << ": the overview\n"
                                                             << r.output;
  }
}

// What the library writes in one process, the host program shows in another.
TEST_F(HostProgram, ShowsPrinterDataWrittenThroughTheSpooler) {
  HostRun init = Host({"machine", "init", root()});
  ASSERT_EQ(init.code, 0) << init.output;
  ASSERT_EQ(Host({"printer", "add", "Office A4", "--description", SourcePath("tests/fixtures/placeholder.zpd")},
                 "ZOLP_WINROOT=" + Quote(root()))
                .code,
            0);
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(u"Office A4", &h, &all));
  DWORD duplex = 1;
  BYTE lock[3] = {0xAB, 0x00, 0x7F};
  ASSERT_EQ(SetPrinterDataW(h, u"Duplex", REG_DWORD, reinterpret_cast<BYTE*>(&duplex), 4), 0u);
  ASSERT_EQ(SetPrinterDataW(h, u"HelpFileName", REG_SZ, (BYTE*)u"zolp\x1b[2J.chm", sizeof(u"zolp\x1b[2J.chm")), 0u);
  ASSERT_EQ(SetPrinterDataW(h, u"LockDefaultData", REG_BINARY, lock, 3), 0u);
  ClosePrinter(h);
  HostRun data = Host({"printer", "data", "OFFICE A4"}, "ZOLP_WINROOT=" + Quote(root()));
  EXPECT_EQ(data.code, 0);
  for (const char* line : {"Duplex", "REG_DWORD", "1 (0x00000001)", "HelpFileName", "\"zolp\\x1B[2J.chm\"",
                           "LockDefaultData", "AB 00 7F (3 bytes)"})
    EXPECT_NE(data.output.find(line), std::string::npos) << line << "\n"
                                                         << data.output;
  EXPECT_EQ(data.output.find('\x1b'), std::string::npos);  // control characters never reach the terminal
}

// An add whose driver files cannot be installed fails with the reason and
// leaves no printer behind; a copy of zolphost beside a build folder that
// lacks the job-control companion shows it.
TEST_F(HostProgram, AnAddThatCannotInstallTheDriverFilesFailsAndLeavesNoPrinter) {
  ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
  const std::filesystem::path build = root() + "/partial-build";
  for (const char* folder : {"bin", "lib", "companions", "resources"}) std::filesystem::create_directories(build / folder);
  std::filesystem::copy_file(BinaryPath("bin/zolphost"), build / "bin" / "zolphost");
  for (const char* file : {"lib/zolpgr.so", "lib/zolpui.so", "companions/ZA5ZE124.dll", "resources/ZA5ZE1us.DLL",
                           "resources/ZA5ZC1XX.DLL"})
    std::filesystem::create_symlink(BinaryPath(file), build / file);
  const std::string env = "ZOLP_WINROOT=" + Quote(root());
  const std::string command = env + " " + Quote((build / "bin" / "zolphost").string()) +
                              " printer add 'Office A4' --description " +
                              Quote(SourcePath("tests/fixtures/placeholder.zpd")) + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
  const int status = pclose(p);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << output;
  EXPECT_NE(output.find("cannot install the driver files: cannot install"), std::string::npos) << output;
  EXPECT_NE(output.find("VIDUZ64.dll"), std::string::npos) << output;
  HostRun list = Host({"printer", "list"}, env);
  EXPECT_EQ(list.code, 0);
  EXPECT_NE(list.output.find("no printers"), std::string::npos) << list.output;
  // The whole build adds it afterwards, as if nothing had happened.
  EXPECT_EQ(Host({"printer", "add", "Office A4", "--description", SourcePath("tests/fixtures/placeholder.zpd")}, env).code,
            0);
}

// Several processes adding one printer at once: one is told "printer added",
// the others that it exists.
TEST_F(HostProgram, ConcurrentAddsOfOneNameGiveOneSuccess) {
  ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
  const std::string env = "ZOLP_WINROOT=" + Quote(root());
  std::vector<HostRun> runs(8);
  std::vector<std::thread> threads;
  for (auto& run : runs)
    threads.emplace_back([&] {
      run = Host({"printer", "add", "Office A4", "--description", SourcePath("tests/fixtures/placeholder.zpd")}, env);
    });
  for (auto& t : threads) t.join();
  int added = 0;
  for (const auto& run : runs) {
    if (run.code == 0) {
      ++added;
    } else {
      EXPECT_NE(run.output.find("already exists"), std::string::npos) << run.output;
    }
  }
  EXPECT_EQ(added, 1);
}

// A description is never replaced behind another printer's back, and a file
// that is no description makes no printer.
TEST_F(HostProgram, AddRefusesClashingDescriptionsAndNonDescriptions) {
  ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
  const std::string env = "ZOLP_WINROOT=" + Quote(root());
  const std::string first = SourcePath("tests/fixtures/placeholder.zpd");
  std::filesystem::create_directories(root() + "/other");
  const std::string second = root() + "/other/placeholder.zpd";
  std::ofstream(second) << "*FileVersion: 7.72\n*% another model\n";
  const std::string noise = root() + "/other/noise.zpd";
  std::ofstream(noise) << std::string("\x01\x02\xff\x00 random bytes\n", 18);
  const std::string data = root() + "/c/Windows/System32/spool/drivers/x64/3/placeholder.zpd";
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{"printer", "add", "A", "--description", first}, 0, "printer added: A"},
      {{"printer", "add", "B", "--description", first}, 0, "printer added: B"},  // the same bytes: shared
      {{"printer", "add", "C", "--description", second}, 1, "already used by printer 'A'"},
      {{"printer", "add", "C", "--description", noise}, 1, "is not a printer description"},
      {{"printer", "add", "bad,\x1b[2J", "--description", first}, 1, "cannot add printer 'bad,\\x1B[2J'"},
      {{"printer", "data", "x\x1b[2J"}, 1, "no printer named 'x\\x1B[2J'"},
      {{"printer", "add", "C", "--description", second, "--replace"}, 0, "printer added: C"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    if (c.code == 1) {
      EXPECT_EQ(ReadTextOf(data), ReadTextOf(first)) << shown;
    }
    HostRun r = Host(c.args, env);
    EXPECT_EQ(r.code, c.code) << shown << "\n"
                              << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << shown << "\n"
                                                        << r.output;
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << shown;
  }
  EXPECT_EQ(ReadTextOf(data), ReadTextOf(second));
  EXPECT_EQ(Host({"printer", "list"}, env).output.find("\nC\n") != std::string::npos, true);
}

// A driver package's model list, beside its description, goes into the driver
// folder with the printer, and the installation takes the model's stamps from
// it; a description without one installs none, and the add warns of what the
// printer lacks, naming the file it looked for.
TEST_F(HostProgram, AddInstallsTheModelListBesideTheDescription) {
  ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
  const std::string env = "ZOLP_WINROOT=" + Quote(root());
  const std::string installed = root() + "/c/Windows/System32/spool/drivers/x64/3/KQ5CE172.ini";
  HostRun plain = Host({"printer", "add", "Plain", "--description", SourcePath("tests/fixtures/placeholder.zpd")}, env);
  ASSERT_EQ(plain.code, 0) << plain.output;
  EXPECT_EQ(plain.output.find("model list:"), std::string::npos) << plain.output;
  EXPECT_NE(plain.output.find("warning:     no model list beside the description (no " +
                              SourcePath("tests/fixtures/KQ5CE172.ini") + "): the printer has no\n" +
                              "               stamps, no custom paper sizes and no presets of its model\n"),
            std::string::npos)
      << plain.output;
  EXPECT_EQ(ReadTextOf(installed), "") << "the driver may leave an empty one, never a package's";

  HostRun sample = Host({"printer", "add", "ZOLP Demo", "--description",
                         SourcePath("samples/KQ5CE1A0.dat"), "--driver", "ZOLP Office 4570"},
                        env);
  ASSERT_EQ(sample.code, 0) << sample.output;
  EXPECT_NE(sample.output.find("model list:  C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KQ5CE172.ini"),
            std::string::npos)
      << sample.output;
  EXPECT_EQ(sample.output.find("no model list"), std::string::npos) << sample.output;
  // The package's model list, and the mark the driver adds once it took the
  // default package's free sizes.
  const std::string modelList = ReadTextOf(installed);
  std::string lines;
  for (char c : modelList)
    if (c != '\r') lines += c;
  EXPECT_EQ(lines.rfind(ReadTextOf(SourcePath("samples/KQ5CE172.ini")), 0), 0u) << modelList;
  EXPECT_NE(lines.find("[BatchInstallDone]\nBatchInstallDone=1\n"), std::string::npos) << modelList;
  for (const char* file : {"KQ5CE1DF.zsb", "KQ5CP01.zsd", "KQ5CP07.zsd"})
    EXPECT_EQ(ReadTextOf(root() + "/c/Windows/System32/spool/drivers/x64/3/" + file),
              ReadTextOf(SourcePath(std::string("samples/") + file)))
        << file << " is installed as the package carries it";
  const std::string settings = ReadTextOf(root() + "/c/_zolp/KQ5CE170.ini");
  EXPECT_NE(settings.find("StampCount=5"), std::string::npos) << settings;
  EXPECT_NE(settings.find("wdmWmChar=SAMPLE"), std::string::npos) << settings;
}

namespace {

// Starts zolphost, its output thrown away; the child's id.
pid_t StartHost(const std::vector<std::string>& args, const std::string& root) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    setenv("ZOLP_WINROOT", root.c_str(), 1);
    std::string program = BinaryPath("bin/zolphost");
    std::vector<char*> argv{program.data()};
    std::vector<std::string> copies(args);
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// Waits until the file is there while the process runs: true then; false
// when the process ended first (it is then reaped).
bool WaitForFileWhileRunning(const std::string& path, pid_t pid) {
  for (;;) {
    if (std::filesystem::exists(path)) return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    usleep(500);
  }
}

// Files a killed writer may leave: temporary files beside what it wrote.
size_t LeftoverWrites(const std::string& folder) {
  size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    n += it->path().filename().string().rfind(".zolpattr.new-", 0) == 0;
  return n;
}

// Settings files (INI text, settings files and packages) that are empty or
// end inside a line: what a writer that makes a file first and fills it
// afterwards leaves when it is killed in between.
std::vector<std::string> CutSettingsFiles(const std::string& root) {
  static const char* const kKinds[] = {".ini", ".zst", ".zsb", ".zsd", ".zsq"};
  std::vector<std::string> cut;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::string kind = it->path().extension().string();
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (name[0] == '.' || !it->is_regular_file(ec) || std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds))
      continue;
    const std::string text = ReadTextOf(it->path().string());
    if (text.empty() || text.back() != '\n') cut.push_back(it->path().string().substr(root.size()));
  }
  return cut;
}

// Runs zolphost on the machine root and counts the files it replaced, by
// their path in the root.
void CountWrites(const std::string& root, const std::vector<std::string>& args, std::map<std::string, int>& writes) {
  const std::string log = root + "-writes.log";
  HostRun run = Host(args, "ZOLP_WINROOT=" + Quote(root) + " ZOLP_WRITE_LOG=" + Quote(log));
  std::istringstream lines(ReadTextOf(log));
  std::remove(log.c_str());
  ASSERT_EQ(run.code, 0) << run.output;
  for (std::string line; std::getline(lines, line);) {
    ASSERT_EQ(line.rfind(root, 0), 0u) << line;
    ++writes[line.substr(root.size())];
  }
}

}  // namespace

// A printer add killed anywhere in the driver's installation leaves a printer
// that the next add finishes (undoing what was done and doing it again) or
// that printer delete removes, with the driver's delete event, as the spooler
// would.
// Every file the add of the sample writes (the driver's settings files, the
// registry, the printer's files, the folders' attribute files) is written
// once, beside the old one and renamed over it; the printer's record twice:
// marked as installing before the events run, unmarked after.
TEST_F(HostProgram, AddOfTheSampleWritesEachFileOnce) {
  ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
  std::map<std::string, int> writes;
  ASSERT_NO_FATAL_FAILURE(CountWrites(root(),
                                      {"printer", "add", "Sample", "--description",
                                       SourcePath("samples/KQ5CE1A0.dat"), "--driver", "ZOLP Office 4570"},
                                      writes));
  std::map<std::string, int> expected = {{"/printers/SAMPLE/printer.ini", 2}};
  // The package's default presets: the driver marks the model list once the
  // package's free sizes are taken, through a handle that keeps the file's
  // time, so the list zolphost put there before the installation events is
  // written again. The preset copies are each written once: the conversion's
  // second import into them gives the bytes they hold.
  expected["/c/Windows/System32/spool/drivers/x64/3/KQ5CE172.ini"] = 2;
  for (const char* file : {"/c/_zolp/KQ5CE170.ini", "/c/_zolp/KQ00C170.ini", "/c/Windows/System32/kesdb.ini",
                           "/registry/HKLM.hive", "/printers/SAMPLE/printer.ini", "/printers/SAMPLE/data.bin",
                           "/printers/SAMPLE/devmode.bin", "/c/Windows/System32/spool/drivers/x64/3/.zolpattr"})
    EXPECT_EQ(writes.count(file), 1u) << file << " is not written";
  for (const auto& [file, count] : writes) {
    // The job-control companion saves its item file at each item the driver
    // sets, one call each: its writes are not the add's to count.
    if (file.rfind("/companions/", 0) == 0) continue;
    auto it = expected.find(file);
    EXPECT_EQ(count, it == expected.end() ? 1 : it->second) << file;
  }
}

// The upgrade's conversion of the stored settings writes each settings file
// once too (the user-code file took its two keys in two rewrites). Where the
// job-control companion does not serve (here it refuses the driver's interface
// version), the conversion restores the user code from that file, which
// writes its missing keys.
TEST_F(HostProgram, AnUpgradeOfTheSampleWritesEachFileOnce) {
  ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
  HostRun add = Host({"printer", "add", "Sample", "--description", SourcePath("samples/KQ5CE1A0.dat"),
                      "--driver", "ZOLP Office 4570"},
                     "ZOLP_WINROOT=" + Quote(root()));
  ASSERT_EQ(add.code, 0) << add.output;
  std::ofstream(root() + "/companions/VIDUZ64.answer", std::ios::trunc) << "257\n";
  std::map<std::string, int> writes;
  ASSERT_NO_FATAL_FAILURE(CountWrites(root(), {"printer", "upgrade", "Sample"}, writes));
  EXPECT_EQ(writes.count("/c/_zolp/KQ00C170.ini"), 1u) << "the user-code file is not written";
  EXPECT_EQ(writes.count("/printers/SAMPLE/devmode.bin"), 1u) << "the converted DEVMODE is not stored";
  for (const auto& [file, count] : writes) EXPECT_EQ(count, 1) << file;
}

TEST_F(HostProgram, AnAddKilledMidwayIsFinishedByTheNextAddOrDeleted) {
  ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
  const std::string env = "ZOLP_WINROOT=" + Quote(root());
  const std::string description = SourcePath("samples/KQ5CE1A0.dat");
  const std::vector<std::string> add = {"printer", "add", "Office A4", "--description", description,
                                        "--driver", "ZOLP Office 4570"};
  const std::string folder = zolp::PrinterFolderPath(u"Office A4");
  // The moments of the kill: when a file the installation writes first
  // appears, and some milliseconds later. Once the printer is in the store
  // the installation events run for some hundreds of milliseconds; a file
  // that does not appear lets the add finish.
  struct Moment {
    std::string file;
    int afterMs;
  };
  const std::string system = root() + "/c/Windows/System32/", settings = root() + "/c/_zolp/";
  const Moment kMoments[] = {
      {folder + "/printer.ini", 0},
      {folder + "/printer.ini", 20},
      {folder + "/printer.ini", 80},
      {folder + "/printer.ini", 160},
      {folder + "/printer.ini", 320},
      {system + "ZOLP.ini", 0},
      {settings + "KQ00C170.ini", 0},
      {settings + "KQ5CE170.ini", 0},
      {system + "kesdb.ini", 0},
  };
  for (size_t trial = 0; trial < std::size(kMoments); ++trial) {
    const Moment& moment = kMoments[trial];
    SCOPED_TRACE("killed " + std::to_string(moment.afterMs) + " ms after " + moment.file.substr(root().size()) + " appeared");
    // What the machine keeps of earlier trials goes: each trial installs on
    // a machine that never had the printer.
    for (const std::string& kept : {system + "ZOLP.ini", system + "kesdb.ini", settings})
      std::filesystem::remove_all(kept);
    pid_t pid = StartHost(add, root());
    ASSERT_GT(pid, 0);
    if (WaitForFileWhileRunning(moment.file, pid)) {
      usleep(useconds_t(moment.afterMs * 1000));
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    zolp::PrinterRecord left;
    ASSERT_TRUE(zolp::LoadPrinter(u"Office A4", left));
    EXPECT_EQ(CutSettingsFiles(root()), std::vector<std::string>{}) << "no settings file is left empty or cut";
    if (left.installing) {
      // Its settings were never installed: it takes no job until finished.
      HostRun job = Host({"print", "Office A4", "--pages", "1", "-o", root() + "/job.zolp"}, env);
      EXPECT_EQ(job.code, 1) << job.output;
      EXPECT_NE(job.output.find("finish it with printer add or remove it with printer delete"), std::string::npos)
          << job.output;
      EXPECT_FALSE(std::filesystem::exists(root() + "/job.zolp"));
    }

    if (trial % 2 == 0) {
      HostRun again = Host(add, env);
      if (left.installing) {
        ASSERT_EQ(again.code, 0) << again.output;
        EXPECT_NE(again.output.find("unfinished installation of Office A4 undone"), std::string::npos) << again.output;
        EXPECT_NE(again.output.find("printer added: Office A4"), std::string::npos) << again.output;
      } else {
        EXPECT_NE(again.output.find("already exists"), std::string::npos) << "the add had finished\n"
                                                                          << again.output;
      }
      std::vector<BYTE> devmode;
      EXPECT_TRUE(zolp::LoadPrinterDevmode(u"Office A4", devmode)) << "the default DEVMODE is stored";
      zolp::PrinterRecord r;
      ASSERT_TRUE(zolp::LoadPrinter(u"Office A4", r));
      EXPECT_FALSE(r.installing);
      EXPECT_EQ(LeftoverWrites(folder), 0u);
      EXPECT_NE(Host(add, env).output.find("already exists"), std::string::npos) << "now it is installed";
    }
    HostRun removed = Host({"printer", "delete", "Office A4"}, env);
    ASSERT_EQ(removed.code, 0) << removed.output;
    EXPECT_NE(removed.output.find("printer deleted: Office A4"), std::string::npos) << removed.output;
    EXPECT_FALSE(zolp::PrinterExists(u"Office A4"));
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(Host({"printer", "list"}, env).output, "no printers\n");
  }
  EXPECT_EQ(Host({"printer", "delete", "Office A4"}, env).code, 1);
}

// A settings package named by the administrator's batch file may ask for
// endless lists, sizes no tray takes, numbers no field holds and stamps the
// driver does not print: the add ends with the counts cut and the refused
// setting, sizes and stamp left out, and says which file and key.
TEST_F(HostProgram, AddTellsWhatItCutOrRefusedOfASettingsPackage) {
  ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
  std::filesystem::create_directories(root() + "/c/pkg");
  std::ofstream(root() + "/c/pkg/huge.zsb")
      << "[us]\r\nNumDeficonfiles=0\r\nNumDefqualityfiles=0\r\nFreeSizeCount=2147483647\r\nStampCount=100000\r\n"
         "dmCopies=65538\r\n"
         "[FreeSize0us]\r\nwdmFreeSizeName=Huge\r\nwdmFreeSizeWidth=99999999\r\nwdmFreeSizeLength=14030\r\n"
         "[FreeSize1us]\r\nwdmFreeSizeName=Cut\r\nwdmFreeSizeWidth=9921\r\nwdmFreeSizeLength=14030\r\n"
         "wdmFreeSizeTray=65537\r\nwdmFreeSizeOrient=65537\r\n"
         "[Stamp1us]\r\nzdmWmKind=1\r\nwdmWmCharName=Pale\r\nwdmWmDensity=300\r\n";
  std::ofstream(root() + "/c/Windows/System32/ZOLP.ini") << "[Office A4]\r\nDefaultZst=C:\\pkg\\huge.zsb\r\n";
  HostRun add = Host({"printer", "add", "Office A4", "--description",
                      SourcePath("samples/KQ5CE1A0.dat"), "--driver", "ZOLP Office 4570"},
                     "ZOLP_WINROOT=" + Quote(root()));
  ASSERT_EQ(add.code, 0) << add.output;
  for (const char* told :
       {"  notice:      settings package C:\\pkg\\huge.zsb: [us] FreeSizeCount=2147483647 is more than the 10 "
        "free-size slots: 10 taken\n",
        "  notice:      settings package C:\\pkg\\huge.zsb: [us] StampCount=100000 is more than the 32 stamps of the "
        "list: 32 taken\n",
        "  notice:      settings package C:\\pkg\\huge.zsb: [FreeSize0us] wdmFreeSizeWidth=99999999 is outside ",
        "  notice:      settings package C:\\pkg\\huge.zsb: [us] dmCopies=65538 is outside -32768 to 32767, what the "
        "field holds: the setting is kept as it was\n",
        "  notice:      settings package C:\\pkg\\huge.zsb: [FreeSize1us] wdmFreeSizeTray=65537 is outside 0 to 65535, "
        "what the field holds: the free size is refused\n",
        "  notice:      settings package C:\\pkg\\huge.zsb: [FreeSize1us] wdmFreeSizeOrient=65537 is not an "
        "orientation (0 to 2): the free size is refused\n",
        "  notice:      settings package C:\\pkg\\huge.zsb: [Stamp1us] wdmWmDensity=300 is outside 0 to 100: the stamp "
        "is refused\n"})
    EXPECT_NE(add.output.find(told), std::string::npos) << told << add.output;
  const std::string user = ReadTextOf(root() + "/c/_zolp/KQ5CE170.ini");
  EXPECT_NE(user.find("[FreeSize9us]"), std::string::npos);
  EXPECT_EQ(user.find("[FreeSize10us]"), std::string::npos);
  EXPECT_EQ(user.find("99999999"), std::string::npos);
  EXPECT_EQ(user.find("wdmFreeSizeName=Cut"), std::string::npos) << "the cut free size is not stored";
  EXPECT_EQ(user.find("wdmWmCharName=Pale"), std::string::npos) << "the refused stamp is not stored";
}

namespace {

// A machine with the small office printer of the host tests (A4 and Letter at
// 600 dpi, no duplex unit); a test that prints on the sample printer adds it.
class HostPrinting : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    env_ = "ZOLP_WINROOT=" + Quote(root());
    ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
    HostRun office = Host({"printer", "add", "Office", "--description", SourcePath("tests/fixtures/host_office.zpd")}, env_);
    ASSERT_EQ(office.code, 0) << office.output;
  }
  void AddSample() {
    HostRun sample = Host({"printer", "add", "Sample", "--description",
                           SourcePath("samples/KQ5CE1A0.dat"), "--driver", "ZOLP Office 4570"},
                          env_);
    ASSERT_EQ(sample.code, 0) << sample.output;
  }
  HostRun Run(const std::vector<std::string>& args, const std::string& before = "") {
    return Host(args, before + env_);
  }
  // A one-page job of the printer to `out`, which it answers.
  std::string Print(const std::string& printer, const std::string& out) {
    HostRun run = Run({"print", printer, "--pages", "1", "-o", out});
    EXPECT_EQ(run.code, 0) << run.output;
    return out;
  }
  std::string File(const std::string& name, const std::string& text = "") {
    std::string path = root() + "/" + name;
    if (!text.empty()) std::ofstream(path) << text;
    return path;
  }
  // The DEVMODE an untouched OK of the sample's sheet returns, kept at `path`;
  // empty when the sheet gave none.
  std::vector<char> UntouchedSampleDevmode(const std::string& path) {
    HostRun ui = Run({"ui", "Sample", "--script", File("ok.txt", "ok\n"), "--devmode-out", path});
    EXPECT_EQ(ui.code, 0) << ui.output;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    if (bytes.size() < sizeof(DEVMODEW)) bytes.clear();
    return bytes;
  }
  // A field of the driver's own part, by its id, as a value of its kind.
  struct FieldValue {
    uint16_t id;
    uint32_t value;
  };
  // Writes `bytes` with `change` made to their public fields and `fields` set
  // in their private part; answers the file.
  std::string CraftedDevmode(std::vector<char> bytes, const std::function<void(DEVMODEW&)>& change,
                             const std::vector<FieldValue>& fields = {}) {
    DEVMODEW d;
    std::memcpy(&d, bytes.data(), sizeof d);
    if (change) change(d);
    std::memcpy(bytes.data(), &d, sizeof d);
    const CatalogueTable* table = GetSettingsCatalogue()->fields;
    const auto* rows = static_cast<const FieldDescriptor*>(table->rows);
    for (const FieldValue& field : fields)
      for (uint64_t i = 0; i < table->count; ++i) {
        if (uint16_t(rows[i].id) != field.id) continue;
        const uint32_t type = uint32_t(rows[i].type), size = std::min<uint32_t>(FieldTypeSize(type), 4);
        EXPECT_EQ(FieldTypeBlock(type), 1u) << field.id;
        EXPECT_LE(rows[i].offset + size, bytes.size()) << field.id;
        if (FieldTypeBlock(type) != 1 || rows[i].offset + size > bytes.size()) break;
        uint32_t unit = 0, value = field.value;
        std::memcpy(&unit, bytes.data() + rows[i].offset, size);
        if (FieldTypeIsBit(type)) {
          const uint32_t bit = 1u << (FieldTypeKind(type) - K_BIT(0));
          value = field.value ? unit | bit : unit & ~bit;
        }
        std::memcpy(bytes.data() + rows[i].offset, &value, size);
      }
    const std::string file = root() + "/crafted.devmode";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return file;
  }
  std::string env_;
};

// A print option the printer does not offer is refused before anything
// prints, with a message naming it; what it offers prints.
TEST_F(HostPrinting, OptionsThePrinterCannotHonourAreRefusedByName) {
  const std::string out = root() + "/job.zolp";
  struct Case {
    std::vector<std::string> options;
    int code;
    std::vector<const char*> says;
  } cases[] = {
      {{"--paper", "Tabloid"}, 1, {"--paper Tabloid", "does not offer Tabloid", "it offers A4, Letter"}},
      {{"--duplex", "on"}, 1, {"--duplex on", "cannot print on both sides"}},
      {{"--resolution", "300"}, 1, {"--resolution 300", "does not print at 300 dpi", "it offers 600 dpi"}},
      {{"--color", "on"}, 1, {"--color on", "is not a colour printer"}},
      {{"--collate", "on"}, 1, {"--collate on", "cannot collate"}},
      {{"--paper", "Letter", "--duplex", "off", "--resolution", "600"}, 0, {"printed 1 page", "4900 x 6400 dots at 600 dpi"}},
      {{"--paper", "a4", "--orientation", "landscape"}, 0, {"printed 1 page", "6815 x 4760 dots"}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(out);
    std::vector<std::string> args{"print", "Office", "--pages", "1", "-o", out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    HostRun r = Run(args);
    std::string shown = ::testing::PrintToString(c.options);
    EXPECT_EQ(r.code, c.code) << shown << "\n"
                              << r.output;
    for (const char* text : c.says) EXPECT_NE(r.output.find(text), std::string::npos) << shown << "\n"
                                                                                      << r.output;
    EXPECT_EQ(r.output.find("replaced"), std::string::npos) << shown << "\n"
                                                            << r.output;
    EXPECT_EQ(std::filesystem::exists(out), c.code == 0) << shown;  // a refused job writes nothing
  }
}

// An application's DEVMODE with values the sample printer lacks, in its
// public members or in the driver's own part: each prints as the printer's
// own setting (what its untouched sheet shows: Letter, 600 dpi, automatic
// tray selection, one-sided, punching at the left, plain paper, lengths in
// inches, ...) and the summary names each.
TEST_F(HostPrinting, ValuesThePrinterLacksPrintItsOwnAndAreNamed) {
  ASSERT_NO_FATAL_FAILURE(AddSample());
  const std::string base = root() + "/base.devmode";
  const std::vector<char> bytes = UntouchedSampleDevmode(base);
  ASSERT_FALSE(bytes.empty());
  struct Case {
    const char* what;
    std::function<void(DEVMODEW&)> set;
    std::vector<const char*> says;
    const char* header;  // the line the job prints instead; null: a setting the job header does not carry
    std::vector<FieldValue> fields = {};
    const char* dropped = nullptr;  // a setting the job header no longer carries
  } cases[] = {
      {"folio", [](DEVMODEW& d) { d.dmPaperSize = DMPAPER_FOLIO, d.dmFields |= DM_PAPERSIZE; }, {"replaced: paper: paper 14 asked, which the printer does not offer", "PAPER=LETTER"}, "PAPER=LETTER"},
      {"no paper", [](DEVMODEW& d) { d.dmPaperSize = 0, d.dmFields |= DM_PAPERSIZE; }, {"replaced: paper: paper 0 asked"}, "PAPER=LETTER"},
      {"high quality", [](DEVMODEW& d) { d.dmPrintQuality = DMRES_HIGH, d.dmFields |= DM_PRINTQUALITY; }, {"replaced: resolution: high quality (DMRES_HIGH) asked, the page is at 600 dpi"}, "RESOLUTION=600"},
      {"draft quality", [](DEVMODEW& d) { d.dmPrintQuality = DMRES_DRAFT, d.dmFields |= DM_PRINTQUALITY; }, {"replaced: resolution: draft quality (DMRES_DRAFT) asked"}, "RESOLUTION=600"},
      {"lower bin", [](DEVMODEW& d) { d.dmDefaultSource = DMBIN_LOWER, d.dmFields |= DM_DEFAULTSOURCE; }, {"replaced: paper source: bin 2 asked, which the printer does not have", "TRAY=AUTO"}, "TRAY=AUTO"},
      {"envelope bin", [](DEVMODEW& d) { d.dmDefaultSource = DMBIN_ENVELOPE, d.dmFields |= DM_DEFAULTSOURCE; }, {"replaced: paper source: bin 5 asked"}, "TRAY=AUTO"},
      {"duplex 4", [](DEVMODEW& d) { d.dmDuplex = 4, d.dmFields |= DM_DUPLEX; }, {"replaced: duplex: duplex value 4 asked", "DUPLEX=OFF"}, "DUPLEX=OFF"},
      {"all at once",
       [](DEVMODEW& d) {
         d.dmPaperSize = DMPAPER_FOLIO, d.dmPrintQuality = DMRES_HIGH, d.dmDefaultSource = DMBIN_LOWER, d.dmDuplex = 4;
         d.dmFields |= DM_PAPERSIZE | DM_PRINTQUALITY | DM_DEFAULTSOURCE | DM_DUPLEX;
       },
       {"4 settings replaced", "replaced: paper:", "replaced: resolution:", "replaced: paper source:", "replaced: duplex:"},
       "PAPER=LETTER"},
      {"media type 999", [](DEVMODEW& d) { d.dmMediaType = 999, d.dmFields |= DM_MEDIATYPE; }, {"replaced: media type: 999 asked, which the printer does not take; the driver settles it to 1"}, "MEDIATYPE=PLAIN"},
      // A media type the printer offers, which the merge takes from no
      // application: its own settings name none.
      {"glossy paper", [](DEVMODEW& d) { d.dmMediaType = DMMEDIA_GLOSSY, d.dmFields |= DM_MEDIATYPE; }, {"replaced: media type: 3 asked, which the driver takes from no application's settings; the job header says "
                                                                                                         "MEDIATYPE=PLAIN"},
       "MEDIATYPE=PLAIN"},
      {"transparencies", [](DEVMODEW& d) { d.dmMediaType = DMMEDIA_TRANSPARENCY, d.dmFields |= DM_MEDIATYPE; }, {"replaced: media type: 2 asked"}, "MEDIATYPE=PLAIN"},
      // A custom size beyond the range the device capabilities answer
      // (DC_MINEXTENT 90 x 148 mm, DC_MAXEXTENT 305 x 600 mm) prints held to it.
      {"a custom size 350 mm wide",
       [](DEVMODEW& d) {
         d.dmPaperSize = DMPAPER_USER, d.dmPaperWidth = 3500, d.dmPaperLength = 2000;
         d.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
       },
       {"1 setting replaced",
        "replaced: custom paper width (0.1 mm): 3500 asked, which the printer does not take; the driver settles it "
        "to 3050"},
       "PAPER=CUSTOM"},
      {"a custom size 10 mm long",
       [](DEVMODEW& d) {
         d.dmPaperSize = DMPAPER_USER, d.dmPaperWidth = 2000, d.dmPaperLength = 100;
         d.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
       },
       {"replaced: custom paper length (0.1 mm): 100 asked, which the printer does not take; the driver settles it to "
        "1480"},
       "PAPER=CUSTOM"},
      {"orientation 5", [](DEVMODEW& d) { d.dmOrientation = 5, d.dmFields |= DM_ORIENTATION; }, {"replaced: orientation: 5 asked"}, "ORIENTATION=PORTRAIT"},
      // A size for one job that only the bypass tray takes, asked from tray
      // 1: the job takes it from automatic selection.
      {"a size for one job from tray 1, longer than it takes",
       [](DEVMODEW& d) {
         d.dmPaperSize = DMPAPER_USER, d.dmPaperWidth = 1480, d.dmPaperLength = 3048, d.dmDefaultSource = DMBIN_UPPER;
         d.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_DEFAULTSOURCE;
       },
       {"replaced: paper source: 1 asked, the page header says TRAY=AUTO"},
       "TRAY=AUTO"},
      {"scale 0", [](DEVMODEW& d) { d.dmScale = 0, d.dmFields |= DM_SCALE; }, {"replaced: scale: 0 asked, which the printer does not take; the driver settles it to 100"}, "PAPER=LETTER"},
      // The driver's own part: a code the printer has no such thing for.
      {"punch position 17", nullptr, {"replaced: zdmPunchType: 17 asked, which the printer does not take"}, "PUNCH=LEFT", {{kField_zdmFuncSelectPunch, 1}, {kField_zdmPunchType, 17}}},
      {"staple position 99", nullptr, {"replaced: zdmStapleType: 99 asked"}, "STAPLE=TOPLEFT", {{kField_zdmFuncSelectStaple, 1}, {kField_zdmStapleType, 99}}},
      {"media type 99", nullptr, {"replaced: zdmMediaType: 99 asked"}, "MEDIATYPE=PLAIN", {{kField_zdmMediaType, 99}}},
      {"output tray 99", nullptr, {"replaced: zdmOutputTrayID: 99 asked"}, "OUTBIN=UPPER", {{kField_zdmOutputTrayID, 99}}},
      // N-up stays on, with the printer's own kind: 2 pages per sheet.
      {"pages per sheet 99", nullptr, {"replaced: zdmNUPPOSTKind: 99 asked"}, "NUP=2", {{kField_zdmFuncSelectNup, 1}, {kField_zdmNUPPOSTKind, 99}}},
      {"colour balance 99", nullptr, {"replaced: zdmBalanceMacro: 99 asked"}, "BALANCE=FAST", {{kField_zdmBalanceMacro, 99}}},
      // A watermark the printer's list of stamps lacks (deleted since): none,
      // neither an empty one nor another stamp in its place.
      {"watermark stamp 32767", nullptr, {"1 setting replaced", "replaced: watermark: stamp 32767 asked, which the list of stamps does not hold (deleted since); the job prints no watermark"}, nullptr, {{kField_zdmFuncSelectWaterMark, 1}, {kField_zdmWmID, 32767}}, "WATERMARK"},
      // The printer's own unit is inches, where the description's default is
      // millimetres: its own wins.
      {"display unit 99", nullptr, {"replaced: zdmDspUnit: 99 asked, which the printer does not take; the driver settles it to 1"}, nullptr, {{kField_zdmDspUnit, 99}}},
      // Settings the sample's description leaves out that the driver still reads.
      {"sheet view 99", nullptr, {"replaced: zdmUIModeChange: 99 asked, which the printer does not take; the driver settles it to 0"}, nullptr, {{kField_zdmUIModeChange, 99}}},
      {"load sharing 99", nullptr, {"replaced: zdmLoadShare: 99 asked, which the printer does not take; the driver settles it to 0"}, nullptr, {{kField_zdmLoadShare, 99}}},
      // A tray, a paper or a finisher that cannot go with the rest of the
      // job: the paper and the media stay, and the rest follows them.
      {"tray 2 on glossy paper", [](DEVMODEW& d) { d.dmDefaultSource = DMBIN_MIDDLE, d.dmFields |= DM_DEFAULTSOURCE; }, {"replaced: paper source: 3 asked, which the printer does not take; the driver settles it to 7"}, "TRAY=AUTO", {{kField_zdmMediaType, 3}}},
      {"the bypass tray on film", [](DEVMODEW& d) { d.dmDefaultSource = DMBIN_MANUAL, d.dmFields |= DM_DEFAULTSOURCE; }, {"replaced: paper source: 4 asked, which the printer does not take; the driver settles it to 7"}, "TRAY=AUTO", {{kField_zdmMediaType, 2}}},
      {"a stapled Monarch envelope", [](DEVMODEW& d) { d.dmPaperSize = DMPAPER_ENV_MONARCH, d.dmFields |= DM_PAPERSIZE; }, {"replaced: stapling: on asked, the job header says STAPLE=OFF"}, "STAPLE=OFF", {{kField_zdmFuncSelectStaple, 1}}},
      {"an A3 job's cover and inserted sheets from tray 1",
       [](DEVMODEW& d) { d.dmPaperSize = DMPAPER_A3, d.dmFields |= DM_PAPERSIZE; },
       {"replaced: front cover tray: 1 asked, the job header says COVERTRAY=2",
        "replaced: inserted sheets' tray: 1 asked, the job header says INSERTTRAY=2"},
       "COVERTRAY=2",
       {{kField_zdmFuncSelectCover, 1}, {kField_zdmFuncSelectMark, 1}}},
      {"a public and a private value",
       [](DEVMODEW& d) { d.dmPaperSize = DMPAPER_FOLIO, d.dmFields |= DM_PAPERSIZE; },
       {"2 settings replaced", "replaced: paper:", "replaced: zdmPunchType: 17 asked"},
       "PUNCH=LEFT",
       {{kField_zdmFuncSelectPunch, 1}, {kField_zdmPunchType, 17}}},
  };
  for (const Case& c : cases) {
    const std::string file = CraftedDevmode(bytes, c.set, c.fields);
    HostRun job = Run({"print", "Sample", "--devmode", file, "--pages", "1", "-o", root() + "/job.zolp", "-v"});
    EXPECT_EQ(job.code, 0) << c.what << "\n"
                           << job.output;
    for (const char* text : c.says) EXPECT_NE(job.output.find(text), std::string::npos) << c.what << "\n"
                                                                                        << job.output;
    if (c.header) {
      EXPECT_NE(job.output.find(std::string("@PJL SET ") + c.header), std::string::npos) << c.what << "\n"
                                                                                         << job.output;
    }
    if (c.dropped) {
      EXPECT_EQ(job.output.find(std::string("@PJL SET ") + c.dropped), std::string::npos) << c.what << "\n"
                                                                                          << job.output;
    }
  }
  // The printer's own settings, asked again, replace nothing.
  HostRun same = Run({"print", "Sample", "--devmode", base, "--pages", "1", "-o", root() + "/job.zolp"});
  EXPECT_EQ(same.output.find("replaced"), std::string::npos) << same.output;
}

// A custom size typed wider than long prints in portrait on a page wider
// than long: the summary takes that for no turned page. The inches typed
// (no whole tenths of a millimetre) print as typed, 7.17 x 11.69 inches at
// 600 dpi, and a second OK of the sheet changes nothing.
TEST_F(HostPrinting, AWideCustomSizeInPortraitIsNoReplacedOrientation) {
  ASSERT_NO_FATAL_FAILURE(AddSample());
  const std::string devmode = root() + "/wide.devmode", again = root() + "/again.devmode";
  HostRun ui = Run({"ui", "Sample", "--script",
                    File("wide.txt",
                         "combo 2017 data 754\nmouse left 2683\nkey ctrl+a\ntype 7.17\n"
                         "mouse left 2690\nkey ctrl+a\ntype 11.69\nclick 1041 1\nok\n"),
                    "--devmode-out", devmode});
  ASSERT_EQ(ui.code, 0) << ui.output;
  HostRun second = Run({"ui", "Sample", "--devmode", devmode, "--script", File("ok.txt", "ok\n"), "--devmode-out", again});
  ASSERT_EQ(second.code, 0) << second.output;
  EXPECT_EQ(second.output.find("changed"), std::string::npos) << second.output;
  EXPECT_EQ(ReadTextOf(again), ReadTextOf(devmode)) << "a second OK";
  for (const std::string& file : {devmode, again}) {
    HostRun job = Run({"print", "Sample", "--devmode", file, "--pages", "1", "-o", root() + "/job.zolp"});
    ASSERT_EQ(job.code, 0) << job.output;
    EXPECT_NE(job.output.find("7014 x 4302 dots at 600 dpi"), std::string::npos) << file << "\n"
                                                                                 << job.output;
    EXPECT_EQ(job.output.find("replaced"), std::string::npos) << file << "\n"
                                                              << job.output;
  }
}

// An application's resolution on the sample printer: one it prints at (its
// user quality's list offers 300, 600 and 1200 dpi) prints so, with nothing
// said; one it lacks prints at its own 600 dpi and the summary names it.
TEST_F(HostPrinting, AnApplicationsResolutionPrintsOrIsNamed) {
  ASSERT_NO_FATAL_FAILURE(AddSample());
  const std::string base = root() + "/base.devmode";
  const std::vector<char> bytes = UntouchedSampleDevmode(base);
  ASSERT_FALSE(bytes.empty());
  struct Case {
    short asked;
    const char* page;      // the summary's page line
    const char* replaced;  // the summary's line, or null: nothing replaced
  } cases[] = {
      {1200, "9800 x 12800 dots at 1200 dpi", nullptr},
      {600, "4900 x 6400 dots at 600 dpi", nullptr},
      {300, "2450 x 3200 dots at 300 dpi", nullptr},
      {450, "4900 x 6400 dots at 600 dpi", "replaced: resolution: 450 dpi asked, the page is at 600 dpi"},
  };
  for (const Case& c : cases) {
    const std::string file = CraftedDevmode(bytes, [&](DEVMODEW& d) {
      d.dmPrintQuality = d.dmYResolution = c.asked;
      d.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    });
    HostRun job = Run({"print", "Sample", "--devmode", file, "--pages", "1", "-o", root() + "/job.zolp", "-v"});
    EXPECT_EQ(job.code, 0) << c.asked << "\n"
                           << job.output;
    EXPECT_NE(job.output.find(c.page), std::string::npos) << c.asked << "\n"
                                                          << job.output;
    if (c.replaced) EXPECT_NE(job.output.find(c.replaced), std::string::npos) << c.asked << "\n"
                                                                              << job.output;
    else EXPECT_EQ(job.output.find("replaced"), std::string::npos) << c.asked << "\n"
                                                                   << job.output;
  }
}

// An older application's DEVMODE, its public part the shortest the driver
// takes (no colour matching members) and no part of the driver's own,
// prints, and what it asks is compared with what printed from its own bytes
// alone.
TEST_F(HostPrinting, AShorterDevmodeOfAnOlderApplicationPrintsAndIsCompared) {
  ASSERT_NO_FATAL_FAILURE(AddSample());
  const std::vector<char> bytes = UntouchedSampleDevmode(root() + "/base.devmode");
  ASSERT_FALSE(bytes.empty());
  DEVMODEW d;
  std::memcpy(&d, bytes.data(), sizeof d);
  d.dmSize = kShortestPublicDevmodeSize;
  d.dmDriverExtra = 0;
  d.dmFields = DM_PAPERSIZE | DM_COPIES;
  d.dmPaperSize = DMPAPER_FOLIO;
  d.dmCopies = 2;
  const std::string file = File("older.devmode", std::string(reinterpret_cast<const char*>(&d), d.dmSize));
  HostRun job = Run({"print", "Sample", "--devmode", file, "--pages", "1", "-o", root() + "/job.zolp", "-v"});
  EXPECT_EQ(job.code, 0) << job.output;
  EXPECT_NE(job.output.find("printed 1 page of"), std::string::npos) << job.output;
  EXPECT_NE(job.output.find("replaced: paper: paper 14 asked, which the printer does not offer"), std::string::npos)
      << job.output;
  EXPECT_EQ(job.output.find("replaced: copies"), std::string::npos) << job.output;
}

// The fields a sheet changed are listed with their values as their kinds
// read them: a signed adjustment below zero is negative, not 255.
TEST_F(HostPrinting, ChangedFieldsShowSignedValuesWithTheirSign) {
  ASSERT_NO_FATAL_FAILURE(AddSample());
  HostRun ui = Run({"ui", "Sample", "--script",
                    File("balance.txt", "page 5\nclick 2133\nlist 2134 data 135\nclick 2136\npage 1\npress 2502\nrelease\nok\nclick 1033 1\nok\n")});
  ASSERT_EQ(ui.code, 0) << ui.output;
  EXPECT_NE(ui.output.find("changed zdmColorBalanceR 0 -> -1\n"), std::string::npos) << ui.output;
  EXPECT_NE(ui.output.find("changed zdmColorBalanceB 0 -> -1\n"), std::string::npos) << ui.output;
}

// A job-binding mode in the private header beyond the modes there are is
// put back to none, as other private fields out of range are: an odd one
// would make the job a pass-through one, which prints no page of its own.
TEST_F(HostPrinting, AJobBindingModeOutOfRangeIsRepairedAndThePagePrints) {
  ASSERT_NO_FATAL_FAILURE(AddSample());
  const std::string devmode = root() + "/sheet.devmode";
  HostRun ui = Run({"ui", "Sample", "--script", File("ok.txt", "ok\n"), "--devmode-out", devmode});
  ASSERT_EQ(ui.code, 0) << ui.output;
  const std::string sheet = ReadTextOf(devmode);
  constexpr size_t kJobBindingAt = 224;  // after the public part and the header's signature
  ASSERT_EQ(sheet.substr(kJobBindingAt - 4, 4), "ZOLP");
  for (uint32_t mode : {255u, 12u, 0x80000001u, 0xFFFFFFFFu}) {
    std::string patched = sheet;
    for (int i = 0; i < 4; ++i) patched[kJobBindingAt + i] = char((mode >> (8 * i)) & 0xFF);
    const std::string file = File("patched.devmode", patched);
    HostRun job = Run({"print", "Sample", "--devmode", file, "--pages", "1", "-o", root() + "/job.zolp"});
    EXPECT_EQ(job.code, 0) << mode << "\n"
                           << job.output;
    EXPECT_NE(job.output.find("printed 1 page of"), std::string::npos) << mode << "\n"
                                                                       << job.output;
    EXPECT_NE(job.output.find("page 1: "), std::string::npos) << mode << "\n"
                                                              << job.output;
  }
}

// The DEVMODE a sheet returned, kept in a file, is what the job prints with
// (as an application passes its print dialog's DEVMODE); a sheet left with
// Cancel or a file that holds no DEVMODE gives none.
TEST_F(HostPrinting, TheJobPrintsWithTheDevmodeTheSheetReturned) {
  ASSERT_NO_FATAL_FAILURE(AddSample());
  std::map<std::string, std::string> pageLines;
  for (const char* paper : {"A4", "Letter"}) {
    const std::string devmode = root() + "/" + paper + ".devmode";
    HostRun ui = Run({"ui", "Sample", "--script", File(std::string(paper) + ".txt", "combo 2017 text " + std::string(paper) + "\nok\n"),
                      "--devmode-out", devmode});
    ASSERT_EQ(ui.code, 0) << ui.output;
    EXPECT_NE(ui.output.find("devmode written to"), std::string::npos) << ui.output;
    EXPECT_EQ(std::filesystem::file_size(devmode), 1236u);
    {
      // The DEVMODE kept names the printer it was made for.
      std::ifstream kept(devmode, std::ios::binary);
      char16_t name[CCHDEVICENAME] = {};
      kept.read(reinterpret_cast<char*>(name), sizeof name);
      EXPECT_EQ(std::u16string(name), u"Sample");
    }
    HostRun job = Run({"print", "Sample", "--devmode", devmode, "--pages", "1", "-o", root() + "/job.zolp"});
    ASSERT_EQ(job.code, 0) << job.output;
    EXPECT_EQ(job.output.find("replaced"), std::string::npos) << job.output;
    size_t at = job.output.find("page 1: ");
    ASSERT_NE(at, std::string::npos) << job.output;
    pageLines[paper] = job.output.substr(at, job.output.find(" dots", at) - at);
  }
  // Letter is the wider and the shorter page.
  long a4w = 0, a4l = 0, lw = 0, ll = 0;
  ASSERT_EQ(std::sscanf(pageLines["A4"].c_str(), "page 1: %ld x %ld", &a4w, &a4l), 2) << pageLines["A4"];
  ASSERT_EQ(std::sscanf(pageLines["Letter"].c_str(), "page 1: %ld x %ld", &lw, &ll), 2) << pageLines["Letter"];
  EXPECT_GT(lw, a4w);
  EXPECT_LT(ll, a4l);

  // The sheet opens with a DEVMODE given as an application passes one in,
  // and OK gives it back for the job.
  const std::string again = root() + "/again.devmode";
  HostRun reopened = Run({"ui", "Sample", "--devmode", root() + "/Letter.devmode", "--script", File("ok.txt", "ok\n"),
                          "--devmode-out", again});
  ASSERT_EQ(reopened.code, 0) << reopened.output;
  EXPECT_EQ(reopened.output.find("changed dmPaperSize"), std::string::npos) << reopened.output;
  HostRun againJob = Run({"print", "Sample", "--devmode", again, "--pages", "1", "-o", root() + "/job.zolp"});
  ASSERT_EQ(againJob.code, 0) << againJob.output;
  EXPECT_NE(againJob.output.find(pageLines["Letter"]), std::string::npos) << againJob.output;
  HostRun badIn = Run({"ui", "Sample", "--devmode", File("bad.devmode", "short"), "--script", root() + "/ok.txt"});
  EXPECT_EQ(badIn.code, 1) << badIn.output;
  EXPECT_NE(badIn.output.find("is not a DEVMODE"), std::string::npos) << badIn.output;

  const std::string none = root() + "/none.devmode";
  HostRun cancelled = Run({"ui", "Sample", "--script", File("cancel.txt", "cancel\n"), "--devmode-out", none});
  EXPECT_EQ(cancelled.code, 1) << cancelled.output;
  EXPECT_NE(cancelled.output.find("no DEVMODE written"), std::string::npos) << cancelled.output;
  EXPECT_FALSE(std::filesystem::exists(none));
  HostRun notOne = Run({"print", "Sample", "--devmode", File("short.devmode", "not a devmode"), "--pages", "1", "-o",
                        root() + "/job.zolp"});
  EXPECT_EQ(notOne.code, 1) << notOne.output;
  EXPECT_NE(notOne.output.find("is not a DEVMODE"), std::string::npos) << notOne.output;
  // A script step that finds nothing, a step that cannot reach the sheet and a
  // script that ends with a window open fail the command with a message naming
  // what happened, and the DEVMODE asked for is not written: the sheet did not
  // return what the script meant to choose. So does a script with a step no one
  // knows, before the sheet opens.
  const struct {
    const char* script;
    const char* says;
  } findsNothing[] = {
      {"combo 2017 text No Such Paper\nok\n", "step failed: combo 2017"},
      {"click 9999\nok\n", "step failed: click 9999: no control 9999"},
      {"page 40\nok\n", "step failed: page 40: the sheet has no such page"},
      {"capture first\nok\n", "step failed: capture first: no capture folder"},
      {"page 1\n",
       "zolphost: the script ended with the sheet still open (end it with ok or cancel): UI stuck at a "
       "property sheet \"Sample Properties\"\n"},
      // OK pressed while Covers and Inserts is open reaches nothing; the dialog
      // is then left open when the script ends.
      {"page 1\nclick 2227\nok\n",
       "zolphost: step failed: ok: a dialog \"Covers and Inserts\" (template 1042) is in front of the sheet\n"
       "zolphost: the script ended with a dialog still open: UI stuck at a dialog \"Covers and Inserts\" (template 1042)\n"},
      {"page 1\nclick 2227\npage 2\nclick 1042 1\nok\n",
       "step failed: page 2: a dialog \"Covers and Inserts\" (template 1042) is in front of the sheet"},
      {"page 1\nfrob 1\nok\n", "/missing.txt: line 2: unknown step \"frob\" (`zolphost ui --help` lists the steps)\n"},
  };
  const std::string unwritten = root() + "/unwritten.devmode";
  for (const auto& c : findsNothing) {
    HostRun missing = Run({"ui", "Sample", "--script", File("missing.txt", c.script), "--devmode-out", unwritten});
    EXPECT_EQ(missing.code, 1) << c.script << missing.output;
    EXPECT_NE(missing.output.find(c.says), std::string::npos) << c.script << missing.output;
    EXPECT_FALSE(std::filesystem::exists(unwritten)) << c.script << missing.output;
  }
  // Pictures go into a folder made when missing, as --pictures makes its own;
  // one that cannot be written is an error before the sheet opens.
  HostRun made = Run({"ui", "Sample", "--script", File("capture.txt", "capture first\nok\n"), "--png",
                      root() + "/new/pages"});
  EXPECT_EQ(made.code, 0) << made.output;
  for (const char* file : {"page-1.png", "first.png"})
    EXPECT_TRUE(std::filesystem::is_regular_file(root() + "/new/pages/" + file)) << file << made.output;
  const std::string notAFolder = File("plain.txt", "a file");
  for (const std::string& folder : {notAFolder, notAFolder + "/below"}) {
    HostRun unwritable = Run({"ui", "Sample", "--script", root() + "/ok.txt", "--png", folder});
    EXPECT_EQ(unwritable.code, 1) << folder << unwritable.output;
    EXPECT_NE(unwritable.output.find("--png: '" + folder + "' is not a folder"), std::string::npos)
        << unwritable.output;
    EXPECT_EQ(unwritable.output.find("result"), std::string::npos) << unwritable.output;
  }
  // So does a step the sheet closed before.
  HostRun late = Run({"ui", "Sample", "--script", File("late.txt", "ok\nclick 1\n")});
  EXPECT_EQ(late.code, 1) << late.output;
  EXPECT_NE(late.output.find("1 step of the script did not run"), std::string::npos) << late.output;
}

// Film on both sides, a conflict of the sample: on the sheet its question is
// asked and Cancel holds, one-sided on film; the same conflict in the
// DEVMODE a job comes with is settled the same way, and the summary names the
// duplex it replaced.
TEST_F(HostPrinting, FilmOnBothSidesIsSettledOnceAndSaid) {
  ASSERT_NO_FATAL_FAILURE(AddSample());
  const std::string film = root() + "/film.devmode", job = root() + "/job.zolp";
  HostRun ui = Run({"ui", "Sample", "--script",
                    File("film.txt", "combo 2009 text Film\npage 2\nclick 2086\nanswer cancel\nok\n"), "--devmode-out",
                    film});
  ASSERT_EQ(ui.code, 0) << ui.output;
  EXPECT_NE(ui.output.find("Film cannot be printed on both sides. Do you want to print on plain paper instead? -> Cancel"),
            std::string::npos)
      << ui.output;
  EXPECT_EQ(ui.output.find("changed zdmFuncSelectDuplex"), std::string::npos) << ui.output;
  HostRun asChosen = Run({"print", "Sample", "--devmode", film, "--pages", "1", "--verbose", "-o", job});
  ASSERT_EQ(asChosen.code, 0) << asChosen.output;
  EXPECT_NE(asChosen.output.find("@PJL SET MEDIATYPE=OHP"), std::string::npos) << asChosen.output;
  EXPECT_NE(asChosen.output.find("@PJL SET DUPLEX=OFF"), std::string::npos) << asChosen.output;
  EXPECT_EQ(asChosen.output.find("replaced"), std::string::npos) << asChosen.output;
  HostRun bothSides = Run({"print", "Sample", "--devmode", film, "--duplex", "on", "--pages", "1", "--verbose", "-o", job});
  ASSERT_EQ(bothSides.code, 0) << bothSides.output;
  EXPECT_NE(bothSides.output.find("@PJL SET MEDIATYPE=OHP"), std::string::npos) << bothSides.output;
  EXPECT_NE(bothSides.output.find("@PJL SET DUPLEX=OFF"), std::string::npos) << bothSides.output;
  EXPECT_NE(bothSides.output.find("replaced: duplex: on (long edge) asked, the job header says DUPLEX=OFF"),
            std::string::npos)
      << bothSides.output;
}

// A print type the printer files under a user ID (locked, sample or hold
// print) with no user ID, as an older driver kept it (in the user's settings
// and in the DEVMODE its sheet returned), and none kept for the user either:
// the printer could never release the job, which prints as a normal one, and
// the summary says so.
TEST_F(HostPrinting, AJobFiledUnderNoUserIdIsNamedAsReplaced) {
  ASSERT_NO_FATAL_FAILURE(AddSample());
  const std::string devmode = root() + "/normal.devmode", job = root() + "/job.zolp";
  HostRun ui = Run({"ui", "Sample", "--script", File("ok.txt", "ok\n"), "--devmode-out", devmode});
  ASSERT_EQ(ui.code, 0) << ui.output;
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string normal = read(devmode);
  const CatalogueTable* table = GetSettingsCatalogue()->fields;
  const auto* rows = static_cast<const FieldDescriptor*>(table->rows);
  size_t method = 0;
  for (uint64_t i = 0; i < table->count; ++i)
    if (uint16_t(rows[i].id) == kField_zdmPrnMethod) method = rows[i].offset;
  ASSERT_TRUE(method > 0 && method < normal.size());
  const std::string ini = root() + "/c/_zolp/KQ5CE170.ini";
  const struct {
    char method;
    const char* name;
  } kinds[] = {{1, "locked print"}, {2, "sample print"}, {8, "hold print"}};
  for (const auto& kind : kinds) {
    std::string bytes = normal;
    bytes[method] = kind.method;
    const std::string asked = File("asked.devmode");
    std::ofstream(asked, std::ios::binary | std::ios::trunc) << bytes;
    std::string settings = read(ini);
    const size_t at = settings.find("\nPrnMethod=", settings.find("[Sample]"));
    ASSERT_NE(at, std::string::npos) << settings;
    settings.replace(at, settings.find_first_of("\r\n", at + 1) - at, "\nPrnMethod=" + std::to_string(kind.method));
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << settings;

    HostRun printed = Run({"print", "Sample", "--devmode", asked, "--pages", "1", "--verbose", "-o", job});
    ASSERT_EQ(printed.code, 0) << printed.output;
    EXPECT_NE(printed.output.find("@PJL SET JOBTYPE=NORMAL"), std::string::npos) << kind.name << printed.output;
    EXPECT_NE(printed.output.find(std::string("replaced: print type: ") + kind.name +
                                  " asked, the job header says JOBTYPE=NORMAL and names no user ID"),
              std::string::npos)
        << printed.output;
  }
}

// The other way: a DEVMODE that asks for a normal job, printed once the
// user chose Hold Print with a user ID on the sheet (the user's own print
// type, kept for every later job), prints as a held job, and the summary
// says so.
TEST_F(HostPrinting, ANormalJobTheUsersPrintTypeHoldsIsNamedAsReplaced) {
  ASSERT_NO_FATAL_FAILURE(AddSample());
  const std::string normal = root() + "/normal.devmode", job = root() + "/job.zolp";
  HostRun ui = Run({"ui", "Sample", "--script", File("ok.txt", "ok\n"), "--devmode-out", normal});
  ASSERT_EQ(ui.code, 0) << ui.output;
  HostRun hold = Run({"ui", "Sample", "--script",
                      File("hold.txt", "combo 2032 text Hold Print\nmouse left 2241\nkey ctrl+a\ntype Ann\nclick 1019 1\nok\n")});
  ASSERT_EQ(hold.code, 0) << hold.output;
  HostRun printed = Run({"print", "Sample", "--devmode", normal, "--pages", "1", "--verbose", "-o", job});
  ASSERT_EQ(printed.code, 0) << printed.output;
  EXPECT_NE(printed.output.find("@PJL SET JOBTYPE=HOLD"), std::string::npos) << printed.output;
  EXPECT_NE(printed.output.find("replaced: print type: normal print asked, the job header says JOBTYPE=HOLD (the "
                                "user's own print type)"),
            std::string::npos)
      << printed.output;
}

// A job that asks for what a unit the printer lacks would do: with the
// duplex unit and the hard disk taken away on the device sheet, an
// application's two-sided, collated job and a stored job made before print
// one-sided, uncollated and at once, and the summary names each setting the
// driver replaced.
TEST_F(HostPrinting, WhatAnAbsentUnitWouldDoIsNamedAsReplaced) {
  ASSERT_NO_FATAL_FAILURE(AddSample());
  const std::string stored = root() + "/stored.devmode", job = root() + "/job.zolp";
  const std::vector<char> bytes = UntouchedSampleDevmode(root() + "/base.devmode");
  ASSERT_FALSE(bytes.empty());
  HostRun storing = Run({"ui", "Sample", "--script", File("stored.txt", "combo 2032 text Stored Print\nok\n"),
                         "--devmode-out", stored});
  ASSERT_EQ(storing.code, 0) << storing.output;
  HostRun device = Run({"ui", "Sample", "--device", "--script",
                        File("units.txt", "answer ok\nlist 2164 data 146\nlist 2164 data 145\nok\n")});
  ASSERT_EQ(device.code, 0) << device.output;
  const std::string twoSided = CraftedDevmode(bytes, [](DEVMODEW& d) {
    d.dmDuplex = DMDUP_VERTICAL, d.dmCollate = DMCOLLATE_TRUE, d.dmCopies = 2;
    d.dmFields |= DM_DUPLEX | DM_COLLATE | DM_COPIES;
  });
  const struct {
    const char* what;
    std::string devmode;
    std::vector<const char*> says;
  } cases[] = {
      {"two-sided and collated", twoSided, {"replaced: duplex: on (long edge) asked, the job header says DUPLEX=OFF", "replaced: collate: on asked, the job header says COLLATE=OFF", "@PJL SET DUPLEX=OFF", "@PJL SET COLLATE=OFF"}},
      {"stored", stored, {"replaced: print type: stored print asked, the job header says JOBTYPE=NORMAL", "@PJL SET JOBTYPE=NORMAL"}},
  };
  for (const auto& c : cases) {
    HostRun printed = Run({"print", "Sample", "--devmode", c.devmode, "--pages", "1", "--verbose", "-o", job});
    ASSERT_EQ(printed.code, 0) << c.what << "\n"
                               << printed.output;
    for (const char* text : c.says) EXPECT_NE(printed.output.find(text), std::string::npos) << c.what << "\n"
                                                                                            << printed.output;
  }
}

// What the sheets show beside themselves is told where it happened: the
// device sheet's first opening says the presets were brought up to date
// before its steps run, answered or not.
TEST_F(HostPrinting, AMessageBoxIsToldWhereItShowsAmongTheSteps) {
  ASSERT_NO_FATAL_FAILURE(AddSample());
  // Each text is wanted after the one before it.
  auto inOrder = [](const HostRun& r, std::vector<std::string> texts) {
    size_t at = 0;
    for (const std::string& text : texts) {
      size_t found = r.output.find(text, at);
      EXPECT_NE(found, std::string::npos) << "\"" << text << "\" after byte " << at << " of:\n"
                                          << r.output;
      if (found != std::string::npos) at = found + text.size();
    }
  };
  const std::string notice = "message box \"Sample\": The presets were brought up to date";
  // The first opening, answered: the box with its answer, then the result.
  HostRun first = Run({"ui", "Sample", "--device", "--script", File("first.txt", "answer ok\npage 1\nok\n")});
  EXPECT_EQ(first.code, 0) << first.output;
  inOrder(first, {notice, " -> OK\n", "result 1"});
  // The notice shows once: an answer then finds no box, and says so before the result.
  HostRun second = Run({"ui", "Sample", "--device", "--script", File("second.txt", "answer ok\nok\n")});
  EXPECT_EQ(second.code, 1) << second.output;
  inOrder(second, {"step failed: no message box", "result 1"});
  EXPECT_EQ(second.output.find(notice), std::string::npos) << second.output;
  // On a printer added again no step expects the box: the report of it comes
  // before the sheet's result, and the command fails.
  HostRun removed = Run({"printer", "delete", "Sample"});
  ASSERT_EQ(removed.code, 0) << removed.output;
  ASSERT_NO_FATAL_FAILURE(AddSample());
  HostRun unexpected = Run({"ui", "Sample", "--device", "--script", File("third.txt", "page 1\nok\n")});
  EXPECT_EQ(unexpected.code, 1) << unexpected.output;
  inOrder(unexpected, {"zolphost: a message box came that no step answers (an \"answer ok\" step answers it): "
                       "unexpected message box",
                       notice, "result 1"});
}

// A job whose output cannot be written (the file may grow no further, as on a
// full disk) stops with the reason and leaves no partial file.
TEST_F(HostPrinting, AJobThatCannotBeWrittenStopsAndLeavesNoPartialFile) {
  // The limit lets the driver files be installed and stops the first raster
  // page, which is larger than any of them.
  uintmax_t largest = 0;
  for (const char* file : {"lib/zolpgr.so", "lib/zolpui.so", "companions/ZA5ZE124.dll", "resources/ZA5ZE1us.DLL",
                           "resources/ZA5ZC1XX.DLL"})
    largest = std::max(largest, std::filesystem::file_size(BinaryPath(file)));
  const uintmax_t blocks = largest / 512 + 2048;         // the largest file and a mebibyte, in 512-byte blocks
  const long pages = long(blocks * 512 / 30000000) + 2;  // raster pages are above 30 MB each
  const std::string out = root() + "/big.zolp";
  HostRun r = Run({"print", "Office", "--pages", std::to_string(pages), "--raster", "-o", out},
                  "ulimit -f " + std::to_string(blocks) + "; ");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("printing stopped at page"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("could not be written: File too large"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("no output file was written"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(out));
  for (const auto& entry : std::filesystem::directory_iterator(root()))
    EXPECT_NE(entry.path().filename().string().rfind(".big.zolp.", 0), 0u) << entry.path() << " is left beside the output";
}

// A job killed while it writes leaves the output file that was there (or
// none): the stream goes to a new file beside it, renamed over it only once
// the job has ended well. A job ended by a signal it sees takes its new file
// away; one killed outright leaves it, and the next job to the file removes it.
TEST_F(HostPrinting, AKilledJobLeavesTheEarlierOutput) {
  const std::string out = root() + "/kept.zolp";
  const std::string earlier = ReadTextOf(Print("Office", out));
  ASSERT_FALSE(earlier.empty());
  // The new files beside the output that a job made.
  auto unfinished = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root()))
      if (entry.path().filename().string().rfind(".kept.zolp.", 0) == 0) names.push_back(entry.path().string());
    return names;
  };
  struct Case {
    const char* name;
    int signal;
    bool earlierFile;
  } cases[] = {{"killed", SIGKILL, true}, {"terminated", SIGTERM, true}, {"terminated, no earlier file", SIGTERM, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.earlierFile) std::filesystem::remove(out);
    // Made before the fork: the child only redirects and starts the program.
    std::string host = BinaryPath("bin/zolphost"), rootSetting = "ZOLP_WINROOT=" + root();
    std::vector<std::string> words = {host, "print", "Office", "--pages", "9999", "--image", "-o", out};
    std::vector<char*> argv, envp;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    envp.push_back(rootSetting.data());
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "ZOLP_WINROOT=", 13) != 0) envp.push_back(*e);
    envp.push_back(nullptr);
    pid_t job = fork();
    ASSERT_GE(job, 0);
    if (job == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      execve(host.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    // Killed once its own new file has bytes: a job of 9999 image pages is far
    // from its end then. (What an earlier job left is not its own.)
    const std::vector<std::string> before = unfinished();
    bool writing = false;
    for (int tries = 0; tries < 3000 && !writing; ++tries) {
      for (const std::string& name : unfinished()) {
        std::error_code ec;
        writing = writing || (std::find(before.begin(), before.end(), name) == before.end() &&
                              name.find(".calls") == std::string::npos && std::filesystem::file_size(name, ec) > 0);
      }
      if (!writing) usleep(10000);
    }
    EXPECT_TRUE(writing) << "the job wrote nothing beside the output";
    kill(job, c.signal);
    int status = 0;
    ASSERT_EQ(waitpid(job, &status, 0), job);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    if (c.earlierFile) {
      EXPECT_EQ(ReadTextOf(out), earlier) << "the output file is not the one that was there";
    } else {
      EXPECT_FALSE(std::filesystem::exists(out));
    }
    if (c.signal != SIGKILL) {
      EXPECT_EQ(unfinished(), std::vector<std::string>{});
    }
  }
  // The next job takes the place of what the killed one left, and its stream is whole.
  EXPECT_FALSE(ReadTextOf(Print("Office", out)).empty());
  EXPECT_EQ(unfinished(), std::vector<std::string>{});
}

// Output that takes no byte at all: the helper holds a small page's bytes
// until the page ends, and the refusal then still stops the job with its
// reason, on its only page or on the first of several.
TEST_F(HostPrinting, AJobWhoseBufferedPageCannotBeWrittenStopsWithTheReason) {
  struct Case {
    const char* pages;
    const char* says;
  } cases[] = {{"1", "printing stopped at page 1 of 1"}, {"3", "printing stopped at page 1 of 3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    HostRun r = Run({"print", "Office", "--pages", c.pages, "--shapes", "-o", "/dev/full"});
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("could not be written: No space left on device"), std::string::npos) << r.output;
  }
}

// What a print job says: a line a page (the blocks only with --verbose), and
// the progress of a job of several pages on stderr.
TEST_F(HostPrinting, TheSummaryIsALinePerPageAndProgressGoesToStderr) {
  const std::string out = root() + "/job.zolp";
  HostRun plain = Host({"print", "Office", "--pages", "3", "-o", out}, env_, root() + "/err.txt");
  ASSERT_EQ(plain.code, 0) << plain.output;
  EXPECT_NE(plain.output.find("printed 3 pages"), std::string::npos) << plain.output;
  for (const char* line : {"  page 1: ", "  page 2: ", "  page 3: "})
    EXPECT_NE(plain.output.find(line), std::string::npos) << plain.output;
  EXPECT_EQ(plain.output.find("block 0x"), std::string::npos) << plain.output;
  EXPECT_EQ(plain.output.find("zolphost: page"), std::string::npos) << "progress is not on stdout";
  EXPECT_NE(ReadTextOf(root() + "/err.txt").find("zolphost: page 3 of 3 printed"), std::string::npos);
  HostRun verbose = Run({"print", "Office", "--pages", "1", "--verbose", "-o", out});
  ASSERT_EQ(verbose.code, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("block 0xF3 job header"), std::string::npos) << verbose.output;
}

// A file argument that is a folder, missing, empty or larger than its
// command reads is refused with the reason before anything runs: no sheet
// opens, no job prints, no printer is added, and nothing aborts. The limit a
// refusal names is the one the command's help states.
TEST_F(HostPrinting, FileArgumentsThatCannotBeTakenAreRefusedWithTheReason) {
  const std::string folder = root() + "/a-folder";
  std::filesystem::create_directories(folder);
  const std::string empty = root() + "/empty.txt";
  std::ofstream(empty).close();
  // A byte past each limit (made sparse: only the size counts).
  auto huge = [&](const std::string& name, uintmax_t size) {
    const std::string path = File(name, "#");
    std::filesystem::resize_file(path, size);
    return path;
  };
  const std::string hugeScript = huge("huge.txt", (uintmax_t(1) << 20) + 1);
  const std::string hugeDevmode = huge("huge.devmode", sizeof(DEVMODEW) + 0x10000);
  const std::string hugeDescription = huge("huge.zpd", (uintmax_t(64) << 20) + 1);
  const std::string ok = File("ok.txt", "ok\n");
  const std::string job = root() + "/job.zolp";
  const std::string description = SourcePath("tests/fixtures/host_office.zpd");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"ui", "Office", "--script", folder}, "--script: '" + folder + "' is a folder, not a file"},
      {{"ui", "Office", "--script", empty}, "--script: '" + empty + "' is empty"},
      {{"ui", "Office", "--script", root() + "/none.txt"}, "--script: '" + root() + "/none.txt' not found"},
      {{"ui", "Office", "--script", hugeScript}, "is larger than 1048576 bytes"},
      {{"ui", "Office", "--script", ok, "--devmode", folder}, "--devmode: '" + folder + "' is a folder, not a file"},
      {{"ui", "Office", "--script", ok, "--devmode", hugeDevmode}, "is larger than 65755 bytes"},
      {{"ui", "Office", "--script", ok, "--devmode-out", folder}, "--devmode-out: '" + folder + "' is a folder"},
      {{"print", "Office", "--devmode", folder, "--pages", "1", "-o", job}, "--devmode: '" + folder + "' is a folder"},
      {{"print", "Office", "--devmode", empty, "--pages", "1", "-o", job}, "--devmode: '" + empty + "' is empty"},
      {{"print", "Office", "--devmode", hugeDevmode, "--pages", "1", "-o", job}, "is larger than 65755 bytes"},
      {{"printer", "add", "Other", "--description", folder}, "--description: '" + folder + "' is a folder"},
      {{"printer", "add", "Other", "--description", empty}, "--description: '" + empty + "' is empty"},
      {{"printer", "add", "Other", "--description", hugeDescription}, "is larger than 67108864 bytes"},
  };
  for (const Case& c : cases) {
    const std::string shown = ::testing::PrintToString(c.args);
    HostRun r = Run(c.args);
    EXPECT_EQ(r.code, 1) << shown << "\n"
                         << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << shown << "\n"
                                                        << r.output;
    for (const char* ran : {"result", "printed", "printer added"})
      EXPECT_EQ(r.output.find(ran), std::string::npos) << shown << "\n"
                                                       << r.output;
    if (const size_t at = c.says.find("larger than "); at != std::string::npos) {
      const std::string limit = c.says.substr(at + 12);
      std::vector<std::string> help(c.args.begin(), c.args.begin() + (c.args[0] == "printer" ? 2 : 1));
      help.push_back("--help");
      EXPECT_NE(Host(help).output.find("at most " + limit), std::string::npos) << shown;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(job));
  EXPECT_EQ(Run({"printer", "list"}).output.find("Other"), std::string::npos);
}

// Each command's --help describes that command; the overview lists them all.
TEST_F(HostProgram, EachCommandsHelpDescribesIt) {
  struct Case {
    std::vector<std::string> args;
    std::vector<const char*> says;
    const char* never;
  } cases[] = {
      {{"--help"}, {"usage: zolphost [--root DIR]", "print NAME", "ui NAME", "printer add NAME"}, "Script steps"},
      {{"print", "--help"}, {"usage: zolphost print", "--devmode FILE", "--verbose", "refused"}, "Script steps"},
      {{"print", "Office", "--pages", "1", "--help"}, {"usage: zolphost print"}, "printed"},
      {{"ui", "--help"}, {"usage: zolphost ui", "--devmode-out FILE", "Script steps", "combo ID text T", "answer ok"}, "--pages"},
      {{"printer", "add", "--help"}, {"usage: zolphost printer add", "--replace", "the compiler drops"}, "printer list"},
      {{"printer", "--help"}, {"usage: zolphost printer add", "usage: zolphost printer list"}, "Script steps"},
      {{"caps", "--help"}, {"usage: zolphost caps"}, "--pages"},
      {{"machine", "init", "--help"}, {"usage: zolphost machine init DIR"}, "--pages"},
  };
  for (const Case& c : cases) {
    HostRun r = Host(c.args);
    std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.code, 0) << shown << "\n"
                         << r.output;
    for (const char* text : c.says) EXPECT_NE(r.output.find(text), std::string::npos) << shown << ": " << text;
    EXPECT_EQ(r.output.find(c.never), std::string::npos) << shown << ": " << c.never;
  }
}

// A description the compiler drops statements of still makes a printer; the
// person is told how many and the first ones, with their lines.
TEST_F(HostProgram, AddSaysWhatTheCompilerDropped) {
  ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
  const std::string env = "ZOLP_WINROOT=" + Quote(root());
  std::string text = "*FileVersion: 7.72\n*% comment\n*NoSuchKeyword: \"x\"\n*Broken: \"A (B)\"\n";
  for (int i = 0; i < 6; ++i) text += "*Filler" + std::to_string(i) + ": 1\n";
  std::ofstream(root() + "/dropped.zpd") << text;
  HostRun r = Host({"printer", "add", "Dropped", "--description", root() + "/dropped.zpd"}, env);
  EXPECT_EQ(r.code, 0) << r.output;
  for (const char* line : {"printer added: Dropped", "compiled with 8 errors", "line 3: *NoSuchKeyword: not understood",
                           "line 4: *Broken: cannot be read", "line 7: *Filler2: not understood", "... and 3 more",
                           "default:     DEVMODE stored"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n"
                                                      << r.output;
  HostRun clean = Host({"printer", "add", "Clean", "--description", SourcePath("tests/fixtures/host_office.zpd")}, env);
  EXPECT_EQ(clean.code, 0) << clean.output;
  EXPECT_EQ(clean.output.find("compiled with"), std::string::npos) << clean.output;
}

// The pictures of the sheets are the pages the sheets show: a page the
// printer's description leaves out (the sample has no mailbox, so no page to
// name its bins) has no picture. Drawing them changes nothing: a preset
// whose file is another model's keeps its entry, and every page is pictured.
TEST_F(HostProgram, PicturesShowThePagesTheSheetsShow) {
  ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
  const std::string env = "ZOLP_WINROOT=" + Quote(root());
  HostRun add = Host({"printer", "add", "ZOLP Demo", "--description",
                      SourcePath("samples/KQ5CE1A0.dat"), "--driver", "ZOLP Office 4570"},
                     env);
  ASSERT_EQ(add.code, 0) << add.output;
  const std::string preset = rootPath("c/_zolp/KQ5CP02.zsr");
  std::string text = ReadTextOf(preset);
  const size_t machine = text.find("ZstMachine=");
  ASSERT_NE(machine, std::string::npos);
  text.replace(machine, text.find("\r\n", machine) - machine, "ZstMachine=1");
  std::ofstream(preset, std::ios::binary | std::ios::trunc) << text;
  const std::string ini = ReadTextOf(rootPath("c/_zolp/KQ5CE170.ini"));
  ASSERT_NE(ini.find("KQ5CP02.zsr"), std::string::npos);
  const std::string folder = root() + "/pictures";
  std::filesystem::create_directories(folder);
  HostRun r = Host({"ui", "ZOLP Demo", "--pictures", folder}, env);
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(ReadTextOf(rootPath("c/_zolp/KQ5CE170.ini")), ini);
  for (const char* page : {"page-1001.png", "page-1010.png", "page-1011.png", "page-1008.png", "page-4019.png"})
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + page)) << page << "\n"
                                                              << r.output;
  EXPECT_FALSE(std::filesystem::exists(folder + "/page-1015.png")) << r.output;
}

// The pictures of a printer connection: the message boxes its sheet does not
// bring up (it offers no bypass tray, its film takes no second side) are
// told as not pictured and have no picture, and the summary counts the
// pictures in the folder, no more.
TEST_F(HostProgram, PicturesOfAConnectionAreOnlyOfWhatItShows) {
  ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
  const std::string env = "ZOLP_WINROOT=" + Quote(root());
  const std::string connection = "\\\\SRV\\Office";
  HostRun add = Host({"printer", "connect", connection, "--description", SourcePath("samples/KQ5CE1A0.dat")}, env);
  ASSERT_EQ(add.code, 0) << add.output;
  const std::string folder = root() + "/pictures";
  HostRun r = Host({"ui", connection, "--pictures", folder}, env);
  EXPECT_EQ(r.code, 1) << r.output;
  for (const char* box : {"manual-feed", "film-on-both-sides"}) {
    EXPECT_FALSE(std::filesystem::exists(folder + "/message-" + box + ".png")) << box;
    EXPECT_NE(r.output.find(std::string("no picture of message-") + box + ": no message box was shown"),
              std::string::npos)
        << r.output;
  }
  std::map<std::string, int> written;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    ++written[name.substr(0, name.find('-'))];
  }
  EXPECT_GT(written["message"], 0);
  const std::string summary = "pictures of " + std::to_string(written["page"]) + " sheet pages, the detailed settings, " +
                              std::to_string(written["dialog"]) + " dialogs and " + std::to_string(written["message"]) +
                              " message boxes in " + folder;
  EXPECT_NE(r.output.find(summary), std::string::npos) << summary << "\n" << r.output;
}

}  // namespace
