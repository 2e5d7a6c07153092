#include "LeanHolders/LeanCollection.h"

#include <algorithm>
#include <cwchar>

#include "KHolder/Context.h"
#include "QRVComError/QRVComError.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "LeanHolders/HolderErrors.h"
#include "QRVObject/QRVSecondClassObject.h"

namespace {

const HRESULT QRVCOM_E_INDEX_OUTOFRANGE = static_cast<HRESULT>(0x80041005);

}  // namespace

int LeanCollectionBase::IndexOf(const CQRVSecondClassObject* ipItem) const noexcept {
  const auto lFound = std::find(mItems.begin(), mItems.end(), ipItem);
  return lFound == mItems.end() ? -1 : static_cast<int>(lFound - mItems.begin());
}

HRESULT LeanCollectionBase::hContextChecks(KHolder::Context* ipContext) { return ipContext->HolderContextChecks(0); }

void LeanCollectionBase::hContextMakeDirty(KHolder::Context* ipContext) {
  ipContext->HolderContextMakeDirty(0x200);
}

HRESULT LeanCollectionBase::ReportOutOfRange(KHolder::Context* ipContext, const char* ipLabel) {
  QRVComError::MessageFormatter lFormatter(QRVCOM_E_INDEX_OUTOFRANGE, nullptr, false);
  lFormatter << ipLabel;
  return LeanHolders::ReportError(CLSID_QRVObjectServer, ipContext->HolderContextGetIID(), QRVCOM_E_INDEX_OUTOFRANGE,
                                  lFormatter, "QRVCOM_E_INDEX_OUTOFRANGE");
}

void LeanCollectionBase::Reserve(int iCount) {
  if (iCount > Count()) mItems.reserve(static_cast<size_t>(iCount));
}

CQRVSecondClassObject* LeanCollectionBase::InsertNew(CQRVGovernor* ipGovernor, int iIndex) {
  // Room first, so that a failing insert cannot strand a made item.
  if (mItems.size() == mItems.capacity()) mItems.reserve(std::max<size_t>(4, mItems.size() * 2));
  CQRVSecondClassObject* lpItem = mrOps.mpNew(GetBuffer(), ipGovernor);
  if (iIndex >= 0 && iIndex < Count()) mItems.insert(mItems.begin() + iIndex, lpItem);
  else mItems.push_back(lpItem);
  return lpItem;
}

void LeanCollectionBase::DropAt(CQRVGovernor* ipGovernor, int iIndex) {
  CQRVSecondClassObject* lpItem = mItems[static_cast<size_t>(iIndex)];
  mrOps.mpClear(lpItem);
  mItems.erase(mItems.begin() + iIndex);
  ipGovernor->MakeZombie(lpItem, true);
}

void LeanCollectionBase::TrimTo(CQRVGovernor* ipGovernor, int iCount) {
  if (iCount < 0) iCount = 0;
  while (Count() > iCount) DropAt(ipGovernor, Count() - 1);
}

void LeanCollectionBase::MoveItem(int iFrom, int iTo) {
  if (iFrom == iTo) return;
  const auto lFrom = mItems.begin() + iFrom;
  const auto lTo = mItems.begin() + iTo;
  if (iFrom < iTo) std::rotate(lFrom, lFrom + 1, lTo + 1);
  else std::rotate(lTo, lFrom, lFrom + 1);
}

bool LeanCollectionNameMatches(const wchar_t* ipName, size_t iNameLength, const wchar_t* ipText) noexcept {
  if (ipText == nullptr || *ipText == L'\0') return iNameLength == 0;
  const size_t lLength = std::wcslen(ipText);
  return lLength == iNameLength && std::wmemcmp(ipName, ipText, lLength) == 0;
}
