// The state half of an object embedded in another first-class object: it
// keeps its container, its relative id and the holds on itself, and asks the
// container for everything else (buffer, lock, source, dates, security).
#pragma once

#include "KSynch/Atomic.h"
#include "QRVObject/QRVObjectBase.h"

class CQRVObjectEmbedded : public CQRVObjectBase {
 public:
  explicit CQRVObjectEmbedded(CQRVObjectInfo* ipContainer) noexcept : mContainer(ipContainer) {}
  ~CQRVObjectEmbedded() override = default;

  const GUID& GetProjectID() override;
  KBase::Buffer* GetBuffer() override;
  CQRVObjectServer* GetSource() override;
  HRESULT AddDependentEx(const GUID& irID, EnumQRVObjectType iType, const GUID& irProjectID) override;
  void LeanObjectDestruct() override;
  void LeanObjectInit(CQRVObjectInfo* ipObject) override;
  void LeanObjectReset(EnumQRVObjectState iParts) override;
  HRESULT LeanObjectPopulate(PopulationContext& irContext, CQRVObjectBase* ipSource,
                             EnumQRVSourceFlags iFlags) override;
  KGenerics::VisitCode IterateMultilingualStrings(LeanUniversalVisitor& irVisitor,
                                                  EnumQRVMultilingualStringQualities iQualities) override;
  void WriteObject(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) override;
  void ReadObject(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags) override;
  void SizeObject(StreamSize& irSize, EnumQRVSourceFlags iFlags) override;
  void WriteMobileObject(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                         EnumQRVSourceFlags iFlags) override;
  void ReadMobileObject(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                        EnumQRVSourceFlags iFlags) override;
  HRESULT get_CreationTime(DATE* opTime) override;
  HRESULT get_ModificationTime(DATE* opTime) override;
  HRESULT get_Version(BSTR* opVersion) override;
  HRESULT get_Parent(IQRVFolder** oppParent) override;
  HRESULT get_AccessGranted(int* opRights) override;
  HRESULT get_Source(IQRVSource** oppSource) override;
  HRESULT get_Security(IQRVObjectSecurity** oppSecurity) override;
  HRESULT Delete() override;
  HRESULT get_EffectiveVersionRequiredForAccess(int iRights, EnumQRVAPIVersion* opVersion) override;
  HRESULT get_IconPath(BSTR* opPath) override;
  HRESULT put_IconPath(BSTR iPath) override;
  HRESULT get_Dependents(ICQRVDependents** oppDependents) override;
  HRESULT get_Parent(ICQRVFolder** oppParent) override;
  HRESULT get_Source(ICQRVSource** oppSource) override;
  HRESULT get_Version(GUID* opVersion) override;
  HRESULT get_Owner(ICQRVUser** oppOwner) override;
  HRESULT get_OwnerID(GUID* opID) override;
  HRESULT get_Security(ICQRVObjectSecurity** oppSecurity) override;
  HRESULT get_CreationTimeGMT(DATE* opTime) override;
  HRESULT get_ModificationTimeGMT(DATE* opTime) override;
  HRESULT get_ProjectID(GUID* opID) override;
  HRESULT put_ProjectID(GUID* ipID) override;
  HRESULT get_RelativeID(GUID* opID) override;
  HRESULT put_RelativeID(GUID* ipID) override;
  HRESULT get_ContentSource(ICQRVContentSource** oppSource) override;
  HRESULT put_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion iVersion) override;
  HRESULT get_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion* opVersion) override;
  HRESULT get_Container(ICQRVObjectInfo** oppContainer) override;
  HRESULT get_Locale(IQRVUserRuntime* ipRuntime, EnumQRVLocaleFor iFor, int* opLocale) override;
  HRESULT get_PrimaryLocaleNV(int* opLocale) override;
  HRESULT get_ChangeJournalComments(ICQRVComments** oppComments) override;
  HRESULT get_IconPathNS(BSTR* opPath) override;
  HRESULT put_IconPathNS(BSTR iPath) override;
  KDataType::Binary* GetThumbnail() override;
  HRESULT SetThumbnail(KDataType::Binary* ipThumbnail) override;
  HRESULT CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                      bool* opDenied) override;
  HRESULT hCheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                       bool* opDenied) override;
  HRESULT Visible(ICQRVObjectInfo* ipObject, bool iLogError) override;
  int64_t GetRef() override;
  void MakeDirty(int iBits) override;
  HRESULT hPopulateEmbedded(PopulationContext* ipContext) override;
  HRESULT AddDependent(GUID* ipID, EnumQRVObjectType iType) override;
  HRESULT AddDependentEx(GUID* ipID, EnumQRVObjectType iType, GUID* ipProjectID) override;
  HRESULT IterateMultilingualStrings(IQRVVisitMultilingualString* ipVisitor,
                                     EnumQRVMultilingualStringQualities iQualities,
                                     IQRVCollection* ipLocales) override;
  HRESULT MarkReadOnly() override;
  HRESULT MakeOwned(ICQRVObjectContextMemberServices* ipContext) override;
  HRESULT RemoveReferenceImpl(KCOMShared::CQRVReferenceKey& irKey, EnumQRVReferenceQualities iQualities) override;
  HRESULT FindObjectH(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject,
                      const GUID* ipProjectID) override;
  ICQRVObjectContextMemberServices* GetOwner() override;
  KCOMShared::CQRVReferenceKey* GetKeyFromID(GUID* ipID, EnumQRVObjectType iType) override;
  HRESULT WriteObjectToXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipObjectInfoNode,
                           ICQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags,
                           EnumQRVXMLFlags iXMLFlags) override;
  HRESULT ReadObjectFromXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipObjectInfoNode,
                            ICQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags,
                            EnumQRVXMLFlags iXMLFlags) override;
  HRESULT WriteObjectToJSON(KBase::String& irString, CQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags,
                            EnumQRVXMLFlags iXMLFlags, bool iSkipBrace) override;
  HRESULT VisitObjectForConcreteElements(LeanConcreteElementsVisitor& irVisitor) override;
  void Lock() override;
  void Unlock() override;

  // The first-class object that contains this one; never null, not counted.
  CQRVObjectInfo* mContainer;
  // The id relative to the container; null until a reader or the embedded
  // folder sets it.
  GUID mRelativeID = GUID_NULL;
  // The holds on the embedded object itself.
  KSynch::AtomicLong mRefCount{0};

  // ---- archive form
  // Written inside the container's embedded folder, after the folder has
  // read the type and id and made the object.
  HRESULT WriteToArchive(CQRVWriteArchive* ipArchive, int iFlags) override;
  HRESULT ReadFromArchive(CQRVReadArchive* ipArchive, int iFlags) override;

 private:
  HRESULT hReadFromArchiveImpl(CQRVReadArchive* ipArchive, int iFlags, int iState);

 public:
  // ---- client binary form
  // As the stand-alone form, without checks, view media or description.
  HRESULT SaveToBinary(IUnknown* ipBinaryContext, int iFlag) override;
};
