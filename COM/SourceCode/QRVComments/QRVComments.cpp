#include "QRVComments/QRVComments.h"

#include "COM/OleAuto.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "QRVCollectionUtil/ValueCollection.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace VC = QRVValueCollection;

namespace {

constexpr int kPopulateAll = 127;

// The comment's own copy for the caller: an empty comment is an empty BSTR,
// never null, so that enumerators do not take it for a failure.
HRESULT hCopy(const wchar_t* ipText, BSTR* opText) {
  *opText = SysAllocString(ipText != nullptr ? ipText : L"");
  return *opText != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

CQRVComments::CQRVComments(CQRVGovernor* ipGovernor)
    : CQRVCompositeObject(kTag, ipGovernor), mComments(ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr) {}

HRESULT CQRVComments::InterfaceSupportsErrorInfo(REFIID irIID) {
  return VC::SupportsErrorInfo(irIID, IID_IQRVComments, IID_ICQRVComments);
}

// ---------------------------------------------------------------------------
// Faces

HRESULT CQRVComments::Count(int* opCount) { return CountNS(opCount); }

HRESULT CQRVComments::CountNS(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = 0;
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  *opCount = mComments.Count();
  return S_OK;
}

HRESULT CQRVComments::Item(int iIndex, BSTR* opText) {
  if (opText == nullptr) return E_POINTER;
  *opText = nullptr;
  HRESULT hr = VC::CheckRead(this);
  if (FAILED(hr)) return hr;
  hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  if (iIndex < 1 || iIndex > mComments.Count()) return E_INVALIDARG;
  return hCopy(mComments.GetValue(iIndex - 1), opText);
}

HRESULT CQRVComments::ItemNS(int iIndex, BSTR* opText) {
  if (opText == nullptr) return E_POINTER;
  *opText = nullptr;
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  if (iIndex < 1 || iIndex > mComments.Count()) return DISP_E_BADINDEX;
  return hCopy(mComments.GetValue(iIndex - 1), opText);
}

HRESULT CQRVComments::Add(BSTR iText) {
  HRESULT hr = VC::CheckWrite(this);
  return FAILED(hr) ? hr : AddNS(iText);
}

HRESULT CQRVComments::AddNS(BSTR iText) {
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  try {
    // A text already there changes nothing, so nothing needs saving.
    if (mComments.Insert(GetGovernor(), iText)) VC::MakeDirty(this);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CQRVComments::hRemoveAt(int iIndex) {
  const wchar_t* lpText = mComments.GetValue(iIndex - 1);
  if (lpText == nullptr) return DISP_E_BADINDEX;
  KBase::String lKey(lpText);
  auto lIt = mComments.mSet.find(&lKey);
  if (lIt == mComments.mSet.end()) return DISP_E_BADINDEX;
  KBase::String* lpMember = *lIt;
  mComments.mSet.erase(lIt);
  // Buffer strings go with the buffer.
  if (lpMember->get_allocator().GetBuffer() == nullptr) delete lpMember;
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVComments::Remove(int iIndex) {
  HRESULT hr = VC::CheckRead(this);
  if (FAILED(hr)) return hr;
  hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  if (iIndex < 1 || iIndex > mComments.Count()) return E_INVALIDARG;
  hr = VC::CheckWrite(this);
  if (FAILED(hr)) return hr;
  hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  try {
    return hRemoveAt(iIndex);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CQRVComments::RemoveNS(int iIndex) {
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  if (iIndex < 1 || iIndex > mComments.Count()) return DISP_E_BADINDEX;
  try {
    return hRemoveAt(iIndex);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CQRVComments::ClearNS() {
  // An emptied list must reach the next save like any other edit.
  const bool lHadComments = mComments.Count() != 0;
  LeanClear();
  if (lHadComments) VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVComments::MultilingualItem(int, IQRVMultilingualString** oppString) {
  if (oppString != nullptr) *oppString = nullptr;
  return E_NOTIMPL;
}
HRESULT CQRVComments::MultilingualItem(int, ICQRVMultilingualString** oppString) {
  if (oppString != nullptr) *oppString = nullptr;
  return E_NOTIMPL;
}
HRESULT CQRVComments::AddMultilingualComment(ICQRVMultilingualString** oppString) {
  if (oppString != nullptr) *oppString = nullptr;
  return E_NOTIMPL;
}

HRESULT CQRVComments::get__NewEnum(IUnknown** oppEnum) {
  return VC::MakeCommentsEnum(static_cast<IQRVComments*>(this), oppEnum);
}

HRESULT CQRVComments::Populate(IQRVComments* ipSource) {
  HRESULT hr = VC::CheckWrite(this);
  if (FAILED(hr)) return hr;
  CComPtr<ICQRVComments> lSource;
  if (ipSource != nullptr) ipSource->QueryInterface(IID_ICQRVComments, reinterpret_cast<void**>(&lSource.p));
  return Populate(lSource.p);
}

HRESULT CQRVComments::Populate(ICQRVComments* ipSource) {
  if (ipSource == nullptr) return E_INVALIDARG;
  HRESULT hr = Checks(IID_IQRVComments);
  if (FAILED(hr)) return hr;
  return ManagedPopulate(ipSource, kPopulateAll);
}

// ---------------------------------------------------------------------------
// Lean operations

void CQRVComments::LeanClear() { mComments.Clear(static_cast<KBase::Buffer*>(nullptr)); }

void CQRVComments::ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource) {
  auto* lpSource = dynamic_cast<CQRVComments*>(static_cast<CQRVGovernor*>(ipSource));
  if (lpSource == nullptr) {
    if (SUCCEEDED(ioResult)) ioResult = E_NOINTERFACE;
    return;
  }
  Populate(ioResult, irContext, lpSource);
}

void CQRVComments::Populate(HRESULT& ioResult, PopulationContext&, const CQRVComments* ipSource) {
  if (ipSource == nullptr) {
    ioResult = E_INVALIDARG;
    return;
  }
  if (ipSource == this) return;
  try {
    mComments.Populate(GetGovernor(), ipSource->mComments);
  } catch (const std::bad_alloc&) {
    ioResult = E_OUTOFMEMORY;
  }
}

VisitCode CQRVComments::VisitAll(LeanUniversalVisitor& irVisitor, int iIndex) {
  return VC::VisitStructure(irVisitor, iIndex, this, kTag);
}

void CQRVComments::Write(KSerialization::WriteBlockStream& irStream, int iFlags) const {
  VC::WriteBlockStart(irStream);
  mComments.Write(irStream, iFlags);
  VC::WriteBlockEnd(irStream);
}

void CQRVComments::Read(KSerialization::ReadBlockStream& irStream, int) {
  VC::ReadBlockStart(irStream);
  LeanClear();
  const int lCount = VC::ReadCount(irStream, VC::kMinStringBytes);
  std::wstring lText;
  for (int i = 0; i < lCount; ++i) {
    irStream >> lText;
    mComments.Insert(GetGovernor(), lText.c_str());
  }
  VC::ReadBlockEnd(irStream);
}

void CQRVComments::Size(StreamSize& irSize, int iFlags) const {
  irSize.AccumulateBlocks(1);
  mComments.Size(irSize, iFlags);
}

void CQRVComments::WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*, int) const {
  VC::WriteMobile(irStream);
}

void CQRVComments::ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*, int) {
  VC::ReadMobile(irStream);
}

void CQRVComments::WriteTree(KGenerics::Node* ipRoot, int iIndex) const {
  KGenerics::Node* lpNode = VC::TreeStructureNode(ipRoot, iIndex, kTag);
  if (lpNode != nullptr) mComments.WriteTree(lpNode, 0);
}

void CQRVComments::ReadTree(KGenerics::Map* ipMap) {
  mComments.ReadTree(GetGovernor(), ipMap, 0);
}

HRESULT CQRVComments::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, int,
                               const wchar_t* ipTag, IDispatch** oppNode, bool) const {
  CComPtr<IDispatch> lElement;
  HRESULT hr = VC::CreateElement(ipContext, ipParent, ipTag, false, &lElement);
  if (FAILED(hr)) return hr;
  if (mComments.Count() != 0) {
    CComPtr<IDispatch> lList;
    hr = ipContext->CreateChildElement(lElement, Tag_CQRVComments_Comments, &lList);
    if (FAILED(hr)) return hr;
    for (const KBase::String* lpText : mComments.mSet) {
      hr = VC::AppendTextEntry(ipContext, lList, lpText->c_str());
      if (FAILED(hr)) return hr;
    }
  }
  VC::GiveNode(lElement.p, oppNode);
  return S_OK;
}

HRESULT CQRVComments::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime*, int,
                              const wchar_t* ipTag, IDispatch** oppNode, bool, bool iParentTagNode) {
  HRESULT hr = VC::CheckXMLNode(ipContext, ipNode);
  if (FAILED(hr)) return hr;
  CComPtr<MSXML20::IXMLDOMNode> lElement;
  hr = VC::FindElement(ipNode, ipTag, iParentTagNode, &lElement.p);
  if (FAILED(hr)) return hr;
  if (lElement.p == nullptr) return S_OK;
  LeanClear();
  CComPtr<MSXML20::IXMLDOMNode> lList;
  hr = VC::FindChild(lElement.p, Tag_CQRVComments_Comments, &lList.p);
  if (FAILED(hr)) return hr;
  if (lList.p != nullptr) {
    hr = VC::ForEachTextEntry(lList.p, [&](const wchar_t* ipText) -> HRESULT {
      mComments.Insert(GetGovernor(), ipText);
      return S_OK;
    });
    if (FAILED(hr)) return hr;
  }
  VC::GiveNode(lElement.p, oppNode);
  return S_OK;
}

void CQRVComments::WriteJSON(KBase::String& ioText, CQRVUserRuntime*, int, const wchar_t* ipName, bool iFirst,
                             bool) const {
  VC::AppendJSONMember(ioText, ipName, iFirst);
  ioText += L"{";
  VC::AppendJSONMember(ioText, Tag_CQRVComments_Comments, true);
  ioText += L"[";
  bool lFirst = true;
  for (const KBase::String* lpText : mComments.mSet) {
    if (!lFirst) ioText += L",";
    lFirst = false;
    VC::AppendJSONString(ioText, lpText->c_str(), true);
  }
  ioText += L"]}";
}

HRESULT CQRVComments::WriteToXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipName) {
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  if (mComments.Count() == 0) return S_OK;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  hr = ipContext->CreateChildElement(ipParent, ipName, &lElement);
  if (FAILED(hr)) return hr;
  for (const KBase::String* lpText : mComments.mSet) {
    CComVariant lValue(lpText->c_str());
    hr = ipContext->AddChildWithValue(lElement, Tag_Comment, lValue, nullptr);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
