// The dependents of a stand-alone object: the ids of the objects its
// definition refers to, each once. A part governed by the object; the list
// lives in the object's buffer and is rebuilt on demand.
#pragma once

#include <map>
#include <vector>

#include "KBase/Allocator.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/QRVSecondClassObject.h"

struct StreamSize;
class CQRVReadArchive;
class CQRVWriteArchive;
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization

class CQRVDependents : public CQRVSecondClassObject,
                       public IDispatchImpl<IQRVDependents, &IID_IQRVDependents>,
                       public ICQRVDependents {
 public:
  struct ObjectItem {
    GUID mID;
    EnumQRVObjectType mType;
    // Whether the id lives in the configuration rather than the project.
    bool mInConfiguration;
  };
  typedef ObjectItem Entry;
  typedef std::vector<ObjectItem, KBase::Allocator<ObjectItem>> EntryVector;
  // Data1 of an id to its position; several ids may share a key.
  typedef std::multimap<uint32_t, int, std::less<uint32_t>,
                        KBase::Allocator<std::pair<const uint32_t, int>>>
      IndexMap;

  BEGIN_COM_MAP(CQRVDependents)
    COM_INTERFACE_ENTRY(IQRVDependents)
    COM_INTERFACE_ENTRY(ICQRVDependents)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVDependents)
  END_COM_MAP()

  explicit CQRVDependents(CQRVGovernor* ipGovernor);

  // Null pointer: E_INVALIDARG; the null id adds nothing.
  HRESULT AddDependent(GUID* ipID, EnumQRVObjectType iType) override;
  void LeanDestruct() override;

  HRESULT Count(int* opCount) override;
  HRESULT Item(int iIndex, IQRVObjectInfo** oppObject) override;
  HRESULT get__NewEnum(IUnknown** oppEnum) override;
  HRESULT Item(int iIndex, ICQRVObjectInfo** oppObject) override;
  // As AddDependent; in the configuration when the project is the
  // configuration of the governor's object server.
  HRESULT AddDependentEx(GUID* ipID, EnumQRVObjectType iType, GUID* ipProjectID) override;
  HRESULT GetDependent(int iIndex, GUID* opID, EnumQRVObjectType* opType) override;
  HRESULT GetDependentEx(int iIndex, GUID* opID, EnumQRVObjectType* opType, GUID* opProjectID) override;

  HRESULT InterfaceSupportsErrorInfo(const IID& irIID);
  // Block-stream form; stream failures and corrupt counts throw.
  void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags);
  void Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags);
  void Size(StreamSize& irSize, EnumQRVSourceFlags iFlags);
  // Repository archive form: per entry id, type and project id; the count is
  // written by the caller before the entries.
  HRESULT WriteToArchive(CQRVWriteArchive* ipArchive);
  // Reads iCount entries, each id once. The count comes from the archive:
  // nothing is added unless every entry could be read.
  HRESULT ReadFromArchive(CQRVReadArchive* ipArchive, int iCount);

  // Empties the list so that it is collected again.
  void LeanReset();
  // Position of the id, or -1.
  int hFindIndex(const GUID& irID) const;
  // True when added, false when the id was already there.
  bool hAdd(const GUID& irID, EnumQRVObjectType iType, bool iInConfiguration);

  const EntryVector& GetEntries() const noexcept { return mDependents; }

 private:
  HRESULT hCheckIndex(int iIndex, const IID& irIID) const;
  // The project id a lookup of the entry uses.
  const GUID& hSourceProject(const ObjectItem& irItem) const;
  void hAppend(const ObjectItem& irItem);

  EntryVector mDependents;
  IndexMap mIndex;
};
