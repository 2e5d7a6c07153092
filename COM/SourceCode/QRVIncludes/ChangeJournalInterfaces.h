// The entry lists a change-journal search answers. Their entries come with
// the change journal itself; the object model only hands the lists on.
#pragma once

#include "COM/Unknwn.h"
#include "QRVIncludes/QRVIds.h"

class ICQRVChangeJournalList : public IUnknown {};
QRV_DECLARE_IID(ICQRVChangeJournalList, IID_ICQRVChangeJournalList);

class IQRVChangeJournalList : public IDispatch {};
QRV_DECLARE_IID(IQRVChangeJournalList, IID_IQRVChangeJournalList);
