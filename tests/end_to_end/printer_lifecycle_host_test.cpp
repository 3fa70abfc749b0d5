// A printer's life through zolphost: a deleted printer takes what is its own
// along, a printer whose record is damaged is neither stuck nor used, and an
// unfinished one takes no job.
#include <windows.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "host_run.h"
#include "spooler/printer_data_file.h"
#include "spooler/printer_store.h"
#include "spooler/printer_store_generation.h"
#include "test_root.h"
#include "text/utf.h"

namespace {

class PrinterLifecycle : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    env_ = "ZOLP_WINROOT=" + Quote(root());
    ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
  }
  HostRun Run(const std::vector<std::string>& args) { return Host(args, env_); }
  HostRun AddSample(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"printer", "add", "Sample", "--description",
                                     SourcePath("samples/KQ5CE1A0.dat"), "--driver",
                                     "ZOLP Office 4570"};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }
  HostRun AddOffice(const std::string& name, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"printer", "add", name, "--description", SourcePath("tests/fixtures/host_office.zpd")};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }
  // A one-page job; its stream's bytes.
  std::string Print(const std::string& printer) {
    const std::string output = root() + "/job.zolp";
    std::filesystem::remove(output);
    HostRun run = Run({"print", printer, "--pages", "1", "-o", output});
    EXPECT_EQ(run.code, 0) << run.output;
    return ReadTextOf(output);
  }
  // The section of an INI file of the machine, header and lines; empty when absent.
  std::string Section(const std::string& file, const std::string& name) {
    const std::string text = ReadTextOf(rootPath(file));
    const size_t at = text.find("[" + name + "]");
    if (at == std::string::npos) return {};
    const size_t end = text.find("\n[", at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
  }
  std::string env_;
};

// What the user typed for the printer (the companion's job items) and its
// user code stay with it: a deleted printer leaves none of it, and a new one
// of the same name prints without them.
TEST_F(PrinterLifecycle, DeleteThenAddOfTheSameNameCarriesNothingOver) {
  ASSERT_EQ(AddSample().code, 0);
  const std::string items = rootPath("companions/VIDUZ64/Sample.txt");
  std::filesystem::create_directories(rootPath("companions/VIDUZ64"));
  {
    std::ofstream planted(items, std::ios::app);
    planted << "1=OLDCODE\n2=oldowner\n3=1234\n4=olduser\n9=oldauth\n10=oldpass\n11=oldkey\n";
  }
  ASSERT_TRUE(WritePrivateProfileStringW(u"Sample", u"UserCode", u"1", u"C:\\_zolp\\KQ00C170.ini"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Sample", u"UserCodeString", u"OLDCODE", u"C:\\_zolp\\KQ00C170.ini"));
  ASSERT_NE(Print("Sample").find("olduser"), std::string::npos) << "the job carries the printer's user";
  ASSERT_NE(Section("c/_zolp/KQ5CE170.ini", "Sample"), "");

  HostRun deleted = Run({"printer", "delete", "Sample"});
  ASSERT_EQ(deleted.code, 0) << deleted.output;
  const std::string left = ReadTextOf(items);
  for (const char* value : {"OLDCODE", "oldowner", "1234", "olduser", "oldauth", "oldpass", "oldkey"})
    EXPECT_EQ(left.find(value), std::string::npos) << value << " stays in the companion:\n"
                                                   << left;
  EXPECT_EQ(Section("c/_zolp/KQ00C170.ini", "Sample"), "") << "the user-code section stays";
  EXPECT_EQ(Section("c/_zolp/KQ5CE170.ini", "Sample"), "") << "the user-settings section stays";
  EXPECT_EQ(Section("c/_zolp/KQ00C171.ini", "Sample"), "");

  ASSERT_EQ(AddSample().code, 0);
  const std::string stream = Print("Sample");
  ASSERT_FALSE(stream.empty());
  for (const char* value : {"OLDCODE", "oldowner", "olduser"})
    EXPECT_EQ(stream.find(value), std::string::npos) << value << " is carried over";
  EXPECT_EQ(Section("c/_zolp/KQ00C170.ini", "Sample").find("OLDCODE"), std::string::npos);
}

// Printers whose names differ only in a character a path cannot hold as it
// is ("a/b", "a\\b") or in the one that once stood for it ("a_b") each keep
// the network key typed for them in the job-control companion, and deleting
// one takes only its own key.
TEST_F(PrinterLifecycle, NamesThatOnceSharedACompanionFileKeepTheirOwnKeys) {
  const struct {
    const char* name;
    const char* key;
  } printers[] = {{"a/b", "Nk1slash"}, {"a\\b", "Nk2back"}, {"a_b", "Nk3under"}};
  const std::string script = root() + "/key.txt";
  for (const auto& p : printers) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(Run({"printer", "add", p.name, "--description", SourcePath("samples/KQ5CE1A0.dat")}).code, 0);
    // The device sheet: authentication in the secure network mode, its key
    // typed and typed again (the first opening tells of the presets).
    std::ofstream(script, std::ios::trunc) << "answer ok\npage 2\nclick 2985\nclick 2986\nclick 2988\ntype " << p.key
                                           << "\nok\nclick 4021 2999\ntype " << p.key << "\nclick 4021 1\n";
    HostRun typed = Run({"ui", p.name, "--device", "--script", script});
    ASSERT_EQ(typed.code, 0) << typed.output;
  }
  // The companion's files that hold a key.
  auto holders = [&](const std::string& key) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(rootPath("companions/VIDUZ64")))
      if (ReadTextOf(entry.path().string()).find(key) != std::string::npos) files.push_back(entry.path().string());
    return files;
  };
  std::set<std::string> files;
  for (const auto& p : printers) {
    const std::vector<std::string> held = holders(p.key);
    ASSERT_EQ(held.size(), 1u) << p.name << "'s key";
    files.insert(held[0]);
  }
  EXPECT_EQ(files.size(), 3u) << "two printers share a companion file";

  HostRun deleted = Run({"printer", "delete", "a/b"});
  ASSERT_EQ(deleted.code, 0) << deleted.output;
  EXPECT_TRUE(holders(printers[0].key).empty()) << "the deleted printer's key stays";
  EXPECT_EQ(holders(printers[1].key).size(), 1u);
  EXPECT_EQ(holders(printers[2].key).size(), 1u);
}

