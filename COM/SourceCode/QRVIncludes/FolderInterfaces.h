// The faces of folders: the repository folder (type 8) and the embedded
// folder that every stand-alone object holds for the objects inside it.
// Positions are 1-based. The embedded folder's faces extend the folder's.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/FolderIds.h"

class ICQRVCollection;
class ICQRVObjectContext;
class ICQRVObjectInfo;
class ICQRVPopulationStrategist;
class IQRVCollection;
class IQRVObjectInfo;
class IQRVTypes;
enum EnumQRVPopulationStrategy : int;

enum EnumQRVFolderType : int {
  QrvFolderReserved = 0,
  QrvFolderUser = 1,
  QrvFolderSystem = 2,
  QrvFolderSearch = 4,
  QrvFolderImage = 5,
  QrvFolderContainer = 7,
  QrvFolderEmbedded = 8,
  QrvFolderSearchCrossProject = 9,
};

// What RemoveUnusedNSEx also considers.
enum EnumQRVEmbeddedFolderOption : int {
  QRVEmbeddedFolderReserved = 0,
  // Keep a document's derived metric that a dataset still depends on.
  QRVEmbeddedFolderRemoveUnusedDocumentLevelDM = 1,
  QRVEmbeddedFolderLastOne = 2,
};

class IQRVFolder : public IDispatch {
 public:
  virtual HRESULT get__NewEnum(IUnknown** oppEnum) = 0;
  virtual HRESULT get_Filtering(VARIANT_BOOL* opFiltering) = 0;
  virtual HRESULT put_Filtering(VARIANT_BOOL iFiltering) = 0;
  virtual HRESULT get_FolderType(EnumQRVFolderType* opType) = 0;
  virtual HRESULT get_Info(IQRVObjectInfo** oppInfo) = 0;
  virtual HRESULT get_Parent(IQRVFolder** oppParent) = 0;
  virtual HRESULT putref_Parent(IQRVFolder* ipParent) = 0;
  virtual HRESULT get_Root(IQRVFolder** oppRoot) = 0;
  virtual HRESULT get_Special(IDispatch** oppSpecial) = 0;
  virtual HRESULT get_View(IDispatch** oppView) = 0;
  virtual HRESULT Add(EnumQRVObjectType iType, BSTR iName, IQRVObjectInfo** oppObject) = 0;
  virtual HRESULT AddCopy(IQRVObjectInfo* ipOriginal, BSTR iName, IQRVObjectInfo** oppCopy) = 0;
  virtual HRESULT AddMove(IQRVObjectInfo* ipObject, IQRVObjectInfo** oppMoved) = 0;
  virtual HRESULT Count(int* opCount) = 0;
  // By position, id text or object.
  virtual HRESULT Item(VARIANT* ipIndex, IQRVObjectInfo** oppObject) = 0;
  virtual HRESULT NewHierarchy(IDispatch** oppHierarchy) = 0;
  virtual HRESULT Remove(VARIANT* ipIndex) = 0;
  virtual HRESULT Search(IDispatch* ipSearch, IQRVFolder** oppResult) = 0;
  virtual HRESULT SubfoldersCount(int* opCount) = 0;
  virtual HRESULT Clear() = 0;
  virtual HRESULT get_Types(IQRVTypes** oppTypes) = 0;
  virtual HRESULT FindTypedObjects(EnumQRVObjectType iType, EnumQRVSourceFlags iFlags, IQRVFolder** oppFolder) = 0;
};
QRV_DECLARE_IID(IQRVFolder, IID_IQRVFolder);
class IQRVFolder2 : public IQRVFolder {};
QRV_DECLARE_IID(IQRVFolder2, IID_IQRVFolder2);

