// The embedded folder of a stand-alone object: the first-class objects that
// live inside it (its members), in order. A part governed by the object: it
// creates, copies, finds, deletes, writes and reads the members, and answers
// which members use which others.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "KGenerics/VisitCode.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVSecondClassObject.h"

class PopulationContext;
enum EnumQRVPopulationStrategy : int;
class LeanReferenceVisitor;
class LeanConcreteElementsVisitor;
class CQRVReadArchive;
class CQRVWriteArchive;
class CQRVUserRuntime;
class ICQRVCollection;
class ICQRVPopulationStrategist;
class ICQRVUserRuntime;
class ICQRVXMLContext;
class IDispatch;
class IQRVCollection;
class IQRVObjectInfo;
struct StreamSize;
namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}  // namespace KSerialization
namespace KCOMShared {
class CQRVReferenceKey;
class CQRVReferenceKeySet;
}  // namespace KCOMShared

// What RemoveUnusedNSEx also considers.
enum EnumQRVEmbeddedFolderOption : int {
  QRVEmbeddedFolderReserved = 0,
  // Keep a document's derived metric that a dataset still depends on.
  QRVEmbeddedFolderRemoveUnusedDocumentLevelDM = 1,
  QRVEmbeddedFolderLastOne = 2,
};

class CQRVEmbeddedFolder : public CQRVSecondClassObject, public ICQRVEmbeddedFolder {
 public:
  typedef CQRVObjectBase::VectorType VectorType;

  BEGIN_COM_MAP(CQRVEmbeddedFolder)
    COM_INTERFACE_ENTRY(ICQRVEmbeddedFolder)
  END_COM_MAP()

  explicit CQRVEmbeddedFolder(CQRVGovernor* ipGovernor);

  // ---- lookups
  HRESULT Count(int* opCount) override;
  // 1-based; QRVCOM_E_INDEX_OUT_OF_RANGE outside 1..Count.
  HRESULT Item(int iIndex, ICQRVObjectInfo** oppObject) override;
  // By position, id text or object; the container is not accepted.
  HRESULT Item(VARIANT* ipIndex, IQRVObjectInfo** oppObject);
  // The member with the id, searching from the last one; any type when the
  // type is 0 (else OBJSVR_E_OBJECT_WRONGTYPE); S_OK and null when absent.
  HRESULT FindObject(const GUID& irID, EnumQRVObjectType iType, ICQRVObjectInfo** oppObject) override;
  HRESULT FindObjectEx(GUID* ipID, EnumQRVObjectType iType, VARIANT_BOOL iCheckRelativeID,
                       ICQRVObjectInfo** oppObject);
  HRESULT FindObject(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject);
  HRESULT FindObjectEx(GUID& irID, EnumQRVObjectType iType, VARIANT_BOOL iCheckRelativeID,
                       CQRVObjectInfo** oppObject);
  HRESULT GetItem(int iIndex, GUID* opID, GUID* opProjectID, EnumQRVObjectType* opType);
  HRESULT FindEmbedded(VectorType& orMembers);
  HRESULT SubfoldersCountNS(int* opCount);
  HRESULT get_FolderTypeNS(int* opType);
  HRESULT put_FolderTypeNS(int iType);
  HRESULT get_Info(ICQRVObjectInfo** oppInfo);
  HRESULT InterfaceSupportsErrorInfo(const IID& irIID);
  int GetChildCount() const noexcept { return static_cast<int>(mMembers.size()); }
  CQRVObjectInfo* GetChild(int iIndex) const { return mMembers[static_cast<size_t>(iIndex)]; }
  VectorType& GetMembers() noexcept { return mMembers; }

  // ---- adding and copying in
  HRESULT Add(EnumQRVObjectType iType, BSTR iName, ICQRVObjectInfo** oppObject);
  HRESULT AddID(GUID* ipObjectID, GUID* ipProjectID, EnumQRVObjectType iType);
  HRESULT AddCopy(ICQRVObjectInfo* ipOriginal, BSTR iName, ICQRVObjectInfo** oppCopy);
  HRESULT AddCopyEx(ICQRVObjectInfo* ipOriginal, int iFlags, BSTR iName, EnumQRVPopulationStrategy iEmbedStrategy,
                    EnumQRVPopulationStrategy iExternalStrategy, ICQRVPopulationStrategist* ipStrategist,
                    ICQRVObjectInfo** oppCopy);
  // Copies the embedded objects the context still has to copy, and what they
  // refer to in turn. A member with the id of a pending object is copied over
  // again under the embed-identical or ask strategy or for an identical copy;
  // otherwise a new member is added.
  HRESULT hPopulateEmbedded(PopulationContext* ipContext);
  // Copies the original into the member through the context.
  HRESULT hPopulateMember(PopulationContext* ipContext, ICQRVObjectInfo* ipOriginal, CQRVObjectInfo* ipCopy,
                          BSTR iName = nullptr);

  // ---- clearing and deleting
  HRESULT Clear();
  // Deletes the members, last first, refusing one still referred to.
  HRESULT ClearNS();
  // Deletes every member, last first, whatever still refers to them; the
  // container is marked dirty. A populate empties its destination this way.
  HRESULT ForceClear();
  HRESULT Remove(VARIANT* ipIndex);
  HRESULT Remove(int iIndex);
  HRESULT ForceRemove(int iIndex);
  // Takes the member out of the list without ending it.
  HRESULT RemoveEntry(ICQRVObjectInfo* ipObject);
  // QRVCOM_E_OBJECT_NOT_FOUND when the object is no member.
  HRESULT DeleteEmbedded(CQRVObjectInfo* ipEmbedded);
  HRESULT RemoveUnused();
  HRESULT RemoveUnusedNS();
  HRESULT RemoveUnusedNSEx(EnumQRVEmbeddedFolderOption iRemoveDMOption);
  // Every member forgets its loaded parts; the members stay.
  void LeanClear(EnumQRVObjectState iState);
  void LeanDestruct() override;

