#include "KDataType/DateTime.h"

#include <cmath>
#include <ctime>

namespace KDataType {

namespace {

// Day 25569 of the DATE scale is 1970-01-01.
constexpr double kEpochDays = 25569.0;
constexpr double kSecondsPerDay = 86400.0;

// Whole seconds since the epoch and what is left of the value below them.
void hSplit(DATE iDate, time_t& oSeconds, double& oRest) {
  const double lSeconds = (iDate - kEpochDays) * kSecondsPerDay;
  const double lWhole = std::floor(lSeconds);
  oSeconds = static_cast<time_t>(lWhole);
  oRest = lSeconds - lWhole;
}

DATE hJoin(time_t iSeconds, double iRest) {
  return (static_cast<double>(iSeconds) + iRest) / kSecondsPerDay + kEpochDays;
}

}  // namespace

DateTime DateTime::ToLocalTime() const {
  time_t lSeconds = 0;
  double lRest = 0.0;
  hSplit(mDate, lSeconds, lRest);
  struct tm lLocal {};
  if (localtime_r(&lSeconds, &lLocal) == nullptr) return *this;
  // The local wall-clock fields read back as if they were UTC.
  return DateTime(hJoin(timegm(&lLocal), lRest));
}

DateTime DateTime::ToUTCTime() const {
  time_t lSeconds = 0;
  double lRest = 0.0;
  hSplit(mDate, lSeconds, lRest);
  struct tm lFields {};
  if (gmtime_r(&lSeconds, &lFields) == nullptr) return *this;
  lFields.tm_isdst = -1;
  const time_t lUTC = mktime(&lFields);
  if (lUTC == static_cast<time_t>(-1)) return *this;
  return DateTime(hJoin(lUTC, lRest));
}

}  // namespace KDataType
