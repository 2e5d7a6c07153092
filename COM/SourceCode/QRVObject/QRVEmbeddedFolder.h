// The embedded folder of a stand-alone object: the first-class objects that
// live inside it, in order. A part governed by the object. What the object's
// state half needs now: the members, clearing, the dependents of the members
// and the lookup of a member to delete.
#pragma once

#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVSecondClassObject.h"

class PopulationContext;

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

  // Deletes every member, last first, whatever still refers to them; the
  // container is marked dirty. A populate empties its destination this way.
  HRESULT ForceClear();
  // Copies the embedded objects the context still has to copy, and what they
  // refer to in turn. A member with the id of a pending object is copied over
  // again under the embed-identical or ask strategy or for an identical copy;
  // otherwise a new member is added.
  HRESULT hPopulateEmbedded(PopulationContext* ipContext);
  // Copies the original into the member through the context.
  HRESULT hPopulateMember(PopulationContext* ipContext, ICQRVObjectInfo* ipOriginal, CQRVObjectInfo* ipCopy);

  VectorType& GetMembers() noexcept { return mMembers; }

 private:
  // A new member of the type, with the id (a fresh one for null or GUID_NULL),
  // every part loaded and dirty; no reference is handed out.
  HRESULT hAddNewChild(const GUID* ipNewID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject);
  HRESULT hAddCopyImpl(PopulationContext* ipContext, ICQRVObjectInfo* ipOriginal, CQRVObjectInfo* ipCopy);
  // Takes the member out of the list and ends it; nothing is marked.
  void hDeleteMember(size_t iPosition);

  VectorType mMembers;
};
