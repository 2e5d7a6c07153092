// The first-class object: identity, state word, translated names, property
// values and prompt instances, joined to a state object that is either a
// stand-alone repository object or an object embedded in another one. Every
// metadata class derives from it; CComObjectFirstClass<T> makes it a COM
// object living in its state object's buffer.
#pragma once

#include <vector>

#include "COM/AtlCom.h"
#include "KBase/Allocator.h"
#include "KBase/String.h"
#include "KHolder/Context.h"
#include "LeanHolders/LeanMultilingualString.h"
#include "LeanHolders/LeanReferenceHolders.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVIncludes/IQRVObjectInfo.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVGovernor.h"

class CQRVObjectBase;
class CQRVObjectNormal;
class CQRVObjectEmbedded;
class CQRVPropertyGroupValue;
class CQRVPromptInstances;
class CQRVUserRuntime;
class CQRVReadArchive;
class CQRVWriteArchive;
class ICQRVResolutionWorkspace;
class ICQRVPrompt;
class LeanReferenceVisitor;
class LeanUniversalVisitor;
class LeanConcreteElementsVisitor;
class PopulationContext;
struct StreamSize;
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
namespace KGenerics {
class Map;
class Node;
}  // namespace KGenerics
namespace KCOMShared {
class JSONContext;
class BinaryContext;
}  // namespace KCOMShared
enum EnumQRVPromptOperation : int;
enum EnumQRVXMLFlags : int;


