// The interface operations whose behaviour comes with the accessors,
// persistence forms, locales, copies and references of the object; until
// then they answer E_NOTIMPL.
#include "QRVObject/QRVObjectInfo.h"

HRESULT CQRVObjectInfo::get_Abbreviation(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_Abbreviation(BSTR) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_AccessGranted(EnumQRVAccessRightFlags*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Comments(IQRVComments**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_CreationTime(DATE*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Dependents(IQRVDependents**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Description(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_Description(BSTR) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Hidden(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_Hidden(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ID(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ModificationTime(DATE*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Name(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_Name(BSTR) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Parent(IQRVFolder**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::putref_Parent(IQRVFolder*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Path(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_PropertySets(IQRVPropertyGroup**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Source(IQRVSource**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Special(IDispatch**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_State(EnumQRVObjectState*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Tag(VARIANT*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_Tag(VARIANT*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Type(EnumQRVObjectType*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Version(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Owner(IQRVUser**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::Copy(IQRVObjectInfo*, BSTR, IQRVObjectInfo**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::Delete() { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::Refresh() { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::Save() { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Prompts(IQRVPrompts**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Security(IQRVObjectSecurity**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Embedded(IQRVEmbeddedFolder**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_SubType(EnumQRVSubTypes*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_AccessGrantedStr(VARIANT_BOOL, BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::LoadFromXMLDOM(IQRVXMLContext*, IDispatch*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SaveToXMLDOM(IQRVXMLContext*, EnumQRVSourceFlags, int, int, int, IDispatch**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::Load(int, IQRVUserRuntime*, int, int) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::PopulateObject(IQRVObjectInfo*, int) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_InitialObject(IQRVObjectInfo**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_DestinationFolder(IQRVFolder**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::putref_DestinationFolder(IQRVFolder*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_IsManaged(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_IsManaged(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_VersionRequiredForAccess(EnumQRVAccessRightType, EnumQRVAPIVersion) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_VersionRequiredForAccess(EnumQRVAccessRightType, EnumQRVAPIVersion*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_EffectiveVersionRequiredForAccess(int, EnumQRVAPIVersion*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_MultilingualName(IQRVMultilingualString**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_MultilingualDescription(IQRVMultilingualString**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_PrimaryLocale(int*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_PrimaryLocale(int) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Container(IQRVObjectInfo**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::MergeTranslations(IQRVObjectInfo*, EnumQRVMergeTranslations, int, IQRVCollection*, IQRVCollection*, int*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ExtendedType(EnumQRVExtendedType*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ChangeJournal(int, IQRVChangeJournalList**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ChangeJournalComments(IQRVComments**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Alias(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_Alias(BSTR) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_MultilingualAlias(IQRVMultilingualString**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ViewMedia(EnumQRVViewMedia*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_ViewMedia(EnumQRVViewMedia) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Project(IQRVProject**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_IconPath(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_IconPath(BSTR) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::PopulateObjectEx(IQRVObjectInfo*, int, EnumQRVPopulationStrategy, EnumQRVPopulationStrategy, IQRVPopulationStrategist*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_EstimatedSize(int*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_RelativeID(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Reference(IQRVObjectReference**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ExtendedReference(IQRVExtendedReference**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::GetFlags(IQRVFolder**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SaveToXML(IQRVXMLContext*, EnumQRVSourceFlags, EnumQRVXMLFlags, IDispatch**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SaveToJSON(IQRVUserRuntime*, EnumQRVSourceFlags, EnumQRVXMLFlags, BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::LoadFromXML(IQRVXMLContext*, EnumQRVSourceFlags, EnumQRVXMLFlags) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::IterateMultilingualStrings(IQRVVisitMultilingualString*, EnumQRVMultilingualStringQualities, IQRVCollection*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_MultilingualString(BSTR, IQRVMultilingualString**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::WriteToVisitor(ICQRVGenericsVisitor*, EnumQRVSourceFlags) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::IterateReferences(ICQRVVisitReference*, EnumQRVReferenceQualities) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::RemoveReference(ICQRVObjectReference*, EnumQRVReferenceQualities) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::MarkReadOnly() { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_MultilingualString(wchar_t*, ICQRVMultilingualString**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::FindReferenceFromObject(StructQRVObjectReference*, int, ICQRVObjectInfo**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::MigrateTranslations(int, int) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_ModificationTime(DATE) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_Version(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::set_ParentID(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_AbbreviationNS(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_AbbreviationString(BSTR) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_AccessGranted(int*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Comments(ICQRVComments**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_CreationTimeNS(DATE*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_DescriptionNS(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_DescriptionString(BSTR) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_HiddenNS(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_HiddenNS(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ModificationTimeNS(DATE*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_NameNS(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_NameString(BSTR) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ParentID(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Parent(ICQRVFolder**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_ParentID(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_Parent(ICQRVFolder*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_PathNS(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_PropertySets(ICQRVPropertyGroup**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Source(ICQRVSource**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ContentSource(ICQRVContentSource**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Version(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Owner(ICQRVUser**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::Copy(ICQRVObjectInfo*, BSTR, ICQRVObjectInfo**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_SubTypeNS(EnumQRVSubTypes*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_SubType(EnumQRVSubTypes) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SaveToStream(IStream*, long, int, IQRVUserRuntime*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::LoadFromStream(IStream*, int) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::GetStreamSize(int*, int) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::ResolveDependents(ICQRVResolutionWorkspace*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::Substitute(int, ICQRVPrompt**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Prompts(ICQRVPrompts**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_AccessGranted(int) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Security(ICQRVObjectSecurity**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SaveToXMLDOM(ICQRVXMLContext*, int, int, int, int, IDispatch**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::PopulateObject(ICQRVObjectInfo*, int) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SaveInfoToXMLDOM(ICQRVXMLContext*, int, int, IDispatch**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SaveRefToXMLDOM(ICQRVXMLContext*, int, IDispatch**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::ReplaceDependent(GUID*, GUID*, IQRVUserRuntime*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_RelativeID(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_RelativeID(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_DestinationFolder(ICQRVFolder**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_DestinationFolderID(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_DestinationFolder(ICQRVFolder*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_DestinationFolderID(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_BindingTable(ICQRVBindingTable*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_BindingTable(ICQRVBindingTable**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::ReleaseBindingTable(ICQRVBindingTable*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::NotifyBindingTableAdd() { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SaveToStream2(ICQRVWriteBlockStream*, int, int, IQRVUserRuntime*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::LoadFromStream2(ICQRVReadBlockStream*, int) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_VersionRequiredForAccessNS(EnumQRVAccessRightType, EnumQRVAPIVersion) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_VersionRequiredForAccessNS(EnumQRVAccessRightType, EnumQRVAPIVersion*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_EffectiveVersionRequiredForAccessNS(int, EnumQRVAPIVersion*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_LastUpdated(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_LastUpdated(BSTR) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_MultilingualName(ICQRVMultilingualString**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_MultilingualDescription(ICQRVMultilingualString**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_PrimaryLocaleNS(int*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_PrimaryLocaleNS(int) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_EffectiveLocale(IQRVUserRuntime*, int*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::MapToSupportedLocale(int, int*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::MergeTranslations(ICQRVObjectInfo*, EnumQRVMergeTranslations, int, int*, ICQRVCollection*, ICQRVCollection*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ExtendedTypeNS(EnumQRVExtendedType*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_ExtendedTypeNS(EnumQRVExtendedType) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ChangeJournal(int, ICQRVChangeJournalList**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ChangeJournalComments(ICQRVComments**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_AliasNS(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_AliasNS(BSTR) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_MultilingualAlias(ICQRVMultilingualString**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ViewMediaNS(EnumQRVViewMedia*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_ViewMediaNS(EnumQRVViewMedia) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_IconPathNS(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_IconPathNS(BSTR) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Project(ICQRVProject**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::LoadFromString(BSTR) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::put_AbbreviationNS(BSTR) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::PopulateObjectEx(ICQRVObjectInfo*, int, EnumQRVPopulationStrategy, EnumQRVPopulationStrategy, ICQRVPopulationStrategist*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Locale(IQRVUserRuntime*, EnumQRVLocaleFor, int*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SaveRefToXMLDOM2(ICQRVXMLContext*, int, IDispatch**, VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::RemoveUnsupportedTranslations() { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_InitialID(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SavePromptInstancesToXML(ICQRVXMLContext*, IDispatch*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_FormatCollection(ICQRVFormatCollection**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::MigrateTranslationsFromBaseLocales(IQRVUserRuntime*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::AdjustActualPrimaryTranslations() { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SaveToBinary(IUnknown*, int) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_Reference(ICQRVObjectReference**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_ExtendedReference(VARIANT_BOOL, ICQRVExtendedReference**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::get_InitialObjectAsStructure(StructQRVObjectReference*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::GetFlags(ICQRVFolder**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::MigrateTranslationsToSupportedPrimaryLocale() { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SaveToMobileStream(ICQRVWriteBlockStream*, int, IQRVUserRuntime*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::LoadFromMobileStream(ICQRVReadBlockStream*, int, IQRVUserRuntime*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SaveToJSON(ICQRVUserRuntime*, EnumQRVSourceFlags, EnumQRVXMLFlags, BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SaveToXML(ICQRVXMLContext*, EnumQRVSourceFlags, EnumQRVXMLFlags, IDispatch**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::LoadFromXML(ICQRVXMLContext*, EnumQRVSourceFlags, EnumQRVXMLFlags) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::CheckAccess2(IQRVUserRuntime*, int, VARIANT_BOOL, VARIANT_BOOL, VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::SaveParentToXMLDOM(ICQRVXMLContext*, int, IDispatch**) { return E_NOTIMPL; }
HRESULT CQRVObjectInfo::ClearNonPrimaryTranslations() { return E_NOTIMPL; }
KDataType::Binary* CQRVObjectInfo::GetThumbnail() { return nullptr; }
HRESULT CQRVObjectInfo::SetThumbnail(KDataType::Binary*) { return E_NOTIMPL; }
