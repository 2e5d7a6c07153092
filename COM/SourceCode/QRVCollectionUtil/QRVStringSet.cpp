#include "QRVCollectionUtil/QRVStringSet.h"

#include <cwchar>
#include <iterator>
#include <new>
#include <set>
#include <string>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "QRVCollectionUtil/ValueCollection.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace VC = QRVValueCollection;

namespace {

KHolder::Context* hContext(CQRVStringSet* ipThis) { return ipThis; }

// The governing object must be reachable before a member is made or freed.
HRESULT hAskGovernor(KHolder::Context* ipContext) {
  ICQRVObjectInfo* lpGovernor = nullptr;
  const HRESULT hr = ipContext->HolderContextGetGovernor(&lpGovernor);
  if (lpGovernor != nullptr) lpGovernor->Release();
  return FAILED(hr) ? hr : S_OK;
}

}  // namespace

CQRVStringSet::CQRVStringSet(KGenerics::SemanticTag iTag, CQRVGovernor* ipGovernor)
    : CQRVCompositeObject(iTag, ipGovernor), mStringSet(ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr) {}

CQRVStringSet::~CQRVStringSet() = default;

// ---------------------------------------------------------------------------
// Methods

HRESULT CQRVStringSet::Count(int* opCount) { return hCount(opCount); }
HRESULT CQRVStringSet::CountNS(int* opCount) { return hCount(opCount); }

HRESULT CQRVStringSet::hCount(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = 0;
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  *opCount = mStringSet.Count();
  return S_OK;
}

HRESULT CQRVStringSet::Item(int iPosition, BSTR* opValue) {
  const HRESULT hr = VC::CheckRead(this);
  if (FAILED(hr)) return hr;
  return hItem(iPosition, opValue);
}

HRESULT CQRVStringSet::ItemNS(int iPosition, BSTR* opValue) { return hItem(iPosition, opValue); }

HRESULT CQRVStringSet::hItem(int iPosition, BSTR* opValue) {
  if (opValue == nullptr) return E_POINTER;
  *opValue = nullptr;
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  if (iPosition < 1 || iPosition > mStringSet.Count()) return DISP_E_BADINDEX;
  const KBase::String* lpValue = *std::next(mStringSet.mSet.begin(), iPosition - 1);
  const HRESULT hrCopy = VC::CopyText(lpValue->c_str(), lpValue->size(), opValue);
  if (FAILED(hrCopy)) return hrCopy;
  // An empty member is still a member: it goes out as an empty text.
  if (*opValue == nullptr && (*opValue = SysAllocStringLen(L"", 0)) == nullptr) return E_OUTOFMEMORY;
  return S_OK;
}

HRESULT CQRVStringSet::Add(BSTR iValue) {
  const HRESULT hr = VC::CheckWrite(this);
  if (FAILED(hr)) return hr;
  return hAdd(iValue);
}

HRESULT CQRVStringSet::AddNS(BSTR iValue) { return hAdd(iValue); }

HRESULT CQRVStringSet::hAdd(BSTR iValue) {
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  const KBase::String lValue(iValue != nullptr ? iValue : L"");
  if (mStringSet.mSet.count(const_cast<KBase::String*>(&lValue)) != 0) return S_OK;
  if (FAILED(hr = hAskGovernor(this))) return hr;
  try {
    mStringSet.Insert(GetGovernor(), lValue.c_str());
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVStringSet::Remove(BSTR iValue) {
  const HRESULT hr = VC::CheckWrite(this);
  if (FAILED(hr)) return hr;
  return hRemove(iValue);
}

HRESULT CQRVStringSet::RemoveNS(BSTR iValue) { return hRemove(iValue); }

HRESULT CQRVStringSet::hRemove(BSTR iValue) {
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  KBase::String lValue(iValue != nullptr ? iValue : L"");
  const auto lIt = mStringSet.mSet.find(&lValue);
  if (lIt == mStringSet.mSet.end()) return S_OK;
  if (FAILED(hr = hAskGovernor(this))) return hr;
  KBase::String* lpMember = *lIt;
  mStringSet.mSet.erase(lIt);
  if (lpMember->get_allocator().GetBuffer() == nullptr) delete lpMember;
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVStringSet::Clear() {
  const HRESULT hr = VC::CheckWrite(this);
  if (FAILED(hr)) return hr;
  return hClear();
}

HRESULT CQRVStringSet::ClearNS() { return hClear(); }

HRESULT CQRVStringSet::hClear() {
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  hEmpty();
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVStringSet::get__NewEnum(IUnknown** oppEnum) {
  if (oppEnum == nullptr) return E_POINTER;
  *oppEnum = nullptr;
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  return VC::MakeSnapshotEnum(this, mStringSet.Count(),
                              [&](int iPosition, VARIANT* opItem) -> HRESULT {
                                BSTR lValue = nullptr;
                                const HRESULT hrItem = hItem(iPosition, &lValue);
                                if (FAILED(hrItem)) return hrItem;
                                opItem->vt = VT_BSTR;
                                opItem->bstrVal = lValue;
                                return S_OK;
                              },
                              oppEnum);
}

HRESULT CQRVStringSet::InterfaceSupportsErrorInfo(const IID& irIID) {
  return VC::SupportsErrorInfo(irIID, IID_IQRVStringSet, IID_ICQRVStringSet);
}

// ---------------------------------------------------------------------------
// Lean operations

void CQRVStringSet::LeanClear() { hEmpty(); }
void CQRVStringSet::LeanReset() { hEmpty(); }

void CQRVStringSet::Populate(HRESULT&, PopulationContext&, const CQRVStringSet* ipSource) {
  if (ipSource == nullptr || ipSource == this) return;
  mStringSet.Populate(GetGovernor(), ipSource->mStringSet);
}

void CQRVStringSet::ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource) {
  auto* lpSource =
      ipSource != nullptr ? dynamic_cast<CQRVStringSet*>(static_cast<CQRVGovernor*>(ipSource)) : nullptr;
  VC::ManagedPopulate(ioResult, lpSource != nullptr, [&] { Populate(ioResult, irContext, lpSource); });
}

VisitCode CQRVStringSet::VisitAll(LeanUniversalVisitor& irVisitor, int iIndex) {
  return VC::VisitStructure(irVisitor, iIndex, hContext(this), TAG_STRUCTURE_ID_SET);
}

void CQRVStringSet::Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags) const {
  VC::WriteBlockStart(irStream);
  irStream << mStringSet.Count();
  for (const KBase::String* lpMember : mStringSet.mSet) irStream << lpMember->c_str();
  VC::WriteBlockEnd(irStream);
}

void CQRVStringSet::Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags) {
  VC::ReadBlockStart(irStream);
  hEmpty();
  const int lCount = VC::ReadCount(irStream, VC::kMinStringBytes);
  std::wstring lText;
  for (int i = 0; i < lCount; ++i) {
    irStream >> lText;
    mStringSet.Insert(GetGovernor(), lText.c_str());
  }
  VC::ReadBlockEnd(irStream);
}

void CQRVStringSet::Size(StreamSize& irSize, EnumQRVSourceFlags) const {
  irSize.AccumulateIntegers(1);
  irSize.AccumulateBlocks(1);
  for (const KBase::String* lpMember : mStringSet.mSet) irSize.AccumulateString(lpMember->c_str());
}

void CQRVStringSet::ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*, EnumQRVSourceFlags) {
  VC::ReadMobile(irStream);
}

