// The internal face of every first-class object, used by the subsystems and the
// other libraries, and its generic-data companion. Slot order is fixed.
#pragma once

#include "COM/Unknwn.h"
#include "QRVIncludes/IQRVObjectInfo.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/CoreIds.h"

namespace KDataType {
class Binary;
}

class ICQRVBindingTable;
class ICQRVChangeJournalList;
class ICQRVCollection;
class ICQRVComments;
class ICQRVContentSource;
class ICQRVDependents;
class ICQRVEmbeddedFolder;
class ICQRVExtendedReference;
class ICQRVFolder;
class ICQRVFormatCollection;
class ICQRVGenericsVisitor;
class ICQRVMultilingualString;
class ICQRVObjectContextMemberServices;
class ICQRVObjectReference;
class ICQRVObjectSecurity;
class ICQRVPopulationStrategist;
class ICQRVProject;
class ICQRVPrompt;
class ICQRVPrompts;
class ICQRVPropertyGroup;
class ICQRVReadBlockStream;
class ICQRVResolutionWorkspace;
class ICQRVSource;
class ICQRVUser;
class ICQRVUserRuntime;
class ICQRVVisitReference;
class ICQRVVisitMultilingualString;
class ICQRVWriteBlockStream;
class ICQRVXMLContext;
class IQRVCollection;
class IQRVUserRuntime;
class IQRVVisitMultilingualString;

enum EnumQRVLocaleFor : int;

