// Typed collections of parts: ordered lists of items living under the same
// governor as the collection, reached by 1-based position (normal form) and
// also by name (named form). The collection holds no references on its
// items: a reference on an item is one on the governing object.
//
// The operations that do not depend on the item class live in
// CollectionSupport.cpp and LeanCollection.cpp; what is left here is the
// per-class glue. Operations that only some internal interfaces declare
// (AddAtIndex, Move, FindItemIndex, ItemById, RemoveByID, LoadItemsFromXML)
// are compiled only where they are used.
#pragma once

#include <vector>

#include "COM/AtlCom.h"
#include "KGenerics/SemanticTag.h"
#include "KGenerics/VisitCode.h"
#include "LeanHolders/LeanCollection.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVCompositeObject.h"
#include "QRVObjectUtil/CollectionSupport.h"

class CQRVUserRuntime;
class LeanReferenceVisitor;
enum EnumQRVSourceFlags : int;
enum EnumQRVXMLFlags : int;

// The part both forms share. TList is the item list type.
template <class IItem, class TItem, const IID* piidItem, class ICItem, const IID* piidCItem, class ICollection,
          const IID* piidCollection, class ICCollection, const IID* piidCCollection, KGenerics::SemanticTag iTag,
          class TList>
class CQRVSecondClassCollectionBase : public CQRVCompositeObject,
                                      public IDispatchImpl<ICollection, piidCollection, &LIBID_QRVCOMMasterLib>,
                                      public ICCollection {
 public:
  typedef TItem ItemClass;

  explicit CQRVSecondClassCollectionBase(CQRVGovernor* ipGovernor)
      : CQRVCompositeObject(iTag, ipGovernor), mItems(ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr) {}

  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) { return E_NOTIMPL; }

  HRESULT ItemByIndex(int iPosition, ICItem** oppItem) {
    if (oppItem == nullptr) return E_POINTER;
    *oppItem = nullptr;
    HRESULT hr = hChecks();
    if (FAILED(hr)) return hr;
    if (!mItems.IsPosition(iPosition)) return LeanCollectionBase::ReportOutOfRange(hContext(), "LeanCollection::ItemNS");
    *oppItem = hInternal(mItems.Item(iPosition - 1));
    return S_OK;
  }

  HRESULT Count(int* opCount) {
    if (opCount == nullptr) return E_POINTER;
    *opCount = 0;
    HRESULT hr = hChecks();
    if (FAILED(hr)) return hr;
    *opCount = mItems.Count();
    return S_OK;
  }

  // A source given through the public faces must answer the internal one.
  HRESULT Add(IItem* ipSource, IItem** oppItem) {
    if (oppItem == nullptr) return E_POINTER;
    *oppItem = nullptr;
    ICItem* lpSource = nullptr;
    if (ipSource != nullptr &&
        (FAILED(ipSource->QueryInterface(*piidCItem, reinterpret_cast<void**>(&lpSource))) || lpSource == nullptr))
      return E_NOINTERFACE;
    ICItem* lpNew = nullptr;
    HRESULT hr = hAddInternal(lpSource, &lpNew);
    if (lpSource != nullptr) lpSource->Release();
    if (SUCCEEDED(hr) && lpNew != nullptr) hr = lpNew->QueryInterface(*piidItem, reinterpret_cast<void**>(oppItem));
    if (lpNew != nullptr) lpNew->Release();
    return hr;
  }

  HRESULT RemoveByIndex(int iPosition) {
    HRESULT hr = hChecks();
    if (FAILED(hr)) return hr;
    if (!mItems.IsPosition(iPosition)) return LeanCollectionBase::ReportOutOfRange(hContext(), "LeanCollection::RemoveNS");
    hDrop(iPosition - 1);
    return S_OK;
  }

  HRESULT Clear() {
    HRESULT hr = hChecks();
    if (FAILED(hr)) return hr;
    mItems.DropAll(GetGovernor());
    hContext()->HolderContextMakeDirty(0x1200);
    return S_OK;
  }

  HRESULT get__NewEnum(IUnknown** oppEnum) {
    if (oppEnum == nullptr) return E_POINTER;
    *oppEnum = nullptr;
    HRESULT hr = hChecks();
    if (SUCCEEDED(hr)) hr = hReadRight();
    if (FAILED(hr)) return hr;
    std::vector<IDispatch*> lItems(static_cast<size_t>(mItems.Count()));
    for (int i = 0; i < mItems.Count(); ++i) lItems[static_cast<size_t>(i)] = hPublicFace(mItems.Item(i));
    return QRVCollectionSupport::MakeSnapshotEnum(lItems.data(), mItems.Count(), oppEnum);
  }

  // The owner empties the list when it cleans its definition.
  HRESULT MakeCleanDefnNoLock() {
    mItems.DropAll(GetGovernor());
    return S_OK;
  }

  HRESULT InterfaceSupportsErrorInfo(REFIID irIID) {
    return InlineIsEqualGUID(irIID, *piidCollection) || InlineIsEqualGUID(irIID, *piidCCollection) ? S_OK : S_FALSE;
  }
  const IID& HolderContextGetIID() { return *piidCollection; }

  // --- block stream and mobile form ---------------------------------------
  void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) {
    QRVCollectionSupport::WriteHeader(irStream, mItems.Count());
    for (int i = 0; i < mItems.Count(); ++i) mItems.Item(i)->Write(irStream, iFlags);
    QRVCollectionSupport::WriteFooter(irStream);
  }
  void Size(StreamSize& irSize, EnumQRVSourceFlags iFlags) {
    QRVCollectionSupport::SizeHeader(irSize);
    for (int i = 0; i < mItems.Count(); ++i) mItems.Item(i)->Size(irSize, iFlags);
  }
  // Items at kept positions read themselves in place; surplus ones are dropped.
  void Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags) {
    const int lCount = QRVCollectionSupport::ReadHeader(irStream, true);
    hReadItems(irStream, lCount, [&](TItem* ipItem) { ipItem->Read(irStream, iFlags); });
    QRVCollectionSupport::ReadFooter(irStream);
  }
  void WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime, EnumQRVSourceFlags iFlags) {
    QRVCollectionSupport::WriteHeader(irStream, mItems.Count());
    for (int i = 0; i < mItems.Count(); ++i) mItems.Item(i)->WriteMobile(irStream, ipRuntime, iFlags);
    QRVCollectionSupport::WriteFooter(irStream);
  }
  void ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime, EnumQRVSourceFlags iFlags) {
    const int lCount = QRVCollectionSupport::ReadHeader(irStream, false);
    hReadItems(irStream, lCount, [&](TItem* ipItem) { ipItem->ReadMobile(irStream, ipRuntime, iFlags); });
    QRVCollectionSupport::ReadFooter(irStream);
  }

  // --- repository archive --------------------------------------------------
  HRESULT ReadDefnFromArchive(CQRVReadArchive* ipArchive) {
    return QRVCollectionSupport::ReadArchive(mItems, GetGovernor(), ipArchive);
  }

  // --- light XML and JSON --------------------------------------------------
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime,
                   EnumQRVXMLFlags iFlags, const wchar_t* ipTag) {
    IDispatch* lpItems = nullptr;
    HRESULT hr = QRVCollectionSupport::CreateXMLElements(ipContext, ipParent, ipTag, mItems.Count() > 0, &lpItems);
    for (int i = 0; SUCCEEDED(hr) && i < mItems.Count(); ++i)
      hr = mItems.Item(i)->WriteXML(ipContext, lpItems, ipRuntime, iFlags, L"e", nullptr, false);
    QRVCollectionSupport::Release(lpItems);
    return FAILED(hr) ? hr : S_OK;
  }
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags,
                  const wchar_t* ipTag) {
    MSXML20::IXMLDOMNodeList* lpChildren = nullptr;
    int lCount = 0;
    HRESULT hr = QRVCollectionSupport::FindXMLItems(ipContext, ipParent, ipTag, &lpChildren, &lCount);
    if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
    mItems.TrimTo(GetGovernor(), lCount);
    mItems.Reserve(lCount);
    for (int i = 0; SUCCEEDED(hr) && i < lCount; ++i) {
      IDispatch* lpChild = nullptr;
      hr = QRVCollectionSupport::XMLItemAt(lpChildren, i, &lpChild);
      if (FAILED(hr)) break;
      TItem* lpItem = i < mItems.Count() ? mItems.Item(i) : mItems.AppendItem(GetGovernor());
      hr = lpItem->ReadXML(ipContext, lpChild, ipRuntime, iFlags, L"e", nullptr, false, false);
      QRVCollectionSupport::Release(lpChild);
    }
    QRVCollectionSupport::Release(lpChildren);
    return FAILED(hr) ? hr : S_OK;
  }
  void WriteJSON(KBase::String& ioText, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, const wchar_t* ipName) {
    QRVCollectionSupport::WriteJSONHead(ioText, ipName);
    for (int i = 0; i < mItems.Count(); ++i) mItems.Item(i)->WriteJSON(ioText, ipRuntime, iFlags, nullptr, i == 0);
    QRVCollectionSupport::WriteJSONTail(ioText);
  }

  // Full-XML entries: every child node becomes a new item. The caller checks
  // the rights and marks the object dirty.
  template <class Node = MSXML20::IXMLDOMNode>
  HRESULT LoadItemsFromXML(Node* ipElement, ICQRVXMLContext* ipContext, bool iOverwrite) {
    if (ipElement == nullptr) return E_INVALIDARG;
    if (iOverwrite) mItems.DropAll(GetGovernor());
    Node* lpNode = nullptr;
    HRESULT hr = S_OK;
    for (;;) {
      Node* lpNext = nullptr;
      hr = QRVCollectionSupport::NextXMLChild(ipElement, lpNode, &lpNext);
      QRVCollectionSupport::Release(lpNode);
      lpNode = lpNext;
      if (hr != S_OK) break;
      hr = mItems.AppendItem(GetGovernor())->LoadItemFromXML(lpNode, ipContext);
      if (FAILED(hr)) break;
    }
    QRVCollectionSupport::Release(lpNode);
    return FAILED(hr) ? hr : S_OK;
  }

  // --- copy and visits -----------------------------------------------------
  void ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource) {
    // Only a collection of this class answers its internal face.
    ICCollection* lpFace = nullptr;
    if (ipSource == nullptr ||
        FAILED(ipSource->QueryInterface(*piidCCollection, reinterpret_cast<void**>(&lpFace))) || lpFace == nullptr) {
      if (SUCCEEDED(ioResult)) ioResult = E_NOINTERFACE;
      return;
    }
    // The caller holds the source; the face's reference is not needed.
    lpFace->Release();
    const auto* lpSource = static_cast<const CQRVSecondClassCollectionBase*>(lpFace);
    const int lCount = lpSource->mItems.Count();
    mItems.TrimTo(GetGovernor(), lCount);
    mItems.Reserve(lCount);
    for (int i = 0; i < lCount; ++i) {
      TItem* lpItem = i < mItems.Count() ? mItems.Item(i) : mItems.AppendItem(GetGovernor());
      lpItem->Populate(ioResult, irContext, lpSource->mItems.Item(i));
    }
  }

  VisitCode VisitReferences(LeanReferenceVisitor& irVisitor) {
    for (int i = 0; i < mItems.Count();) {
      const VisitCode lCode = mItems.Item(i)->VisitReferences(irVisitor);
      if (lCode == VISIT_ABORT) return VISIT_ABORT;
      if (lCode == VISIT_REMOVE) mItems.DropAt(GetGovernor(), i);
      else ++i;
    }
    return VISIT_CONTINUE;
  }

  VisitCode VisitAll(LeanUniversalVisitor& irVisitor, int iIndex) {
    VisitCode lCode = irVisitor.BeginVisitStructure(iIndex, hContext(), iTag);
    if (lCode == VISIT_PRUNE) return VISIT_CONTINUE;
    if (lCode != VISIT_CONTINUE) return lCode;
    lCode = irVisitor.BeginVisitCollection(0);
    if (lCode == VISIT_CONTINUE) {
      for (int i = 0; i < mItems.Count(); ++i) {
        const VisitCode lItemCode = mItems.Item(i)->VisitAll(irVisitor, i);
        if (lItemCode == VISIT_PRUNE) break;
        if (lItemCode != VISIT_CONTINUE) return lItemCode;
      }
      lCode = irVisitor.EndVisitCollection(0);
      if (lCode == VISIT_PRUNE) return VISIT_CONTINUE;
      if (lCode != VISIT_CONTINUE) return lCode;
    } else if (lCode != VISIT_PRUNE) {
      return lCode;
    }
    return irVisitor.EndVisitStructure(iIndex, hContext(), iTag);
  }

  void LeanDestruct() {
    for (int i = 0; i < mItems.Count(); ++i) mItems.Item(i)->LeanDestruct();
  }

  TList mItems;

 protected:
  KHolder::Context* hContext() { return static_cast<CQRVCompositeContext*>(this); }
  HRESULT hChecks() { return hContext()->HolderContextChecks(0); }
  HRESULT hReadRight() { return hContext()->HolderContextCheckAccess(4, true, true); }
  HRESULT hWriteRight() { return hContext()->HolderContextCheckAccess(8, true, true); }

  static ICItem* hInternal(TItem* ipItem) {
    ICItem* lpFace = static_cast<ICItem*>(ipItem);
    lpFace->AddRef();
    return lpFace;
  }
  static IItem* hPublic(TItem* ipItem) {
    IItem* lpFace = static_cast<IItem*>(ipItem);
    lpFace->AddRef();
    return lpFace;
  }
  static IDispatch* hPublicFace(TItem* ipItem) { return static_cast<IItem*>(ipItem); }

  // Drops the item at a 0-based index and marks the removal.
  void hDrop(int iIndex) {
    mItems.DropAt(GetGovernor(), iIndex);
    hContext()->HolderContextMakeDirty(0x1200);
  }
  TItem* hAppend() {
    TItem* lpItem = mItems.AppendItem(GetGovernor());
    hContext()->HolderContextMakeDirty(0x200);
    return lpItem;
  }
  // The copy of a source item into a new one; a positive answer is success.
  static HRESULT hCopy(TItem* ipItem, ICItem* ipSource) {
    const HRESULT hr = ipItem->ManagedPopulate(ipSource, 127);
    return FAILED(hr) ? hr : S_OK;
  }

  // The index of an integer or interface index, or the reported failure.
  HRESULT hIndexOf(const VARIANT& irIndex, int* opIndex) {
    if (irIndex.vt == VT_I4) {
      if (!mItems.IsPosition(irIndex.lVal))
        return LeanCollectionBase::ReportOutOfRange(hContext(), "LeanCollection::hVariantToIndex");
      *opIndex = irIndex.lVal - 1;
      return S_OK;
    }
    if (irIndex.vt == VT_UNKNOWN) {
      for (int i = 0; i < mItems.Count(); ++i) {
        if (static_cast<IUnknown*>(static_cast<IItem*>(mItems.Item(i))) == irIndex.punkVal) {
          *opIndex = i;
          return S_OK;
        }
      }
      return QRVCollectionSupport::ReportObjectNotFound(*piidCollection);
    }
    return QRVCollectionSupport::ReportBadItemSpec(*piidCollection);
  }

  virtual HRESULT hAddInternal(ICItem* ipSource, ICItem** oppItem) = 0;

 private:
  template <class ReadItem>
  void hReadItems(KSerialization::ReadBlockStream& irStream, int iCount, ReadItem iReadItem) {
    mItems.TrimTo(GetGovernor(), iCount);
    for (int i = 0; i < mItems.Count(); ++i) iReadItem(mItems.Item(i));
    mItems.Reserve(QRVCollectionSupport::Reservation(irStream, iCount));
    for (int i = mItems.Count(); i < iCount; ++i) iReadItem(mItems.AppendItem(GetGovernor()));
  }
};

