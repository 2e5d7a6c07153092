#include <gtest/gtest.h>

#include <thread>

#include "KResource/Language.h"

namespace {

// Restores the process language whatever the test did.
class Language : public testing::Test {
 protected:
  void SetUp() override { mSaved = KResource::GetProcessLanguageID(); }
  void TearDown() override {
    KResource::SetProcessLanguageID(mSaved);
    KResource::SetThreadLanguageID(0);
  }
  LANGID mSaved = 0;
};

TEST_F(Language, ThreadWithoutItsOwnFollowsTheProcess) {
  KResource::SetProcessLanguageID(1031);
  EXPECT_EQ(KResource::GetThreadLanguageID(), 1031);
  KResource::SetProcessLanguageID(1036);
  EXPECT_EQ(KResource::GetThreadLanguageID(), 1036);
}

TEST_F(Language, ThreadLanguageIsPerThreadAndZeroDropsIt) {
  KResource::SetProcessLanguageID(1033);
  KResource::SetThreadLanguageID(1031);
  EXPECT_EQ(KResource::GetThreadLanguageID(), 1031);
  EXPECT_EQ(KResource::GetProcessLanguageID(), 1033);

  LANGID lOther = 0;
  std::thread([&] { lOther = KResource::GetThreadLanguageID(); }).join();
  EXPECT_EQ(lOther, 1033);

  KResource::SetThreadLanguageID(0);
  EXPECT_EQ(KResource::GetThreadLanguageID(), 1033);
}

TEST_F(Language, ZeroRestoresTheDefaultProcessLanguage) {
  KResource::SetProcessLanguageID(1031);
  KResource::SetProcessLanguageID(0);
  EXPECT_EQ(KResource::GetProcessLanguageID(), KResource::kDefaultLanguageID);
}

}  // namespace