// A printer whose name is too long for one file name keeps its companion
// items in a file named by the name's beginning and a hash. A second printer
// named exactly like that file keeps a file of its own: each prints its own
// user code, and deleting the second leaves the first one's file whole.
TEST_F(PrinterLifecycle, APrinterNamedLikeAnotherOnesShortenedFileKeepsItsOwn) {
  auto typeUserCode = [&](const std::string& printer, const std::string& code) {
    const std::string script = root() + "/code.txt";
    std::ofstream(script, std::ios::trunc) << "answer ok\npage 1\ncombo 4001 text Ask for a User Code\nclick 4003\ntype "
                                           << code << "\nok\n";
    HostRun typed = Run({"ui", printer, "--device", "--script", script});
    ASSERT_EQ(typed.code, 0) << typed.output;
  };
  auto userCodeLine = [](const std::string& code) { return "@PJL SET USERCODE=\"" + code + "\""; };
  const std::string longName = "Office " + std::string(194, 'x');
  ASSERT_EQ(Run({"printer", "add", longName, "--description", SourcePath("samples/KQ5CE1A0.dat")}).code, 0);
  typeUserCode(longName, "4321");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(rootPath("companions/VIDUZ64")))
    files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  const std::filesystem::path longFile = files[0];
  const std::string shortened = longFile.stem().string();
  ASSERT_LT(shortened.size(), longName.size()) << shortened;
  const std::string longItems = ReadTextOf(longFile.string());
  ASSERT_NE(longItems.find("1=4321\n"), std::string::npos) << longItems;

  HostRun added = Run({"printer", "add", shortened, "--description", SourcePath("samples/KQ5CE1A0.dat")});
  ASSERT_EQ(added.code, 0) << added.output;
  typeUserCode(shortened, "8765");
  EXPECT_EQ(ReadTextOf(longFile.string()), longItems) << "the second printer wrote into the first one's file";
  EXPECT_NE(Print(shortened).find(userCodeLine("8765")), std::string::npos);
  EXPECT_NE(Print(longName).find(userCodeLine("4321")), std::string::npos);

  HostRun deleted = Run({"printer", "delete", shortened});
  ASSERT_EQ(deleted.code, 0) << deleted.output;
  EXPECT_EQ(ReadTextOf(longFile.string()), longItems) << "deleting the second printer emptied the first one's file";
  EXPECT_NE(Print(longName).find(userCodeLine("4321")), std::string::npos);
}

