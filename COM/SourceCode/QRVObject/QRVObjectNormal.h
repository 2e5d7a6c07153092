// The state half of a stand-alone repository object: it owns the buffer, the
// lock, the link to the object server of its project, the dates, owner,
// folder, flags and texts kept outside the definition, and the parts every
// stand-alone object has (access control list, dependents, embedded folder,
// comments). Loading, saving, moving, refreshing and deleting go through the
// object server.
#pragma once

#include "KBase/String.h"
#include "QRVObject/QRVObjectBase.h"

namespace KSynch {
class CriticalSection;
}
class CQRVObjectSecurity;
class CQRVDependents;
class CQRVEmbeddedFolder;
class CQRVMultilingualComments;
class CQRVComments;
class CQRVContentServer;
enum EnumQRVExtendedType : int;
enum EnumQRVViewMedia : int;

class CQRVObjectNormal : public CQRVObjectBase {
 public:
  CQRVObjectNormal(KBase::Buffer* ipBuffer, CQRVObjectServer* ipServer);
  // Never runs in the normal life cycle: the buffer goes as a whole.
  ~CQRVObjectNormal() override;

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
  std::wstring GetPathEx(int iLocale) override;
  HRESULT get_CreationTime(DATE* opTime) override;
  HRESULT get_ModificationTime(DATE* opTime) override;
  HRESULT get_Version(BSTR* opVersion) override;
  HRESULT get_Path(BSTR* opPath) override;
  HRESULT get_Parent(IQRVFolder** oppParent) override;
  HRESULT get_Hidden(VARIANT_BOOL* opHidden) override;
  HRESULT put_Hidden(VARIANT_BOOL iHidden) override;
  HRESULT get_Source(IQRVSource** oppSource) override;
  HRESULT get_Comments(IQRVComments** oppComments) override;
  HRESULT get_Security(IQRVObjectSecurity** oppSecurity) override;
  HRESULT Delete() override;
  HRESULT Refresh() override;
  HRESULT Save() override;
  HRESULT get_DestinationFolder(IQRVFolder** oppFolder) override;
  HRESULT putref_DestinationFolder(IQRVFolder* ipFolder) override;
  HRESULT get_EffectiveVersionRequiredForAccess(int iRights, EnumQRVAPIVersion* opVersion) override;
  HRESULT get_IconPath(BSTR* opPath) override;
  HRESULT put_IconPath(BSTR iPath) override;
  HRESULT get_Comments(ICQRVComments** oppComments) override;
  HRESULT get_Dependents(ICQRVDependents** oppDependents) override;
  HRESULT get_Parent(ICQRVFolder** oppParent) override;
  HRESULT put_Parent(ICQRVFolder* ipParent) override;
  HRESULT get_ParentID(GUID* opID) override;
  HRESULT put_ParentID(GUID* ipID) override;
  HRESULT set_ParentID(GUID* ipID) override;
  HRESULT get_Source(ICQRVSource** oppSource) override;
  HRESULT get_Version(GUID* opVersion) override;
  HRESULT put_Version(GUID* ipVersion) override;
  HRESULT get_Owner(ICQRVUser** oppOwner) override;
  HRESULT get_OwnerID(GUID* opID) override;
  HRESULT put_OwnerID(GUID* ipID) override;
  HRESULT get_Security(ICQRVObjectSecurity** oppSecurity) override;
  HRESULT get_Embedded(ICQRVEmbeddedFolder** oppEmbedded) override;
  HRESULT get_CreationTimeGMT(DATE* opTime) override;
  HRESULT put_CreationTimeGMT(DATE iTime) override;
  HRESULT put_ModificationTime(DATE iTime) override;
  HRESULT get_ModificationTimeGMT(DATE* opTime) override;
  HRESULT put_ModificationTimeGMT(DATE iTime) override;
  HRESULT get_ProjectID(GUID* opID) override;
  HRESULT put_ProjectID(GUID* ipID) override;
  HRESULT get_ContentSource(ICQRVContentSource** oppSource) override;
  HRESULT get_DestinationFolder(ICQRVFolder** oppFolder) override;
  HRESULT put_DestinationFolder(ICQRVFolder* ipFolder) override;
  HRESULT get_DestinationFolderID(GUID* opID) override;
  HRESULT put_DestinationFolderID(GUID* ipID) override;
  HRESULT get_IsManagedNS(VARIANT_BOOL* opManaged) override;
  HRESULT put_IsManagedNS(VARIANT_BOOL iManaged) override;
  HRESULT put_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion iVersion) override;
  HRESULT get_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion* opVersion) override;
  HRESULT get_Container(ICQRVObjectInfo** oppContainer) override;
  HRESULT get_LastUpdated(BSTR* opLastUpdated) override;
  HRESULT put_LastUpdated(BSTR iLastUpdated) override;
  HRESULT get_Locale(IQRVUserRuntime* ipRuntime, EnumQRVLocaleFor iFor, int* opLocale) override;
  HRESULT put_PrimaryLocaleNV(int iLocale) override;
  HRESULT get_PrimaryLocaleNV(int* opLocale) override;
  HRESULT get_ChangeJournalComments(ICQRVComments** oppComments) override;
  HRESULT get_IconPathNS(BSTR* opPath) override;
  HRESULT put_IconPathNS(BSTR iPath) override;
  KDataType::Binary* GetThumbnail() override;
  HRESULT SetThumbnail(KDataType::Binary* ipThumbnail) override;
  HRESULT DeleteEmbedded(CQRVObjectInfo* ipEmbedded) override;
  HRESULT Visible(ICQRVObjectInfo* ipObject, bool iLogError) override;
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
  KGenerics::VisitCode IterateEmbeddedReferences(LeanReferenceVisitor& irVisitor) override;
  ICQRVObjectContextMemberServices* GetOwner() override;
  KCOMShared::CQRVReferenceKey* GetKeyFromID(GUID* ipID, EnumQRVObjectType iType) override;
  // The members of the embedded folder, borrowed: no reference is added.
  HRESULT FindEmbedded(VectorType& orObjects) override;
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

  // The runtime an access check without one uses: the owning context's, or
  // in a client process the content source's (may be null), with a reference.
  HRESULT GetUserRuntime(IQRVUserRuntime** oppRuntime);

  // ---- access checks and required versions
  HRESULT get_AccessGranted(int* opRights) override;
  HRESULT get_AccessGrantedStr(VARIANT_BOOL iVerbose, BSTR* opRights) override;
  HRESULT CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                      bool* opDenied) override;
  HRESULT hCheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                       bool* opDenied) override;
  // Raises ioMax to the entries of the write, execute and read bits in iRights.
  HRESULT hMaxRequiredVersions(int iRights, EnumQRVAPIVersion& ioMax);

  // The fields stay open, as in the embedded state half: the object's
  // accessors and persistence forms read and write them directly.
  KBase::Buffer* mpBuffer;
  // The object server's source face, counted; null when none.
  ICQRVSource* mSourcePtr = nullptr;
  // Sub type and extended type answer while the definition is not loaded.
  EnumQRVSubTypes mSubType = QrvSubTypeUnknown;
  EnumQRVExtendedType mExtendedType = static_cast<EnumQRVExtendedType>(0);
  EnumQRVViewMedia mViewMedia = static_cast<EnumQRVViewMedia>(0);
  bool mIsHidden = false;
  bool mIsManaged = false;
  // Both always in GMT.
  DATE mCreationTime = 0.0;
  DATE mModificationTime = 0.0;
  GUID mOwnerID = GUID_NULL;
  GUID mVersionID = GUID_NULL;
  GUID mParentID = GUID_NULL;
  GUID mDestinationFolderID = GUID_NULL;
  int mPrimaryLocale = 127;
  KBase::String mAbbreviation;
  KBase::String mIconPath;
  CQRVEmbeddedFolder* mEmbeddedFolderPtr = nullptr;
  CQRVDependents* mDependentsPtr = nullptr;
  CQRVMultilingualComments* mCommentsPtr = nullptr;
  CQRVComments* mChangeJournalCommentsPtr = nullptr;
  CQRVObjectSecurity* mSecurityPtr = nullptr;
  // Not counted: the context owns the object, not the other way round.
  ICQRVObjectContextMemberServices* mpOwner = nullptr;
  int64_t mHoldOwnerRef = 0;
  // Entry 0 read, 1 execute, 2 write.
  EnumQRVAPIVersion mRequiredVersion[3] = {QrvAPIVersion700, QrvAPIVersion700, QrvAPIVersion700};
  // Built by the readers of older definitions when they convert formats.
  void* mpFormatIndexMap = nullptr;
  void* mpIDPointersMap = nullptr;
  BSTR mLastUpdated = nullptr;
  KSynch::CriticalSection* mCSPtr = nullptr;
  KDataType::Binary* mThumbnailPtr = nullptr;

 private:
  HRESULT hGetTime(const DATE& irStored, DATE* opTime, bool iLocal);
  // The content server of the object server; throws when the server has
  // lost it.
  CQRVContentServer* hContentServer();
  // The folder of the id in the object's project, queried for ICQRVFolder.
  HRESULT hFindFolder(const GUID& irID, ICQRVFolder** oppFolder);
  void hReleaseOutside();

 public:
  // ---- archive form
  HRESULT WriteToArchive(CQRVWriteArchive* ipArchive, int iFlags) override;
  HRESULT ReadFromArchive(CQRVReadArchive* ipArchive, int iFlags) override;
  // Block 144 with the presence mark ("y" with the new indicator) and the
  // instances.
  HRESULT WritePromptInstances(CQRVWriteArchive* ipArchive, bool iNewIndicator);
  HRESULT ReadPromptInstances(CQRVReadArchive* ipArchive);
  HRESULT hReadRequiredVersionsFromArchive(CQRVReadArchive* ipArchive, EnumQRVAPIVersion* opVersions);
  void hSetRequiredVersionsFromArray(EnumQRVAPIVersion* ipVersions);
  // Moves the embedded format objects that an older definition named by id
  // into the holders that named them.
  HRESULT hConvertFormatObjects();

 private:
  // The content of the outer block; iorFlags ends as the parts read.
  HRESULT hReadFromArchiveImpl(CQRVReadArchive* ipArchive, bool iWithIdentity, int& iorFlags, bool& orMakeClean,
                               bool& orReadFolder);

 public:
  // ---- object info XML
  // The stand-alone fields of the object's info element.
  HRESULT SaveInfoToXMLDOM(ICQRVXMLContext* ipXMLContext, IDispatch* ipElement, int iFlags) override;
  HRESULT LoadInfoFromXMLDOM(ICQRVXMLContext* ipXMLContext, IDispatch* ipObjectInfoNode, int iFlags) override;

  // ---- client binary form
  // Checks every part, then the identity, names and definition blocks.
  HRESULT SaveToBinary(IUnknown* ipBinaryContext, int iFlag) override;
};
