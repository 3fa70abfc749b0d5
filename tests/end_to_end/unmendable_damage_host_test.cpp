// Damage that no repair can mend, on a machine of two printers installed
// from a copy of the model's driver package: a model's settings file emptied
// while the driver's own copy it is written again from is emptied too (and
// the package's with it), removed, cut short (in half, or of its last
// lines, as a copy interrupted leaves it), or cannot be read; the quality file whole
// but saved as UTF-16 text; the user-settings INI without read permission.
// `printer list` names each on a line of its own with its cause and what
// the administrator does, names no command that would fail, and fails; the
// repair run all the same changes nothing of it, says so and fails. Done as
// the line says, the list names the repair where one is still needed, that
// command mends, and the list passes with every set as it was.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>
#include "host_run.h"
#include "test_root.h"

namespace {

const char* const kPackagePrinters[] = {"ZOLP Demo", "Other Printer"};
constexpr char kPackageDescription[] = "KQ5CE1A0.dat";
constexpr char kSettingsIni[] = "c/_zolp/KQ5CE170.ini";
constexpr char kDriverFolder[] = "c/Windows/System32/spool/drivers/x64/3/";
constexpr char kDriverFolderShown[] = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// ANSI text as UTF-16 text with its byte-order mark, as an editor saves it,
// and back.
std::string AsUtf16(const std::string& ansi) {
  std::string wide = "\xFF\xFE";
  for (char c : ansi) wide += std::string{c, '\0'};
  return wide;
}
std::string AsAnsi(const std::string& wide) {
  std::string ansi;
  for (size_t i = 2; i + 1 < wide.size(); i += 2) ansi += wide[i];
  return ansi;
}

enum Damage {
  kDriverCopyEmptied,   // the file and the driver's copy emptied
  kDriverCopyRemoved,   // the file emptied, the driver's copy removed
  kPackageCopyEmptied,  // and the package's copy too
  kDriverCopyUnread,    // the file emptied, the driver's copy without read permission
  kDriverCopyCutHalf,   // the file emptied, the driver's copy cut in half (inside a line)
  kDriverCopyCutLines,  // the file emptied, the driver's copy without its last two lines
  kSavedAsUtf16,        // the file whole, as UTF-16 text
  kNoReadRight,         // the file without read permission
};

struct Unmendable {
  const char* name;
  Damage damage;
  const char* file;       // in C:\_zolp
  const char* driverCopy; // in the driver's folder and the package ("": none is damaged)
  // What the list says of it, on every printer's lines, after the label;
  // {package} and {root} stand for the package's and the machine root's
  // host folders.
  const char* listed;
  const char* repaired;  // what the repair run all the same says of it
};

const Unmendable kUnmendable[] = {
    {"a quality emptied with its driver's copy", kDriverCopyEmptied, "KQ5CQ01.zsr", "KQ5CQ01.zsq",
     "  unmendable:  the settings file C:\\_zolp\\KQ5CQ01.zsr of its quality list 'Office Documents' is empty or "
     "damaged, and the driver's copy {shown}KQ5CQ01.zsq that the repair writes it again from is empty or damaged too; "
     "copy it again from the driver package the printer was installed from (printer list then names the repair): cp "
     "'{package}/KQ5CQ01.zsq' '{root}/{drivers}KQ5CQ01.zsq'\n",
     "  not mended:  quality list 'Office Documents' (C:\\_zolp\\KQ5CQ01.zsr): its file is empty or damaged, and the "
     "driver's copy {shown}KQ5CQ01.zsq that the repair writes it again from is empty or damaged too: nothing of it, "
     "nor any entry that names it, was changed; copy it again"},
    {"a model's preset emptied with its driver's copy", kDriverCopyEmptied, "KQ5CP02.zsr", "KQ5CP02.zsd",
     "  unmendable:  the settings file C:\\_zolp\\KQ5CP02.zsr of its preset 'Two-Sided' is empty or damaged, and the "
     "driver's copy {shown}KQ5CP02.zsd that the repair writes it again from is empty or damaged too; copy it again "
     "from the driver package the printer was installed from (printer list then names the repair): cp "
     "'{package}/KQ5CP02.zsd' '{root}/{drivers}KQ5CP02.zsd'\n",
     "  not mended:  preset 'Two-Sided' (C:\\_zolp\\KQ5CP02.zsr): its file is empty or damaged, and the driver's copy "
     "{shown}KQ5CP02.zsd that the repair writes it again from is empty or damaged too: nothing of it, nor any entry "
     "that names it, was changed; copy it again"},
    {"a model's preset emptied, its driver's copy removed", kDriverCopyRemoved, "KQ5CP02.zsr", "KQ5CP02.zsd",
     "  unmendable:  the settings file C:\\_zolp\\KQ5CP02.zsr of its preset 'Two-Sided' is empty or damaged, and the "
     "driver's copy {shown}KQ5CP02.zsd that the repair writes it again from is missing; copy it again from the driver "
     "package the printer was installed from (printer list then names the repair): cp '{package}/KQ5CP02.zsd' "
     "'{root}/{drivers}KQ5CP02.zsd'\n",
     "  not mended:  preset 'Two-Sided' (C:\\_zolp\\KQ5CP02.zsr): its file is empty or damaged, and the driver's copy "
     "{shown}KQ5CP02.zsd that the repair writes it again from is missing: nothing of it, nor any entry that names it, "
     "was changed; copy it again"},
    {"a quality emptied with its driver's and its package's copies", kPackageCopyEmptied, "KQ5CQ01.zsr", "KQ5CQ01.zsq",
     "  unmendable:  the settings file C:\\_zolp\\KQ5CQ01.zsr of its quality list 'Office Documents' is empty or "
     "damaged, and the driver's copy {shown}KQ5CQ01.zsq that the repair writes it again from is empty or damaged too; "
     "the driver package the printer was installed from ({package}) holds none whole either: copy KQ5CQ01.zsq of a "
     "whole driver package of the model to '{root}/{drivers}KQ5CQ01.zsq'; printer list then names the repair\n",
     "  not mended:  quality list 'Office Documents' (C:\\_zolp\\KQ5CQ01.zsr): its file is empty or damaged, and the "
     "driver's copy {shown}KQ5CQ01.zsq that the repair writes it again from is empty or damaged too: nothing of it, "
     "nor any entry that names it, was changed; the driver package"},
    {"a quality emptied, its driver's copy without read permission", kDriverCopyUnread, "KQ5CQ01.zsr", "KQ5CQ01.zsq",
     "  unmendable:  the settings file C:\\_zolp\\KQ5CQ01.zsr of its quality list 'Office Documents' is empty or "
     "damaged, and the driver's copy {shown}KQ5CQ01.zsq that the repair writes it again from cannot be read (Access "
     "is denied); make it readable; printer list then names the repair\n",
     "  not mended:  quality list 'Office Documents' (C:\\_zolp\\KQ5CQ01.zsr): its file is empty or damaged, and the "
     "driver's copy {shown}KQ5CQ01.zsq that the repair writes it again from cannot be read (Access is denied): nothing "
     "of it, nor any entry that names it, was changed; make it readable; printer list then names the repair\n"},
    {"a model's preset emptied, its driver's copy cut in half", kDriverCopyCutHalf, "KQ5CP02.zsr", "KQ5CP02.zsd",
     "  unmendable:  the settings file C:\\_zolp\\KQ5CP02.zsr of its preset 'Two-Sided' is empty or damaged, and the "
     "driver's copy {shown}KQ5CP02.zsd that the repair writes it again from is cut short; copy it again from the "
     "driver package the printer was installed from (printer list then names the repair): cp '{package}/KQ5CP02.zsd' "
     "'{root}/{drivers}KQ5CP02.zsd'\n",
     "  not mended:  preset 'Two-Sided' (C:\\_zolp\\KQ5CP02.zsr): its file is empty or damaged, and the driver's copy "
     "{shown}KQ5CP02.zsd that the repair writes it again from is cut short: nothing of it, nor any entry that names "
     "it, was changed; copy it again"},
    {"a quality emptied, its driver's copy cut in its last lines", kDriverCopyCutLines, "KQ5CQ01.zsr", "KQ5CQ01.zsq",
     "  unmendable:  the settings file C:\\_zolp\\KQ5CQ01.zsr of its quality list 'Office Documents' is empty or "
     "damaged, and the driver's copy {shown}KQ5CQ01.zsq that the repair writes it again from is cut short; copy it "
     "again from the driver package the printer was installed from (printer list then names the repair): cp "
     "'{package}/KQ5CQ01.zsq' '{root}/{drivers}KQ5CQ01.zsq'\n",
     "  not mended:  quality list 'Office Documents' (C:\\_zolp\\KQ5CQ01.zsr): its file is empty or damaged, and the "
     "driver's copy {shown}KQ5CQ01.zsq that the repair writes it again from is cut short: nothing of it, nor any "
     "entry that names it, was changed; copy it again"},
    {"the quality file saved as UTF-16 text", kSavedAsUtf16, "KQ5CQ01.zsr", "",
     "  unmendable:  the settings file C:\\_zolp\\KQ5CQ01.zsr of its quality list 'Office Documents' is UTF-16 text "
     "(its first bytes are FF FE), which the driver does not read; save it as ANSI text (a repair changes nothing of "
     "it)\n",
     "  not mended:  quality list 'Office Documents' (C:\\_zolp\\KQ5CQ01.zsr): its file is UTF-16 text (its first "
     "bytes are FF FE), which the driver does not read; save it as ANSI text: nothing of it, nor any entry that names "
     "it, was changed\n"},
    {"the user settings without read permission", kNoReadRight, "KQ5CE170.ini", "",
     "  unreadable:  the user settings C:\\_zolp\\KQ5CE170.ini cannot be read (Access is denied); make it readable (a "
     "repair changes nothing of them)\n",
     "  not mended:  the user settings C:\\_zolp\\KQ5CE170.ini cannot be read (Access is denied); make it readable: "
     "nothing of them was changed\n"},
};

std::string Filled(std::string text, const std::string& package, const std::string& root) {
  const std::pair<const char*, std::string> kFields[] = {
      {"{shown}", kDriverFolderShown}, {"{package}", package}, {"{root}", root}, {"{drivers}", kDriverFolder}};
  for (const auto& [field, value] : kFields)
    for (size_t at; (at = text.find(field)) != std::string::npos;) text.replace(at, std::string(field).size(), value);
  return text;
}

class UnmendableDamage : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    package_ = MakeTemporaryFolder("zolp-package");
    start_ = MakeTemporaryFolder("zolp-unmendable");
    ASSERT_FALSE(package_.empty() || start_.empty());
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("samples")))
      if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), package_ + "/" + entry.path().filename().string());
    env_ = "ZOLP_WINROOT=" + Quote(root());
    ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
    for (const char* printer : kPackagePrinters) {
      const HostRun add = Host({"printer", "add", printer, "--description", package_ + "/" + kPackageDescription}, env_);
      ASSERT_EQ(add.code, 0) << add.output;
    }
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(package_, ec);
    std::filesystem::remove_all(start_, ec);
    HostPrintersTest::TearDown();
  }
  // The named command of the first printer the list names run, then the
  // list again, until it passes or names none: each command's exit 0.
  HostRun RepairWhatTheListNames() {
    HostRun list = Host({"printer", "list"}, env_);
    for (size_t round = 0; list.code != 0 && round < std::size(kPackagePrinters); ++round) {
      if (list.output.find("repair it with: ") == std::string::npos) break;
      const HostRun repaired = RunNamedRepair(root(), list.output);
      EXPECT_EQ(repaired.code, 0) << repaired.output;
      list = Host({"printer", "list"}, env_);
    }
    return list;
  }
  std::string package_, start_;
};

