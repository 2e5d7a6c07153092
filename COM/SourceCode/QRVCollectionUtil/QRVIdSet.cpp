#include "QRVCollectionUtil/QRVIdSet.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <new>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "QRVCollectionUtil/ValueCollection.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace VC = QRVValueCollection;

namespace {

KHolder::Context* hContext(CQRVIdSet* ipThis) { return ipThis; }

// Word iWord (0..3) of the id as stored: four bytes in little-endian order.
uint32_t hWord(const GUID& irID, int iWord) {
  uint8_t lBytes[16];
  std::memcpy(lBytes, &irID, sizeof(lBytes));
  const uint8_t* lp = lBytes + 4 * iWord;
  return static_cast<uint32_t>(lp[0]) | static_cast<uint32_t>(lp[1]) << 8 | static_cast<uint32_t>(lp[2]) << 16 |
         static_cast<uint32_t>(lp[3]) << 24;
}

HRESULT hText(const GUID& irID, BSTR* opText) {
  const KBase::String lText = KBase::Guid2String(irID);
  *opText = SysAllocStringLen(lText.c_str(), static_cast<UINT>(lText.size()));
  return *opText == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace

static_assert(sizeof(GUID) == 16, "an id is 16 bytes");

bool LessIdWords::operator()(const GUID& irLeft, const GUID& irRight) const noexcept {
  for (int i = 0; i < 4; ++i) {
    const uint32_t lLeft = hWord(irLeft, i), lRight = hWord(irRight, i);
    if (lLeft != lRight) return lLeft < lRight;
  }
  return false;
}

CQRVIdSet::CQRVIdSet(KGenerics::SemanticTag iTag, CQRVGovernor* ipGovernor)
    : CQRVCompositeObject(iTag, ipGovernor), mIdSet(ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr) {}

CQRVIdSet::~CQRVIdSet() = default;

// ---------------------------------------------------------------------------
// Methods

HRESULT CQRVIdSet::Count(int* opCount) { return hCount(opCount); }
HRESULT CQRVIdSet::CountNS(int* opCount) { return hCount(opCount); }

HRESULT CQRVIdSet::hCount(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = 0;
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  *opCount = static_cast<int>(mIdSet.mSet.size());
  return S_OK;
}

HRESULT CQRVIdSet::hAt(int iPosition, GUID* opID) const {
  if (iPosition < 1 || static_cast<std::size_t>(iPosition) > mIdSet.mSet.size()) return DISP_E_BADINDEX;
  *opID = *std::next(mIdSet.mSet.begin(), iPosition - 1);
  return S_OK;
}

HRESULT CQRVIdSet::Item(int iPosition, BSTR* opValue) {
  HRESULT hr = VC::CheckRead(this);
  if (FAILED(hr)) return hr;
  if (opValue == nullptr) return E_POINTER;
  if (FAILED(hr = VC::CheckDefinition(this))) return hr;
  GUID lID{};
  if (FAILED(hr = hAt(iPosition, &lID))) return hr;
  return hText(lID, opValue);
}

HRESULT CQRVIdSet::ItemNS(int iPosition, GUID* opID) {
  if (opID == nullptr) return E_POINTER;
  *opID = GUID{};
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  return hAt(iPosition, opID);
}

HRESULT CQRVIdSet::Add(BSTR iValue) {
  const HRESULT hr = VC::CheckWrite(this);
  if (FAILED(hr)) return hr;
  GUID lID{};
  if (iValue == nullptr || !KBase::String2Guid(iValue, lID)) return E_INVALIDARG;
  return hAdd(lID);
}

HRESULT CQRVIdSet::AddNS(const GUID* ipID) {
  if (ipID == nullptr) return E_POINTER;
  return hAdd(*ipID);
}

HRESULT CQRVIdSet::hAdd(const GUID& irID) {
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  try {
    mIdSet.mSet.insert(irID);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVIdSet::Remove(BSTR iValue) {
  const HRESULT hr = VC::CheckWrite(this);
  if (FAILED(hr)) return hr;
  GUID lID{};
  if (iValue == nullptr || !KBase::String2Guid(iValue, lID)) return E_INVALIDARG;
  return hRemove(lID);
}

HRESULT CQRVIdSet::RemoveNS(const GUID* ipID) {
  if (ipID == nullptr) return E_POINTER;
  return hRemove(*ipID);
}

HRESULT CQRVIdSet::hRemove(const GUID& irID) {
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  mIdSet.mSet.erase(irID);
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVIdSet::Clear() {
  const HRESULT hr = VC::CheckWrite(this);
  if (FAILED(hr)) return hr;
  return hClear();
}

HRESULT CQRVIdSet::ClearNS() { return hClear(); }

HRESULT CQRVIdSet::hClear() {
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  mIdSet.mSet.clear();
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVIdSet::get__NewEnum(IUnknown** oppEnum) {
  if (oppEnum == nullptr) return E_POINTER;
  *oppEnum = nullptr;
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  return VC::MakeSnapshotEnum(this, static_cast<int>(mIdSet.mSet.size()),
                              [&](int iPosition, VARIANT* opItem) -> HRESULT {
                                GUID lID{};
                                HRESULT hrItem = hAt(iPosition, &lID);
                                BSTR lText = nullptr;
                                if (FAILED(hrItem) || FAILED(hrItem = hText(lID, &lText))) return hrItem;
                                opItem->vt = VT_BSTR;
                                opItem->bstrVal = lText;
                                return S_OK;
                              },
                              oppEnum);
}

HRESULT CQRVIdSet::InterfaceSupportsErrorInfo(const IID& irIID) {
  return VC::SupportsErrorInfo(irIID, IID_IQRVStringSet, IID_ICQRVIdSet);
}

// ---------------------------------------------------------------------------
// Lean operations

void CQRVIdSet::LeanClear() { mIdSet.mSet.clear(); }
void CQRVIdSet::LeanReset() { mIdSet.mSet.clear(); }

void CQRVIdSet::Populate(HRESULT&, PopulationContext&, const CQRVIdSet* ipSource) {
  if (ipSource == nullptr || ipSource == this) return;
  mIdSet.mSet.clear();
  for (const GUID& lrID : ipSource->mIdSet.mSet) mIdSet.mSet.insert(mIdSet.mSet.end(), lrID);
}

void CQRVIdSet::ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource) {
  auto* lpSource = ipSource != nullptr ? dynamic_cast<CQRVIdSet*>(static_cast<CQRVGovernor*>(ipSource)) : nullptr;
  VC::ManagedPopulate(ioResult, lpSource != nullptr, [&] { Populate(ioResult, irContext, lpSource); });
}

VisitCode CQRVIdSet::VisitAll(LeanUniversalVisitor& irVisitor, int iIndex) {
  return VC::VisitStructure(irVisitor, iIndex, hContext(this), TAG_STRUCTURE_ID_SET);
}

void CQRVIdSet::Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags) const {
  VC::WriteBlockStart(irStream);
  irStream << static_cast<int>(mIdSet.mSet.size());
  for (const GUID& lrID : mIdSet.mSet) irStream << lrID;
  VC::WriteBlockEnd(irStream);
}

void CQRVIdSet::Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags) {
  VC::ReadBlockStart(irStream);
  mIdSet.mSet.clear();
  const int lCount = VC::ReadCount(irStream, VC::kMinGUIDBytes);
  auto lHint = mIdSet.mSet.end();
  for (int i = 0; i < lCount; ++i) {
    GUID lID{};
    irStream >> lID;
    lHint = mIdSet.mSet.insert(lHint, lID);
  }
  VC::ReadBlockEnd(irStream);
}

void CQRVIdSet::Size(StreamSize& irSize, EnumQRVSourceFlags) const {
  irSize.AccumulateIntegers(1);
  irSize.AccumulateBlocks(1);
  irSize.AccumulateGUID(static_cast<int>(mIdSet.mSet.size()));
}

void CQRVIdSet::ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*, EnumQRVSourceFlags) {
  VC::ReadMobile(irStream);
}

void CQRVIdSet::WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*, EnumQRVSourceFlags) const {
  VC::WriteMobile(irStream);
}

void CQRVIdSet::WriteTree(KGenerics::Node* ipRoot, int iIndex) const {
  VC::TreeStructureNode(ipRoot, iIndex, TAG_STRUCTURE_ID_SET);
}

HRESULT CQRVIdSet::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, EnumQRVXMLFlags,
                            const wchar_t* ipTag, IDispatch** oppNode, bool iBase) const {
  CComPtr<IDispatch> lElement;
  HRESULT hr = VC::CreateElement(ipContext, ipParent, ipTag, iBase, &lElement);
  if (FAILED(hr)) return hr;
  if (!mIdSet.mSet.empty()) {
    CComPtr<IDispatch> lList;
    if (FAILED(hr = ipContext->CreateChildElement(lElement, Tag_CQRVIdSet_IdSet, &lList))) return hr;
    for (const GUID& lrID : mIdSet.mSet)
      if (FAILED(hr = VC::AppendTextEntry(ipContext, lList, KBase::Guid2String(lrID).c_str()))) return hr;
  }
  VC::GiveNode(lElement.p, oppNode);
  return S_OK;
}

