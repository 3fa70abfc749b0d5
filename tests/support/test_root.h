// A fresh machine root per test, named by ZOLP_WINROOT while the test runs,
// and a start and an end of the common library around it.
#pragma once
#include <gtest/gtest.h>
#include <string>

class MachineRootTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Host path of the machine root folder.
  const std::string& root() const { return root_; }
  // Host path of a file inside the root.
  std::string rootPath(const std::string& relative) const { return root_ + "/" + relative; }

 private:
  std::string root_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// A new folder for one test under $TMPDIR (else /tmp), named PREFIX-XXXXXX;
// empty when it cannot be made. Whoever makes it removes it.
std::string MakeTemporaryFolder(const std::string& prefix);

// Path of a file in the source tree (fixtures) and of the build tree.
std::string SourcePath(const std::string& relative);
std::string BinaryPath(const std::string& relative);
