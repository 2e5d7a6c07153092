#include "QRVMultilingualComments/QRVMultilingualComments.h"

#include <algorithm>
#include <new>

#include "COM/OleAuto.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanMultilingualString.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "QRVCollectionUtil/ValueCollection.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVMultilingualString/QRVMultilingualString.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace VC = QRVValueCollection;

namespace {

constexpr HRESULT E_ZKT_XML_SYNTAX_ERROR = static_cast<HRESULT>(0x80043038);

// Every comment written takes at least its translation count.
constexpr std::size_t kMinItemBytes = 1;

}  // namespace

CQRVMultilingualComments::CQRVMultilingualComments(CQRVGovernor* ipGovernor)
    : CQRVCompositeObject(kTag, ipGovernor),
      mMultilingualComments(KBase::Allocator<LeanMultilingualString*>(ipGovernor != nullptr ? ipGovernor->GetBuffer()
                                                                                           : nullptr)),
      mHeapItems(KBase::Allocator<LeanMultilingualString*>(nullptr)) {}

CQRVMultilingualComments::~CQRVMultilingualComments() {
  for (LeanMultilingualString* lpItem : mHeapItems) delete lpItem;
}

HRESULT CQRVMultilingualComments::InterfaceSupportsErrorInfo(REFIID irIID) {
  return InlineIsEqualGUID(irIID, IID_IQRVComments) || InlineIsEqualGUID(irIID, IID_IQRVComments2) ||
                 InlineIsEqualGUID(irIID, IID_ICQRVComments)
             ? S_OK
             : S_FALSE;
}

KBase::Buffer* CQRVMultilingualComments::hBuffer() const {
  return GetGovernor() != nullptr ? GetGovernor()->GetBuffer() : nullptr;
}

CQRVGovernor* CQRVMultilingualComments::hItemGovernor() {
  return GetGovernor() != nullptr ? static_cast<CQRVGovernor*>(this) : nullptr;
}

LeanMultilingualString* CQRVMultilingualComments::hNewItem() {
  KBase::Buffer* lpBuffer = hBuffer();
  auto* lpItem = new (lpBuffer) LeanMultilingualString(lpBuffer, QrvMultilingualComment);
  if (lpBuffer == nullptr) {
    try {
      mHeapItems.push_back(lpItem);
    } catch (...) {
      delete lpItem;
      throw;
    }
  }
  return lpItem;
}

