// The sample printer description compiles to the option model it describes.
#include <gtest/gtest.h>
#include <cstdio>
#include "description_support.h"
#include "test_root.h"

class SampleDescription : public MachineRootTest {};

TEST_F(SampleDescription, Dump) {
  CompiledDescription c = CompileForTest(ReadTextFile(SampleDescriptionPath()));
  ASSERT_TRUE(c.block);
  std::printf("%s", DumpDescriptionBlock(c.header()).c_str());
}