// A record emptied, cut short, filled with other text or naming another
// printer: the printer is listed as damaged with why, takes no job, and is
// removed by printer delete or replaced by printer add --replace (not by a
// plain add), which keeps its printer data and DEVMODE. Either way a printer
// of the name then prints.
TEST_F(PrinterLifecycle, ADamagedRecordIsListedAndCanBeDeletedOrReplaced) {
  ASSERT_EQ(AddOffice("Office").code, 0);
  const std::string record = zolp::PrinterFolderPath(u"Office A4") + "/printer.ini";
  struct Case {
    const char* name;
    size_t keep;  // bytes of the whole record kept; npos: `text` instead
    const char* text;
    const char* why;
  } cases[] = {
      {"emptied", 0, nullptr, "the record printer.ini is empty"},
      {"cut after its third line", std::string::npos, "Name=Office A4\nServerName=\nDriverName=ZOLP Printer\n",
       "the record printer.ini is cut short (no DriverFolder, DataFile"},
      {"other text", std::string::npos, "\x01\x02 not a record\n", "the record printer.ini holds no settings"},
      {"naming another printer", std::string::npos, nullptr, "the record printer.ini names another printer ('Office')"},
  };
  int trial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(AddOffice("Office A4").code, 0);
    const std::string whole = ReadTextOf(record);
    std::string damaged = c.keep != std::string::npos ? whole.substr(0, c.keep) : c.text ? c.text
                                                                                         : "";
    if (!c.text && c.keep == std::string::npos) damaged = ReadTextOf(zolp::PrinterFolderPath(u"Office") + "/printer.ini");
    std::ofstream(record, std::ios::trunc | std::ios::binary) << damaged;

    HostRun list = Run({"printer", "list"});
    EXPECT_EQ(list.code, 1) << "a list that marks a damaged printer fails";
    EXPECT_NE(list.output.find("OFFICE A4\n  damaged:     " + std::string(c.why)), std::string::npos) << list.output;
    HostRun job = Run({"print", "Office A4", "--pages", "1", "-o", root() + "/job.zolp"});
    EXPECT_EQ(job.code, 1);
    EXPECT_NE(job.output.find("printer 'Office A4' is damaged: " + std::string(c.why)), std::string::npos) << job.output;
    HostRun add = AddOffice("Office A4");
    EXPECT_EQ(add.code, 1);
    EXPECT_NE(add.output.find("printer add --replace replaces it, printer delete removes it"), std::string::npos)
        << add.output;

    if (trial++ % 2 == 0) {
      HostRun removed = Run({"printer", "delete", "Office A4"});
      EXPECT_EQ(removed.code, 0) << removed.output;
      EXPECT_NE(removed.output.find("delete event: not sent (the printer is damaged"), std::string::npos);
      EXPECT_FALSE(std::filesystem::exists(zolp::PrinterFolderPath(u"Office A4")));
      ASSERT_EQ(AddOffice("Office A4").code, 0);
    } else {
      // What the damage did not reach stays: the printer data and DEVMODE.
      const std::string folder = zolp::PrinterFolderPath(u"Office A4");
      const std::string data = ReadTextOf(folder + "/data.bin"), devmode = ReadTextOf(folder + "/devmode.bin");
      HostRun replaced = AddOffice("Office A4", {"--replace"});
      EXPECT_EQ(replaced.code, 0) << replaced.output;
      EXPECT_NE(replaced.output.find("  kept:        its printer data (whole)\n  kept:        its stored DEVMODE (whole)"),
                std::string::npos)
          << replaced.output;
      EXPECT_EQ(ReadTextOf(folder + "/data.bin"), data);
      EXPECT_EQ(ReadTextOf(folder + "/devmode.bin"), devmode);
    }
    EXPECT_FALSE(Print("Office A4").empty());
    EXPECT_EQ(Run({"printer", "list"}).output.find("damaged"), std::string::npos);
    EXPECT_TRUE(zolp::PrinterExists(u"Office"));
    ASSERT_EQ(Run({"printer", "delete", "Office A4"}).code, 0);
  }
}

