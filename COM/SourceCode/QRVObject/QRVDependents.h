// The dependents of a stand-alone object: the ids of the objects its
// definition refers to, each once. A part governed by the object; the list
// lives in the object's buffer and is rebuilt on demand.
#pragma once

#include <vector>

#include "KBase/Allocator.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/QRVSecondClassObject.h"

class CQRVDependents : public CQRVSecondClassObject, public ICQRVDependents {
 public:
  struct Entry {
    GUID mID;
    EnumQRVObjectType mType;
    // Whether the id lives in the configuration rather than the project.
    bool mInConfiguration;
  };
  typedef std::vector<Entry, KBase::Allocator<Entry>> EntryVector;

  BEGIN_COM_MAP(CQRVDependents)
    COM_INTERFACE_ENTRY(ICQRVDependents)
  END_COM_MAP()

  explicit CQRVDependents(CQRVGovernor* ipGovernor);

  // Null pointer: E_INVALIDARG; the null id adds nothing.
  HRESULT AddDependent(GUID* ipID, EnumQRVObjectType iType) override;
  // As AddDependent; in the configuration when the project is the
  // configuration of the governor's object server.
  HRESULT AddDependentEx(GUID* ipID, EnumQRVObjectType iType, GUID* ipProjectID);
  // True when added, false when the id was already there.
  bool hAdd(const GUID& irID, EnumQRVObjectType iType, bool iInConfiguration);
  // Empties the list so that it is collected again.
  void LeanReset();
  void LeanDestruct() override;

  const EntryVector& GetEntries() const noexcept { return mEntries; }

 private:
  EntryVector mEntries;
};
