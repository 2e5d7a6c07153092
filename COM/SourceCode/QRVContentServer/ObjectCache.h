// The object cache of a source: the objects shared between the requests of
// the process, one per id. The cache holds one reference on every object it
// stores; an object becomes read-only when it enters.
#pragma once

#include <map>

#include "COM/ComBase.h"
#include "KSynch/ReadWriteLock.h"
#include "QRVIncludes/EnumQRVLockStackCategory.h"

class ICQRVObjectInfo;

// Stand-in for the content server's cache table: one map by id; lacks limits, eviction, changed ids.
class CTable {
 public:
  CTable() : mLock(QrvLkStkCatObjectServerCache) {}
  // Releases every object still cached.
  ~CTable();
  CTable(const CTable&) = delete;
  CTable& operator=(const CTable&) = delete;

  // Takes the object in place of any cached one of the same id. A dirty
  // server object, one not validated yet, or one whose cache notification
  // fails is not taken: the cached one of its id leaves instead. Answers 0.
  HRESULT Replace(ICQRVObjectInfo* ipObject);
  // The cached object of the id leaves the cache; its reference goes to the
  // caller when oppObject is given. S_FALSE when none is cached.
  HRESULT Remove(const GUID& irID, ICQRVObjectInfo** oppObject);
  // The cached object of the id with a reference added, or null.
  HRESULT Find(const GUID& irID, ICQRVObjectInfo** oppObject);
  // Every object leaves the cache.
  void Clear();
  int Count();

 private:
  struct Less {
    bool operator()(const GUID& irLeft, const GUID& irRight) const;
  };
  // Takes the cached object of the id out, notified; null when none.
  ICQRVObjectInfo* hTakeOut(const GUID& irID);

  // Finds share it; what changes the table holds it alone.
  KSynch::ReadWriteLock mLock;
  std::map<GUID, ICQRVObjectInfo*, Less> mObjects;
};