HRESULT CQRVIdSet::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime*, EnumQRVXMLFlags,
                           const wchar_t* ipTag, IDispatch** oppNode, bool iBase, bool iParentTagNode) {
  HRESULT hr = VC::CheckXMLNode(ipContext, ipNode);
  if (FAILED(hr)) return hr;
  CComPtr<MSXML20::IXMLDOMNode> lElement;
  hr = VC::FindElement(ipNode, ipTag, iParentTagNode && !iBase, &lElement);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lList;
  hr = VC::FindChild(lElement, Tag_CQRVIdSet_IdSet, &lList);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) {
    hr = VC::ForEachTextEntry(lList, [&](const wchar_t* ipText) -> HRESULT {
      GUID lID{};
      if (ipText == nullptr || !KBase::String2Guid(ipText, lID)) return E_INVALIDARG;
      try {
        mIdSet.mSet.insert(lID);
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

void CQRVIdSet::WriteJSON(KBase::String& ioText, CQRVUserRuntime*, EnumQRVXMLFlags, const wchar_t* ipName,
                          bool iFirst, bool iBase) const {
  VC::AppendJSONMember(ioText, ipName, iFirst);
  if (!iBase) ioText += L'{';
  ioText += L"\"ids\":[";
  bool lFirst = true;
  for (const GUID& lrID : mIdSet.mSet) {
    if (!lFirst) ioText += L',';
    lFirst = false;
    VC::AppendJSONString(ioText, KBase::Guid2String(lrID).c_str(), false);
  }
  ioText += L']';
  if (!iBase) ioText += L'}';
}
