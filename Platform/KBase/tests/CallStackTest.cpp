#include "KBase/CallStack.h"

#include <gtest/gtest.h>

// Outside the anonymous namespace, so that the (exported) name shows in the stack.
namespace CallStackProbe {
__attribute__((noinline)) std::string CaptureHere(unsigned iSkip) {
  KBase::CallStack lStack;
  lStack.Capture(iSkip);
  std::string lText = lStack.ToString();
  // Keeps the call above from becoming a tail call.
  asm volatile("" ::: "memory");
  return lText;
}
}  // namespace CallStackProbe

namespace {

TEST(CallStack, StartsAtTheCallerWithDemangledNames) {
  const std::string lText = CallStackProbe::CaptureHere(0);
  ASSERT_EQ(lText.rfind("#0 ", 0), 0u) << lText;
  const std::string lFirstLine = lText.substr(0, lText.find('\n'));
  EXPECT_NE(lFirstLine.find("CallStackProbe::CaptureHere"), std::string::npos) << lText;
  EXPECT_NE(lFirstLine.find("(unsigned int)"), std::string::npos) << lText;
  EXPECT_EQ(lText.find("CallStack::Capture"), std::string::npos) << lText;
  EXPECT_NE(lText.find("#1 "), std::string::npos);
  // Frames of the test framework, outer to the probe.
  EXPECT_NE(lText.find("testing::"), std::string::npos) << lText;
}

TEST(CallStack, SkipsFramesAndConvertsToWide) {
  const std::string lSkipped = CallStackProbe::CaptureHere(1);
  EXPECT_EQ(lSkipped.find("CaptureHere"), std::string::npos) << lSkipped;
  KBase::CallStack lFull;
  lFull.Capture();
  KBase::CallStack lLessOne;
  lLessOne.Capture(1);
  EXPECT_GT(lFull.GetFrameCount(), 1u);
  EXPECT_EQ(lLessOne.GetFrameCount() + 1, lFull.GetFrameCount());
  EXPECT_LE(lFull.GetFrameCount(), KBase::CallStack::kMaxFrames);
  EXPECT_FALSE(lFull.ToWString().empty());
  EXPECT_TRUE(KBase::CallStack().ToString().empty());
}

}  // namespace