// A description cut in half, a flipped bit in a printer's stored data or in
// its stored DEVMODE: the printer is marked in the list; a job, a sheet, the
// capabilities and the printer-data list name what is damaged, exit 1 and
// name the one command that repairs it. That command resets what was
// damaged and nothing else: the user's own preset stays listed and picks,
// the printer data that was whole stays, and the printer prints again.
TEST_F(PrinterLifecycle, ADamagedPrinterIsToldAndTheCommandNamedRepairsOnlyWhatIsDamaged) {
  ASSERT_EQ(AddSample().code, 0);
  const std::string folder = zolp::PrinterFolderPath(u"Sample");
  const std::string data = folder + "/data.bin", devmode = folder + "/devmode.bin";
  const std::string description = rootPath("c/Windows/System32/spool/drivers/x64/3/KQ5CE1A0.dat");
  const std::string wholeData = ReadTextOf(data), wholeDescription = ReadTextOf(description);
  ASSERT_FALSE(wholeData.empty());
  ASSERT_FALSE(ReadTextOf(devmode).empty());
  ASSERT_EQ(wholeDescription, ReadTextOf(SourcePath("samples/KQ5CE1A0.dat")));
  zolp::PrinterDataSet values;
  ASSERT_TRUE(zolp::ParsePrinterData(
      std::span<const BYTE>(reinterpret_cast<const BYTE*>(wholeData.data()), wholeData.size()), values));
  // The file's last byte is the last value's data: the printer's name.
  const zolp::PrinterDataValue& last = values.rbegin()->second;
  ASSERT_FALSE(last.data.empty());
  const std::string lastName = zolp::Utf16ToUtf8(last.key + u"\\" + last.name);
  ASSERT_EQ(lastName, "PrinterDriverData\\ZOLPPrinterName");
  const std::string lastShown = "  " + zolp::Utf16ToUtf8(last.name) + " ";
  const std::string firstShown = "  " + zolp::Utf16ToUtf8(values.begin()->second.name) + " ";
  // The user's own preset: the Draft settings in a file of the user's, listed eighth.
  const std::u16string ini = u"C:\\_zolp\\KQ5CE170.ini";
  std::filesystem::copy_file(rootPath("c/_zolp/KQ5CP04.zsr"), rootPath("c/_zolp/user0000.zst"));
  WritePrivateProfileStringW(u"Sample", u"PresetList7", u"C:\\_zolp\\user0000.zst", ini.c_str());
  WritePrivateProfileStringW(u"Sample", u"PresetList7Name", u"Mine", ini.c_str());
  WritePrivateProfileStringW(u"Sample", u"Count", u"8", ini.c_str());
  const std::string pickMine = root() + "/pick-mine.txt";
  std::ofstream(pickMine) << "list 2001 data 126\nok\n";
  const std::string output = root() + "/job.zolp";
  struct Case {
    const char* name;
    std::string file;
    bool cutInHalf;  // else its last byte changed
    std::string says, told, reset;
  } cases[] = {
      {"description", description, true,
       "its description C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KQ5CE1A0.dat is damaged: it holds " +
           std::to_string(wholeDescription.size() / 2) + " bytes where " + std::to_string(wholeDescription.size()) +
           " were installed",
       "printer 'Sample' cannot be used: ", "reset:       its description"},
      {"printer data", data, false, "printer data (data.bin): value '" + lastName + "' is damaged: its data fails its check",
       "printer 'Sample' has damaged stored settings", "reset:       printer data: value '" + lastName + "'"},
      {"stored DEVMODE", devmode, false, "stored DEVMODE (devmode.bin): it fails its check",
       "printer 'Sample' has damaged stored settings", "reset:       stored DEVMODE (it fails its check)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(output);
    std::string bytes = ReadTextOf(c.file);
    if (c.cutInHalf) bytes.resize(bytes.size() / 2);
    else bytes.back() ^= 0x20;
    std::ofstream(c.file, std::ios::binary | std::ios::trunc) << bytes;
    zolp::NotePrinterStoreChanged(root());

    HostRun list = Run({"printer", "list"});
    EXPECT_EQ(list.code, 1) << "a list that marks a damaged printer fails";
    EXPECT_NE(list.output.find("  damaged:     " + c.says), std::string::npos) << list.output;
    std::string repair;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"print", "Sample", "--pages", "1", "-o", output}, {"ui", "Sample"}, {"caps", "Sample"},
             {"printer", "data", "Sample"}}) {
      HostRun run = Run(args);
      EXPECT_EQ(run.code, 1) << args[0] << run.output;
      EXPECT_NE(run.output.find(c.told), std::string::npos) << run.output;
      EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
      const size_t named = run.output.find("repair it with: zolphost printer add 'Sample' --description '");
      ASSERT_NE(named, std::string::npos) << run.output;
      repair = run.output.substr(named + 16, run.output.find(" (", named) - named - 16);
      if (args[0] == "printer" && c.file == data) {
        // The values that are whole are shown, the damaged one is not.
        EXPECT_NE(run.output.find(firstShown), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(lastShown), std::string::npos) << run.output;
      }
    }
    EXPECT_FALSE(std::filesystem::exists(output)) << "a job printed with what was not stored";
    EXPECT_EQ(AddSample().code, 1) << "a plain add leaves it";

    // The command named, as a person would type it.
    const std::string command = "ZOLP_WINROOT=" + Quote(root()) + " " + Quote(BinaryPath("bin/zolphost")) +
                                repair.substr(std::string("zolphost").size()) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) said.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0) << repair << "\n" << said;
    // It says what it reset, and that alone.
    EXPECT_NE(said.find(c.reset), std::string::npos) << said;
    size_t resets = 0;
    for (size_t at = said.find("reset:"); at != std::string::npos; at = said.find("reset:", at + 1)) ++resets;
    EXPECT_EQ(resets, 1u) << said;
    EXPECT_TRUE(zolp::StoredSettingsDamage(u"Sample").empty());
    EXPECT_EQ(Run({"printer", "list"}).output.find("damaged"), std::string::npos);
    EXPECT_EQ(ReadTextOf(description), wholeDescription);
    EXPECT_FALSE(Print("Sample").empty());
    // The printer data that was whole is as it was.
    const std::string repaired = ReadTextOf(data);
    zolp::PrinterDataSet again;
    EXPECT_TRUE(zolp::ParsePrinterData(
        std::span<const BYTE>(reinterpret_cast<const BYTE*>(repaired.data()), repaired.size()), again));
    // (The damaged value, the printer's name, is written again from its record.)
    EXPECT_TRUE(again == values) << again.size() << " values, " << values.size() << " expected";
    // The user's preset is listed and picks.
    HostRun pick = Run({"ui", "Sample", "--script", pickMine});
    EXPECT_EQ(pick.code, 0) << pick.output;
    EXPECT_NE(pick.output.find("changed zdmPresetNo 0 -> 7"), std::string::npos) << pick.output;
  }
}

