#include "QRVProperty/PropertySetNumbers.h"

#include <map>
#include <vector>

#include "KSynch/ReadWriteLock.h"
#include "QRVIncludes/EnumQRVLockStackCategory.h"
#include "QRVProperty/PropertiesCollection.h"

namespace QRVPropertySetNumbers {

namespace {

struct Table {
  // A leaf lock: nothing else is taken while it is held.
  KSynch::ReadWriteLock mLock{QrvLkStkCatNotNestingLock};
  std::map<GUID, int, PropertySetIDLess> mNumbers;
  std::vector<GUID> mSets;  // number n at n - 1
};

Table& hTable() {
  static Table sTable;
  return sTable;
}

}  // namespace

int LookupSystemPropertySetByID(const GUID& irSetID) {
  Table& lrTable = hTable();
  {
    KSynch::ReadWriteLock::SharedGuard lGuard(lrTable.mLock);
    const auto lFound = lrTable.mNumbers.find(irSetID);
    if (lFound != lrTable.mNumbers.end()) return lFound->second;
  }
  KSynch::ReadWriteLock::ExclusiveGuard lGuard(lrTable.mLock);
  const auto lFound = lrTable.mNumbers.find(irSetID);
  if (lFound != lrTable.mNumbers.end()) return lFound->second;
  lrTable.mSets.push_back(irSetID);
  const int lNumber = static_cast<int>(lrTable.mSets.size());
  lrTable.mNumbers.emplace(irSetID, lNumber);
  return lNumber;
}

bool LookupSystemPropertySetID(int iNumber, GUID& orSetID) {
  Table& lrTable = hTable();
  KSynch::ReadWriteLock::SharedGuard lGuard(lrTable.mLock);
  if (iNumber < 1 || static_cast<size_t>(iNumber) > lrTable.mSets.size()) return false;
  orSetID = lrTable.mSets[static_cast<size_t>(iNumber) - 1];
  return true;
}

}  // namespace QRVPropertySetNumbers
