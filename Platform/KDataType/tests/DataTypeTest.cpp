#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "KDataType/Binary.h"
#include "KDataType/DateTime.h"

namespace {

// Runs a test in a fixed time zone whatever the machine's zone is.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* ipZone) {
    const char* lpSaved = std::getenv("TZ");
    mHadZone = lpSaved != nullptr;
    if (mHadZone) mSaved = lpSaved;
    setenv("TZ", ipZone, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (mHadZone) {
      setenv("TZ", mSaved.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool mHadZone = false;
  std::string mSaved;
};

TEST(DateTimeTest, ConvertsBetweenUTCAndLocalTime) {
  ZoneGuard lZone("EST5EDT,M3.2.0,M11.1.0");
  struct Case {
    DATE mUTC;
    double mHoursBehind;
  };
  // 2024-01-15 12:00:30.5 UTC (winter, five hours behind) and 2024-07-15
  // 12:00 UTC (summer, four hours behind).
  const Case kCases[] = {{45306.5 + 30.5 / 86400.0, 5.0}, {45488.5, 4.0}};
  for (const Case& lCase : kCases) {
    const DATE lLocal = KDataType::DateTime(lCase.mUTC).ToLocalTime().GetDATE();
    EXPECT_NEAR(lLocal, lCase.mUTC - lCase.mHoursBehind / 24.0, 1e-9);
    EXPECT_NEAR(KDataType::DateTime(lLocal).ToUTCTime().GetDATE(), lCase.mUTC, 1e-9);
  }
}

TEST(DateTimeTest, UTCZoneChangesNothing) {
  ZoneGuard lZone("UTC0");
  EXPECT_DOUBLE_EQ(KDataType::DateTime(2.25).ToLocalTime().GetDATE(), 2.25);
  EXPECT_DOUBLE_EQ(KDataType::DateTime(2.25).ToUTCTime().GetDATE(), 2.25);
}

TEST(BinaryTest, KeepsACopyOfTheBytes) {
  unsigned char lBytes[] = {1, 2, 3};
  KDataType::Binary lBinary(lBytes, sizeof lBytes);
  lBytes[0] = 9;
  ASSERT_EQ(lBinary.GetSize(), 3u);
  EXPECT_EQ(lBinary.GetData()[0], 1);
  lBinary.Assign(nullptr, 5);
  EXPECT_EQ(lBinary.GetSize(), 0u);
}

}  // namespace