// A printer whose add did not get through the driver's installation (as a
// killed add leaves it) takes no job and opens no sheet, and says how to
// finish or remove it; the printer list names it so and fails, as for a
// damaged one. The next add finishes it and it prints.
TEST_F(PrinterLifecycle, AnUnfinishedPrinterRefusesJobsAndSheets) {
  ASSERT_EQ(AddOffice("Office").code, 0);
  zolp::PrinterRecord record;
  ASSERT_TRUE(zolp::LoadPrinter(u"Office", record));
  record.installing = true;
  ASSERT_TRUE(zolp::SavePrinter(record));
  const std::string refused =
      "printer 'Office' is not finished: its installation was cut short; finish it with printer add or remove it "
      "with printer delete";
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"print", "Office", "--pages", "1", "-o", root() + "/job.zolp"}, refused},
      {{"ui", "Office"}, refused},
      {{"printer", "list"}, "  installation: unfinished (printer add finishes it, printer delete removes it)"},
  };
  for (const Case& c : cases) {
    HostRun run = Run(c.args);
    EXPECT_EQ(run.code, 1) << c.args[0] << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(root() + "/job.zolp"));
  HostRun finished = AddOffice("Office");
  ASSERT_EQ(finished.code, 0) << finished.output;
  EXPECT_FALSE(Print("Office").empty());
  HostRun list = Run({"printer", "list"});
  EXPECT_EQ(list.code, 0) << list.output;
}

// A zolphost command (an add, a repair, a delete) with its write log a pipe
// that the test reads only when it lets the command on: after each file it
// writes the command stands in the log's open, its installer lock held, as
// long as the test likes.
class HeldCommand {
 public:
  HeldCommand(const std::string& pipe, const std::vector<std::string>& args) : pipe_(pipe) {
    std::filesystem::remove(pipe_);
    if (mkfifo(pipe_.c_str(), 0600) != 0) return;
    // Made before the fork: the child only redirects and starts the program.
    std::string program = BinaryPath("bin/zolphost");
    const std::string log = "ZOLP_WRITE_LOG=" + pipe_;
    std::vector<std::string> copies(args);
    std::vector<char*> argv{program.data()};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ != 0) return;
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    putenv(const_cast<char*>(log.c_str()));
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  ~HeldCommand() { Kill(); }
  HeldCommand(const HeldCommand&) = delete;
  HeldCommand& operator=(const HeldCommand&) = delete;
  // Lets the command on until it stands after the written-th file it wrote;
  // false when it ended first.
  bool StandAfter(int written) {
    for (int at = 1;; ++at) {
      if (!WaitStanding()) return false;
      if (at == written) return true;
      // Taking its line lets it on to its next file.
      const int log = open(pipe_.c_str(), O_RDONLY);
      if (log < 0) return false;
      char line[4096];
      while (read(log, line, sizeof line) > 0) {
      }
      close(log);
    }
  }
  // Ends it as a crash would, where it stands.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // Until the command stands in the open of its log (true) or has ended (false).
  bool WaitStanding() {
    if (pid_ <= 0) return false;
    for (;;) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      const std::string waits = ReadTextOf("/proc/" + std::to_string(pid_) + "/wchan");
      if (waits == "wait_for_partner" || waits == "pipe_wait") return true;
      usleep(200);
    }
  }
  std::string pipe_;
  pid_t pid_ = -1;
};

// printer list beside an add held after each file it writes: a printer whose
// add is at work is told so, with no command and no damage, and the list
// passes. The add then killed where it stood leaves an installation cut
// short, which the list names with its command and fails for; that command
// finishes it or removes it.
TEST_F(PrinterLifecycle, AnAddAtWorkIsListedInProgressAndOneKilledWithItsCommand) {
  ASSERT_EQ(AddOffice("Office").code, 0);
  const std::vector<std::string> add = {"printer", "add", "New P", "--description",
                                        SourcePath("tests/fixtures/host_office.zpd")};
  // Lines of New P: the only printer that can be installing.
  const std::string inProgress =
      "\n  in progress: another process is changing the printer (an add installing it); nothing of it is checked now\n";
  const std::string cutShort = "\n  installation: unfinished (printer add finishes it, printer delete removes it)\n";
  for (int written = 1;; ++written) {
    SCOPED_TRACE("the add held after its file " + std::to_string(written));
    HeldCommand held(root() + "/writes.pipe", add);
    const bool standing = held.StandAfter(written);
    zolp::PrinterRecord record;
    const bool installing = zolp::LoadPrinter(u"New P", record) && record.installing;
    EXPECT_TRUE(standing || !installing) << "an add that ended left its installation unfinished";

    HostRun beside = Run({"printer", "list"});
    EXPECT_EQ(beside.code, 0) << beside.output;
    EXPECT_NE(beside.output.find("Office\n"), std::string::npos) << beside.output;
    // Listed while the add holds its lock, to its last file, New P is its work in hand.
    const bool listed = beside.output.find("New P\n") != std::string::npos;
    EXPECT_TRUE(listed || !installing) << beside.output;
    EXPECT_EQ(beside.output.find(inProgress) != std::string::npos, listed && standing) << beside.output;
    for (const char* told : {"unfinished", "damaged", "printer add", "printer delete"})
      EXPECT_EQ(beside.output.find(told), std::string::npos) << told << "\n" << beside.output;

    held.Kill();
    HostRun after = Run({"printer", "list"});
    EXPECT_EQ(after.code, installing ? 1 : 0) << after.output;
    EXPECT_EQ(after.output.find(cutShort) != std::string::npos, installing) << after.output;
    EXPECT_EQ(after.output.find("in progress"), std::string::npos) << after.output;
    if (installing) {
      HostRun named = Run(written % 2 ? add : std::vector<std::string>{"printer", "delete", "New P"});
      EXPECT_EQ(named.code, 0) << named.output;
      if (written % 2) {
        EXPECT_NE(named.output.find("unfinished installation of New P undone"), std::string::npos) << named.output;
      }
      HostRun list = Run({"printer", "list"});
      EXPECT_EQ(list.code, 0) << list.output;
      EXPECT_EQ(list.output.find("New P\n") != std::string::npos, written % 2 == 1) << list.output;
    }
    if (zolp::PrinterExists(u"New P")) {
      ASSERT_EQ(Run({"printer", "delete", "New P"}).code, 0);
    }
    if (!standing) break;
  }
}