template <class IItem, class TItem, const IID* piidItem, class ICItem, const IID* piidCItem, class ICollection,
          const IID* piidCollection, class ICCollection, const IID* piidCCollection, KGenerics::SemanticTag iTag>
class CQRVSecondClassCollectionNormal
    : public CQRVSecondClassCollectionBase<IItem, TItem, piidItem, ICItem, piidCItem, ICollection, piidCollection,
                                           ICCollection, piidCCollection, iTag, LeanCollection<TItem>> {
  typedef CQRVSecondClassCollectionBase<IItem, TItem, piidItem, ICItem, piidCItem, ICollection, piidCollection,
                                        ICCollection, piidCCollection, iTag, LeanCollection<TItem>>
      Base;

 public:
  BEGIN_COM_MAP(CQRVSecondClassCollectionNormal)
  COM_INTERFACE_ENTRY_IID(*piidCollection, ICollection)
  COM_INTERFACE_ENTRY_IID(*piidCCollection, ICCollection)
  COM_INTERFACE_ENTRY2_IID(IID_IDispatch, IDispatch, ICollection)
  END_COM_MAP()

  explicit CQRVSecondClassCollectionNormal(CQRVGovernor* ipGovernor) : Base(ipGovernor) {}

  using Base::Add;

  HRESULT Item(VARIANT* ipIndex, IItem** oppItem) {
    if (oppItem == nullptr) return E_POINTER;
    *oppItem = nullptr;
    HRESULT hr = this->hChecks();
    if (SUCCEEDED(hr)) hr = this->hReadRight();
    if (FAILED(hr)) return hr;
    CComVariant lIndex;
    hr = QRVCollectionSupport::SimplifyIndex(ipIndex, &lIndex);
    if (FAILED(hr)) return hr;
    int lFound = 0;
    hr = this->hIndexOf(lIndex, &lFound);
    if (FAILED(hr)) return hr;
    *oppItem = this->hPublic(this->mItems.Item(lFound));
    return S_OK;
  }

  HRESULT Add(ICItem** oppItem) {
    if (oppItem == nullptr) return E_POINTER;
    *oppItem = nullptr;
    HRESULT hr = this->hChecks();
    if (FAILED(hr)) return hr;
    *oppItem = this->hInternal(this->hAppend());
    return S_OK;
  }
  HRESULT Add(IItem** oppItem) {
    if (oppItem == nullptr) return E_POINTER;
    *oppItem = nullptr;
    ICItem* lpNew = nullptr;
    HRESULT hr = Add(&lpNew);
    if (SUCCEEDED(hr)) hr = lpNew->QueryInterface(*piidItem, reinterpret_cast<void**>(oppItem));
    if (lpNew != nullptr) lpNew->Release();
    return hr;
  }
  // A failed copy leaves the new item in the list and in the out pointer.
  HRESULT Add(ICItem* ipSource, ICItem** oppItem) {
    HRESULT hr = Add(oppItem);
    if (FAILED(hr) || ipSource == nullptr) return hr;
    return this->hCopy(static_cast<TItem*>(*oppItem), ipSource);
  }

  HRESULT Remove(VARIANT* ipIndex) {
    HRESULT hr = this->hChecks();
    if (FAILED(hr)) return hr;
    CComVariant lIndex;
    hr = QRVCollectionSupport::SimplifyIndex(ipIndex, &lIndex);
    if (FAILED(hr)) return hr;
    int lFound = 0;
    hr = this->hIndexOf(lIndex, &lFound);
    if (FAILED(hr)) return hr;
    this->hDrop(lFound);
    return S_OK;
  }

 protected:
  HRESULT hAddInternal(ICItem* ipSource, ICItem** oppItem) override { return Add(ipSource, oppItem); }
};

