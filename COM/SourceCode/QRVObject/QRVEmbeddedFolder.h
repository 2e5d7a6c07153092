// The embedded folder of a stand-alone object: the first-class objects that
// live inside it, in order. A part governed by the object. What the object's
// state half needs now: the members, clearing, the dependents of the members
// and the lookup of a member to delete.
#pragma once

#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVSecondClassObject.h"

class CQRVEmbeddedFolder : public CQRVSecondClassObject, public ICQRVEmbeddedFolder {
 public:
  typedef CQRVObjectBase::VectorType VectorType;

  BEGIN_COM_MAP(CQRVEmbeddedFolder)
    COM_INTERFACE_ENTRY(ICQRVEmbeddedFolder)
  END_COM_MAP()

  explicit CQRVEmbeddedFolder(CQRVGovernor* ipGovernor);

  HRESULT Count(int* opCount) override;
  HRESULT Item(int iIndex, ICQRVObjectInfo** oppObject) override;
  HRESULT FindObject(const GUID& irID, EnumQRVObjectType iType, ICQRVObjectInfo** oppObject) override;

  // Every member forgets its loaded parts; the members stay.
  void LeanClear(EnumQRVObjectState iState);
  // QRVCOM_E_OBJECT_NOT_FOUND when the object is no member.
  HRESULT DeleteEmbedded(CQRVObjectInfo* ipEmbedded);
  // Each member registers its own dependents with the container.
  void IterateMetadataDependents();
  void LeanDestruct() override;

  VectorType& GetMembers() noexcept { return mMembers; }

 private:
  VectorType mMembers;
};
