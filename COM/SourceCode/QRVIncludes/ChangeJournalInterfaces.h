// The entry lists a change-journal search answers. Their entries come with
// the change journal itself; the object model only hands the lists on.
#pragma once

#include "COM/Unknwn.h"
#include "QRVIncludes/ids/ChangeJournalIds.h"

class ICQRVChangeJournalList : public IUnknown {};
QRV_DECLARE_IID(ICQRVChangeJournalList, IID_ICQRVChangeJournalList);

class IQRVChangeJournalList : public IDispatch {};
QRV_DECLARE_IID(IQRVChangeJournalList, IID_IQRVChangeJournalList);

// The interfaces of the family's other classes.

class IQRVChangeJournalSearch : public IDispatch {};
QRV_DECLARE_IID(IQRVChangeJournalSearch, IID_IQRVChangeJournalSearch);

class ICQRVChangeJournal : public IUnknown {};
QRV_DECLARE_IID(ICQRVChangeJournal, IID_ICQRVChangeJournal);

class ICQRVObjectCollection;
enum EnumQRVChangeJournalSearchFlags : int {
  // Only entries of the objects in the search's collection are found.
  QrvChangeJournalSearchUseObjectFiltering = 4,
};
class ICQRVChangeJournalSearch : public IUnknown {
 public:
  // The objects whose entries are searched, with one reference.
  virtual HRESULT get_Objects(ICQRVObjectCollection** oppObjects) = 0;
  virtual HRESULT put_FlagsNS(int iFlags) = 0;
};
QRV_DECLARE_IID(ICQRVChangeJournalSearch, IID_ICQRVChangeJournalSearch);
