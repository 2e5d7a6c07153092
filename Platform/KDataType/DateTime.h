// A point in time held as an automation DATE (days since 1899-12-30, the
// fraction being the time of day), with conversion between the process's
// local time zone and UTC.
#pragma once

#include "COM/ComBase.h"

namespace KDataType {

class DateTime {
 public:
  explicit DateTime(DATE iDate) noexcept : mDate(iDate) {}

  // This value read as UTC, expressed in local time.
  DateTime ToLocalTime() const;
  // This value read as local time, expressed in UTC.
  DateTime ToUTCTime() const;
  DATE GetDATE() const noexcept { return mDate; }

 private:
  DATE mDate;
};

}  // namespace KDataType
