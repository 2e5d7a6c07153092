// Answers E_NOTIMPL for every folder operation, so that a class serving a
// folder face before its family is built (the folder shell, test doubles)
// defines only what it does. T is the face or a face derived from it.
#pragma once

#include "QRVIncludes/FolderInterfaces.h"

template <class T>
class TQRVFolderStubs : public T {
 public:
  HRESULT get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
  HRESULT get_Filtering(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_Filtering(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_FolderType(EnumQRVFolderType*) override { return E_NOTIMPL; }
  HRESULT get_Info(IQRVObjectInfo**) override { return E_NOTIMPL; }
  HRESULT get_Parent(IQRVFolder**) override { return E_NOTIMPL; }
  HRESULT putref_Parent(IQRVFolder*) override { return E_NOTIMPL; }
  HRESULT get_Root(IQRVFolder**) override { return E_NOTIMPL; }
  HRESULT get_Special(IDispatch**) override { return E_NOTIMPL; }
  HRESULT get_View(IDispatch**) override { return E_NOTIMPL; }
  HRESULT Add(EnumQRVObjectType, BSTR, IQRVObjectInfo**) override { return E_NOTIMPL; }
  HRESULT AddCopy(IQRVObjectInfo*, BSTR, IQRVObjectInfo**) override { return E_NOTIMPL; }
  HRESULT AddMove(IQRVObjectInfo*, IQRVObjectInfo**) override { return E_NOTIMPL; }
  HRESULT Count(int*) override { return E_NOTIMPL; }
  HRESULT Item(VARIANT*, IQRVObjectInfo**) override { return E_NOTIMPL; }
  HRESULT NewHierarchy(IDispatch**) override { return E_NOTIMPL; }
  HRESULT Remove(VARIANT*) override { return E_NOTIMPL; }
  HRESULT Search(IDispatch*, IQRVFolder**) override { return E_NOTIMPL; }
  HRESULT SubfoldersCount(int*) override { return E_NOTIMPL; }
  HRESULT Clear() override { return E_NOTIMPL; }
  HRESULT get_Types(IQRVTypes**) override { return E_NOTIMPL; }
  HRESULT FindTypedObjects(EnumQRVObjectType, EnumQRVSourceFlags, IQRVFolder**) override { return E_NOTIMPL; }
};

template <class T>
class TCQRVFolderStubs : public T {
 public:
  HRESULT get_FolderTypeNS(EnumQRVFolderType*) override { return E_NOTIMPL; }
  HRESULT put_FolderTypeNS(EnumQRVFolderType) override { return E_NOTIMPL; }
  HRESULT get_Info(ICQRVObjectInfo**) override { return E_NOTIMPL; }
  HRESULT get_Parent(ICQRVFolder**) override { return E_NOTIMPL; }
  HRESULT put_Parent(ICQRVFolder*) override { return E_NOTIMPL; }
  HRESULT get_Root(ICQRVFolder**) override { return E_NOTIMPL; }
  HRESULT Add(EnumQRVObjectType, BSTR, ICQRVObjectInfo**) override { return E_NOTIMPL; }
  HRESULT AddCopy(ICQRVObjectInfo*, BSTR, ICQRVObjectInfo**) override { return E_NOTIMPL; }
  HRESULT AddMove(ICQRVObjectInfo*, ICQRVObjectInfo**) override { return E_NOTIMPL; }
  HRESULT Count(int*) override { return E_NOTIMPL; }
  HRESULT Item(int, ICQRVObjectInfo**) override { return E_NOTIMPL; }
  HRESULT Remove(int) override { return E_NOTIMPL; }
  HRESULT AddIDs(int, GUID*, EnumQRVObjectType) override { return E_NOTIMPL; }
  HRESULT AddID(GUID*, GUID*, EnumQRVObjectType) override { return E_NOTIMPL; }
  HRESULT SubfoldersCountNS(int*) override { return E_NOTIMPL; }
  HRESULT ClearNS() override { return E_NOTIMPL; }
  // A stub that finds by id overrides the by-reference form.
  HRESULT FindObject(GUID* ipID, EnumQRVObjectType iType, ICQRVObjectInfo** oppObject) override {
    if (ipID == nullptr) return E_INVALIDARG;
    return FindObject(*ipID, iType, oppObject);
  }
  virtual HRESULT FindObject(const GUID&, EnumQRVObjectType, ICQRVObjectInfo**) { return E_NOTIMPL; }
  HRESULT RemoveEntry(ICQRVObjectInfo*) override { return E_NOTIMPL; }
  HRESULT GetItem(int, GUID*, GUID*, EnumQRVObjectType*) override { return E_NOTIMPL; }
  HRESULT RemoveID(GUID*, EnumQRVObjectType) override { return E_NOTIMPL; }
  HRESULT ItemAsReference(int, StructQRVObjectReference*) override { return E_NOTIMPL; }
  HRESULT AddReference(StructQRVObjectReference*) override { return E_NOTIMPL; }
  HRESULT ItemAsStructure(int, StructQRVObjectReference*) override { return E_NOTIMPL; }
  HRESULT AddStructure(StructQRVObjectReference*) override { return E_NOTIMPL; }
  HRESULT put_ChildrenContext(ICQRVObjectContext*, int) override { return E_NOTIMPL; }
  HRESULT get_ChildrenContext(ICQRVObjectContext**, int*) override { return E_NOTIMPL; }
  HRESULT Item2(int, int, ICQRVObjectInfo**) override { return E_NOTIMPL; }
};

class CQRVEmbeddedFolderStubs : public TCQRVFolderStubs<ICQRVEmbeddedFolder> {
 public:
  HRESULT RemoveUnusedNS() override { return E_NOTIMPL; }
  HRESULT SplitObject(ICQRVObjectInfo*) override { return E_NOTIMPL; }
  HRESULT ForceRemove(int) override { return E_NOTIMPL; }
  HRESULT AddCopyEx(ICQRVObjectInfo*, int, BSTR, EnumQRVPopulationStrategy, EnumQRVPopulationStrategy,
                    ICQRVPopulationStrategist*, ICQRVObjectInfo**) override {
    return E_NOTIMPL;
  }
  HRESULT FindObjectEx(GUID*, EnumQRVObjectType, VARIANT_BOOL, ICQRVObjectInfo**) override { return E_NOTIMPL; }
  HRESULT get_UsesExternal2(GUID*, VARIANT_BOOL, ICQRVCollection**) override { return E_NOTIMPL; }
  HRESULT get_UsesTrueExternal(GUID*, VARIANT_BOOL, int*, StructQRVObjectReference**) override { return E_NOTIMPL; }
  HRESULT get_UsedBy2(GUID*, ICQRVCollection**) override { return E_NOTIMPL; }
  HRESULT RemoveUnusedNSEx(EnumQRVEmbeddedFolderOption) override { return E_NOTIMPL; }
};
