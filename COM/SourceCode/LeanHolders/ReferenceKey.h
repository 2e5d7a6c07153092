// A full object reference with the operations populate and the visitors rely
// on. It belongs with the shared COM helpers; it lives here until they carry it.
#pragma once

#include "LeanHolders/ObjectModel.h"
#include "QRVIncludes/ids/KnownObjectIds.h"

namespace KHolder {
class Context;
}
class IQRVObjectReference;

namespace KCOMShared {

class CQRVReferenceKey : public StructQRVObjectReference {
 public:
  CQRVReferenceKey();
  CQRVReferenceKey(const GUID& irID, EnumQRVObjectType iType, const GUID& irProjectID, int iQualities);
  CQRVReferenceKey(const GUID& irID, EnumQRVObjectType iType, const GUID& irContainerID,
                   EnumQRVObjectType iContainerType, const GUID& irProjectID, int iQualities);
  explicit CQRVReferenceKey(const StructQRVObjectReference& irReference);

  // The key of an object (with its container when it is embedded).
  HRESULT AssignObject(ICQRVObjectInfo* ipObject);
  // This key becomes the key of irKey's container: the container of an
  // embedded reference, the reference itself otherwise.
  void AssignContainer(const CQRVReferenceKey& irKey);

  bool IsEmbedded() const { return mContainerType != QrvTypeReserved; }

  // A new public object reference holding a snapshot of this key; S_FALSE and
  // null for a key that names no object.
  HRESULT GetObjectReference(IQRVObjectReference** oppReference) const;

  // Context tests: each decides one quality group for the referring object.
  bool IsSelfReference(KHolder::Context* ipContext) const;
  bool IsSelfContainer(KHolder::Context* ipContext) const;
  bool IsExternal(KHolder::Context* ipContext) const;
  bool IsWeak(KHolder::Context* ipContext) const;

  // Total order: -1, 0 (same reference) or 1.
  int Compare(const CQRVReferenceKey& irOther) const;

  struct Less {
    bool operator()(const CQRVReferenceKey* ipLeft, const CQRVReferenceKey* ipRight) const {
      return ipLeft->Compare(*ipRight) < 0;
    }
  };
};

}  // namespace KCOMShared
