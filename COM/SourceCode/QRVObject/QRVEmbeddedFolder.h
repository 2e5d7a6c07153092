// The embedded folder of a stand-alone object: the first-class objects that
// live inside it (its members), in order. A part governed by the object: it
// creates, copies, finds, deletes, writes and reads the members, and answers
// which members use which others.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "KGenerics/VisitCode.h"
#include "COM/AtlCom.h"
#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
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

class ICQRVSource;

class CQRVEmbeddedFolder : public CQRVSecondClassObject,
                           public ICQRVEmbeddedFolder,
                           public IDispatchImpl<IQRVEmbeddedFolder2, &IID_IQRVEmbeddedFolder2, &LIBID_QRVCOMMasterLib> {
 public:
  typedef CQRVObjectBase::VectorType VectorType;

  BEGIN_COM_MAP(CQRVEmbeddedFolder)
    // The public faces and IDispatch are the one IQRVEmbeddedFolder2
    // implementation; ICQRVFolder and ICQRVEmbeddedFolder the internal one.
    COM_INTERFACE_ENTRY2(IQRVFolder, IQRVEmbeddedFolder2)
    COM_INTERFACE_ENTRY2(ICQRVFolder, ICQRVEmbeddedFolder)
    COM_INTERFACE_ENTRY2(IQRVEmbeddedFolder, IQRVEmbeddedFolder2)
    COM_INTERFACE_ENTRY(IQRVEmbeddedFolder2)
    COM_INTERFACE_ENTRY(ICQRVEmbeddedFolder)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVEmbeddedFolder2)
  END_COM_MAP()

  explicit CQRVEmbeddedFolder(CQRVGovernor* ipGovernor);

  // ---- lookups
  HRESULT Count(int* opCount) override;
  // 1-based; QRVCOM_E_INDEX_OUT_OF_RANGE outside 1..Count.
  HRESULT Item(int iIndex, ICQRVObjectInfo** oppObject) override;
  // By position, id text or object; the container is not accepted.
  HRESULT Item(VARIANT* ipIndex, IQRVObjectInfo** oppObject) override;
  // The member with the id, searching from the last one; any type when the
  // type is 0 (else OBJSVR_E_OBJECT_WRONGTYPE); S_OK and null when absent.
  HRESULT FindObject(GUID* ipID, EnumQRVObjectType iType, ICQRVObjectInfo** oppObject) override;
  using ICQRVFolder::FindObject;
  HRESULT FindObjectEx(GUID* ipID, EnumQRVObjectType iType, VARIANT_BOOL iCheckRelativeID,
                       ICQRVObjectInfo** oppObject) override;
  HRESULT FindObject(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject);
  HRESULT FindObjectEx(GUID& irID, EnumQRVObjectType iType, VARIANT_BOOL iCheckRelativeID,
                       CQRVObjectInfo** oppObject);
  HRESULT GetItem(int iIndex, GUID* opID, GUID* opProjectID, EnumQRVObjectType* opType) override;
  HRESULT FindEmbedded(VectorType& orMembers);
  HRESULT SubfoldersCount(int* opCount) override;
  HRESULT SubfoldersCountNS(int* opCount) override;
  HRESULT get_FolderType(EnumQRVFolderType* opType) override;
  HRESULT get_FolderTypeNS(EnumQRVFolderType* opType) override;
  HRESULT put_FolderTypeNS(EnumQRVFolderType iType) override;
  HRESULT get_Types(IQRVTypes** oppTypes) override;
  HRESULT FindTypedObjects(EnumQRVObjectType iType, EnumQRVSourceFlags iFlags, IQRVFolder** oppFolder) override;
  // The container.
  HRESULT get_Info(IQRVObjectInfo** oppInfo) override;
  HRESULT get_Info(ICQRVObjectInfo** oppInfo) override;
  // A snapshot of the members, as dispatch variants.
  HRESULT get__NewEnum(IUnknown** oppEnum) override;
  // Whether the source is the one the container belongs to.
  HRESULT CheckSource(ICQRVSource* ipSource, VARIANT_BOOL* opSame);
  HRESULT InterfaceSupportsErrorInfo(const IID& irIID);
  int GetChildCount() const noexcept { return static_cast<int>(mMembers.size()); }
  CQRVObjectInfo* GetChild(int iIndex) const { return mMembers[static_cast<size_t>(iIndex)]; }
  VectorType& GetMembers() noexcept { return mMembers; }

  // ---- what an embedded folder does not do
  HRESULT AddMove(IQRVObjectInfo* ipObject, IQRVObjectInfo** oppMoved) override;
  HRESULT AddMove(ICQRVObjectInfo* ipObject, ICQRVObjectInfo** oppMoved) override;
  HRESULT NewHierarchy(IDispatch** oppHierarchy) override;
  HRESULT Search(IDispatch* ipSearch, IQRVFolder** oppResult) override;
  HRESULT AddIDs(int iCount, GUID* ipIDs, EnumQRVObjectType iType) override;
  HRESULT get_Filtering(VARIANT_BOOL* opFiltering) override;
  HRESULT put_Filtering(VARIANT_BOOL iFiltering) override;
  HRESULT get_Root(IQRVFolder** oppRoot) override;
  HRESULT get_Root(ICQRVFolder** oppRoot) override;
  HRESULT get_Special(IDispatch** oppSpecial) override;
  HRESULT get_View(IDispatch** oppView) override;
  HRESULT get_Parent(IQRVFolder** oppParent) override;
  HRESULT putref_Parent(IQRVFolder* ipParent) override;
  HRESULT get_Parent(ICQRVFolder** oppParent) override;
  HRESULT put_Parent(ICQRVFolder* ipParent) override;
  HRESULT RemoveID(GUID* ipID, EnumQRVObjectType iType) override;
  HRESULT ItemAsReference(int iIndex, StructQRVObjectReference* opReference) override;
  HRESULT ItemAsStructure(int iIndex, StructQRVObjectReference* opReference) override;
  HRESULT AddReference(StructQRVObjectReference* ipReference) override;
  HRESULT AddStructure(StructQRVObjectReference* ipReference) override;
  HRESULT put_ChildrenContext(ICQRVObjectContext* ipContext, int iFlags) override;
  HRESULT get_ChildrenContext(ICQRVObjectContext** oppContext, int* opFlags) override;
  HRESULT Item2(int iIndex, int iFlags, ICQRVObjectInfo** oppObject) override;

  // ---- adding and copying in
  HRESULT Add(EnumQRVObjectType iType, BSTR iName, ICQRVObjectInfo** oppObject) override;
  HRESULT Add(EnumQRVObjectType iType, BSTR iName, IQRVObjectInfo** oppObject) override;
  HRESULT AddID(GUID* ipObjectID, GUID* ipProjectID, EnumQRVObjectType iType) override;
  HRESULT AddCopy(ICQRVObjectInfo* ipOriginal, BSTR iName, ICQRVObjectInfo** oppCopy) override;
  HRESULT AddCopy(IQRVObjectInfo* ipOriginal, BSTR iName, IQRVObjectInfo** oppCopy) override;
  HRESULT AddCopyEx(ICQRVObjectInfo* ipOriginal, int iFlags, BSTR iName, EnumQRVPopulationStrategy iEmbedStrategy,
                    EnumQRVPopulationStrategy iExternalStrategy, ICQRVPopulationStrategist* ipStrategist,
                    ICQRVObjectInfo** oppCopy) override;
  // Copies the embedded objects the context still has to copy, and what they
  // refer to in turn. A member with the id of a pending object is copied over
  // again under the embed-identical or ask strategy or for an identical copy;
  // otherwise a new member is added.
  HRESULT hPopulateEmbedded(PopulationContext* ipContext);
  // Copies the original into the member through the context.
  HRESULT hPopulateMember(PopulationContext* ipContext, ICQRVObjectInfo* ipOriginal, CQRVObjectInfo* ipCopy,
                          BSTR iName = nullptr);

  // ---- clearing and deleting
  HRESULT Clear() override;
  // Deletes the members, last first, refusing one still referred to.
  HRESULT ClearNS() override;
  // Deletes every member, last first, whatever still refers to them; the
  // container is marked dirty. A populate empties its destination this way.
  HRESULT ForceClear();
  HRESULT Remove(VARIANT* ipIndex) override;
  HRESULT Remove(int iIndex) override;
  HRESULT ForceRemove(int iIndex) override;
  // Takes the member out of the list without ending it.
  HRESULT RemoveEntry(ICQRVObjectInfo* ipObject) override;
  // QRVCOM_E_OBJECT_NOT_FOUND when the object is no member.
  HRESULT DeleteEmbedded(CQRVObjectInfo* ipEmbedded);
  HRESULT RemoveUnused() override;
  HRESULT RemoveUnusedNS() override;
  HRESULT RemoveUnusedNSEx(EnumQRVEmbeddedFolderOption iRemoveDMOption) override;
  // Every member forgets its loaded parts; the members stay.
  void LeanClear(EnumQRVObjectState iState);
  void LeanDestruct() override;

  // ---- uses and used-by
  HRESULT get_Uses(VARIANT* ipIndex, IQRVCollection** oppUses) override;
  HRESULT get_UsedBy(VARIANT* ipIndex, IQRVCollection** oppUsedBy) override;
  HRESULT get_UsesExternal(VARIANT* ipIndex, IQRVCollection** oppUses) override;
  HRESULT get_InUse(VARIANT* ipIndex, VARIANT_BOOL* opInUse) override;
  HRESULT get_UsedBy2(GUID* ipObjectID, ICQRVCollection** oppUsedBy) override;
  HRESULT get_UsesExternal2(GUID* ipObjectID, VARIANT_BOOL iTransitive, ICQRVCollection** oppUses) override;
  HRESULT get_UsesTrueExternal(GUID* ipObjectID, VARIANT_BOOL iTransitive, int* opSize,
                               StructQRVObjectReference** oppUses) override;
  HRESULT SplitObject(ICQRVObjectInfo* ipMember) override;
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
