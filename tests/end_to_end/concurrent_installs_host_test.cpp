// Printers added at once through zolphost, as installers run side by side:
// printers of one driver share its folder, where each add writes the model
// list and clears what killed writers left.
#include <string>
#include <thread>
#include <vector>
#include "host_run.h"
#include "test_root.h"

namespace {

class ConcurrentInstalls : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("tests/fixtures/host_office.zpd", {});
  }
  // The adds of the names, all started together; their runs in order.
  std::vector<HostRun> AddAtOnce(const std::vector<std::string>& names) {
    std::vector<HostRun> runs(names.size(), HostRun{-1, {}});
    std::vector<std::thread> running;
    for (size_t i = 0; i < names.size(); ++i)
      running.emplace_back([&, i] {
        runs[i] = Host({"printer", "add", names[i], "--description", SourcePath("tests/fixtures/host_office.zpd")}, env_);
      });
    for (std::thread& t : running) t.join();
    return runs;
  }
};

// Rounds of four adds of different printers, then of four adds of one
// printer: every different printer is added; of one printer exactly one add
// succeeds and the others say why.
TEST_F(ConcurrentInstalls, DifferentPrintersAllAddedOnePrinterOnce) {
  constexpr int kRounds = 5;
  constexpr int kAdds = 4;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    std::vector<std::string> names;
    for (int i = 0; i < kAdds; ++i) names.push_back("Office " + std::to_string(round) + "-" + std::to_string(i));
    for (const HostRun& run : AddAtOnce(names)) EXPECT_EQ(run.code, 0) << run.output;

    const std::string same = "Shared " + std::to_string(round);
    int added = 0;
    for (const HostRun& run : AddAtOnce(std::vector<std::string>(kAdds, same))) {
      if (run.code == 0) {
        ++added;
        continue;
      }
      EXPECT_EQ(run.code, 1) << run.output;
      EXPECT_NE(run.output.find("cannot add printer '" + same + "'"), std::string::npos) << run.output;
    }
    EXPECT_EQ(added, 1);
  }
  const std::string list = Host({"printer", "list"}, env_).output;
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kAdds; ++i) {
      const std::string name = "Office " + std::to_string(round) + "-" + std::to_string(i);
      EXPECT_NE(list.find(name + "\n"), std::string::npos) << name;
    }
  }
  EXPECT_EQ(list.find("unfinished"), std::string::npos) << list;
}

}  // namespace