  // ---- uses and used-by
  HRESULT get_Uses(VARIANT* ipIndex, IQRVCollection** oppUses);
  HRESULT get_UsedBy(VARIANT* ipIndex, IQRVCollection** oppUsedBy);
  HRESULT get_UsesExternal(VARIANT* ipIndex, IQRVCollection** oppUses);
  HRESULT get_InUse(VARIANT* ipIndex, VARIANT_BOOL* opInUse);
  HRESULT get_UsedBy2(GUID* ipObjectID, ICQRVCollection** oppUsedBy);
  HRESULT get_UsesExternal2(GUID* ipObjectID, VARIANT_BOOL iTransitive, ICQRVCollection** oppUses);
  HRESULT get_UsesTrueExternal(GUID* ipObjectID, VARIANT_BOOL iTransitive, int* opSize,
                               StructQRVObjectReference** oppUses);
  HRESULT SplitObject(ICQRVObjectInfo* ipMember);
  // The keys behind the analyses, before they become collections.
  HRESULT hUsesKeys(int iPosition, KCOMShared::CQRVReferenceKeySet& orKeys);
  HRESULT hUsedByKeys(GUID& irID, KCOMShared::CQRVReferenceKeySet& orKeys);
  HRESULT hUsesExternalKeys(GUID& irID, bool iTransitive, KCOMShared::CQRVReferenceKeySet& orKeys);
  // 0-based positions of the members the container needs.
  HRESULT hFindNeeded(std::set<int>& orNeeded);

  // ---- persistence (the container writes the framing block around these)
  // Block stream: throw on failure.
  void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags);
  void Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags);
  void Size(StreamSize& irSize, EnumQRVSourceFlags iFlags);
  void WriteMobileObject(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                         EnumQRVSourceFlags iFlags);
  void ReadMobileObject(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                        EnumQRVSourceFlags iFlags);
  // Repository archive.
  HRESULT WriteDefnToArchive(CQRVWriteArchive* ipArchive, int iFlags);
  HRESULT ReadDefnFromArchive(CQRVReadArchive* ipArchive, int iFlags);
  HRESULT WriteCollection(CQRVWriteArchive* ipArchive, int iFlags, std::vector<CQRVObjectInfo*>& irMembers);
  HRESULT ReadCollection(CQRVReadArchive* ipArchive, int iFlags, int iChildrenSize, std::vector<bool>& irNotFound);
  // Light XML and JSON.
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipObjectInfoNode, ICQRVUserRuntime* ipRuntime,
                   EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags);
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipObjectInfoNode, ICQRVUserRuntime* ipRuntime,
                  EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags);
  void WriteJSON(std::wstring& irText, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iXMLFlags, const wchar_t* iName,
                 bool iFirst);

  // ---- member-wise helpers, in list order
  HRESULT TreePostLoadProcess();
  // Each member registers its own dependents with the container.
  void IterateMetadataDependents();
  KGenerics::VisitCode IterateEmbeddedReferences(LeanReferenceVisitor& irVisitor);
  HRESULT RemoveReferenceImpl(KCOMShared::CQRVReferenceKey& irKey, EnumQRVReferenceQualities iQualities);
  HRESULT VisitObjectForConcreteElements(LeanConcreteElementsVisitor& irVisitor);
  unsigned GetEstimatedSize();

 private:
  // A new member of the type, with the id (a fresh one for null or GUID_NULL),
  // every part loaded and dirty, inserted; one reference for the caller.
  HRESULT hAddNewChild(const GUID* ipNewID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject);
  // A member created by a reader: the type must be embeddable. The creation
  // reference is released and the container becomes a container.
  HRESULT hReadNewChild(const GUID& irID, int iType, CQRVObjectInfo** oppObject);
  HRESULT hInsertNewChild(CQRVObjectInfo* ipObject);
  HRESULT hPreCopy(ICQRVObjectInfo* ipOriginal);
  HRESULT hAddCopy(ICQRVObjectInfo* ipOriginal, BSTR iName, ICQRVObjectInfo** oppCopy);
  HRESULT hAddCopyImpl(PopulationContext* ipContext, ICQRVObjectInfo* ipOriginal, CQRVObjectInfo* ipCopy,
                       BSTR iName);
  HRESULT hVariantToIndex(VARIANT* ipIndex, int* opIndex, bool iAcceptContainer);
  // Position of the first member with the id, from position 0; -1 if none.
  int hPositionOf(const GUID& irID) const;
  HRESULT hFindObject(const GUID& irID, VARIANT_BOOL iCheckRelativeID, CQRVObjectInfo** opFound);
  // 0-based position; the switches decide dirty marking, the in-use
  // refusal and the dropping of a deleted prompt's questions.
  HRESULT hDeleteObject(int iIndex, bool iMakeDirty, bool iCheckInUse, bool iFixResolution);
  // Ends a member that has left the list.
  void hEndMember(CQRVObjectInfo* ipMember);
  // Deletes stale members the way readers do: nothing marked, nothing refused.
  void hDeleteQuietly(int iIndex);
  HRESULT hCheckDMHasExternalDepends(int iIndex, bool* opHasDepends);
  HRESULT hKeySetToCollection(KCOMShared::CQRVReferenceKeySet& irKeys, IQRVCollection** oppCollection);
  // Refuses a type a reader names that differs from the matched member's.
  static HRESULT hCheckReadType(CQRVObjectInfo* ipMember, int iType);

  VectorType mMembers;
};
