// The object's change journal: a search of the journal limited to this object.
#include "QRVIncludes/ChangeJournalInterfaces.h"
#include "QRVIncludes/ICQRVObjectCollection.h"
#include "QRVIncludes/IQRVObjectInfo.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVSource/ObjectServer.h"

namespace {
constexpr int kRightBrowse = 1;

// Puts the object into the search's collection and limits the search to it.
HRESULT hLimitToObject(ICQRVChangeJournalSearch* ipSearch, ICQRVObjectInfo* ipObject) {
  ICQRVObjectCollection* lpObjects = nullptr;
  HRESULT hr = ipSearch->get_Objects(&lpObjects);
  if (FAILED(hr)) return hr;
  if (lpObjects == nullptr) return E_UNEXPECTED;
  hr = lpObjects->Add(ipObject);
  lpObjects->Release();
  if (FAILED(hr)) return hr;
  return ipSearch->put_FlagsNS(QrvChangeJournalSearchUseObjectFiltering);
}
}  // namespace

HRESULT CQRVObjectInfo::get_ChangeJournal(int iCount, ICQRVChangeJournalList** oppList) {
  try {
    if (oppList == nullptr) return E_POINTER;
    *oppList = nullptr;
    HRESULT hr = CheckSource();
    if (FAILED(hr)) return hr;
    CQRVObjectServer* lpServer = GetSource();

    IQRVObjectInfo* lpObject = nullptr;
    hr = lpServer->NewObject(QrvTypeChangeJournalSearch, 0, nullptr, &lpObject);
    if (FAILED(hr)) return hr;
    ICQRVChangeJournalSearch* lpSearch = nullptr;
    if (lpObject != nullptr) {
      hr = lpObject->QueryInterface(IID_ICQRVChangeJournalSearch, reinterpret_cast<void**>(&lpSearch));
      lpObject->Release();
    }
    if (lpSearch == nullptr) return E_NOINTERFACE;

    hr = hLimitToObject(lpSearch, static_cast<ICQRVObjectInfo*>(this));
    if (SUCCEEDED(hr)) hr = lpServer->SearchChangeJournalH(lpSearch, iCount, nullptr, false, oppList);
    lpSearch->Release();
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::get_ChangeJournal(int iCount, IQRVChangeJournalList** oppList) {
  if (oppList == nullptr) return E_POINTER;
  *oppList = nullptr;
  HRESULT hr = hAskRights(kRightBrowse);
  if (hr != S_OK) return hr;
  ICQRVChangeJournalList* lpList = nullptr;
  hr = get_ChangeJournal(iCount, &lpList);
  if (FAILED(hr) || lpList == nullptr) return hr;
  hr = lpList->QueryInterface(IID_IQRVChangeJournalList, reinterpret_cast<void**>(oppList));
  lpList->Release();
  return hr;
}