class ICQRVObjectInfo : public IUnknown {
 public:
  // GMT.
  virtual HRESULT put_ModificationTime(DATE iTime) = 0;
  virtual HRESULT put_Version(GUID* ipVersion) = 0;
  virtual HRESULT SetLoadState(int iBits) = 0;
  virtual HRESULT ClearLoadState(int iParts) = 0;
  virtual HRESULT set_ParentID(GUID* ipID) = 0;
  virtual HRESULT put_OwnerID(GUID* ipID) = 0;
  virtual HRESULT get_OwnerID(GUID* opID) = 0;
  virtual HRESULT get_AbbreviationNS(BSTR* opAbbreviation) = 0;
  virtual HRESULT put_AbbreviationString(BSTR iAbbreviation) = 0;
  // opRights: the granted right bits.
  virtual HRESULT get_AccessGranted(int* opRights) = 0;
  virtual HRESULT get_Comments(ICQRVComments** oppComments) = 0;
  virtual HRESULT get_CreationTimeNS(DATE* opTime) = 0;
  virtual HRESULT get_Dependents(ICQRVDependents** oppDependents) = 0;
  virtual HRESULT get_DescriptionNS(BSTR* opDescription) = 0;
  virtual HRESULT put_DescriptionString(BSTR iDescription) = 0;
  virtual HRESULT get_HiddenNS(VARIANT_BOOL* opHidden) = 0;
  virtual HRESULT put_HiddenNS(VARIANT_BOOL iHidden) = 0;
  virtual HRESULT get_ID(GUID* opID) = 0;
  virtual HRESULT get_ModificationTimeNS(DATE* opTime) = 0;
  virtual HRESULT get_NameNS(BSTR* opName) = 0;
  virtual HRESULT put_NameString(BSTR iName) = 0;
  virtual HRESULT get_ParentID(GUID* opID) = 0;
  virtual HRESULT get_Parent(ICQRVFolder** oppParent) = 0;
  virtual HRESULT put_ParentID(GUID* ipID) = 0;
  virtual HRESULT put_Parent(ICQRVFolder* ipParent) = 0;
  virtual HRESULT get_PathNS(BSTR* opPath) = 0;
  virtual HRESULT get_PropertySets(ICQRVPropertyGroup** oppSets) = 0;
  virtual HRESULT get_Source(ICQRVSource** oppSource) = 0;
  virtual HRESULT get_ContentSource(ICQRVContentSource** oppSource) = 0;
  virtual HRESULT get_State(int* opState) = 0;
  virtual HRESULT get_Tag(VARIANT* opTag) = 0;
  virtual HRESULT put_Tag(VARIANT* ipTag) = 0;
  virtual HRESULT get_TypeNS(EnumQRVObjectType* opType) = 0;
  virtual HRESULT get_Version(GUID* opVersion) = 0;
  virtual HRESULT get_Owner(ICQRVUser** oppOwner) = 0;
  virtual HRESULT Copy(ICQRVFolder* ipFolder, BSTR iName, int iFlags, ICQRVObjectInfo** oppCopy) = 0;
  virtual HRESULT Delete() = 0;
  virtual HRESULT Refresh() = 0;
  virtual HRESULT Save() = 0;
  // iParts: the parts mask to check.
  virtual HRESULT Validate(int iParts) = 0;
  virtual HRESULT get_Errors(IQRVErrors** oppErrors) = 0;
  virtual HRESULT get_SubTypeNS(EnumQRVSubTypes* opSubType) = 0;
  virtual HRESULT put_SubType(EnumQRVSubTypes iSubType) = 0;
  virtual HRESULT SaveToStream(IStream* ipStream, long iClearDirty, int iFlags, IQRVUserRuntime* ipRuntime) = 0;
  virtual HRESULT LoadFromStream(IStream* ipStream, int iFlags) = 0;
  virtual HRESULT GetStreamSize(int* opSize, int iFlags) = 0;
  virtual HRESULT ResolveDependents(ICQRVResolutionWorkspace* ipWorkspace) = 0;
  // Replaces prompts by the iCount answered prompts of ippPrompts.
  virtual HRESULT Substitute(int iCount, ICQRVPrompt** ippPrompts) = 0;
  virtual HRESULT get_Prompts(ICQRVPrompts** oppPrompts) = 0;
  virtual HRESULT put_AccessGranted(int iRights) = 0;
  virtual HRESULT get_CreationTimeGMT(DATE* opTime) = 0;
  virtual HRESULT put_CreationTimeGMT(DATE iTime) = 0;
  virtual HRESULT get_ModificationTimeGMT(DATE* opTime) = 0;
  virtual HRESULT put_ModificationTimeGMT(DATE iTime) = 0;
  virtual HRESULT get_Security(ICQRVObjectSecurity** oppSecurity) = 0;
  // S_OK granted, S_FALSE refused without raising; opDenied may be null.
  virtual HRESULT CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                              bool* opDenied) = 0;
  virtual HRESULT get_Embedded(ICQRVEmbeddedFolder** oppEmbedded) = 0;
  virtual HRESULT SaveToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, int iLevel, int iBlockBegin,
                               int iBlockCount, IDispatch** oppElement) = 0;
  // Brings the object up to the parts in iFlags.
  virtual HRESULT Load(int iFlags, IQRVUserRuntime* ipRuntime, int iCookie, int iUserData) = 0;
  virtual HRESULT PopulateObject(ICQRVObjectInfo* ipSource, int iFlags) = 0;
  virtual HRESULT SaveInfoToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, int iIsMain,
                                   IDispatch** oppElement) = 0;
  virtual HRESULT SaveRefToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, IDispatch** oppElement) = 0;
  virtual HRESULT get_ProjectID(GUID* opID) = 0;
  virtual HRESULT put_ProjectID(GUID* ipID) = 0;
  virtual HRESULT ReplaceDependent(GUID* ipOldID, GUID* ipNewID, IQRVUserRuntime* ipRuntime) = 0;
  // A stand-alone object answers its own id.
  virtual HRESULT get_RelativeID(GUID* opID) = 0;
  virtual HRESULT put_RelativeID(GUID* ipID) = 0;
  virtual HRESULT get_DestinationFolder(ICQRVFolder** oppFolder) = 0;
  virtual HRESULT get_DestinationFolderID(GUID* opID) = 0;
  virtual HRESULT put_DestinationFolder(ICQRVFolder* ipFolder) = 0;
  virtual HRESULT put_DestinationFolderID(GUID* ipID) = 0;
  virtual HRESULT put_BindingTable(ICQRVBindingTable* ipTable) = 0;
  virtual HRESULT get_BindingTable(ICQRVBindingTable** oppTable) = 0;
  virtual HRESULT ReleaseBindingTable(ICQRVBindingTable* ipTable) = 0;
  virtual HRESULT NotifyBindingTableAdd() = 0;
  // iUnused is kept for the slot's shape.
  virtual HRESULT SaveToStream2(ICQRVWriteBlockStream* ipStream, int iUnused, int iFlags,
                                IQRVUserRuntime* ipRuntime) = 0;
  virtual HRESULT LoadFromStream2(ICQRVReadBlockStream* ipStream, int iFlags) = 0;
  virtual HRESULT get_IsManagedNS(VARIANT_BOOL* opManaged) = 0;
  virtual HRESULT put_IsManagedNS(VARIANT_BOOL iManaged) = 0;
  virtual HRESULT put_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion iVersion) = 0;
  virtual HRESULT get_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion* opVersion) = 0;
  virtual HRESULT get_EffectiveVersionRequiredForAccessNS(int iRights, EnumQRVAPIVersion* opVersion) = 0;
  virtual HRESULT get_LastUpdated(BSTR* opLastUpdated) = 0;
  virtual HRESULT put_LastUpdated(BSTR iLastUpdated) = 0;
  // Translated-string holders, with a reference added.
  virtual HRESULT get_MultilingualName(ICQRVMultilingualString** oppName) = 0;
  virtual HRESULT get_MultilingualDescription(ICQRVMultilingualString** oppDescription) = 0;
  virtual HRESULT get_PrimaryLocaleNS(int* opLocale) = 0;
  virtual HRESULT get_PrimaryLocaleNV(int* opLocale) = 0;
  virtual HRESULT put_PrimaryLocaleNS(int iLocale) = 0;
  virtual HRESULT put_PrimaryLocaleNV(int iLocale) = 0;
  virtual HRESULT get_EffectiveLocale(IQRVUserRuntime* ipRuntime, int* opLocale) = 0;
  virtual HRESULT MapToSupportedLocale(int iLocale, int* opLocale) = 0;
  virtual HRESULT get_Container(ICQRVObjectInfo** oppContainer) = 0;
  // opCount: how many translations were merged.
  virtual HRESULT MergeTranslations(ICQRVObjectInfo* ipSource, EnumQRVMergeTranslations iMode, int iLocale,
                                    int* opCount, ICQRVCollection* ipLocales, ICQRVCollection* ipConflicts) = 0;
  virtual HRESULT get_ExtendedTypeNS(EnumQRVExtendedType* opType) = 0;
  virtual HRESULT put_ExtendedTypeNS(EnumQRVExtendedType iType) = 0;
  virtual HRESULT get_ChangeJournal(int iCount, ICQRVChangeJournalList** oppList) = 0;
  virtual HRESULT get_ChangeJournalComments(ICQRVComments** oppComments) = 0;
  virtual HRESULT get_AliasNS(BSTR* opAlias) = 0;
  virtual HRESULT put_AliasNS(BSTR iAlias) = 0;
  virtual HRESULT get_MultilingualAlias(ICQRVMultilingualString** oppAlias) = 0;
  virtual HRESULT get_ViewMediaNS(EnumQRVViewMedia* opMedia) = 0;
  virtual HRESULT put_ViewMediaNS(EnumQRVViewMedia iMedia) = 0;
  virtual HRESULT get_IconPathNS(BSTR* opPath) = 0;
  virtual HRESULT put_IconPathNS(BSTR iPath) = 0;
  virtual HRESULT get_Project(ICQRVProject** oppProject) = 0;
  virtual HRESULT LoadFromString(BSTR ipDefinition) = 0;
  virtual HRESULT put_AbbreviationNS(BSTR iAbbreviation) = 0;
  virtual HRESULT PopulateObjectEx(ICQRVObjectInfo* ipSource, int iFlags, EnumQRVPopulationStrategy iEmbedded,
                                   EnumQRVPopulationStrategy iExternal, ICQRVPopulationStrategist* ipStrategist) = 0;
  virtual HRESULT get_Locale(IQRVUserRuntime* ipRuntime, EnumQRVLocaleFor iFor, int* opLocale) = 0;
  // opNew: whether the reference element was written now rather than found.
  virtual HRESULT SaveRefToXMLDOM2(ICQRVXMLContext* ipXMLContext, int iFlags, IDispatch** oppElement,
                                   VARIANT_BOOL* opNew) = 0;
  virtual HRESULT RemoveUnsupportedTranslations() = 0;
  // The id held by the initial-object reference.
  virtual HRESULT get_InitialID(GUID* opID) = 0;
  virtual HRESULT get_EstimatedSize(int* opSize) = 0;
  virtual HRESULT SavePromptInstancesToXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipParent) = 0;
  virtual HRESULT get_FormatCollection(ICQRVFormatCollection** oppFormats) = 0;
  virtual HRESULT MigrateTranslationsFromBaseLocales(IQRVUserRuntime* ipRuntime) = 0;
  virtual HRESULT AdjustActualPrimaryTranslations() = 0;
  virtual HRESULT SaveToBinary(IUnknown* ipBinaryContext, int iFlag) = 0;
  virtual HRESULT get_Reference(ICQRVObjectReference** oppReference) = 0;
  virtual HRESULT get_ExtendedReference(VARIANT_BOOL iWithContainer, ICQRVExtendedReference** oppReference) = 0;
  virtual HRESULT get_InitialObjectAsStructure(StructQRVObjectReference* opReference) = 0;
  // The flags folder of the object; null when it has none.
  virtual HRESULT GetFlags(ICQRVFolder** oppFolder) = 0;
  virtual HRESULT MigrateTranslationsToSupportedPrimaryLocale() = 0;
  virtual HRESULT SaveToMobileStream(ICQRVWriteBlockStream* ipStream, int iFlags, IQRVUserRuntime* ipRuntime) = 0;
  virtual HRESULT LoadFromMobileStream(ICQRVReadBlockStream* ipStream, int iFlags, IQRVUserRuntime* ipRuntime) = 0;
  virtual HRESULT SaveToJSON(ICQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags,
                             BSTR* opJSON) = 0;
  // opElement: the written "oi" element.
  virtual HRESULT SaveToXML(ICQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags,
                            IDispatch** oppElement) = 0;
  virtual HRESULT LoadFromXML(ICQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags,
                              EnumQRVXMLFlags iXMLFlags) = 0;
  virtual HRESULT CheckAccess2(IQRVUserRuntime* ipRuntime, int iRights, VARIANT_BOOL iRequireAll,
                               VARIANT_BOOL iRaise, VARIANT_BOOL* opDenied) = 0;
  virtual HRESULT SaveParentToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, IDispatch** oppElement) = 0;
  virtual HRESULT ClearNonPrimaryTranslations() = 0;
  // Owned by the object; null when there is none.
  virtual KDataType::Binary* GetThumbnail() = 0;
  virtual HRESULT SetThumbnail(KDataType::Binary* ipThumbnail) = 0;
};