void CQRVStringSet::WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*,
                                EnumQRVSourceFlags) const {
  VC::WriteMobile(irStream);
}

void CQRVStringSet::WriteTree(KGenerics::Node* ipRoot, int iIndex) const {
  KGenerics::Node* lpStructure = VC::TreeStructureNode(ipRoot, iIndex, TAG_STRUCTURE_ID_SET);
  if (lpStructure == nullptr) return;
  auto* lpMembers =
      static_cast<KGenerics::StringSet*>(lpStructure->AddMember(0, KGenerics::NODE_STRING_SET, 0, 0));
  if (lpMembers == nullptr) return;
  std::set<std::wstring> lMembers;
  for (const KBase::String* lpMember : mStringSet.mSet) lMembers.emplace(lpMember->c_str(), lpMember->size());
  lpMembers->Set(std::move(lMembers));
}

void CQRVStringSet::ReadTree(KGenerics::Map* ipMap) {
  hEmpty();
  if (ipMap == nullptr) return;
  KGenerics::Node* lpNode = ipMap->GetMember(0);
  if (lpNode == nullptr || lpNode->GetNodeType() != KGenerics::NODE_STRING_SET) return;
  for (const std::wstring& lrMember : static_cast<KGenerics::StringSet*>(lpNode)->Get())
    mStringSet.Insert(GetGovernor(), lrMember.c_str());
}

HRESULT CQRVStringSet::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, EnumQRVXMLFlags,
                                const wchar_t* ipTag, IDispatch** oppNode, bool iBase) const {
  CComPtr<IDispatch> lElement;
  HRESULT hr = VC::CreateElement(ipContext, ipParent, ipTag, iBase, &lElement);
  if (FAILED(hr)) return hr;
  if (mStringSet.Count() > 0) {
    CComPtr<IDispatch> lList;
    if (FAILED(hr = ipContext->CreateChildElement(lElement, Tag_CQRVStringSet_StringSet, &lList))) return hr;
    for (const KBase::String* lpMember : mStringSet.mSet)
      if (FAILED(hr = VC::AppendTextEntry(ipContext, lList, lpMember->c_str()))) return hr;
  }
  VC::GiveNode(lElement.p, oppNode);
  return S_OK;
}

HRESULT CQRVStringSet::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime*, EnumQRVXMLFlags,
                               const wchar_t* ipTag, IDispatch** oppNode, bool iBase, bool iParentTagNode) {
  HRESULT hr = VC::CheckXMLNode(ipContext, ipNode);
  if (FAILED(hr)) return hr;
  CComPtr<MSXML20::IXMLDOMNode> lElement;
  hr = VC::FindElement(ipNode, ipTag, iParentTagNode && !iBase, &lElement);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  hEmpty();
  CComPtr<MSXML20::IXMLDOMNode> lList;
  hr = VC::FindChild(lElement, Tag_CQRVStringSet_StringSet, &lList);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) {
    hr = VC::ForEachTextEntry(lList, [&](const wchar_t* ipText) -> HRESULT {
      try {
        mStringSet.Insert(GetGovernor(), ipText != nullptr ? ipText : L"");
      } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
      }
      return S_OK;
    });
    if (FAILED(hr)) return hr;
  }
  VC::GiveNode(lElement.p, oppNode);
  return S_OK;
}

void CQRVStringSet::WriteJSON(KBase::String& ioText, CQRVUserRuntime*, EnumQRVXMLFlags, const wchar_t* ipName,
                              bool iFirst, bool iBase) const {
  VC::AppendJSONMember(ioText, ipName, iFirst);
  if (!iBase) ioText += L'{';
  ioText += L"\"strs\":[";
  bool lFirst = true;
  for (const KBase::String* lpMember : mStringSet.mSet) {
    if (!lFirst) ioText += L',';
    lFirst = false;
    VC::AppendJSONString(ioText, lpMember->c_str(), true);
  }
  ioText += L']';
  if (!iBase) ioText += L'}';
}
