// The change journal search class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/ChangeJournalInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and map; lacks the search criteria (E_NOTIMPL), definition, forms.
class CQRVChangeJournalSearch : public CQRVObjectInfo,
                                public IDispatchImpl<IQRVChangeJournalSearch, &IID_IQRVChangeJournalSearch, &LIBID_QRVCOMMasterLib>,
                                public ICQRVChangeJournalSearch {
 public:
  BEGIN_COM_MAP(CQRVChangeJournalSearch)
    COM_INTERFACE_ENTRY(IQRVChangeJournalSearch)
    COM_INTERFACE_ENTRY(ICQRVChangeJournalSearch)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVChangeJournalSearch(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeChangeJournalSearch, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVChangeJournalSearch; }

  // Stand-in: both answer E_NOTIMPL; they lack the family's search criteria.
  HRESULT get_Objects(ICQRVObjectCollection** oppObjects) override {
    if (oppObjects == nullptr) return E_POINTER;
    *oppObjects = nullptr;
    return E_NOTIMPL;
  }
  HRESULT put_FlagsNS(int) override { return E_NOTIMPL; }
};
