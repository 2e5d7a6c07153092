// The public face of every first-class object. All versions share one table:
// IQRVObjectInfo2 to IQRVObjectInfo9 only add ids, never slots.
#pragma once

#include "COM/Unknwn.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/CoreIds.h"

class IQRVChangeJournalList;
class IQRVCollection;
class IQRVComments;
class IQRVDependents;
class IQRVEmbeddedFolder;
class IQRVErrors;
class IQRVExtendedReference;
class IQRVFolder;
class IQRVMultilingualString;
class IQRVObjectReference;
class IQRVObjectSecurity;
class IQRVPopulationStrategist;
class IQRVProject;
class IQRVPrompts;
class IQRVPropertyGroup;
class IQRVSource;
class IQRVUser;
class IQRVUserRuntime;
class IQRVVisitMultilingualString;
class IQRVXMLContext;

// Defined with the families that own them; opaque here.
enum EnumQRVAccessRightFlags : int;
enum EnumQRVAccessRightType : int;
enum EnumQRVExtendedType : int;
enum EnumQRVMergeTranslations : int;
enum EnumQRVMultilingualStringQualities : int;
enum EnumQRVPopulationStrategy : int;
enum EnumQRVViewMedia : int;
enum EnumQRVXMLFlags : int;

class IQRVObjectInfo : public IDispatch {
 public:
  virtual HRESULT get_Abbreviation(BSTR* opAbbreviation) = 0;
  virtual HRESULT put_Abbreviation(BSTR iAbbreviation) = 0;
  virtual HRESULT get_AccessGranted(EnumQRVAccessRightFlags* opRights) = 0;
  virtual HRESULT get_Comments(IQRVComments** oppComments) = 0;
  // Local time.
  virtual HRESULT get_CreationTime(DATE* opTime) = 0;
  virtual HRESULT get_Dependents(IQRVDependents** oppDependents) = 0;
  virtual HRESULT get_Description(BSTR* opDescription) = 0;
  virtual HRESULT put_Description(BSTR iDescription) = 0;
  virtual HRESULT get_Hidden(VARIANT_BOOL* opHidden) = 0;
  virtual HRESULT put_Hidden(VARIANT_BOOL iHidden) = 0;
  // The id as GUID text.
  virtual HRESULT get_ID(BSTR* opID) = 0;
  // Local time.
  virtual HRESULT get_ModificationTime(DATE* opTime) = 0;
  virtual HRESULT get_Name(BSTR* opName) = 0;
  virtual HRESULT put_Name(BSTR iName) = 0;
  virtual HRESULT get_Parent(IQRVFolder** oppParent) = 0;
  virtual HRESULT putref_Parent(IQRVFolder* ipParent) = 0;
  virtual HRESULT get_Path(BSTR* opPath) = 0;
  virtual HRESULT get_PropertySets(IQRVPropertyGroup** oppSets) = 0;
  virtual HRESULT get_Source(IQRVSource** oppSource) = 0;
  virtual HRESULT get_Special(IDispatch** oppSpecial) = 0;
  virtual HRESULT get_State(EnumQRVObjectState* opState) = 0;
  virtual HRESULT get_Tag(VARIANT* opTag) = 0;
  virtual HRESULT put_Tag(VARIANT* ipTag) = 0;
  virtual HRESULT get_Type(EnumQRVObjectType* opType) = 0;
  // The version id as GUID text.
  virtual HRESULT get_Version(BSTR* opVersion) = 0;
  virtual HRESULT get_Owner(IQRVUser** oppOwner) = 0;
  // A copy through the repository source into ipFolder.
  virtual HRESULT Copy(IQRVFolder* ipFolder, BSTR iName, EnumQRVSourceFlags iFlags, IQRVObjectInfo** oppCopy) = 0;
  virtual HRESULT Delete() = 0;
  virtual HRESULT Refresh() = 0;
  virtual HRESULT Save() = 0;
  // iParts: the parts mask to check.
  virtual HRESULT Validate(int iParts) = 0;
  virtual HRESULT get_Prompts(IQRVPrompts** oppPrompts) = 0;
  virtual HRESULT get_Errors(IQRVErrors** oppErrors) = 0;
  virtual HRESULT get_Security(IQRVObjectSecurity** oppSecurity) = 0;
  virtual HRESULT get_Embedded(IQRVEmbeddedFolder** oppEmbedded) = 0;
  virtual HRESULT get_SubType(EnumQRVSubTypes* opSubType) = 0;
  virtual HRESULT get_AccessGrantedStr(VARIANT_BOOL iVerbose, BSTR* opRights) = 0;
  virtual HRESULT LoadFromXMLDOM(IDispatch* ipElement, EnumQRVSourceFlags iFlags, int iLevel) = 0;
  virtual HRESULT SaveToXMLDOM(IQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags, int iLevel,
                               int iBlockBegin, int iBlockCount, IDispatch** oppElement) = 0;
  // Brings the object up to the parts in iFlags.
  virtual HRESULT Load(int iFlags, IQRVUserRuntime* ipRuntime, int iCookie, int iUserData) = 0;
  virtual HRESULT PopulateObject(IQRVObjectInfo* ipSource, int iFlags) = 0;
  virtual HRESULT get_InitialObject(IQRVObjectInfo** oppInitial) = 0;
  virtual HRESULT get_DestinationFolder(IQRVFolder** oppFolder) = 0;
  virtual HRESULT putref_DestinationFolder(IQRVFolder* ipFolder) = 0;
  virtual HRESULT get_IsManaged(VARIANT_BOOL* opManaged) = 0;
  virtual HRESULT put_IsManaged(VARIANT_BOOL iManaged) = 0;
  virtual HRESULT put_VersionRequiredForAccess(EnumQRVAccessRightType iRight, EnumQRVAPIVersion iVersion) = 0;
  virtual HRESULT get_VersionRequiredForAccess(EnumQRVAccessRightType iRight, EnumQRVAPIVersion* opVersion) = 0;
  virtual HRESULT get_EffectiveVersionRequiredForAccess(int iRights, EnumQRVAPIVersion* opVersion) = 0;
  virtual HRESULT get_MultilingualName(IQRVMultilingualString** oppName) = 0;
  virtual HRESULT get_MultilingualDescription(IQRVMultilingualString** oppDescription) = 0;
  virtual HRESULT get_PrimaryLocale(int* opLocale) = 0;
  virtual HRESULT put_PrimaryLocale(int iLocale) = 0;
  virtual HRESULT get_Container(IQRVObjectInfo** oppContainer) = 0;
  // opCount: how many translations were merged.
  virtual HRESULT MergeTranslations(IQRVObjectInfo* ipSource, EnumQRVMergeTranslations iMode, int iLocale,
                                    IQRVCollection* ipLocales, IQRVCollection* ipConflicts, int* opCount) = 0;
  virtual HRESULT get_ExtendedType(EnumQRVExtendedType* opType) = 0;
  virtual HRESULT get_ChangeJournal(int iCount, IQRVChangeJournalList** oppList) = 0;
  virtual HRESULT get_ChangeJournalComments(IQRVComments** oppComments) = 0;
  virtual HRESULT get_Alias(BSTR* opAlias) = 0;
  virtual HRESULT put_Alias(BSTR iAlias) = 0;
  virtual HRESULT get_MultilingualAlias(IQRVMultilingualString** oppAlias) = 0;
  virtual HRESULT get_ViewMedia(EnumQRVViewMedia* opMedia) = 0;
  virtual HRESULT put_ViewMedia(EnumQRVViewMedia iMedia) = 0;
  virtual HRESULT get_Project(IQRVProject** oppProject) = 0;
  virtual HRESULT get_IconPath(BSTR* opPath) = 0;
  virtual HRESULT put_IconPath(BSTR iPath) = 0;
  virtual HRESULT PopulateObjectEx(IQRVObjectInfo* ipSource, int iFlags, EnumQRVPopulationStrategy iEmbedded,
                                   EnumQRVPopulationStrategy iExternal, IQRVPopulationStrategist* ipStrategist) = 0;
  // Estimated block-stream size in bytes.
  virtual HRESULT get_EstimatedSize(int* opSize) = 0;
  // The id within the container as GUID text; a stand-alone object answers its own id.
  virtual HRESULT get_RelativeID(BSTR* opID) = 0;
  virtual HRESULT get_Reference(IQRVObjectReference** oppReference) = 0;
  virtual HRESULT get_ExtendedReference(IQRVExtendedReference** oppReference) = 0;
  // The flags folder of the object; null when it has none.
  virtual HRESULT GetFlags(IQRVFolder** oppFolder) = 0;
  // opElement: the written "oi" element.
  virtual HRESULT SaveToXML(IQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags,
                            IDispatch** oppElement) = 0;
  virtual HRESULT SaveToJSON(IQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags,
                             BSTR* opJSON) = 0;
  virtual HRESULT LoadFromXML(IQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags) = 0;
};

