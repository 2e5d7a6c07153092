#include "KCOMShared/Locales.h"

#include <algorithm>

namespace KCOMShared {

bool Locales::Exists(int iLocale) const {
  return std::find(mLocales.begin(), mLocales.end(), iLocale) != mLocales.end();
}

bool Locales::Next(int& ioCursor) const {
  auto lNext = mLocales.begin();
  if (ioCursor != 127) {
    lNext = std::find(mLocales.begin(), mLocales.end(), ioCursor);
    if (lNext != mLocales.end()) ++lNext;
  }
  if (lNext == mLocales.end()) return false;
  ioCursor = *lNext;
  return true;
}

void Locales::Add(int iLocale) {
  // 127 is the cursor's start mark, never a locale.
  if (iLocale != 127 && !Exists(iLocale)) mLocales.push_back(iLocale);
}

}  // namespace KCOMShared