template <class IItem, class TItem, const IID* piidItem, class ICItem, const IID* piidCItem, class ICollection,
          const IID* piidCollection, class ICCollection, const IID* piidCCollection, KGenerics::SemanticTag iTag>
class CQRVSecondClassCollectionNamed
    : public CQRVSecondClassCollectionBase<IItem, TItem, piidItem, ICItem, piidCItem, ICollection, piidCollection,
                                           ICCollection, piidCCollection, iTag, LeanCollectionNamed<TItem>> {
  typedef CQRVSecondClassCollectionBase<IItem, TItem, piidItem, ICItem, piidCItem, ICollection, piidCollection,
                                        ICCollection, piidCCollection, iTag, LeanCollectionNamed<TItem>>
      Base;

 public:
  BEGIN_COM_MAP(CQRVSecondClassCollectionNamed)
  COM_INTERFACE_ENTRY_IID(*piidCollection, ICollection)
  COM_INTERFACE_ENTRY_IID(*piidCCollection, ICCollection)
  COM_INTERFACE_ENTRY2_IID(IID_IDispatch, IDispatch, ICollection)
  END_COM_MAP()

  explicit CQRVSecondClassCollectionNamed(CQRVGovernor* ipGovernor) : Base(ipGovernor) {}

  using Base::Add;

  HRESULT Item(VARIANT* ipIndex, IItem** oppItem) {
    if (oppItem == nullptr) return E_POINTER;
    *oppItem = nullptr;
    CComVariant lIndex;
    HRESULT hr = QRVCollectionSupport::SimplifyIndex(ipIndex, &lIndex);
    if (FAILED(hr)) return hr;
    hr = this->hChecks();
    if (SUCCEEDED(hr)) hr = this->hReadRight();
    if (FAILED(hr)) return hr;
    int lFound = 0;
    if (lIndex.vt == VT_BSTR) hr = hFindName(lIndex.bstrVal, &lFound);
    else hr = this->hIndexOf(lIndex, &lFound);
    if (FAILED(hr)) return hr;
    *oppItem = this->hPublic(this->mItems.Item(lFound));
    return S_OK;
  }

  HRESULT ItemByName(const wchar_t* ipName, ICItem** oppItem) {
    if (oppItem == nullptr) return E_POINTER;
    *oppItem = nullptr;
    HRESULT hr = this->hChecks();
    if (FAILED(hr)) return hr;
    int lFound = 0;
    hr = hFindName(ipName, &lFound);
    if (FAILED(hr)) return hr;
    *oppItem = this->hInternal(this->mItems.Item(lFound));
    return S_OK;
  }

  HRESULT FindItemIndex(const wchar_t* ipName, int* opPosition) {
    if (opPosition == nullptr) return E_POINTER;
    *opPosition = 0;
    HRESULT hr = this->hChecks();
    if (FAILED(hr)) return hr;
    int lFound = 0;
    hr = hFindName(ipName, &lFound);
    if (FAILED(hr)) return hr;
    *opPosition = lFound + 1;
    return S_OK;
  }

  HRESULT ItemById(GUID* ipID, ICItem** oppItem) {
    if (oppItem == nullptr) return E_POINTER;
    *oppItem = nullptr;
    if (ipID == nullptr || InlineIsEqualGUID(*ipID, GUID_NULL)) return E_INVALIDARG;
    const int lFound = hFindID(*ipID);
    if (lFound < 0) return kObjectNotFound;
    return this->ItemByIndex(lFound + 1, oppItem);
  }

  HRESULT Add(ICItem* ipSource, ICItem** oppItem) {
    if (oppItem == nullptr) return E_POINTER;
    *oppItem = nullptr;
    if (ipSource != nullptr) {
      const TItem* lpSource = hItemOf(ipSource);
      const int lPresent = lpSource != nullptr ? this->mItems.FindByName(lpSource->mName.c_str()) : -1;
      if (lPresent >= 0) {
        *oppItem = this->hInternal(this->mItems.Item(lPresent));
        return S_OK;
      }
    }
    HRESULT hr = this->hChecks();
    if (FAILED(hr)) return hr;
    TItem* lpItem = this->hAppend();
    if (ipSource != nullptr) {
      hr = this->hCopy(lpItem, ipSource);
      if (FAILED(hr)) return hr;
    }
    *oppItem = this->hInternal(lpItem);
    return S_OK;
  }

  HRESULT AddAtIndex(const wchar_t* ipName, int iPosition, bool iUnique, ICItem** oppItem) {
    if (oppItem == nullptr) return E_POINTER;
    *oppItem = nullptr;
    if (iUnique && this->mItems.FindByName(ipName) >= 0) return kKeyExists;
    HRESULT hr = this->hChecks();
    if (FAILED(hr)) return hr;
    TItem* lpItem = this->mItems.InsertItem(this->GetGovernor(), iPosition - 1);
    lpItem->mName = ipName != nullptr ? ipName : L"";
    this->hContext()->HolderContextMakeDirty(0x200);
    *oppItem = this->hInternal(lpItem);
    return S_OK;
  }

  HRESULT Remove(VARIANT* ipIndex) {
    CComVariant lIndex;
    HRESULT hr = QRVCollectionSupport::SimplifyIndex(ipIndex, &lIndex);
    if (FAILED(hr)) return hr;
    int lFound = 0;
    if (lIndex.vt == VT_BSTR) {
      hr = hFindName(lIndex.bstrVal, &lFound);
      if (SUCCEEDED(hr)) hr = this->hChecks();
    } else {
      hr = this->hChecks();
      if (SUCCEEDED(hr)) hr = this->hIndexOf(lIndex, &lFound);
    }
    if (FAILED(hr)) return hr;
    this->hDrop(lFound);
    return S_OK;
  }

  HRESULT RemoveByName(const wchar_t* ipName) {
    HRESULT hr = this->hWriteRight();
    if (FAILED(hr)) return hr;
    int lFound = 0;
    hr = hFindName(ipName, &lFound);
    if (SUCCEEDED(hr)) hr = this->hChecks();
    if (FAILED(hr)) return hr;
    this->hDrop(lFound);
    return S_OK;
  }

  HRESULT RemoveByID(GUID* ipID) {
    if (ipID == nullptr || InlineIsEqualGUID(*ipID, GUID_NULL)) return E_INVALIDARG;
    const int lFound = hFindID(*ipID);
    if (lFound < 0) return kObjectNotFound;
    HRESULT hr = this->hChecks();
    if (FAILED(hr)) return hr;
    this->hDrop(lFound);
    return S_OK;
  }

  HRESULT Move(int iCurrent, int iTarget) {
    HRESULT hr = this->hChecks();
    if (FAILED(hr)) return hr;
    if (!this->mItems.IsPosition(iCurrent))
      return LeanCollectionBase::ReportOutOfRange(this->hContext(), "LeanCollection::MoveNS");
    if (!this->mItems.IsPosition(iTarget)) iTarget = this->mItems.Count();
    this->mItems.MoveItem(iCurrent - 1, iTarget - 1);
    this->hContext()->HolderContextMakeDirty(0x200);
    return S_OK;
  }

  HRESULT WriteDefnToArchive(CQRVWriteArchive* ipArchive) {
    return QRVCollectionSupport::WriteArchive(this->mItems, ipArchive);
  }

 protected:
  HRESULT hAddInternal(ICItem* ipSource, ICItem** oppItem) override { return Add(ipSource, oppItem); }

 private:
  static constexpr HRESULT kKeyExists = static_cast<HRESULT>(0x8004101C);
  static constexpr HRESULT kObjectNotFound = static_cast<HRESULT>(0x8004101B);

  HRESULT hFindName(const wchar_t* ipName, int* opIndex) {
    *opIndex = this->mItems.FindByName(ipName);
    return *opIndex >= 0 ? S_OK : QRVCollectionSupport::ReportKeyNotFound(*piidCollection, ipName);
  }
  int hFindID(const GUID& irID) {
    for (int i = 0; i < this->mItems.Count(); ++i) {
      EnumQRVObjectType lType{};
      GUID lID = GUID_NULL;
      if (SUCCEEDED(this->mItems.Item(i)->get_ObjectTypeID(&lType, &lID)) && InlineIsEqualGUID(lID, irID)) return i;
    }
    return -1;
  }
  // The item class behind a source's internal face (sources are items of
  // the same class, reached through the governor face they all answer).
  static const TItem* hItemOf(ICItem* ipSource) {
    ICQRVGovernor* lpGovernor = nullptr;
    if (FAILED(ipSource->QueryInterface(IID_ICQRVGovernor, reinterpret_cast<void**>(&lpGovernor))) ||
        lpGovernor == nullptr)
      return nullptr;
    const TItem* lpItem = static_cast<const TItem*>(static_cast<CQRVGovernor*>(lpGovernor));
    lpGovernor->Release();
    return lpItem;
  }
};