// printer list beside a repair by printer add --replace (of a stored DEVMODE
// cut short, and of a record cut short, whose printer is listed by its
// folder's name) and beside a delete (of a whole printer, and of one whose
// add was cut short), each held after each file it writes: the list says
// that another process is changing the printer and which command that is,
// names no command to run, checks nothing of it and passes. The command
// killed where it stood, the list judges what it left as it judges any
// printer, naming the command that mends what is damaged; that command run
// again ends whole. One test a command, so that ctest runs them side by side.
class CommandAtWork : public PrinterLifecycle, public ::testing::WithParamInterface<int> {};

TEST_P(CommandAtWork, IsListedWithItsCommandAndJudgedOnceKilled) {
  const std::string description = SourcePath("tests/fixtures/host_office.zpd");
  auto addOffice = [&] {
    if (!zolp::PrinterExists(u"Office")) {
      ASSERT_EQ(AddOffice("Office").code, 0);
    }
  };
  const struct Case {
    const char* name;
    std::vector<std::string> command;
    std::function<void()> before;  // makes the printer as the command finds it
    const char* atWork;            // what the list says of it
    // Out of the list for a while: its folder taken out while the record is
    // made again, the printer is in neither list.
    bool unlisted = false;
  } cases[] = {
      {"a repair of a stored DEVMODE cut short",
       {"printer", "add", "Office", "--description", description, "--replace"},
       [&] {
         addOffice();
         std::filesystem::resize_file(zolp::PrinterFolderPath(u"Office") + "/devmode.bin", 500);
       },
       "a repair mending it"},
      // Listed under its folder's name while its record is damaged.
      {"a repair of a record cut short",
       {"printer", "add", "Office", "--description", description, "--replace"},
       [&] {
         addOffice();
         std::filesystem::resize_file(zolp::PrinterFolderPath(u"Office") + "/printer.ini", 10);
       },
       "a repair mending it", true},
      {"a delete", {"printer", "delete", "Office"}, addOffice, "a delete removing it"},
      // New P as its add leaves it killed before its last write, the record
      // marked installed: what the driver installed is there for the delete
      // to take away, and the record says "installing".
      {"a delete of a printer whose add was cut short",
       {"printer", "delete", "New P"},
       [&] {
         if (zolp::PrinterExists(u"New P")) return;
         ASSERT_EQ(Run({"printer", "add", "New P", "--description", description}).code, 0);
         zolp::PrinterRecord record;
         ASSERT_TRUE(zolp::LoadPrinter(u"New P", record));
         record.installing = true;
         ASSERT_TRUE(zolp::SavePrinter(record));
       },
       "a delete removing it"},
  };
  const Case& c = cases[GetParam()];
  SCOPED_TRACE(c.name);
  const std::string atWork = "\n  in progress: another process is changing the printer (" + std::string(c.atWork) +
                             "); nothing of it is checked now\n";
  bool stood = false;
  for (int written = 1;; ++written) {
    SCOPED_TRACE("held after its file " + std::to_string(written));
    c.before();
    if (HasFatalFailure()) return;
    HeldCommand held(root() + "/writes.pipe", c.command);
    const bool standing = held.StandAfter(written);
    stood = stood || standing;
    if (standing) {
      HostRun beside = Run({"printer", "list"});
      EXPECT_EQ(beside.code, 0) << beside.output;
      if (!c.unlisted || beside.output != "no printers\n") {
        EXPECT_NE(beside.output.find(atWork), std::string::npos) << beside.output;
      }
      for (const char* told :
           {"unfinished", "damaged", "cut short", "repair it", "repairs it", "printer add", "printer delete"})
        EXPECT_EQ(beside.output.find(told), std::string::npos) << told << "\n" << beside.output;
    }
    held.Kill();
    HostRun after = Run({"printer", "list"});
    EXPECT_EQ(after.output.find("in progress"), std::string::npos) << after.output;
    if (after.code != 0) {
      const bool named = after.output.find("repair it with: zolphost printer add") != std::string::npos ||
                         after.output.find("(printer add --replace repairs it)") != std::string::npos ||
                         after.output.find("printer delete removes it") != std::string::npos;
      EXPECT_TRUE(named) << after.output;
    }
    if (!standing) break;
    // What the command left, mended by the command itself run to its end.
    HostRun again = Run(c.command);
    EXPECT_EQ(again.code, 0) << again.output;
    HostRun list = Run({"printer", "list"});
    EXPECT_EQ(list.code, 0) << list.output;
  }
  EXPECT_TRUE(stood) << "the command wrote no file";
}

