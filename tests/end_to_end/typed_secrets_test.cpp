// What a person types on the sheets (a locked print's job password, the
// authentication password, the network key, the user code) lies in no file of
// the machine root that others may read, and in no log: the sheets are
// scripted through zolphost as a person would fill them, a job is printed
// with what they returned, and every file of the root is searched.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>
#include "host_program.h"
#include "test_root.h"

namespace {

bool Holds(const std::string& bytes, const std::string& text) {
  std::string wide;
  for (char c : text) wide += {c, '\0'};
  return bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos;
}

using TypedSecrets = MachineRootTest;

TEST_F(TypedSecrets, NoTypedSecretLiesInAFileOthersReadOrInALog) {
  // Each fits every place that keeps it (the user code and the job password
  // take eight characters).
  struct Secret {
    const char* what;
    std::string value;
    bool kept;  // the driver or its companion keeps it somewhere
  };
  const std::vector<Secret> secrets = {
      {"job password", "Zq7secre", true},
      {"authentication password", "Ap7731qx", true},
      {"network key", "Nk5309zw", true},
      {"user code", "Uc4812", true},
  };
  const std::string machine = root() + "/machine";
  std::string output;
  ASSERT_EQ(RunHost({"machine", "init", machine}, output), 0) << output;
  ASSERT_EQ(RunHost({"--root", machine, "printer", "add", "Office", "--description", SourcePath("samples/KQ5CE1A0.dat"),
                     "--driver", "ZOLP Office 4570"},
                    output),
            0)
      << output;
  // The device sheet: a user code asked for and typed; authentication used
  // in the secure network mode, with its network key typed and typed again.
  // The first opening tells that the presets were brought up to date.
  const std::string device = root() + "/device.txt";
  std::ofstream(device) << "answer ok\npage 1\ncombo 4001 text Ask for a User Code\nclick 4003\ntype " << secrets[3].value
                        << "\npage 2\nclick 2985\nclick 2986\nclick 2988\ntype " << secrets[2].value
                        << "\nok\nclick 4021 2999\ntype " << secrets[2].value << "\nclick 4021 1\n";
  ASSERT_EQ(RunHost({"--root", machine, "ui", "Office", "--device", "--script", device}, output), 0) << output;
  // The document sheet: Locked Print on the Basic page, its user ID and
  // password typed in the print type dialog it opens, the password again
  // where the sheet asks; the authentication user and password, the password
  // confirmed.
  const std::string document = root() + "/document.txt";
  std::ofstream(document) << "page 1\ncombo 2041 text Locked Print\nclick 2241\ntype Ann\nclick 2245\ntype " << secrets[0].value
                          << "\nclick 1\nclick 4005 2527\ntype " << secrets[0].value << "\nclick 4005 1\n"
                          << "page 6\nclick 4004\nclick 4022 3003\ntype alice\nclick 4022 3006\ntype " << secrets[1].value
                          << "\nclick 4022 1\nclick 4020 2996\ntype " << secrets[1].value << "\nclick 4020 1\nok\n";
  const std::string devmode = root() + "/job.devmode";
  ASSERT_EQ(RunHost({"--root", machine, "ui", "Office", "--script", document, "--devmode-out", devmode}, output), 0) << output;
  // Its summary shows the job header's lines, the password's value left out
  // (the user code goes with each job as typed: the printer counts by it).
  ASSERT_EQ(RunHost({"--root", machine, "print", "Office", "--devmode", devmode, "--pages", "1", "-o", machine + "/job.zolp",
                     "-v"},
                    output),
            0)
      << output;
  EXPECT_NE(output.find("@PJL SET JOBPASSWORD=(not shown)\\r\\n"), std::string::npos) << output;
  for (const Secret& secret : secrets) {
    if (secret.value != secrets[3].value) {
      EXPECT_FALSE(Holds(output, secret.value)) << secret.what << "\n"
                                                << output;
    }
  }

  // The key reached the job-control companion whole.
  std::stringstream calls;
  calls << std::ifstream(machine + "/companions/VIDUZ64.log").rdbuf();
  EXPECT_NE(calls.str().find("set 11 1 8\n"), std::string::npos) << calls.str();
  EXPECT_EQ(calls.str().find("set 11 1 0\n"), std::string::npos) << calls.str();

  for (const Secret& secret : secrets) {
    std::vector<std::string> holders;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(machine)) {
      if (!entry.is_regular_file() || entry.is_symlink()) continue;
      std::stringstream bytes;
      bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
      if (!Holds(bytes.str(), secret.value)) continue;
      const std::string name = entry.path().string().substr(machine.size());
      holders.push_back(name);
      struct stat st {};
      ASSERT_EQ(stat(entry.path().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 077, 0u) << name << " holds the " << secret.what << " and is readable by others";
      EXPECT_EQ(name.find(".log"), std::string::npos) << name << " logs the " << secret.what;
      EXPECT_EQ(name.find(".calls"), std::string::npos) << name << " logs the " << secret.what;
    }
    // The search found where it is kept: the script reached it.
    if (secret.kept) {
      EXPECT_FALSE(holders.empty()) << secret.what;
    }
  }
}

// A script that stops while the sheet waits ends with the list of the open
// windows on stderr: each box a secret was typed in shows it masked, as the
// sheet shows it, both where it was typed and where it was typed again.
TEST_F(TypedSecrets, TheWindowListOfAStoppedScriptShowsNoTypedSecret) {
  const std::string machine = root() + "/machine";
  std::string output;
  ASSERT_EQ(RunHost({"machine", "init", machine}, output), 0) << output;
  ASSERT_EQ(RunHost({"--root", machine, "printer", "add", "Office", "--description",
                     SourcePath("samples/KQ5CE1A0.dat"), "--driver", "ZOLP Office 4570"},
                    output),
            0)
      << output;
  // User authentication is switched on (the device sheet's first opening
  // tells that the presets were brought up to date), and the first printing
  // preferences end with OK, as a person's first ones do: left open, they
  // would be offered again by the next.
  const std::string settle = root() + "/settle.txt";
  std::ofstream(settle) << "answer ok\npage 2\nclick 2985\nok\n";
  ASSERT_EQ(RunHost({"--root", machine, "ui", "Office", "--device", "--script", settle}, output), 0) << output;
  std::ofstream(settle, std::ios::trunc) << "ok\n";
  ASSERT_EQ(RunHost({"--root", machine, "ui", "Office", "--script", settle}, output), 0) << output;
  const std::string secret = "Sq8061xe";
  const struct {
    const char* what;
    bool device;
    std::string steps;  // each stops in the dialog that asks for the secret again
  } cases[] = {
      {"network key", true,
       "page 2\nclick 2986\nclick 2988\ntype " + secret + "\nok\nclick 4021 2999\ntype " + secret + "\n"},
      {"job password", false,
       "page 1\ncombo 2041 text Locked Print\nclick 2241\ntype Ann\nclick 2245\ntype " + secret +
           "\nclick 1\nclick 4005 2527\ntype " + secret + "\n"},
      {"authentication password", false,
       "page 6\nclick 4004\nclick 4022 3003\ntype alice\nclick 4022 3006\ntype " + secret +
           "\nclick 4022 1\nclick 4020 2996\ntype " + secret + "\n"},
  };
  for (const auto& c : cases) {
    const std::string script = root() + "/stops.txt";
    std::ofstream(script, std::ios::trunc) << c.steps;
    std::vector<std::string> args = {"--root", machine, "ui", "Office", "--script", script};
    if (c.device) args.push_back("--device");
    output.clear();
    EXPECT_EQ(RunHost(args, output), 1) << c.what << "\n"
                                        << output;
    EXPECT_NE(output.find("UI stuck at a dialog"), std::string::npos) << c.what << "\n"
                                                                      << output;
    EXPECT_EQ(output.find(secret), std::string::npos) << c.what << "\n"
                                                      << output;
    // Both boxes are listed, as masked as the sheet shows them.
    size_t masked = 0;
    for (size_t at = 0; (at = output.find("\"" + std::string(secret.size(), '*') + "\"", at)) != std::string::npos; ++at)
      ++masked;
    EXPECT_EQ(masked, 2u) << c.what << "\n"
                          << output;
  }
}

}  // namespace