class CQRVObjectInfo : public IDispatchImpl<IQRVObjectInfo9, &IID_IQRVObjectInfo9, &LIBID_QRVCOMMasterLib>,
                       public CComObjectRootEx_NoLock<CComMultiThreadModel>,
                       public IDispatchImpl<IQRVGenericData, &IID_IQRVGenericData, &LIBID_QRVCOMMasterLib>,
                       public ICQRVGenericData,
                       public ICQRVObjectInfo,
                       public CQRVGovernor,
                       public KHolder::Context {
 public:
  BEGIN_COM_MAP(CQRVObjectInfo)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVObjectInfo9)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVObjectInfo, IQRVObjectInfo, IQRVObjectInfo9)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVObjectInfo2, IQRVObjectInfo2, IQRVObjectInfo9)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVObjectInfo3, IQRVObjectInfo3, IQRVObjectInfo9)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVObjectInfo4, IQRVObjectInfo4, IQRVObjectInfo9)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVObjectInfo5, IQRVObjectInfo5, IQRVObjectInfo9)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVObjectInfo6, IQRVObjectInfo6, IQRVObjectInfo9)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVObjectInfo7, IQRVObjectInfo7, IQRVObjectInfo9)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVObjectInfo8, IQRVObjectInfo8, IQRVObjectInfo9)
    COM_INTERFACE_ENTRY(IQRVObjectInfo9)
    COM_INTERFACE_ENTRY(ICQRVObjectInfo)
    COM_INTERFACE_ENTRY(IQRVGenericData)
    COM_INTERFACE_ENTRY(ICQRVGenericData)
  END_COM_MAP()

  CQRVObjectInfo(EnumQRVObjectType iType, CQRVObjectBase* ipInfo);
  // Never runs in the normal life cycle: the wrapper deletes the buffer.
  ~CQRVObjectInfo() override;
  CQRVObjectInfo(const CQRVObjectInfo&) = delete;
  CQRVObjectInfo& operator=(const CQRVObjectInfo&) = delete;

  // ---- lean protocol, overridden per type as needed
  virtual const GUID& getID() override { return mID; }
  virtual EnumQRVObjectType getType() override { return mObjType; }
  virtual CQRVObjectInfo* GetInfo() override { return this; }
  virtual KBase::Buffer* GetBuffer() override;
  // The object server of the governing stand-alone object, or null.
  virtual CQRVObjectServer* GetSource() override;
  // The governing stand-alone object's state word.
  virtual int GetContainerState() const override;
  virtual void LeanDestruct() {}
  virtual void LeanClear() {}
  virtual void LeanReset() {}
  virtual void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVObjectInfo* ipSource);
  virtual void IterateMetadataDependents() {}
  virtual int VisitReferences(LeanReferenceVisitor& irVisitor);
  virtual void IteratePromptDependents(HRESULT& ioResult, ICQRVResolutionWorkspace* ipWorkspace);
  virtual int IteratePromptSites(EnumQRVPromptOperation iOperation, int iIndex, ICQRVPrompt** oppPrompt);
  virtual int VisitAll(LeanUniversalVisitor& irVisitor, int iFlags);
  virtual void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags);
  virtual void Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags);
  virtual void Size(StreamSize& irSize, EnumQRVSourceFlags iFlags);
  virtual void ReadTree(KGenerics::Map* ipMap);
  virtual void WriteTree(KGenerics::Node* ipNode, int iPosition);
  virtual void WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                           EnumQRVSourceFlags iFlags);
  virtual void ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                          EnumQRVSourceFlags iFlags);
  virtual HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime* ipRuntime,
                          EnumQRVXMLFlags iFlags, BSTR iTag, IDispatch** oppNode, bool iArg1, bool iArg2);
  virtual HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime* ipRuntime,
                           EnumQRVXMLFlags iFlags, BSTR iTag, IDispatch** oppNode, bool iArg);
  virtual void WriteJSON(std::wstring& irText, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, BSTR iTag,
                         bool iArg1, bool iArg2);
  virtual HRESULT VisitConcreteElements(LeanConcreteElementsVisitor& irVisitor);

  // ---- life cycle
  // Binds the state object and creates the property values and prompt
  // instances.
  HRESULT LeanObjectInit();
  // Forgets the loaded parts named; the state object resets its own.
  void LeanObjectClear(EnumQRVObjectState iParts);
  // Releases everything held outside the buffer; frees no memory.
  void LeanObjectDestruct();

  ULONG InternalAddRef();
  ULONG InternalRelease();
  ULONG GetInternalRefCount() const;

  HRESULT InterfaceSupportsErrorInfo(const IID& irIID);
  // Takes over the object-level values of a stand-alone state object after an
  // embedded object has been split out into this one.
  HRESULT hToNormal(CQRVObjectNormal** ippNormal);

  // ---- checks, dirty marking and locks
  HRESULT CheckSource();
  bool IsServerObject();
  bool IsSafeToWrite();
  void Lock();
  void Unlock();
  // The object whose lock guards this one: the container of an embedded
  // object, else the object itself.
  CQRVObjectInfo* GetLockOwner();

  // ---- per-type hooks
  virtual int GetSubTypeFromDefn() { return static_cast<int>(mObjType) << 8; }
  virtual int GetExtendedTypeFromDefn() { return 0; }
  virtual HRESULT LockInstances();
  virtual HRESULT UnlockInstances();
  // Marks the object while it is populated or read, so that work its
  // definition would do on a change waits for the copy to end (templates).
  virtual void SetPopulating(bool /*iOn*/) {}
  // Completes an object whose definition was read from a stream or an archive
  // (a document gets its default view); S_OK or the first failure.
  virtual HRESULT CompleteReadDefinition() { return S_OK; }

  // ---- access to the halves
  CQRVObjectBase* GetObjectBase() const noexcept { return mInfo; }
  bool IsEmbedded() const noexcept { return (mState & QrvStateEmbedded) != 0; }
  // The stand-alone object at the top of the embedding, or this one.
  CQRVObjectInfo* GetStandAlone();
  int GetState() const noexcept { return mState; }
  void SetState(int iState) noexcept { mState = iState; }
  void SetID(const GUID& irID) noexcept { mID = irID; }
  // Only the factory retypes an object, right after creating it.
  void SetType(EnumQRVObjectType iType) noexcept { mObjType = iType; }
  CQRVPropertyGroupValue* GetPropertyGroupValue() const noexcept { return mPropertyGroupPtr; }
  CQRVPromptInstances* GetPromptInstances() const noexcept { return mPromptInstancesPtr; }
  size_t GetZombieCount() const noexcept { return mZombies.size(); }

  // ---- governor protocol
  HRESULT get_Governor(ICQRVObjectInfo** oppInfo) override;
  void GovernorLock() override;
  void GovernorUnlock() override;
  HRESULT FindObjectH(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject,
                      const GUID* ipProjectID) override;
  HRESULT HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int iFlags,
                                     ICQRVObjectInfo** oppObject) override;
  HRESULT MakeDirty(int iBits) override;
  HRESULT CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                      bool* opDenied) override;
  HRESULT Checks(bool iCheckSource, int iParts, EnumChecksOperations iOperation) override;
  HRESULT Visible(ICQRVObjectInfo* ipObject, bool iLogError) override;
  HRESULT AddDependent(GUID* ipID, EnumQRVObjectType iType) override;
  // As AddDependent, with the dependent's project: the state
  // object's.
  HRESULT AddDependentEx(GUID* ipID, EnumQRVObjectType iType, GUID* ipProjectID);
  // The names of the rights in iRights, by the security runtime:
  // iFull -1 long names, 0 short ones; iFlags 1 joins the last with "and", 2
  // with "or".
  HRESULT get_AccessRightNames(int iRights, VARIANT_BOOL iFull, int iFlags, BSTR* opNames);
  HRESULT GetPromptInstancesC(CQRVPromptInstances** oppInstances, bool iReportError, bool iCreate) override;
  HRESULT SetLoadState(int iBits) override;
  void MakeZombie() override {}
  void MakeZombie(CQRVSecondClassObject* ipPart, bool iSafeToDelete) override;
  HRESULT MakeExtendedType(CQRVExtendedType* ipType, std::set<GUID>& irObjects) override;

  // ---- holder context
  HRESULT HolderContextGetGovernor(ICQRVObjectInfo** oppGovernor) override;
  void HolderContextMakeDirty(int iStateBits) override;
  HRESULT HolderContextChecks(int iPart) override;
  HRESULT HolderContextCheckAccess(int iRights, bool iRequireAll, bool iRaiseError) override;
  HRESULT HolderContextGetRuntime(IQRVUserRuntime** oppRuntime) override;
  bool HolderContextLogErrors() override { return true; }

  // Holder contexts that weaken this one while a definition is read or built
  // (no part demanded, nothing marked dirty), or while a lookup probes.
  class DisableDefnCheckContext;
  class DisableErrorLoggingContext;

  // ---- public object interface
  HRESULT get_Abbreviation(BSTR* opAbbreviation) override;
  HRESULT put_Abbreviation(BSTR iAbbreviation) override;
  HRESULT get_AccessGranted(EnumQRVAccessRightFlags* opRights) override;
  HRESULT get_Comments(IQRVComments** oppComments) override;
  HRESULT get_CreationTime(DATE* opTime) override;
  HRESULT get_Dependents(IQRVDependents** oppDependents) override;
  HRESULT get_Description(BSTR* opDescription) override;
  HRESULT put_Description(BSTR iDescription) override;
  HRESULT get_Hidden(VARIANT_BOOL* opHidden) override;
  HRESULT put_Hidden(VARIANT_BOOL iHidden) override;
  HRESULT get_ID(BSTR* opID) override;
  HRESULT get_ModificationTime(DATE* opTime) override;
  HRESULT get_Name(BSTR* opName) override;
  HRESULT put_Name(BSTR iName) override;
  HRESULT get_Parent(IQRVFolder** oppParent) override;
  HRESULT putref_Parent(IQRVFolder* ipParent) override;
  HRESULT get_Path(BSTR* opPath) override;
  HRESULT get_PropertySets(IQRVPropertyGroup** oppSets) override;
  HRESULT get_Source(IQRVSource** oppSource) override;
  HRESULT get_Special(IDispatch** oppSpecial) override;
  HRESULT get_State(EnumQRVObjectState* opState) override;
  HRESULT get_Tag(VARIANT* opTag) override;
  HRESULT put_Tag(VARIANT* ipTag) override;
  HRESULT get_Type(EnumQRVObjectType* opType) override;
  HRESULT get_Version(BSTR* opVersion) override;
  HRESULT get_Owner(IQRVUser** oppOwner) override;
  HRESULT Copy(IQRVFolder* ipFolder, BSTR iName, EnumQRVSourceFlags iFlags, IQRVObjectInfo** oppCopy) override;
  HRESULT Delete() override;
  HRESULT Refresh() override;
  HRESULT Save() override;
  HRESULT Validate(int iParts) override;
  HRESULT get_Prompts(IQRVPrompts** oppPrompts) override;
  HRESULT get_Errors(IQRVErrors** oppErrors) override;
  HRESULT get_Security(IQRVObjectSecurity** oppSecurity) override;
  HRESULT get_Embedded(IQRVEmbeddedFolder** oppEmbedded) override;
  HRESULT get_SubType(EnumQRVSubTypes* opSubType) override;
  HRESULT get_AccessGrantedStr(VARIANT_BOOL iVerbose, BSTR* opRights) override;
  HRESULT LoadFromXMLDOM(IDispatch* ipElement, EnumQRVSourceFlags iFlags, int iLevel) override;
  HRESULT SaveToXMLDOM(IQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags, int iLevel, int iBlockBegin, int iBlockCount, IDispatch** oppElement) override;
  HRESULT Load(int iFlags, IQRVUserRuntime* ipRuntime, int iCookie, int iUserData) override;
  HRESULT PopulateObject(IQRVObjectInfo* ipSource, int iFlags) override;
  HRESULT get_InitialObject(IQRVObjectInfo** oppInitial) override;
  HRESULT get_DestinationFolder(IQRVFolder** oppFolder) override;
  HRESULT putref_DestinationFolder(IQRVFolder* ipFolder) override;
  HRESULT get_IsManaged(VARIANT_BOOL* opManaged) override;
  HRESULT put_IsManaged(VARIANT_BOOL iManaged) override;
  HRESULT put_VersionRequiredForAccess(EnumQRVAccessRightType iRight, EnumQRVAPIVersion iVersion) override;
  HRESULT get_VersionRequiredForAccess(EnumQRVAccessRightType iRight, EnumQRVAPIVersion* opVersion) override;
  HRESULT get_EffectiveVersionRequiredForAccess(int iRights, EnumQRVAPIVersion* opVersion) override;
  HRESULT get_MultilingualName(IQRVMultilingualString** oppName) override;
  HRESULT get_MultilingualDescription(IQRVMultilingualString** oppDescription) override;
  HRESULT get_PrimaryLocale(int* opLocale) override;
  HRESULT put_PrimaryLocale(int iLocale) override;
  HRESULT get_Container(IQRVObjectInfo** oppContainer) override;
  HRESULT MergeTranslations(IQRVObjectInfo* ipSource, EnumQRVMergeTranslations iMode, int iLocale, IQRVCollection* ipLocales, IQRVCollection* ipConflicts, int* opCount) override;
  HRESULT get_ExtendedType(EnumQRVExtendedType* opType) override;
  HRESULT get_ChangeJournal(int iCount, IQRVChangeJournalList** oppList) override;
  HRESULT get_ChangeJournalComments(IQRVComments** oppComments) override;
  HRESULT get_Alias(BSTR* opAlias) override;
  HRESULT put_Alias(BSTR iAlias) override;
  HRESULT get_MultilingualAlias(IQRVMultilingualString** oppAlias) override;
  HRESULT get_ViewMedia(EnumQRVViewMedia* opMedia) override;
  HRESULT put_ViewMedia(EnumQRVViewMedia iMedia) override;
  HRESULT get_Project(IQRVProject** oppProject) override;
  HRESULT get_IconPath(BSTR* opPath) override;
  HRESULT put_IconPath(BSTR iPath) override;
  HRESULT PopulateObjectEx(IQRVObjectInfo* ipSource, int iFlags, EnumQRVPopulationStrategy iEmbedded, EnumQRVPopulationStrategy iExternal, IQRVPopulationStrategist* ipStrategist) override;
  HRESULT get_EstimatedSize(int* opSize) override;
  HRESULT get_RelativeID(BSTR* opID) override;
  HRESULT get_Reference(IQRVObjectReference** oppReference) override;
  HRESULT get_ExtendedReference(IQRVExtendedReference** oppReference) override;
  HRESULT GetFlags(IQRVFolder** oppFolder) override;
  HRESULT SaveToXML(IQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags, IDispatch** oppElement) override;
  HRESULT SaveToJSON(IQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags, BSTR* opJSON) override;
  HRESULT LoadFromXML(IQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags) override;
  // ---- public generic data
  HRESULT IterateMultilingualStrings(IQRVVisitMultilingualString* ipVisitor, EnumQRVMultilingualStringQualities iQualities, IQRVCollection* ipLocales) override;
  HRESULT get_MultilingualString(BSTR iKey, IQRVMultilingualString** oppString) override;
  // ---- internal generic data
  HRESULT WriteToVisitor(ICQRVGenericsVisitor* ipVisitor, EnumQRVSourceFlags iFlags) override;
  HRESULT IterateReferences(ICQRVVisitReference* ipVisitor, EnumQRVReferenceQualities iQualities) override;
  HRESULT RemoveReference(ICQRVObjectReference* ipReference, EnumQRVReferenceQualities iQualities) override;
  HRESULT MarkReadOnly() override;
  HRESULT MakeOwned(ICQRVObjectContextMemberServices* ipContext) override;
  HRESULT get_OwningContext(ICQRVObjectContextMemberServices** oppContext) override;
  HRESULT get_MultilingualString(wchar_t* iKey, ICQRVMultilingualString** oppString) override;
  HRESULT FindReferenceFromObject(StructQRVObjectReference* ipReference, int iFlags, ICQRVObjectInfo** oppObject) override;
  HRESULT MigrateTranslations(int iFromLocale, int iToLocale) override;
  // ---- internal object interface
  HRESULT put_ModificationTime(DATE iTime) override;
  HRESULT put_Version(GUID* ipVersion) override;
  HRESULT ClearLoadState(int iParts) override;
  HRESULT set_ParentID(GUID* ipID) override;
  HRESULT put_OwnerID(GUID* ipID) override;
  HRESULT get_OwnerID(GUID* opID) override;
  HRESULT get_AbbreviationNS(BSTR* opAbbreviation) override;
  HRESULT put_AbbreviationString(BSTR iAbbreviation) override;
  HRESULT get_AccessGranted(int* opRights) override;
  HRESULT get_Comments(ICQRVComments** oppComments) override;
  HRESULT get_CreationTimeNS(DATE* opTime) override;
  HRESULT get_Dependents(ICQRVDependents** oppDependents) override;
  HRESULT get_DescriptionNS(BSTR* opDescription) override;
  HRESULT put_DescriptionString(BSTR iDescription) override;
  HRESULT get_HiddenNS(VARIANT_BOOL* opHidden) override;
  HRESULT put_HiddenNS(VARIANT_BOOL iHidden) override;
  HRESULT get_ID(GUID* opID) override;
  HRESULT get_ModificationTimeNS(DATE* opTime) override;
  HRESULT get_NameNS(BSTR* opName) override;
  HRESULT put_NameString(BSTR iName) override;
  HRESULT get_ParentID(GUID* opID) override;
  HRESULT get_Parent(ICQRVFolder** oppParent) override;
  HRESULT put_ParentID(GUID* ipID) override;
  HRESULT put_Parent(ICQRVFolder* ipParent) override;
  HRESULT get_PathNS(BSTR* opPath) override;
  HRESULT get_PropertySets(ICQRVPropertyGroup** oppSets) override;
  HRESULT get_Source(ICQRVSource** oppSource) override;
  HRESULT get_ContentSource(ICQRVContentSource** oppSource) override;
  HRESULT get_State(int* opState) override;
  HRESULT get_TypeNS(EnumQRVObjectType* opType) override;
  HRESULT get_Version(GUID* opVersion) override;
  HRESULT get_Owner(ICQRVUser** oppOwner) override;
  HRESULT Copy(ICQRVFolder* ipFolder, BSTR iName, int iFlags, ICQRVObjectInfo** oppCopy) override;
  HRESULT get_SubTypeNS(EnumQRVSubTypes* opSubType) override;
  HRESULT put_SubType(EnumQRVSubTypes iSubType) override;
  HRESULT SaveToStream(IStream* ipStream, long iClearDirty, int iFlags, IQRVUserRuntime* ipRuntime) override;
  HRESULT LoadFromStream(IStream* ipStream, int iFlags) override;
  HRESULT GetStreamSize(int* opSize, int iFlags) override;
  HRESULT ResolveDependents(ICQRVResolutionWorkspace* ipWorkspace) override;
  HRESULT Substitute(int iCount, ICQRVPrompt** ippPrompts) override;
  HRESULT get_Prompts(ICQRVPrompts** oppPrompts) override;
  HRESULT put_AccessGranted(int iRights) override;
  HRESULT get_CreationTimeGMT(DATE* opTime) override;
  HRESULT put_CreationTimeGMT(DATE iTime) override;
  HRESULT get_ModificationTimeGMT(DATE* opTime) override;
  HRESULT put_ModificationTimeGMT(DATE iTime) override;
  HRESULT get_Security(ICQRVObjectSecurity** oppSecurity) override;
  HRESULT get_Embedded(ICQRVEmbeddedFolder** oppEmbedded) override;
  HRESULT SaveToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, int iLevel, int iBlockBegin, int iBlockCount, IDispatch** oppElement) override;
  HRESULT PopulateObject(ICQRVObjectInfo* ipSource, int iFlags) override;
  HRESULT SaveInfoToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, int iIsMain, IDispatch** oppElement) override;
  HRESULT SaveRefToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, IDispatch** oppElement) override;
  HRESULT get_ProjectID(GUID* opID) override;
  HRESULT put_ProjectID(GUID* ipID) override;
  HRESULT ReplaceDependent(GUID* ipOldID, GUID* ipNewID, IQRVUserRuntime* ipRuntime) override;
  HRESULT get_RelativeID(GUID* opID) override;
  HRESULT put_RelativeID(GUID* ipID) override;
  HRESULT get_DestinationFolder(ICQRVFolder** oppFolder) override;
  HRESULT get_DestinationFolderID(GUID* opID) override;
  HRESULT put_DestinationFolder(ICQRVFolder* ipFolder) override;
  HRESULT put_DestinationFolderID(GUID* ipID) override;
  HRESULT put_BindingTable(ICQRVBindingTable* ipTable) override;
  HRESULT get_BindingTable(ICQRVBindingTable** oppTable) override;
  HRESULT ReleaseBindingTable(ICQRVBindingTable* ipTable) override;
  HRESULT NotifyBindingTableAdd() override;
  HRESULT SaveToStream2(ICQRVWriteBlockStream* ipStream, int iUnused, int iFlags, IQRVUserRuntime* ipRuntime) override;
  HRESULT LoadFromStream2(ICQRVReadBlockStream* ipStream, int iFlags) override;
  HRESULT get_IsManagedNS(VARIANT_BOOL* opManaged) override;
  HRESULT put_IsManagedNS(VARIANT_BOOL iManaged) override;
  HRESULT put_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion iVersion) override;
  HRESULT get_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion* opVersion) override;
  HRESULT get_EffectiveVersionRequiredForAccessNS(int iRights, EnumQRVAPIVersion* opVersion) override;
  HRESULT get_LastUpdated(BSTR* opLastUpdated) override;
  HRESULT put_LastUpdated(BSTR iLastUpdated) override;
  HRESULT get_MultilingualName(ICQRVMultilingualString** oppName) override;
  HRESULT get_MultilingualDescription(ICQRVMultilingualString** oppDescription) override;
  HRESULT get_PrimaryLocaleNS(int* opLocale) override;
  HRESULT get_PrimaryLocaleNV(int* opLocale) override;
  HRESULT put_PrimaryLocaleNS(int iLocale) override;
  HRESULT put_PrimaryLocaleNV(int iLocale) override;
  HRESULT get_EffectiveLocale(IQRVUserRuntime* ipRuntime, int* opLocale) override;
  HRESULT MapToSupportedLocale(int iLocale, int* opLocale) override;
  HRESULT get_Container(ICQRVObjectInfo** oppContainer) override;
  HRESULT MergeTranslations(ICQRVObjectInfo* ipSource, EnumQRVMergeTranslations iMode, int iLocale, int* opCount, ICQRVCollection* ipLocales, ICQRVCollection* ipConflicts) override;
  HRESULT get_ExtendedTypeNS(EnumQRVExtendedType* opType) override;
  HRESULT put_ExtendedTypeNS(EnumQRVExtendedType iType) override;
  HRESULT get_ChangeJournal(int iCount, ICQRVChangeJournalList** oppList) override;
  HRESULT get_ChangeJournalComments(ICQRVComments** oppComments) override;
  HRESULT get_AliasNS(BSTR* opAlias) override;
  HRESULT put_AliasNS(BSTR iAlias) override;
  HRESULT get_MultilingualAlias(ICQRVMultilingualString** oppAlias) override;
  HRESULT get_ViewMediaNS(EnumQRVViewMedia* opMedia) override;
  HRESULT put_ViewMediaNS(EnumQRVViewMedia iMedia) override;
  HRESULT get_IconPathNS(BSTR* opPath) override;
  HRESULT put_IconPathNS(BSTR iPath) override;
  HRESULT get_Project(ICQRVProject** oppProject) override;
  HRESULT LoadFromString(BSTR ipDefinition) override;
  HRESULT put_AbbreviationNS(BSTR iAbbreviation) override;
  HRESULT PopulateObjectEx(ICQRVObjectInfo* ipSource, int iFlags, EnumQRVPopulationStrategy iEmbedded, EnumQRVPopulationStrategy iExternal, ICQRVPopulationStrategist* ipStrategist) override;
  HRESULT get_Locale(IQRVUserRuntime* ipRuntime, EnumQRVLocaleFor iFor, int* opLocale) override;
  HRESULT SaveRefToXMLDOM2(ICQRVXMLContext* ipXMLContext, int iFlags, IDispatch** oppElement, VARIANT_BOOL* opNew) override;
  HRESULT RemoveUnsupportedTranslations() override;
  HRESULT get_InitialID(GUID* opID) override;
  HRESULT SavePromptInstancesToXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipParent) override;
  HRESULT get_FormatCollection(ICQRVFormatCollection** oppFormats) override;
  HRESULT MigrateTranslationsFromBaseLocales(IQRVUserRuntime* ipRuntime) override;
  HRESULT AdjustActualPrimaryTranslations() override;
  HRESULT SaveToBinary(IUnknown* ipBinaryContext, int iFlag) override;
  HRESULT get_Reference(ICQRVObjectReference** oppReference) override;
  HRESULT get_ExtendedReference(VARIANT_BOOL iWithContainer, ICQRVExtendedReference** oppReference) override;
  HRESULT get_InitialObjectAsStructure(StructQRVObjectReference* opReference) override;
  HRESULT GetFlags(ICQRVFolder** oppFolder) override;
  HRESULT MigrateTranslationsToSupportedPrimaryLocale() override;
  HRESULT SaveToMobileStream(ICQRVWriteBlockStream* ipStream, int iFlags, IQRVUserRuntime* ipRuntime) override;
  HRESULT LoadFromMobileStream(ICQRVReadBlockStream* ipStream, int iFlags, IQRVUserRuntime* ipRuntime) override;
  HRESULT SaveToJSON(ICQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags, BSTR* opJSON) override;
  HRESULT SaveToXML(ICQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags, IDispatch** oppElement) override;
  HRESULT LoadFromXML(ICQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags) override;
  HRESULT CheckAccess2(IQRVUserRuntime* ipRuntime, int iRights, VARIANT_BOOL iRequireAll, VARIANT_BOOL iRaise, VARIANT_BOOL* opDenied) override;
  HRESULT SaveParentToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, IDispatch** oppElement) override;
  HRESULT ClearNonPrimaryTranslations() override;
  KDataType::Binary* GetThumbnail() override;
  HRESULT SetThumbnail(KDataType::Binary* ipThumbnail) override;

  // ---- prompts and resolution
  // The prompt instances' own dependents, unless the object is shared in the
  // server; then the per-type dependents of the definition.
  HRESULT ResolvePrompts(ICQRVResolutionWorkspace* ipWorkspace);
  HRESULT ResolveDependentsNoPrompts(ICQRVResolutionWorkspace* ipWorkspace);
  // Writes the prompt instances under ipParent (the current node when null).
  HRESULT hSavePromptInstancesToXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipParent);

  // ---- cache, binding table and initial object
  // Called by the object cache before it shares the object: finishes its
  // preparation, loads its dependents and leaves it clean.
  HRESULT NotifyCacheAdd();
  void NotifyCacheRemove();
  // Per-type preparation of a cached object; nothing by default.
  virtual HRESULT InternalNotifyCacheAdd();
  // Records the object this one was copied from (itself: none).
  virtual HRESULT put_InitialObject(ICQRVObjectInfo* ipObject);
  // Runs the cache hook of every embedded object of a container.
  HRESULT hNotifyEmbeddedCacheAdd();
  // The project of the initial object: the configuration's or the object's.
  HRESULT hInitialObjectProjectID(GUID& orProjectID);

  // ---- public accessors
  // The maps of the stand-alone object at the top of the embedding.
  FormatIndexMaps* GetFormatIndexMap() override;
  FormatIDPointersMap* GetFormatIDPointersMap() override;
  // The stand-alone state half of this object; null for an embedded object.
  CQRVObjectNormal* hNormalState() const noexcept;
  // Asks the rights of the state object with no runtime, all required and
  // the refusal raised; S_OK when granted.
  HRESULT hAskRights(int iRights);

  // ---- populate and copy
  // The common entries of every populate: checks, type, flags, the copy and
  // the state bits an identical copy takes over from the source.
  HRESULT PopulateC(IQRVObjectInfo* ipSource, int iFlags);
  HRESULT PopulateC(ICQRVObjectInfo* ipSource, int iFlags, EnumQRVPopulationStrategy iEmbedded,
                    EnumQRVPopulationStrategy iExternal, PopulationContext::Strategist* ipStrategist);
  // One context for the whole copy; marks the object corrupt when the copy
  // itself fails.
  HRESULT PopulateCImpl(ICQRVObjectInfo* ipSource, int iFlags, int iSourceState, EnumQRVPopulationStrategy iEmbedded,
                        EnumQRVPopulationStrategy iExternal, PopulationContext::Strategist* ipStrategist);
  // Copies the embedded objects the context still has pending.
  HRESULT hPopulateEmbedded(PopulationContext* ipContext);

  // ---- object references
  // The iteration proper behind IterateReferences; types may override it.
  virtual HRESULT IterateReferencesImpl(ICQRVVisitReference* ipVisitor, EnumQRVReferenceQualities iQualities);
  // Drops this object's own references to the key's object.
  virtual HRESULT RemoveReferenceImpl(KCOMShared::CQRVReferenceKey& irKey, EnumQRVReferenceQualities iQualities);
  HRESULT FindObjectHImpl(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject, const GUID* ipProjectID,
                          int iFlags);
  // This object when its id (and project, when given) match; S_OK either way.
  HRESULT FindSelfH(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject, const GUID* ipProjectID);
  // Reports OBJSVR_E_ITERATION_ABORTED naming this object (type display name,
  // display name, id) under the interface id of the operation.
  HRESULT hIterationAborted(const IID& irIID = IID_IQRVObjectInfo);

  // ---- extended references
  // The extended reference of this object, with its folder path when asked.
  HRESULT hGetExtendedReference(bool iIncludePath, class ICQRVExtendedReference** oppReference);
  // The folders above a stand-alone object, from the root down to its parent,
  // each as an extended reference without a path.
  HRESULT hGetPathAsExtendedReferences(class ICQRVExtendedReferences** oppPath);

  // ---- primary locale after a copy
  // Carries translations from the primary locale of the object copied from
  // to this object's.
  HRESULT hMigratePrimaryLocaleTranslation(ICQRVObjectInfo* ipSource);

  // ---- block stream and archive forms
  // The object-level entries of the block stream: the part bits chosen, the
  // state half called, and a stream failure reported and answered as a code.
  HRESULT WriteObject(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags);
  HRESULT ReadObject(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags);
  HRESULT SizeObject(StreamSize& irSize, EnumQRVSourceFlags iFlags);
  // The bytes the object's buffer holds.
  int GetEstimatedSize();
  // The archive form through the state half; the template and document
  // follow-ups around the read.
  HRESULT WriteToArchive(CQRVWriteArchive* ipArchive, int iFlags, IQRVUserRuntime* ipRuntime);
  HRESULT ReadFromArchive(CQRVReadArchive* ipArchive, int iFlags);
  HRESULT WriteDefinitionBlockToArchive(CQRVWriteArchive* ipArchive, int iFlags);
  HRESULT ReadDefinitionBlockFromArchive(CQRVReadArchive* ipArchive, int iFlags);
  // Per-type definition in the archive form; nothing by default.
  virtual HRESULT WriteDefnToArchive(CQRVWriteArchive* ipArchive);
  virtual HRESULT ReadDefnFromArchive(CQRVReadArchive* ipArchive);
  // The persistence read; the definition read by default.
  virtual HRESULT LoadDefnArchive(CQRVReadArchive* ipArchive);
  // The holders of the lean framework in block 313.
  virtual HRESULT ReadTreeFromArchive(CQRVReadArchive* ipArchive, int iFlags);
  virtual HRESULT WriteTreeToArchive(CQRVWriteArchive* ipArchive, int iFlags);
  // Makes the ids of the references consistent after a read.
  virtual HRESULT TreePostLoadProcess();
  // Reads block 239 into the initial-object reference; iContainerID is the id
  // of the governing first-class object.
  HRESULT hReadInitialObjectFromArchive(CQRVReadArchive* ipArchive, const GUID& irContainerID);
  HRESULT hWriteInitialObjectToArchive(CQRVWriteArchive* ipArchive);
  LeanExternalEmbeddedReference& GetInitialObjectRef() noexcept { return mInitialObjectRef; }
  LeanMultilingualString& GetMultilingualName() noexcept { return mMultilingualName; }
  LeanMultilingualString& GetMultilingualDescription() noexcept { return mMultilingualDescription; }
  LeanMultilingualString& GetMultilingualAlias() noexcept { return mMultilingualAlias; }

  // ---- locales and translated names
  // The name by which error reports (and the abbreviation log) name the
  // object: the name's translation for the supported primary
  // locale, else for the stored primary locale (the container's for an
  // embedded object), else empty. Without a connected source only the stored
  // primary locale is tried. Never throws for a lost source.
  std::wstring GetDisplayName();
  // A shortcut's name (iName) or description: its own translation in the
  // caller's locale, else its target's, else the primary ones.
  HRESULT hGetTranslationForShortcut(ICQRVMultilingualString* ipString, wchar_t** opText, bool iName,
                                     IQRVUserRuntime* ipRuntime);

  // ---- translated-string walk and translation maintenance
  // Every translated string of the parts, container, embedded objects the
  // qualities choose, in a fixed order; the visitor's answers never stop it.
  void IterateMultilingualStrings(LeanUniversalVisitor& irVisitor, EnumQRVMultilingualStringQualities iQualities);
  // The parts a public walk with the qualities needs loaded.
  int StringQualitiesToSourceFlags(EnumQRVMultilingualStringQualities iQualities);
  // The object's own string whose positional key is irKey, or null.
  LeanMultilingualString* GetMultilingualString(const std::vector<int>& irKey);
  // Merges the source string's translations into the destination's as the
  // flags say, for one locale or every one (0); ioCount, when given, counts
  // the translations set or removed.
  static HRESULT MergeMultilingualStrings(LeanMultilingualString* ipDestination, KHolder::Context* ipDestinationContext,
                                          LeanMultilingualString* ipSource, KHolder::Context* ipSourceContext,
                                          EnumQRVMergeTranslations iFlags, int iLocale, int* ioCount);
  static HRESULT MergeMultilingualStrings(ICQRVMultilingualString* ipDestination, ICQRVMultilingualString* ipSource,
                                          EnumQRVMergeTranslations iFlags, int iLocale, int* ioCount);
  // Merges one locale: ipText when given, else the source's own text.
  static HRESULT hMergeTranslation(ICQRVMultilingualString* ipDestination, ICQRVMultilingualString* ipSource,
                                   EnumQRVObjectType iDestinationType, const wchar_t* ipText,
                                   EnumQRVMergeTranslations iFlags, int iLocale, int* ioCount);
  // Gives the destination as many comments as the source has, so that every
  // source comment finds a partner by position.
  static HRESULT hFillEmptyCommentsFromSourceToDest(ICQRVObjectInfo* ipSource, ICQRVObjectInfo* ipDestination);
  // The internal walk is not served: callers inside the system use the lean one.
  HRESULT IterateMultilingualStrings(ICQRVVisitMultilingualString* ipVisitor,
                                     EnumQRVMultilingualStringQualities iQualities, ICQRVCollection* ipObjects) override;

  // ---- light XML and JSON forms
  // Appends {"oi":{...}}; with iSkipBrace only the member, for callers that
  // write it into an object of their own. Answers S_OK.
  HRESULT WriteObjectToJSON(KBase::String& irString, CQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags,
                            EnumQRVXMLFlags iXMLFlags, bool iSkipBrace);
  // The short identity ("did", "t", "st", "n") through the context's writer.
  HRESULT WriteObjectInfoToJson(KCOMShared::JSONContext* ipJSONContext);
  // Appends the text of a message of the process resource bundle in its
  // default language; a message it lacks is reported as iErrorCode.
  static HRESULT hGetStringConst(KBase::String& iString, int iMsgID, HRESULT iErrorCode, const IID& iIID);

  // ---- object info XML
  // The info element of the object under the context's information node,
  // written once per context; opRefID and opNew (created by this call) are
  // optional. S_FALSE and nothing written without an information node.
  HRESULT hSaveInfoToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, int iIsMain, IDispatch** oppElement,
                            int* opRefID, bool* opNew);
  HRESULT hSaveRefToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, IDispatch** oppElement, bool* opNew);
  // The outermost and the innermost "a" element of the folders above.
  HRESULT hSaveParentToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, IDispatch** oppTopElement,
                              IDispatch** oppElement);
  // A reference element for an object known only by id and type.
  HRESULT hSaveObjRef(ICQRVXMLContext* ipXMLContext, GUID* ipID, EnumQRVObjectType iType, IDispatch** oppElement);
  // Reads the info element that is the context's current node.
  HRESULT LoadInfoFromXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags);
  // The definition in the full XML form; nothing by default.
  virtual HRESULT SaveDefnToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, int iBlockBegin, int iBlockCount);
  virtual HRESULT LoadDefnFromXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags);

  // ---- mobile and client binary forms
  // The mobile form for one user: names in the user's locale, the type's
  // WriteMobile/ReadMobile for the definition. Stream failures are reported
  // and answered as codes; a read never changes the dirty bit.
  HRESULT WriteMobileObject(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                            EnumQRVSourceFlags iFlags);
  HRESULT ReadMobileObject(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                           EnumQRVSourceFlags iFlags);
  // The client binary form through the state half; irStream must be the
  // context's stream.
  HRESULT SaveToBinary(KCOMShared::BinaryContext& irContext, KSerialization::WriteBlockStream& irStream, int iFlag);
  // Per-type definition in the client binary form; nothing by default.
  virtual HRESULT SaveDefnToBinary(KCOMShared::BinaryContext& irContext, KSerialization::WriteBlockStream& irStream,
                                   int iFlag);

  // ---- services the field holders use
  // Populates the definition from the source through the context; the types
  // that can be copied answer it.
  virtual HRESULT hPopulateImpl(ICQRVObjectInfo* ipSource, int iCopyFlags, PopulationContext* ipContext,
                                bool iPrimaryTranslation);
  // The locale in which the user (the connection's when null) sees the
  // object; throws ObjectServerDisconnectedException without a content source.
  virtual int GetEffectiveLocale(IQRVUserRuntime* ipUserRuntime);
  // Stores in every translated string of the object its member-index and
  // semantic-tag paths; the types with such strings answer it.
  virtual void InitializeMultilingualStringKeys();
  // The primary locale stored in the object (the container's for an embedded
  // one); 0 when the state object has none.
  virtual int GetStoredPrimaryLocale();
  // The evaluation order of the object's template components; none by default.
  virtual class CQRVApplyOrder* GetApplyOrder();

 protected:
  template <class T>
  using BufferVector = std::vector<T, KBase::Allocator<T>>;

  CQRVPropertyGroupValue* mPropertyGroupPtr = nullptr;
  CQRVPromptInstances* mPromptInstancesPtr = nullptr;
  CQRVObjectBase* mInfo;
  GUID mID = GUID_NULL;
  EnumQRVObjectType mObjType;
  int mState = QrvStateDependentsDirty;
  LeanMultilingualString mMultilingualName;
  LeanMultilingualString mMultilingualDescription;
  LeanMultilingualString mMultilingualAlias;
  CComVariant mTag;
  BufferVector<CQRVSecondClassObject*> mZombies;
  LeanExternalEmbeddedReference mInitialObjectRef;

 private:
  CQRVObjectEmbedded* hEmbeddedState() const noexcept;
};

// The display name of an object type in a language (0: the thread's).
std::wstring Type2String(EnumQRVObjectType iType, int iLocale);