INSTANTIATE_TEST_SUITE_P(EachCommand, CommandAtWork, ::testing::Range(0, 4));

// List counts of a settings package below 0 or beyond what a list may have
// are told, and the add goes on.
TEST_F(PrinterLifecycle, APackagesOutlandishListCountsAreTold) {
  std::filesystem::create_directories(rootPath("c/pkg"));
  std::ofstream(rootPath("c/pkg/counts.zsb")) << "[us]\r\nNumDeficonfiles=-5\r\nNumDefqualityfiles=4000000\r\n";
  std::ofstream(rootPath("c/Windows/System32/ZOLP.ini")) << "[Sample]\r\nDefaultZst=C:\\pkg\\counts.zsb\r\n";
  HostRun add = AddSample();
  ASSERT_EQ(add.code, 0) << add.output;
  for (const char* told :
       {"  notice:      settings package C:\\pkg\\counts.zsb: [us] NumDeficonfiles=-5 is below 0: no file of the list "
        "taken\n",
        "  notice:      settings package C:\\pkg\\counts.zsb: [us] NumDefqualityfiles=4000000 is more than the 65534 "
        "entries a list may have: 65534 read\n"})
    EXPECT_NE(add.output.find(told), std::string::npos) << told << add.output;
}

// The driver files each printer's settings in the section of its name,
// beside the sections all printers share. A name that is such a section, or
// that the files would make another's (a blank at either end, a bracket, a
// character the ANSI code page cannot hold), is refused with the reason,
// and adds nothing: another
// printer's renamed custom size, its user code and the language section
// stay as they were. Names that only look alike are printers like others:
// added and deleted, they take their own section and nothing else.
TEST_F(PrinterLifecycle, ANameOfASharedSectionIsRefusedAndChangesNothing) {
  ASSERT_EQ(AddSample().code, 0);
  const char16_t* user = u"C:\\_zolp\\KQ5CE170.ini";
  ASSERT_TRUE(WritePrivateProfileStringW(u"FreeSize0us", u"wdmFreeSizeName", u"Ann's Card", user));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Stamp0usLock", u"wdmWmName", u"Locked", user));
  const std::string settings = ReadTextOf(rootPath("c/_zolp/KQ5CE170.ini"));
  const std::string codes = ReadTextOf(rootPath("c/_zolp/KQ00C170.ini"));
  ASSERT_NE(Section("c/_zolp/KQ5CE170.ini", "us"), "");

  const struct {
    const char* name;
    const char* why;
  } refused[] = {
      {"us", "a language"},
      {"JP", "a language"},
      {" fr ", "a language"},
      {"FreeSize0us", "a language, a stamp, a custom paper size"},
      {"freesize9USLock", "a language, a stamp, a custom paper size"},
      {"Stamp0usLock", "a language, a stamp, a custom paper size"},
      {"Stamp256us", "a language, a stamp, a custom paper size"},
      {"KESTO UserCode", "a language, a stamp, a custom paper size"},
      {"PrinterInformation", "a section of the driver's own"},
      {"sample ", "begins or ends with a blank"},
      {" Office", "begins or ends with a blank"},
      {"Office\t", "begins or ends with a blank"},
      {"A[1]", "keep '[' and ']' in a name as ','"},
      {"A]1[", "keep '[' and ']' in a name as ','"},
      {"\u4e2d\u6587 Office", "the ANSI code page (1252) lacks"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    HostRun add = Run({"printer", "add", r.name, "--description", SourcePath("samples/KQ5CE1A0.dat")});
    EXPECT_EQ(add.code, 1) << add.output;
    EXPECT_NE(add.output.find(r.why), std::string::npos) << add.output;
    EXPECT_NE(add.output.find("choose another name"), std::string::npos) << add.output;
    EXPECT_EQ(Run({"printer", "list"}).output.find(std::string(r.name) + "\n"), std::string::npos);
  }
  EXPECT_EQ(ReadTextOf(rootPath("c/_zolp/KQ5CE170.ini")), settings);
  EXPECT_EQ(ReadTextOf(rootPath("c/_zolp/KQ00C170.ini")), codes);

  for (const char* alike : {"FreeSize0", "Stamp0usb", "usa", "Sample2"}) {
    SCOPED_TRACE(alike);
    HostRun add = Run({"printer", "add", alike, "--description", SourcePath("samples/KQ5CE1A0.dat")});
    ASSERT_EQ(add.code, 0) << add.output;
    EXPECT_NE(Section("c/_zolp/KQ5CE170.ini", alike), "");
    HostRun deleted = Run({"printer", "delete", alike});
    ASSERT_EQ(deleted.code, 0) << deleted.output;
    EXPECT_EQ(Section("c/_zolp/KQ5CE170.ini", alike), "");
  }
  EXPECT_NE(Section("c/_zolp/KQ5CE170.ini", "FreeSize0us").find("wdmFreeSizeName=Ann's Card"), std::string::npos);
  EXPECT_NE(Section("c/_zolp/KQ5CE170.ini", "Stamp0usLock"), "");
  EXPECT_NE(Section("c/_zolp/KQ5CE170.ini", "us"), "");
  EXPECT_NE(Section("c/_zolp/KQ00C170.ini", "Sample"), "");
}

// Every section the settings files hold once the sample printer has been
// installed and used (its sheets saved, a preset and a custom size stored, a
// job printed), other than the printer's own, is refused as a name: the
// sections are taken from the files, so a section a later change adds is
// checked too.
TEST_F(PrinterLifecycle, EverySectionTheSettingsFilesShareIsRefusedAsAName) {
  ASSERT_EQ(AddSample().code, 0);
  const std::string script = root() + "/use.txt";
  std::ofstream(script) << "answer ok\nok\n";
  HostRun device = Run({"ui", "Sample", "--device", "--script", script});
  ASSERT_EQ(device.code, 0) << device.output;
  std::ofstream(script, std::ios::trunc) << "page 6\nclick 4014\nlist 2364 data 109\nclick 1017 2365\nkey ctrl+a\n"
                                            "type Card\nclick 1017 1\npage 0\nclick 2003\nclick 11111\n"
                                            "click 1032 2452\nkey ctrl+a\ntype Mine\nclick 1032 1\nok\n";
  HostRun document = Run({"ui", "Sample", "--script", script});
  ASSERT_EQ(document.code, 0) << document.output;
  ASSERT_FALSE(Print("Sample").empty());

  std::set<std::string> sections;
  for (const char* folder : {"c/_zolp", "c/Windows/System32/spool/drivers/x64/3"}) {
    for (const auto& entry : std::filesystem::directory_iterator(rootPath(folder))) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || extension == ".dll" || extension == ".DLL" || extension == ".dat") continue;
      std::istringstream lines(ReadTextOf(entry.path().string()));
      for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') sections.insert(line.substr(1, line.size() - 2));
      }
    }
  }
  sections.erase("Sample");
  ASSERT_TRUE(sections.count("us") && sections.count("PrinterInformation")) << "the files hold the sections looked for";
  const std::string settings = ReadTextOf(rootPath("c/_zolp/KQ5CE170.ini"));
  for (const std::string& section : sections) {
    SCOPED_TRACE(section);
    HostRun add = Run({"printer", "add", section, "--description", SourcePath("samples/KQ5CE1A0.dat")});
    EXPECT_EQ(add.code, 1) << add.output;
    EXPECT_NE(add.output.find("choose another name"), std::string::npos) << add.output;
  }
  EXPECT_EQ(ReadTextOf(rootPath("c/_zolp/KQ5CE170.ini")), settings);
}