class IQRVEmbeddedFolder : public IQRVFolder {
 public:
  // An empty or omitted index names the container itself.
  virtual HRESULT get_UsedBy(VARIANT* ipIndex, IQRVCollection** oppUsedBy) = 0;
  virtual HRESULT get_Uses(VARIANT* ipIndex, IQRVCollection** oppUses) = 0;
  virtual HRESULT get_InUse(VARIANT* ipIndex, VARIANT_BOOL* opInUse) = 0;
  virtual HRESULT RemoveUnused() = 0;
};
QRV_DECLARE_IID(IQRVEmbeddedFolder, IID_IQRVEmbeddedFolder);
class IQRVEmbeddedFolder2 : public IQRVEmbeddedFolder {
 public:
  virtual HRESULT get_UsesExternal(VARIANT* ipIndex, IQRVCollection** oppUses) = 0;
};
QRV_DECLARE_IID(IQRVEmbeddedFolder2, IID_IQRVEmbeddedFolder2);

class ICQRVFolder : public IUnknown {
 public:
  virtual HRESULT get_FolderTypeNS(EnumQRVFolderType* opType) = 0;
  virtual HRESULT put_FolderTypeNS(EnumQRVFolderType iType) = 0;
  // The folder's first-class object, with a reference added.
  virtual HRESULT get_Info(ICQRVObjectInfo** oppInfo) = 0;
  virtual HRESULT get_Parent(ICQRVFolder** oppParent) = 0;
  virtual HRESULT put_Parent(ICQRVFolder* ipParent) = 0;
  virtual HRESULT get_Root(ICQRVFolder** oppRoot) = 0;
  virtual HRESULT Add(EnumQRVObjectType iType, BSTR iName, ICQRVObjectInfo** oppObject) = 0;
  virtual HRESULT AddCopy(ICQRVObjectInfo* ipOriginal, BSTR iName, ICQRVObjectInfo** oppCopy) = 0;
  virtual HRESULT AddMove(ICQRVObjectInfo* ipObject, ICQRVObjectInfo** oppMoved) = 0;
  virtual HRESULT Count(int* opCount) = 0;
  // The object with a reference added.
  virtual HRESULT Item(int iIndex, ICQRVObjectInfo** oppObject) = 0;
  virtual HRESULT Remove(int iIndex) = 0;
  virtual HRESULT AddIDs(int iCount, GUID* ipIDs, EnumQRVObjectType iType) = 0;
  virtual HRESULT AddID(GUID* ipID, GUID* ipProjectID, EnumQRVObjectType iType) = 0;
  virtual HRESULT SubfoldersCountNS(int* opCount) = 0;
  virtual HRESULT ClearNS() = 0;
  // Any type when the type is 0; S_OK and null when absent.
  virtual HRESULT FindObject(GUID* ipID, EnumQRVObjectType iType, ICQRVObjectInfo** oppObject) = 0;
  // Takes the object out of the folder without ending it.
  virtual HRESULT RemoveEntry(ICQRVObjectInfo* ipObject) = 0;
  virtual HRESULT GetItem(int iIndex, GUID* opID, GUID* opProjectID, EnumQRVObjectType* opType) = 0;
  virtual HRESULT RemoveID(GUID* ipID, EnumQRVObjectType iType) = 0;
  virtual HRESULT ItemAsReference(int iIndex, StructQRVObjectReference* opReference) = 0;
  virtual HRESULT AddReference(StructQRVObjectReference* ipReference) = 0;
  virtual HRESULT ItemAsStructure(int iIndex, StructQRVObjectReference* opReference) = 0;
  virtual HRESULT AddStructure(StructQRVObjectReference* ipReference) = 0;
  virtual HRESULT put_ChildrenContext(ICQRVObjectContext* ipContext, int iFlags) = 0;
  virtual HRESULT get_ChildrenContext(ICQRVObjectContext** oppContext, int* opFlags) = 0;
  virtual HRESULT Item2(int iIndex, int iFlags, ICQRVObjectInfo** oppObject) = 0;

