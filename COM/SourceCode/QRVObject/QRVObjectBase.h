// The state half of a first-class object. A stand-alone object and an embedded
// one answer these operations differently; this base gives the answers that an
// object with no repository life of its own gives, and leaves pure what both
// state objects must supply. The virtual order is fixed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "COM/ComBase.h"
#include "KBase/Allocator.h"
#include "KBase/String.h"
#include "KGenerics/VisitCode.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace KBase {
class Buffer;
}
namespace KCOMShared {
class CQRVReferenceKey;
}
namespace KDataType {
class Binary;
}
namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}  // namespace KSerialization

struct StreamSize;
class PopulationContext;
class LeanUniversalVisitor;
class LeanReferenceVisitor;
class LeanConcreteElementsVisitor;
class CQRVObjectInfo;
class CQRVObjectServer;
class CQRVUserRuntime;
class CQRVReadArchive;
class CQRVWriteArchive;
class ICQRVComments;
class ICQRVContentSource;
class ICQRVDependents;
class ICQRVEmbeddedFolder;
class ICQRVFolder;
class ICQRVGenericData;
class ICQRVObjectContextMemberServices;
class ICQRVObjectInfo;
class ICQRVObjectSecurity;
class ICQRVSource;
class ICQRVUser;
class ICQRVUserRuntime;
class ICQRVVisitReference;
class ICQRVXMLContext;
class IDispatch;
class IUnknown;
class IQRVCollection;
class IQRVComments;
class IQRVFolder;
class IQRVObjectSecurity;
class IQRVSource;
class IQRVUserRuntime;
class IQRVVisitMultilingualString;

enum EnumQRVAccessRightType : int;
enum EnumQRVLocaleFor : int;
enum EnumQRVMultilingualStringQualities : int;
enum EnumQRVXMLFlags : int;

// The object's generic-data face, without a reference added; defined with
// CQRVObjectInfo, which alone knows where that face sits.
ICQRVGenericData* hObjectGenericData(CQRVObjectInfo* ipObject);

class CQRVObjectBase {
 public:
  // The members of an embedded folder, kept in the governing buffer.
  typedef std::vector<CQRVObjectInfo*, KBase::Allocator<CQRVObjectInfo*>> VectorType;

  CQRVObjectBase() = default;
  CQRVObjectBase(const CQRVObjectBase&) = delete;
  CQRVObjectBase& operator=(const CQRVObjectBase&) = delete;