QRV_DECLARE_IID(ICQRVObjectInfo, IID_ICQRVObjectInfo);

class ICQRVGenericData : public IUnknown {
 public:
  virtual HRESULT WriteToVisitor(ICQRVGenericsVisitor* ipVisitor, EnumQRVSourceFlags iFlags) = 0;
  virtual HRESULT IterateReferences(ICQRVVisitReference* ipVisitor, EnumQRVReferenceQualities iQualities) = 0;
  virtual HRESULT RemoveReference(ICQRVObjectReference* ipReference, EnumQRVReferenceQualities iQualities) = 0;
  virtual HRESULT MarkReadOnly() = 0;
  virtual HRESULT MakeOwned(ICQRVObjectContextMemberServices* ipContext) = 0;
  // The owning object context, with a reference added; null when not owned.
  virtual HRESULT get_OwningContext(ICQRVObjectContextMemberServices** oppContext) = 0;
  virtual HRESULT IterateMultilingualStrings(ICQRVVisitMultilingualString* ipVisitor,
                                             EnumQRVMultilingualStringQualities iQualities,
                                             ICQRVCollection* ipObjects) = 0;
  // iKey: the string key of the translated string.
  virtual HRESULT get_MultilingualString(wchar_t* iKey, ICQRVMultilingualString** oppString) = 0;
  // The object that ipReference names, with a reference added.
  virtual HRESULT FindReferenceFromObject(StructQRVObjectReference* ipReference, int iFlags,
                                          ICQRVObjectInfo** oppObject) = 0;
  virtual HRESULT MigrateTranslations(int iFromLocale, int iToLocale) = 0;
};

QRV_DECLARE_IID(ICQRVGenericData, IID_ICQRVGenericData);