  // The lookup by id for callers that hold the id itself.
  HRESULT FindObject(const GUID& irID, EnumQRVObjectType iType, ICQRVObjectInfo** oppObject) {
    GUID lID = irID;
    return FindObject(&lID, iType, oppObject);
  }
};
QRV_DECLARE_IID(ICQRVFolder, IID_ICQRVFolder);

class ICQRVEmbeddedFolder : public ICQRVFolder {
 public:
  virtual HRESULT RemoveUnusedNS() = 0;
  // Moves the folder's embedded report definition into the given stand-alone
  // one, with the members only it needs.
  virtual HRESULT SplitObject(ICQRVObjectInfo* ipMember) = 0;
  // Deletes the member whatever still refers to it.
  virtual HRESULT ForceRemove(int iIndex) = 0;
  virtual HRESULT AddCopyEx(ICQRVObjectInfo* ipOriginal, int iFlags, BSTR iName,
                            EnumQRVPopulationStrategy iEmbedStrategy, EnumQRVPopulationStrategy iExternalStrategy,
                            ICQRVPopulationStrategist* ipStrategist, ICQRVObjectInfo** oppCopy) = 0;
  virtual HRESULT FindObjectEx(GUID* ipID, EnumQRVObjectType iType, VARIANT_BOOL iCheckRelativeID,
                               ICQRVObjectInfo** oppObject) = 0;
  virtual HRESULT get_UsesExternal2(GUID* ipObjectID, VARIANT_BOOL iTransitive, ICQRVCollection** oppUses) = 0;
  // The records are one array block that the caller frees as an array.
  virtual HRESULT get_UsesTrueExternal(GUID* ipObjectID, VARIANT_BOOL iTransitive, int* opSize,
                                       StructQRVObjectReference** oppUses) = 0;
  virtual HRESULT get_UsedBy2(GUID* ipObjectID, ICQRVCollection** oppUsedBy) = 0;
  virtual HRESULT RemoveUnusedNSEx(EnumQRVEmbeddedFolderOption iRemoveDMOption) = 0;
};
QRV_DECLARE_IID(ICQRVEmbeddedFolder, IID_ICQRVEmbeddedFolder);

// The interfaces of the family's other classes.

class IQRVBlob : public IDispatch {};
QRV_DECLARE_IID(IQRVBlob, IID_IQRVBlob);

class IQRVExternalShortcut : public IDispatch {};
QRV_DECLARE_IID(IQRVExternalShortcut, IID_IQRVExternalShortcut);

class IQRVExternalShortcutTarget : public IDispatch {};
QRV_DECLARE_IID(IQRVExternalShortcutTarget, IID_IQRVExternalShortcutTarget);

class IQRVFlag : public IDispatch {};
QRV_DECLARE_IID(IQRVFlag, IID_IQRVFlag);

class IQRVSearch : public IDispatch {};
QRV_DECLARE_IID(IQRVSearch, IID_IQRVSearch);
class IQRVSearch2 : public IQRVSearch {};
QRV_DECLARE_IID(IQRVSearch2, IID_IQRVSearch2);
class IQRVSearch3 : public IQRVSearch2 {};
QRV_DECLARE_IID(IQRVSearch3, IID_IQRVSearch3);
class IQRVSearch4 : public IQRVSearch3 {};
QRV_DECLARE_IID(IQRVSearch4, IID_IQRVSearch4);
class IQRVSearch5 : public IQRVSearch4 {};
QRV_DECLARE_IID(IQRVSearch5, IID_IQRVSearch5);

class ICQRVBlob : public IUnknown {};
QRV_DECLARE_IID(ICQRVBlob, IID_ICQRVBlob);

class ICQRVExternalShortcutTarget : public IUnknown {};
QRV_DECLARE_IID(ICQRVExternalShortcutTarget, IID_ICQRVExternalShortcutTarget);

class ICQRVFlag : public IUnknown {};
QRV_DECLARE_IID(ICQRVFlag, IID_ICQRVFlag);

class ICQRVSearch : public IUnknown {};
QRV_DECLARE_IID(ICQRVSearch, IID_ICQRVSearch);