TEST_F(UnmendableDamage, IsNamedWithWhatToDoAndNoCommandThatFails) {
  const HostRun fresh = Host({"printer", "list"}, env_);
  ASSERT_EQ(fresh.code, 0) << fresh.output;
  std::filesystem::copy(root(), start_, std::filesystem::copy_options::recursive);
  for (const Unmendable& c : kUnmendable) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(root())) std::filesystem::remove_all(entry.path());
    std::filesystem::copy(start_, root(), std::filesystem::copy_options::recursive);
    const std::string file = rootPath("c/_zolp/" + std::string(c.file));
    const std::string driverCopy = rootPath(kDriverFolder + std::string(c.driverCopy));
    const std::string packageCopy = package_ + "/" + c.driverCopy;
    const std::string whole = ReadTextOf(file), ini = ReadTextOf(rootPath(kSettingsIni));
    const std::string packageWhole = *c.driverCopy ? ReadTextOf(packageCopy) : "";
    std::string runAs = env_;
    switch (c.damage) {
      case kPackageCopyEmptied: std::ofstream(packageCopy, std::ios::trunc).flush(); [[fallthrough]];
      case kDriverCopyEmptied: std::ofstream(driverCopy, std::ios::trunc).flush(); [[fallthrough]];
      case kDriverCopyRemoved:
        if (c.damage == kDriverCopyRemoved) {
          ASSERT_TRUE(std::filesystem::remove(driverCopy));
        }
        [[fallthrough]];
      case kDriverCopyCutHalf:
      case kDriverCopyCutLines:
        if (c.damage == kDriverCopyCutHalf) {
          const std::string copyWhole = ReadTextOf(driverCopy);
          std::ofstream(driverCopy, std::ios::binary | std::ios::trunc) << copyWhole.substr(0, copyWhole.size() / 2);
        } else if (c.damage == kDriverCopyCutLines) {
          std::string copyWhole = ReadTextOf(driverCopy);
          for (int line = 0; line < 2; ++line) copyWhole.erase(copyWhole.rfind('\n', copyWhole.size() - 2) + 1);
          std::ofstream(driverCopy, std::ios::binary | std::ios::trunc) << copyWhole;
        }
        [[fallthrough]];
      case kDriverCopyUnread:
        std::ofstream(file, std::ios::trunc).flush();
        if (c.damage == kDriverCopyUnread) {
          ASSERT_EQ(chmod(driverCopy.c_str(), 0), 0);
          runAs += WithoutFileModeOverride();
        }
        break;
      case kSavedAsUtf16: std::ofstream(file, std::ios::binary | std::ios::trunc) << AsUtf16(whole); break;
      case kNoReadRight:
        ASSERT_EQ(chmod(file.c_str(), 0), 0);
        runAs += WithoutFileModeOverride();
        break;
    }
    const std::string left = c.damage == kNoReadRight ? whole : ReadTextOf(file);
    // Named on each printer's lines, with no command: there is none to run.
    const HostRun list = Host({"printer", "list"}, runAs);
    EXPECT_EQ(list.code, 1) << list.output;
    for (const char* printer : kPackagePrinters) {
      EXPECT_NE(ListedLinesOf(list.output, printer).find(Filled(c.listed, package_, root())), std::string::npos)
          << printer << "\n" << list.output;
    }
    EXPECT_EQ(list.output.find("repair it with"), std::string::npos) << list.output;
    // Only the driver's copy that is gone is missing: no file that stands.
    if (c.damage != kDriverCopyRemoved) {
      EXPECT_EQ(list.output.find("missing"), std::string::npos) << list.output;
    }
    // The repair run all the same writes nothing of it, and fails.
    const HostRun repaired = Host({"printer", "add", kPackagePrinters[0], "--description",
                                   package_ + "/" + kPackageDescription, "--replace"},
                                  runAs);
    EXPECT_NE(repaired.code, 0) << repaired.output;
    EXPECT_NE(repaired.output.find(Filled(c.repaired, package_, root())), std::string::npos) << repaired.output;
    if (c.damage == kNoReadRight) {
      // Nor does a sheet go on with defaults in place of the user's settings.
      const std::string script = rootPath("ok.txt");
      std::ofstream(script) << "ok\n";
      const HostRun sheet = Host({"ui", kPackagePrinters[0], "--script", script}, runAs);
      EXPECT_NE(sheet.code, 0) << sheet.output;
      EXPECT_NE(sheet.output.find("cannot use its user settings: the user settings C:\\_zolp\\KQ5CE170.ini cannot be "
                                  "read (Access is denied); make it readable"),
                std::string::npos)
          << sheet.output;
      ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    }
    EXPECT_TRUE(ReadTextOf(file) == left) << "the repair wrote the file it named";
    EXPECT_EQ(ReadTextOf(rootPath(kSettingsIni)), ini);
    // Done as the line says.
    switch (c.damage) {
      case kDriverCopyEmptied:
      case kDriverCopyRemoved:
      case kDriverCopyCutHalf:
      case kDriverCopyCutLines: {
        const size_t at = list.output.find("cp '");
        if (at == std::string::npos) {
          ADD_FAILURE() << "no copy named";
          continue;
        }
        // The command is the line's end.
        const std::string copy = list.output.substr(at, list.output.find('\n', at) - at);
        EXPECT_EQ(std::system(copy.c_str()), 0) << copy;
        break;
      }
      case kPackageCopyEmptied:
        std::filesystem::copy_file(SourcePath(std::string("samples/") + c.driverCopy), driverCopy,
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(packageCopy, std::ios::binary | std::ios::trunc) << packageWhole;
        break;
      case kDriverCopyUnread: ASSERT_EQ(chmod(driverCopy.c_str(), 0644), 0); break;
      case kSavedAsUtf16: std::ofstream(file, std::ios::binary | std::ios::trunc) << AsAnsi(ReadTextOf(file)); break;
      case kNoReadRight: break;
    }
    const HostRun after = RepairWhatTheListNames();
    EXPECT_EQ(after.code, 0) << after.output;
    const std::string now = ReadTextOf(file);
    for (const char* printer : kPackagePrinters) EXPECT_EQ(IniSectionText(now, printer), IniSectionText(whole, printer)) << printer;
    EXPECT_EQ(ReadTextOf(rootPath(kSettingsIni)), ini);
  }
}

}  // namespace