// A printer of such a name made before the names were checked (straight in
// the spooler's store) deletes no shared section: the other printer's
// custom size and the language section's counts stay.
TEST_F(PrinterLifecycle, DeletingAPrinterNamedLikeASharedSectionLeavesIt) {
  ASSERT_EQ(AddSample().code, 0);
  const char16_t* user = u"C:\\_zolp\\KQ5CE170.ini";
  ASSERT_TRUE(WritePrivateProfileStringW(u"FreeSize0us", u"wdmFreeSizeName", u"Ann's Card", user));
  for (const std::string name : {"us", "FreeSize0us"}) {
    zolp::PrinterRecord record;
    record.name = std::u16string(name.begin(), name.end());
    record.driverName = u"ZOLP Office 4570";
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(record, SourcePath("samples/KQ5CE1A0.dat"), &error)) << error;
    HostRun deleted = Run({"printer", "delete", name});
    ASSERT_EQ(deleted.code, 0) << deleted.output;
    EXPECT_NE(Section("c/_zolp/KQ5CE170.ini", "FreeSize0us").find("wdmFreeSizeName=Ann's Card"), std::string::npos);
    EXPECT_NE(Section("c/_zolp/KQ5CE170.ini", "us").find("StampCount=5"), std::string::npos);
  }
}

}  // namespace
