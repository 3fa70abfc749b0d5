// Jobs printed at once through zolphost, each process its own job: every job
// writes its own stream, with exactly its pages, whatever else prints.
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include "host_run.h"
#include "spooler/printer_store.h"
#include "test_root.h"

namespace {

class ConcurrentJobs : public HostPrintersTest {
 protected:
  void SetUp() override {
    HostPrintersTest::SetUp();
    InstallPrinters("tests/fixtures/host_office.zpd", {"Office", "Office B"});
  }
};

struct Job {
  std::string printer;
  int pages;
  std::string document;
  std::string output;
  HostRun run{-1, {}};
};

// Several rounds of jobs started together, on one printer and on two: each
// ends well, and its file holds its own job (its document's name) with the
// pages it asked for. A job whose stream went elsewhere left its file empty.
TEST_F(ConcurrentJobs, EachJobWritesItsOwnStreamWithItsPages) {
  constexpr int kRounds = 3;
  constexpr int kJobs = 6;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    std::vector<Job> jobs(kJobs);
    for (int i = 0; i < kJobs; ++i) {
      Job& job = jobs[size_t(i)];
      // Two of six on the second printer, the rest on the first.
      job.printer = i % 3 == 2 ? "Office B" : "Office";
      job.pages = 1 + i % 3;
      job.document = "Doc" + std::to_string(round) + "x" + std::to_string(i);
      job.output = root() + "/" + job.document + ".zolp";
    }
    std::vector<std::thread> running;
    for (Job& job : jobs)
      running.emplace_back([&job, this] {
        job.run = Host({"print", job.printer, "--pages", std::to_string(job.pages), "--document", job.document, "-o",
                        job.output},
                       env_);
      });
    for (std::thread& t : running) t.join();
    for (const Job& job : jobs) {
      SCOPED_TRACE(job.document + " on " + job.printer);
      EXPECT_EQ(job.run.code, 0) << job.run.output;
      const std::string said = "printed " + std::to_string(job.pages) + (job.pages == 1 ? " page" : " pages") +
                               " of \"" + job.document + "\" on " + job.printer + " to " + job.output;
      EXPECT_NE(job.run.output.find(said), std::string::npos) << job.run.output;
      EXPECT_EQ(job.run.output.find("asked"), std::string::npos) << job.run.output;
      const std::string stream = ReadTextOf(job.output);
      EXPECT_FALSE(stream.empty());
      EXPECT_NE(stream.find(job.document), std::string::npos) << "the file holds its own job";
      for (const Job& other : jobs) {
        if (&other == &job) continue;
        EXPECT_EQ(stream.find(other.document), std::string::npos) << "and no other: " << other.document;
      }
    }
  }
}

// A job's record names where its stream goes (the jobs above each wrote
// their own file) and goes once the job has ended, well or not: prints leave
// no records behind. The spool helper answers no shared script for a job.
TEST_F(ConcurrentJobs, AnEndedJobLeavesNoRecord) {
  const std::string output = root() + "/named.zolp";
  for (const char* pages : {"1", "2"}) {
    HostRun run = Host({"print", "Office B", "--pages", pages, "-o", output}, env_);
    ASSERT_EQ(run.code, 0) << run.output;
  }
  // A job that fails (its output cannot be written) ends too.
  HostRun failed = Host({"print", "Office B", "--pages", "1", "-o", root() + "/no-such-folder/x.zolp"}, env_);
  EXPECT_EQ(failed.code, 1) << failed.output;
  EXPECT_TRUE(zolp::ListJobIds(u"Office B").empty());
  std::error_code ec;
  const std::string jobs = zolp::PrinterFolderPath(u"Office B") + "/jobs";
  EXPECT_TRUE(!std::filesystem::exists(jobs) || std::filesystem::is_empty(jobs, ec)) << jobs;
  // The stream went to a new file beside the output, put in its place at the end.
  EXPECT_TRUE(std::filesystem::is_regular_file(output));
  for (const auto& entry : std::filesystem::directory_iterator(root()))
    EXPECT_EQ(entry.path().filename().string().rfind(".named.zolp.", 0), std::string::npos) << entry.path();
  EXPECT_FALSE(std::filesystem::exists(rootPath("companions/ZA5ZE124.answer")));
}

}  // namespace
