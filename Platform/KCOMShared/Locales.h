// The metadata locales a project supports, with one primary locale.
#pragma once

#include <vector>

#include "COM/ComBase.h"

namespace KCOMShared {

class QRV_EXPORT Locales {
 public:
  bool Exists(int iLocale) const;
  int GetPrimary() const { return mPrimary; }
  // Moves ioCursor to the locale after it (127 stands before the first);
  // false at the end.
  bool Next(int& ioCursor) const;
  void Add(int iLocale);
  void SetPrimary(int iLocale) { mPrimary = iLocale; }

 private:
  std::vector<int> mLocales;
  int mPrimary = 0;
};

}  // namespace KCOMShared
