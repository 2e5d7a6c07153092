// A view of one object reference over a map node of the generic tree. It
// belongs with the holder library; it lives here until that carries it.
#pragma once

#include "COM/ComTypes.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace KGenerics {
class Map;
}

namespace KHolder {

enum EnumReferenceSite : int {
  SITE_RESERVED = 0,
};

class ObjectReference {
 public:
  // Members of the map node, by key.
  enum Key : int {
    KEY_ID = 1,
    KEY_TYPE = 2,
    KEY_PROJECT_ID = 3,
    KEY_CONTAINER_ID = 4,
    KEY_CONTAINER_TYPE = 5,
    KEY_EXPLICIT_WEAK = 6,
  };

  ObjectReference(int iType, EnumReferenceSite iSite) : mType(iType), mSite(iSite) {}

  // The map node read and written; null detaches.
  void Attach(KGenerics::Map* ipMap) { mpMap = ipMap; }
  void SetFromSerialization(const GUID& irID, EnumQRVObjectType iType, const GUID& irProjectID,
                            const GUID& irContainerID, EnumQRVObjectType iContainerType);
  void SetExplicitWeak(bool iWeak);

  // Absent or mistyped members read as null, 0 or false.
  bool IsExplicitWeak() const;
  GUID GetID() const { return hGuid(KEY_ID); }
  EnumQRVObjectType GetType() const { return static_cast<EnumQRVObjectType>(hInteger(KEY_TYPE)); }
  GUID GetProjectID() const { return hGuid(KEY_PROJECT_ID); }
  GUID GetContainerID() const { return hGuid(KEY_CONTAINER_ID); }
  EnumQRVObjectType GetContainerType() const {
    return static_cast<EnumQRVObjectType>(hInteger(KEY_CONTAINER_TYPE));
  }

 private:
  GUID hGuid(int iKey) const;
  int hInteger(int iKey) const;

  KGenerics::Map* mpMap = nullptr;
  // Carried for the tree's own use; the holders give type 0 and no site.
  [[maybe_unused]] int mType;
  [[maybe_unused]] EnumReferenceSite mSite;
};

}  // namespace KHolder