HRESULT CQRVMultilingualComments::hAppendNewItem(LeanMultilingualString** oppItem) {
  try {
    *oppItem = hNewItem();
    mMultilingualComments.push_back(*oppItem);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CQRVMultilingualComments::hMakeFace(LeanMultilingualString* ipItem, ICQRVMultilingualString** oppString) {
  CComPtr<ICQRVObjectInfo> lInfo;
  if (GetGovernor() != nullptr) get_Governor(&lInfo.p);
  CComObject<CQRVMultilingualString>* lpFace = nullptr;
  HRESULT hr = CComObject<CQRVMultilingualString>::CreateInstance(&lpFace);
  if (FAILED(hr)) return hr;
  lpFace->AddRef();
  hr = lpFace->Init(lInfo.p, this, ipItem);
  if (FAILED(hr)) {
    lpFace->Release();
    return hr;
  }
  *oppString = static_cast<ICQRVMultilingualString*>(lpFace);
  return S_OK;
}

// ---------------------------------------------------------------------------
// Faces

HRESULT CQRVMultilingualComments::Count(int* opCount) { return CountNS(opCount); }

HRESULT CQRVMultilingualComments::CountNS(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = static_cast<int>(mMultilingualComments.size());
  return S_OK;
}

HRESULT CQRVMultilingualComments::Item(int iIndex, BSTR* opText) { return ItemNS(iIndex, opText); }

HRESULT CQRVMultilingualComments::ItemNS(int iIndex, BSTR* opText) {
  if (opText == nullptr) return E_POINTER;
  *opText = nullptr;
  if (iIndex < 1 || static_cast<size_t>(iIndex) > mMultilingualComments.size()) return E_INVALIDARG;
  HRESULT hr = mMultilingualComments[static_cast<size_t>(iIndex) - 1]->get_EffectiveTranslation(this, opText);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVMultilingualComments::MultilingualItem(int iIndex, ICQRVMultilingualString** oppString) {
  if (oppString == nullptr) return E_POINTER;
  *oppString = nullptr;
  if (iIndex < 1 || static_cast<size_t>(iIndex) > mMultilingualComments.size()) return E_INVALIDARG;
  return hMakeFace(mMultilingualComments[static_cast<size_t>(iIndex) - 1], oppString);
}

HRESULT CQRVMultilingualComments::MultilingualItem(int iIndex, IQRVMultilingualString** oppString) {
  if (oppString == nullptr) return E_POINTER;
  *oppString = nullptr;
  CComPtr<ICQRVMultilingualString> lInternal;
  HRESULT hr = MultilingualItem(iIndex, &lInternal.p);
  if (FAILED(hr)) return hr;
  return lInternal.p->QueryInterface(IID_IQRVMultilingualString, reinterpret_cast<void**>(oppString));
}

HRESULT CQRVMultilingualComments::AddMultilingualComment(ICQRVMultilingualString** oppString) {
  if (oppString == nullptr) return E_POINTER;
  *oppString = nullptr;
  LeanMultilingualString* lpItem = nullptr;
  HRESULT hr = hAppendNewItem(&lpItem);
  if (FAILED(hr)) return hr;
  hr = hMakeFace(lpItem, oppString);
  if (FAILED(hr)) {
    // A comment nobody can reach would only be saved empty.
    mMultilingualComments.pop_back();
    return hr;
  }
  // The new comment is part of the definition even before it has a text.
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVMultilingualComments::Add(BSTR iText) {
  HRESULT hr = VC::CheckWrite(this);
  return FAILED(hr) ? hr : AddNS(iText);
}

HRESULT CQRVMultilingualComments::AddNS(BSTR iText) {
  LeanMultilingualString* lpItem = nullptr;
  HRESULT hr = hAppendNewItem(&lpItem);
  if (FAILED(hr)) return hr;
  hr = lpItem->put_TranslationNS(this, QrvLocaleEffective, nullptr, iText, VARIANT_FALSE);
  if (FAILED(hr)) {
    // A refused text must not leave an empty comment behind.
    mMultilingualComments.pop_back();
    return hr;
  }
  // An empty text sets nothing in the item, yet the comment was added.
  VC::MakeDirty(this);
  return hr;
}

HRESULT CQRVMultilingualComments::Remove(int iIndex) {
  HRESULT hr = VC::CheckWrite(this);
  return FAILED(hr) ? hr : RemoveNS(iIndex);
}

HRESULT CQRVMultilingualComments::RemoveNS(int iIndex) {
  if (iIndex < 1 || static_cast<size_t>(iIndex) > mMultilingualComments.size()) return E_INVALIDARG;
  mMultilingualComments.erase(mMultilingualComments.begin() + (iIndex - 1));
  // A removal must reach the next save like any other edit.
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVMultilingualComments::ClearNS() {
  const bool lHadComments = !mMultilingualComments.empty();
  LeanReset();
  if (lHadComments) VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVMultilingualComments::get__NewEnum(IUnknown** oppEnum) {
  return VC::MakeCommentsEnum(static_cast<IQRVComments*>(this), oppEnum);
}

HRESULT CQRVMultilingualComments::Populate(IQRVComments* ipSource) {
  HRESULT hr = VC::CheckWrite(this);
  if (FAILED(hr)) return hr;
  if (ipSource == nullptr) return E_NOINTERFACE;
  CComPtr<ICQRVComments> lSource;
  if (FAILED(ipSource->QueryInterface(IID_ICQRVComments, reinterpret_cast<void**>(&lSource.p))) ||
      lSource.p == nullptr) {
    return E_NOINTERFACE;
  }
  return Populate(lSource.p);
}

HRESULT CQRVMultilingualComments::Populate(ICQRVComments* ipSource) {
  if (ipSource == nullptr) return E_INVALIDARG;
  if (ipSource == static_cast<ICQRVComments*>(this)) return S_OK;
  int lCount = 0;
  HRESULT hr = ipSource->Count(&lCount);
  if (FAILED(hr)) return hr;
  // The copies are made aside and take the place of the comments only when
  // all of them could be made: a populate replaces, it does not append.
  try {
    ItemVector lItems(mMultilingualComments.get_allocator());
    lItems.reserve(static_cast<size_t>(std::max(lCount, 0)));
    for (int i = 1; i <= lCount; ++i) {
      CComPtr<ICQRVMultilingualString> lSourceItem;
      hr = ipSource->MultilingualItem(i, &lSourceItem.p);
      if (FAILED(hr)) return hr;
      LeanMultilingualString* lpItem = hNewItem();
      CComPtr<ICQRVMultilingualString> lItem;
      hr = hMakeFace(lpItem, &lItem.p);
      if (FAILED(hr)) return hr;
      hr = lItem.p->Populate(lSourceItem.p);
      if (FAILED(hr)) return hr;
      lItems.push_back(lpItem);
    }
    mMultilingualComments.swap(lItems);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  VC::MakeDirty(this);
  return S_OK;
}

// ---------------------------------------------------------------------------
// Lean operations

void CQRVMultilingualComments::LeanReset() { mMultilingualComments.clear(); }

void CQRVMultilingualComments::Populate(const CQRVMultilingualComments* ipSource) {
  if (ipSource == this) return;
  if (ipSource == nullptr) {
    LeanReset();
    return;
  }
  ItemVector lItems(mMultilingualComments.get_allocator());
  lItems.reserve(ipSource->mMultilingualComments.size());
  for (const LeanMultilingualString* lpSource : ipSource->mMultilingualComments) {
    LeanMultilingualString* lpItem = hNewItem();
    lpItem->Populate(hItemGovernor(), *lpSource);
    lItems.push_back(lpItem);
  }
  mMultilingualComments.swap(lItems);
}

void CQRVMultilingualComments::IterateMultilingualStrings(LeanUniversalVisitor& irVisitor) {
  KBase::Buffer* lpBuffer = hBuffer();
  int lPosition = 0;
  for (LeanMultilingualString* lpItem : mMultilingualComments) irVisitor.VisitMultilingual(lPosition++, lpItem, lpBuffer);
}

void CQRVMultilingualComments::Write(KSerialization::WriteBlockStream& irStream, int iFlags) const {
  irStream << static_cast<int>(mMultilingualComments.size());
  for (const LeanMultilingualString* lpItem : mMultilingualComments) lpItem->Write(irStream, iFlags);
}

void CQRVMultilingualComments::Read(KSerialization::ReadBlockStream& irStream, int iFlags) {
  int lCount = 0;
  irStream >> lCount;
  if (lCount < 0) lCount = 0;
  // The count comes from outside: it cannot exceed what the stream holds.
  if (static_cast<size_t>(lCount) > (irStream.GetSize() - irStream.GetPosition()) / kMinItemBytes)
    throw KSerialization::ReadStreamException(L"more comments than bytes left");
  ItemVector lItems(mMultilingualComments.get_allocator());
  lItems.reserve(static_cast<size_t>(lCount));
  for (int i = 0; i < lCount; ++i) {
    LeanMultilingualString* lpItem = hNewItem();
    lpItem->Read(hItemGovernor(), irStream, iFlags);
    lItems.push_back(lpItem);
  }
  mMultilingualComments.swap(lItems);
}

void CQRVMultilingualComments::Size(StreamSize& irSize, int iFlags) const {
  irSize.AccumulateIntegers(1);
  for (const LeanMultilingualString* lpItem : mMultilingualComments) lpItem->Size(irSize, iFlags);
}

HRESULT CQRVMultilingualComments::WriteToArchive(CQRVWriteArchive* ipArchive) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  for (LeanMultilingualString* lpItem : mMultilingualComments) {
    CComBSTR lText;
    HRESULT hr = lpItem->get_TranslationNS(this, QrvLocalePrimary, nullptr, &lText.m_str);
    if (FAILED(hr)) return hr;
    hr = ipArchive->WriteString(lText.m_str != nullptr ? lText.m_str : L"");
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVMultilingualComments::ReadFromArchive(CQRVReadArchive* ipArchive, int iCount) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  // Appended one read at a time: the count comes from outside.
  for (int i = 0; i < iCount; ++i) {
    KBase::String lText;
    HRESULT hr = ipArchive->ReadString(lText);
    if (FAILED(hr)) return hr;
    try {
      LeanMultilingualString* lpItem = hNewItem();
      mMultilingualComments.push_back(lpItem);
      CQRVObjectInfo* lpInfo = GetGovernor() != nullptr ? GetInfo() : nullptr;
      if (lpInfo == nullptr) {
        lpItem->SetTranslationNV(QrvLocaleNeutral, lText.c_str(), hBuffer());
      } else {
        hr = lpItem->SetTranslation(lpInfo, QrvLocalePrimaryActual, lText.c_str(), hBuffer());
        if (FAILED(hr)) return hr;
      }
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
  return S_OK;
}

HRESULT CQRVMultilingualComments::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag,
                                           int iXMLFlags, CQRVGovernor* ipGovernor, CQRVUserRuntime* ipRuntime) const {
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  for (const LeanMultilingualString* lpItem : mMultilingualComments) {
    hr = lpItem->WriteXML(ipContext, lElement, Tag_Element, iXMLFlags, ipGovernor, ipRuntime);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVMultilingualComments::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag,
                                          int iXMLFlags, CQRVGovernor* ipGovernor, CQRVUserRuntime* ipRuntime) {
  if (ipParent == nullptr) return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNode> lParent;
  if (FAILED(ipParent->QueryInterface(QRV_IID_OF(MSXML20::IXMLDOMNode), reinterpret_cast<void**>(&lParent.p))) ||
      lParent.p == nullptr) {
    return E_NOINTERFACE;
  }
  CComPtr<MSXML20::IXMLDOMNode> lElement;
  HRESULT hr = lParent.p->selectSingleNode(ipTag, &lElement.p);
  if (FAILED(hr)) return hr;
  if (lElement.p == nullptr) return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNodeList> lChildren;
  if (lElement.p->get_childNodes(&lChildren.p) != S_OK || lChildren.p == nullptr) return E_ZKT_XML_SYNTAX_ERROR;
  LONG lLength = 0;
  hr = lChildren.p->get_length(&lLength);
  if (FAILED(hr)) return hr;
  try {
    ItemVector lItems(mMultilingualComments.get_allocator());
    lItems.reserve(static_cast<size_t>(std::max<LONG>(lLength, 0)));
    // Whatever happens, the list ends with exactly the comments read.
    struct Commit {
      ItemVector& mrTarget;
      ItemVector& mrRead;
      ~Commit() { mrTarget.swap(mrRead); }
    } lCommit{mMultilingualComments, lItems};
    for (LONG i = 0; i < lLength; ++i) {
      CComPtr<MSXML20::IXMLDOMNode> lChild;
      if (lChildren.p->get_item(i, &lChild.p) != S_OK) return E_ZKT_XML_SYNTAX_ERROR;
      if (lChild.p == nullptr) return E_NOINTERFACE;
      LeanMultilingualString* lpItem = hNewItem();
      lItems.push_back(lpItem);
      hr = lpItem->ReadXML(ipContext, lChild.p, Tag_Element, iXMLFlags, ipGovernor, ipRuntime, false);
      if (FAILED(hr)) return hr;
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

void CQRVMultilingualComments::WriteJSON(KBase::String& ioText, CQRVUserRuntime* ipRuntime, int iXMLFlags,
                                         const wchar_t* ipName, bool iFirst) const {
  VC::AppendJSONMember(ioText, ipName, iFirst);
  ioText += L"[";
  bool lFirst = true;
  for (const LeanMultilingualString* lpItem : mMultilingualComments) {
    lpItem->WriteJSON(ioText, nullptr, lFirst, iXMLFlags, GetGovernor(), ipRuntime);
    lFirst = false;
  }
  ioText += L"]";
}
