// The change journal class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/ChangeJournalInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVChangeJournal : public CQRVObjectInfo,
                          public ICQRVChangeJournal {
 public:
  BEGIN_COM_MAP(CQRVChangeJournal)
    COM_INTERFACE_ENTRY(ICQRVChangeJournal)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVChangeJournal(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeChangeJournal, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVChangeJournal; }
};
