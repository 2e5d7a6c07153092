// The item lists of the typed collections of parts: pointers to items that
// live in the governing object's buffer, in list order. Positions at the
// surface are 1-based. Items are never freed by the list: one that leaves it
// is lean-cleared and parked with the governor ("dropped").
//
// The mechanics are shared and live in LeanCollection.cpp; the templates only
// know how to make and clear an item of their class.
#pragma once

#include <vector>

#include "COM/ComTypes.h"
#include "KBase/Allocator.h"
#include "QRVObject/BufferParts.h"

class CQRVSecondClassObject;
class CQRVGovernor;
namespace KHolder {
class Context;
}

class LeanCollectionBase {
 public:
  // What the shared mechanics need of the item class.
  struct ItemOps {
    // A new item under the governor, in ipBuffer (the heap when null).
    CQRVSecondClassObject* (*mpNew)(KBase::Buffer* ipBuffer, CQRVGovernor* ipGovernor);
    void (*mpClear)(CQRVSecondClassObject* ipItem);
  };

  LeanCollectionBase(KBase::Buffer* ipBuffer, const ItemOps& irOps)
      : mItems(KBase::Allocator<CQRVSecondClassObject*>(ipBuffer)), mrOps(irOps) {}
  LeanCollectionBase(const LeanCollectionBase&) = delete;
  LeanCollectionBase& operator=(const LeanCollectionBase&) = delete;

  int Count() const noexcept { return static_cast<int>(mItems.size()); }
  bool IsPosition(int iPosition) const noexcept { return iPosition >= 1 && iPosition <= Count(); }
  CQRVSecondClassObject* GetAt(int iIndex) const noexcept { return mItems[static_cast<size_t>(iIndex)]; }
  // The 0-based index of the item, -1 when the list does not hold it.
  int IndexOf(const CQRVSecondClassObject* ipItem) const noexcept;
  KBase::Buffer* GetBuffer() const noexcept { return mItems.get_allocator().GetBuffer(); }

  // Reports "QRVCOM_E_INDEX_OUTOFRANGE" with ipLabel under the context's
  // interface id and answers it.
  static HRESULT ReportOutOfRange(KHolder::Context* ipContext, const char* ipLabel);
  // The context's part checks and dirty marking, out of line so that the
  // templates need no complete context type.
  static HRESULT hContextChecks(KHolder::Context* ipContext);
  static void hContextMakeDirty(KHolder::Context* ipContext);

  void Reserve(int iCount);
  // A new item, inserted at iIndex when that lies in [0, Count), else
  // appended. A throwing constructor leaves the list as it was.
  CQRVSecondClassObject* InsertNew(CQRVGovernor* ipGovernor, int iIndex);
  CQRVSecondClassObject* AppendNew(CQRVGovernor* ipGovernor) { return InsertNew(ipGovernor, Count()); }
  // Lean-clears the item at iIndex, takes it out and parks it with the governor.
  void DropAt(CQRVGovernor* ipGovernor, int iIndex);
  // Drops items from the end until at most iCount remain.
  void TrimTo(CQRVGovernor* ipGovernor, int iCount);
  void DropAll(CQRVGovernor* ipGovernor) { TrimTo(ipGovernor, 0); }
  // Moves the item at 0-based iFrom so that it stands at 0-based iTo; both
  // must be valid indexes.
  void MoveItem(int iFrom, int iTo);

  // Item operations the collections call directly. The collection C is a
  // holder context with a governor and this list as mItems; I is the
  // interface handed out.
  // Part checks; a new item at iPosition (1-based; appended when out of
  // range); dirty 0x200; out = the item's face with one reference.
  template <class I, class TItem, class C>
  static HRESULT AddNS(C* ipCollection, int iPosition, I** oppItem);

 protected:
  std::vector<CQRVSecondClassObject*, KBase::Allocator<CQRVSecondClassObject*>> mItems;
  const ItemOps& mrOps;
};

template <class TItem>
class LeanCollection : public LeanCollectionBase {
 public:
  explicit LeanCollection(KBase::Buffer* ipBuffer) : LeanCollectionBase(ipBuffer, sOps) {}

  TItem* Item(int iIndex) const noexcept { return static_cast<TItem*>(GetAt(iIndex)); }
  TItem* InsertItem(CQRVGovernor* ipGovernor, int iIndex) {
    return static_cast<TItem*>(InsertNew(ipGovernor, iIndex));
  }
  TItem* AppendItem(CQRVGovernor* ipGovernor) { return static_cast<TItem*>(AppendNew(ipGovernor)); }

  // A new item appended, without checks or dirty mark (for owners that read
  // their own forms).
  template <class C>
  static TItem* AddAtBack(C* ipCollection) {
    return ipCollection->mItems.AppendItem(ipCollection->GetGovernor());
  }
  template <class I, class C>
  static HRESULT AddNS(C* ipCollection, int iPosition, I** oppItem) {
    return LeanCollectionBase::AddNS<I, TItem>(ipCollection, iPosition, oppItem);
  }

 private:
  static CQRVSecondClassObject* hNew(KBase::Buffer* ipBuffer, CQRVGovernor* ipGovernor) {
    return QRVObjectParts::hMakePart<TItem>(ipBuffer, ipGovernor);
  }
  static void hClear(CQRVSecondClassObject* ipItem) { static_cast<TItem*>(ipItem)->LeanClear(); }
  static constexpr ItemOps sOps{&hNew, &hClear};
};

// Names match case-sensitively; a null or empty text matches exactly the
// items whose name is empty; the first match in list order wins.
bool LeanCollectionNameMatches(const wchar_t* ipName, size_t iNameLength, const wchar_t* ipText) noexcept;

// The item class keeps its name in the wide-string member mName.
template <class TItem>
class LeanCollectionNamed : public LeanCollection<TItem> {
 public:
  using LeanCollection<TItem>::LeanCollection;

  // The 0-based index of the first item named ipText, -1 when none.
  int FindByName(const wchar_t* ipText) const noexcept {
    for (int i = 0; i < this->Count(); ++i) {
      const TItem* lpItem = this->Item(i);
      if (LeanCollectionNameMatches(lpItem->mName.c_str(), lpItem->mName.size(), ipText)) return i;
    }
    return -1;
  }
};

template <class I, class TItem, class C>
HRESULT LeanCollectionBase::AddNS(C* ipCollection, int iPosition, I** oppItem) {
  if (oppItem == nullptr) return E_POINTER;
  *oppItem = nullptr;
  KHolder::Context* lpContext = ipCollection;
  HRESULT hr = hContextChecks(lpContext);
  if (FAILED(hr)) return hr;
  TItem* lpItem = static_cast<TItem*>(ipCollection->mItems.InsertNew(ipCollection->GetGovernor(), iPosition - 1));
  hContextMakeDirty(lpContext);
  *oppItem = static_cast<I*>(lpItem);
  (*oppItem)->AddRef();
  return S_OK;
}