  virtual ~CQRVObjectBase();
  virtual const GUID& GetProjectID() = 0;
  virtual KBase::Buffer* GetBuffer() = 0;
  virtual CQRVObjectServer* GetSource();
  virtual HRESULT AddDependentEx(const GUID& irID, EnumQRVObjectType iType, const GUID& irProjectID) = 0;
  virtual void LeanObjectDestruct() = 0;
  virtual void LeanObjectInit(CQRVObjectInfo* ipObject) = 0;
  // Resets the state object's own fields for iParts and drops their bits.
  virtual void LeanObjectReset(EnumQRVObjectState iParts) = 0;
  virtual HRESULT LeanObjectPopulate(PopulationContext& irContext, CQRVObjectBase* ipSource,
                                     EnumQRVSourceFlags iFlags) = 0;
  virtual KGenerics::VisitCode IterateMultilingualStrings(LeanUniversalVisitor& irVisitor,
                                                          EnumQRVMultilingualStringQualities iQualities) = 0;
  // Stream failures are thrown; the object-level entry points turn them into codes.
  virtual void WriteObject(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) = 0;
  virtual void ReadObject(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags) = 0;
  virtual void SizeObject(StreamSize& irSize, EnumQRVSourceFlags iFlags) = 0;
  virtual void WriteMobileObject(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                                 EnumQRVSourceFlags iFlags) = 0;
  virtual void ReadMobileObject(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                                EnumQRVSourceFlags iFlags) = 0;
  virtual std::wstring GetPathEx(int iFlags);
  virtual HRESULT get_CreationTime(DATE* opTime);
  virtual HRESULT get_ModificationTime(DATE* opTime);
  virtual HRESULT get_Version(BSTR* opVersion);
  virtual HRESULT get_Path(BSTR* opPath);
  virtual HRESULT get_Parent(IQRVFolder** oppParent);
  virtual HRESULT get_Hidden(VARIANT_BOOL* opHidden);
  virtual HRESULT put_Hidden(VARIANT_BOOL iHidden);
  virtual HRESULT get_AccessGranted(int* opRights);
  virtual HRESULT get_AccessGrantedStr(VARIANT_BOOL iVerbose, BSTR* opRights);
  virtual HRESULT get_Source(IQRVSource** oppSource);
  virtual HRESULT get_Comments(IQRVComments** oppComments);
  virtual HRESULT get_Security(IQRVObjectSecurity** oppSecurity);
  virtual HRESULT Delete();
  virtual HRESULT Refresh();
  virtual HRESULT Save();
  virtual HRESULT get_DestinationFolder(IQRVFolder** oppFolder);
  virtual HRESULT putref_DestinationFolder(IQRVFolder* ipFolder);
  virtual HRESULT get_EffectiveVersionRequiredForAccess(int iRights, EnumQRVAPIVersion* opVersion) = 0;
  virtual HRESULT get_IconPath(BSTR* opPath) = 0;
  virtual HRESULT put_IconPath(BSTR iPath) = 0;
  virtual HRESULT get_Comments(ICQRVComments** oppComments);
  virtual HRESULT get_Dependents(ICQRVDependents** oppDependents);
  virtual HRESULT get_Parent(ICQRVFolder** oppParent);
  virtual HRESULT put_Parent(ICQRVFolder* ipParent);
  virtual HRESULT get_ParentID(GUID* opID);
  virtual HRESULT put_ParentID(GUID* ipID);
  virtual HRESULT set_ParentID(GUID* ipID);
  virtual HRESULT get_Source(ICQRVSource** oppSource);
  virtual HRESULT get_Version(GUID* opVersion);
  virtual HRESULT put_Version(GUID* ipVersion);
  virtual HRESULT get_Owner(ICQRVUser** oppOwner);
  virtual HRESULT get_OwnerID(GUID* opID);
  virtual HRESULT put_OwnerID(GUID* ipID);
  virtual HRESULT get_Security(ICQRVObjectSecurity** oppSecurity);
  virtual HRESULT get_Embedded(ICQRVEmbeddedFolder** oppEmbedded);
  virtual HRESULT get_CreationTimeGMT(DATE* opTime);
  virtual HRESULT put_CreationTimeGMT(DATE iTime);
  virtual HRESULT put_ModificationTime(DATE iTime);
  virtual HRESULT get_ModificationTimeGMT(DATE* opTime);
  virtual HRESULT put_ModificationTimeGMT(DATE iTime);
  virtual HRESULT get_ProjectID(GUID* opID);
  virtual HRESULT put_ProjectID(GUID* ipID);
  virtual HRESULT get_RelativeID(GUID* opID);
  virtual HRESULT put_RelativeID(GUID* ipID);
  virtual HRESULT get_ContentSource(ICQRVContentSource** oppSource);
  virtual HRESULT SaveInfoToXMLDOM(ICQRVXMLContext* ipXMLContext, IDispatch* ipElement, int iFlags);
  virtual HRESULT LoadInfoFromXMLDOM(ICQRVXMLContext* ipXMLContext, IDispatch* ipObjectInfoNode, int iFlags);
  virtual HRESULT get_DestinationFolder(ICQRVFolder** oppFolder);
  virtual HRESULT put_DestinationFolder(ICQRVFolder* ipFolder);
  virtual HRESULT get_DestinationFolderID(GUID* opID);
  virtual HRESULT put_DestinationFolderID(GUID* ipID);
  virtual HRESULT get_IsManagedNS(VARIANT_BOOL* opManaged);
  virtual HRESULT put_IsManagedNS(VARIANT_BOOL iManaged);
  virtual HRESULT put_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion iVersion) = 0;
  virtual HRESULT get_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion* opVersion) = 0;
  // With a reference added; null for a stand-alone object.
  virtual HRESULT get_Container(ICQRVObjectInfo** oppContainer) = 0;
  virtual HRESULT get_LastUpdated(BSTR* opLastUpdated);
  virtual HRESULT put_LastUpdated(BSTR iLastUpdated);
  virtual HRESULT get_Locale(IQRVUserRuntime* ipRuntime, EnumQRVLocaleFor iFor, int* opLocale) = 0;
  virtual HRESULT put_PrimaryLocaleNV(int iLocale);
  virtual HRESULT get_PrimaryLocaleNV(int* opLocale) = 0;
  virtual HRESULT get_ChangeJournalComments(ICQRVComments** oppComments) = 0;
  virtual HRESULT get_IconPathNS(BSTR* opPath) = 0;
  virtual HRESULT put_IconPathNS(BSTR iPath) = 0;
  virtual KDataType::Binary* GetThumbnail() = 0;
  virtual HRESULT SetThumbnail(KDataType::Binary* ipThumbnail) = 0;
  // The last argument is an optional project id.
  virtual HRESULT FindObjectH(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject,
                              const GUID* ipProjectID);
  virtual HRESULT WriteToArchive(CQRVWriteArchive* ipArchive, int iFlags);
  virtual HRESULT ReadFromArchive(CQRVReadArchive* ipArchive, int iFlags);
  // S_OK granted, S_FALSE refused without raising; rights and versions.
  virtual HRESULT CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                              bool* opDenied);
  // As CheckAccess, rights only.
  virtual HRESULT hCheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                               bool* opDenied);
  // Appends the embedded members, in order.
  virtual HRESULT FindEmbedded(VectorType& orObjects);
  virtual HRESULT DeleteEmbedded(CQRVObjectInfo* ipEmbedded);
  virtual HRESULT Visible(ICQRVObjectInfo* ipObject, bool iLogError) = 0;
  virtual int64_t GetRef();
  virtual void MakeDirty(int iBits);
  virtual HRESULT hPopulateEmbedded(PopulationContext* ipContext) = 0;
  virtual HRESULT AddDependent(GUID* ipID, EnumQRVObjectType iType);
  virtual HRESULT AddDependentEx(GUID* ipID, EnumQRVObjectType iType, GUID* ipProjectID);
  virtual HRESULT IterateMultilingualStrings(IQRVVisitMultilingualString* ipVisitor,
                                             EnumQRVMultilingualStringQualities iQualities,
                                             IQRVCollection* ipLocales) = 0;
  virtual HRESULT IterateReferences(ICQRVVisitReference* ipVisitor, EnumQRVReferenceQualities iQualities);
  virtual HRESULT MarkReadOnly() = 0;
  virtual HRESULT MakeOwned(ICQRVObjectContextMemberServices* ipContext) = 0;
  virtual KGenerics::VisitCode IterateEmbeddedReferences(LeanReferenceVisitor& irVisitor);
  virtual HRESULT RemoveReferenceImpl(KCOMShared::CQRVReferenceKey& irKey, EnumQRVReferenceQualities iQualities) = 0;
  // The owning object context (not counted here); null when not owned.
  virtual ICQRVObjectContextMemberServices* GetOwner() = 0;
  // A new key that the caller deletes.
  virtual KCOMShared::CQRVReferenceKey* GetKeyFromID(GUID* ipID, EnumQRVObjectType iType) = 0;
  virtual HRESULT SaveToBinary(IUnknown* ipBinaryContext, int iFlag);
  virtual HRESULT WriteObjectToXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipObjectInfoNode,
                                   ICQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags,
                                   EnumQRVXMLFlags iXMLFlags) = 0;
  virtual HRESULT ReadObjectFromXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipObjectInfoNode,
                                    ICQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags,
                                    EnumQRVXMLFlags iXMLFlags) = 0;
  virtual HRESULT WriteObjectToJSON(KBase::String& irString, CQRVUserRuntime* ipUserRuntime,
                                    EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags, bool iSkipBrace) = 0;
  virtual HRESULT VisitObjectForConcreteElements(LeanConcreteElementsVisitor& irVisitor) = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;

 public:
  // The back pointer to the object; null until LeanObjectInit. The object
  // reaches its stand-alone top through it, so it stays open.
  CQRVObjectInfo* mObject = nullptr;
};