class IQRVObjectInfo2 : public IQRVObjectInfo {};
class IQRVObjectInfo3 : public IQRVObjectInfo2 {};
class IQRVObjectInfo4 : public IQRVObjectInfo3 {};
class IQRVObjectInfo5 : public IQRVObjectInfo4 {};
class IQRVObjectInfo6 : public IQRVObjectInfo5 {};
class IQRVObjectInfo7 : public IQRVObjectInfo6 {};
class IQRVObjectInfo8 : public IQRVObjectInfo7 {};
class IQRVObjectInfo9 : public IQRVObjectInfo8 {};

QRV_DECLARE_IID(IQRVObjectInfo, IID_IQRVObjectInfo);
QRV_DECLARE_IID(IQRVObjectInfo2, IID_IQRVObjectInfo2);
QRV_DECLARE_IID(IQRVObjectInfo3, IID_IQRVObjectInfo3);
QRV_DECLARE_IID(IQRVObjectInfo4, IID_IQRVObjectInfo4);
QRV_DECLARE_IID(IQRVObjectInfo5, IID_IQRVObjectInfo5);
QRV_DECLARE_IID(IQRVObjectInfo6, IID_IQRVObjectInfo6);
QRV_DECLARE_IID(IQRVObjectInfo7, IID_IQRVObjectInfo7);
QRV_DECLARE_IID(IQRVObjectInfo8, IID_IQRVObjectInfo8);
QRV_DECLARE_IID(IQRVObjectInfo9, IID_IQRVObjectInfo9);

class IQRVGenericData : public IDispatch {
 public:
  virtual HRESULT IterateMultilingualStrings(IQRVVisitMultilingualString* ipVisitor,
                                             EnumQRVMultilingualStringQualities iQualities,
                                             IQRVCollection* ipLocales) = 0;
  // iKey: the string key of the translated string.
  virtual HRESULT get_MultilingualString(BSTR iKey, IQRVMultilingualString** oppString) = 0;
};

QRV_DECLARE_IID(IQRVGenericData, IID_IQRVGenericData);
