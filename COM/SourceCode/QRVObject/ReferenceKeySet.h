// Shared reference helpers: an ordered set of reference keys, the internal
// reference object made from a key, and the level of an object type. They
// belong with the shared COM helpers; they live here until those carry them.
#pragma once

#include <set>

#include "LeanHolders/ReferenceKey.h"

class ICQRVExtendedReference;
class ICQRVExtendedReferences;
class ICQRVMultilingualString;
class ICQRVObjectReference;
enum EnumQRVSubTypes : int;

namespace KCOMShared {

// Ordered by key comparison; each key once. Lives on the stack of one visit.
class CQRVReferenceKeySet {
 public:
  typedef std::set<CQRVReferenceKey, bool (*)(const CQRVReferenceKey&, const CQRVReferenceKey&)> SetType;
  typedef SetType::const_iterator const_iterator;

  CQRVReferenceKeySet();

  // The stored key: the one just added or the equal one already there.
  const CQRVReferenceKey& Add(const CQRVReferenceKey& irKey);
  bool Contains(const CQRVReferenceKey& irKey) const { return mKeys.count(irKey) != 0; }
  size_t Count() const noexcept { return mKeys.size(); }
  bool IsEmpty() const noexcept { return mKeys.empty(); }
  const_iterator begin() const { return mKeys.begin(); }
  const_iterator end() const { return mKeys.end(); }

 private:
  SetType mKeys;
};

// The values the repository services' shared types use, and every caller that
// tests for the configuration level (1). A rule that gives "2 for project-level types"
// would make a project-level type read as dual; its one call site
// (HolderContextFindReference) passes the key's project for every type that
// is not of the configuration level, which covers project and dual alike.
enum EnumQRVObjectLevel : int {
  QrvObjectLevelProject = 0,
  QrvObjectLevelConfiguration = 1,
  QrvObjectLevelDual = 2,
};
// Whether objects of the type live in the configuration or in a project.
EnumQRVObjectLevel ObjectLevelFromType(EnumQRVObjectType iType);

// A new internal reference holding the given values, with one reference.
HRESULT CreateObjectReference(const GUID& irID, EnumQRVObjectType iType, const GUID& irContainerID,
                              EnumQRVObjectType iContainerType, const GUID& irProjectID, int iQualities,
                              ICQRVObjectReference** oppReference);
inline HRESULT CreateObjectReference(const CQRVReferenceKey& irKey, ICQRVObjectReference** oppReference) {
  return CreateObjectReference(irKey.mID, irKey.mType, irKey.mContainerID, irKey.mContainerType, irKey.mProjectID,
                               irKey.mQualities, oppReference);
}
// A new extended reference holding the given values, with one reference;
// it keeps its own references on the names and the path, which may be null.
HRESULT CreateExtendedReference(const GUID& irID, EnumQRVObjectType iType, const GUID& irContainerID,
                                EnumQRVObjectType iContainerType, const GUID& irProjectID,
                                ICQRVMultilingualString* ipName, EnumQRVSubTypes iSubType,
                                ICQRVMultilingualString* ipDescription, int iPrimaryLocale,
                                ICQRVExtendedReferences* ipPath, int iQualities,
                                ICQRVExtendedReference** oppReference);
// A new collection of the given references in their order, with one
// reference; it keeps its own reference on each.
HRESULT CreateExtendedReferences(ICQRVExtendedReference* const* ipItems, int iCount,
                                 ICQRVExtendedReferences** oppReferences);
// The key of an internal reference; an empty key and the failure when a
// value cannot be read.
HRESULT AssignReference(CQRVReferenceKey& orKey, ICQRVObjectReference* ipReference);

}  // namespace KCOMShared
