#include "QRVCollectionUtil/QRVStrings.h"

#include <algorithm>
#include <new>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "QRVCollectionUtil/ValueCollection.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace VC = QRVValueCollection;

namespace {

constexpr short QrvBlockStrings = 652;
// The archive gives no size to check a count against: room is reserved for
// at most this many items up front, the rest grows as items are read.
constexpr int kMaxArchiveReservation = 4096;

KHolder::Context* hContext(CQRVStrings* ipThis) { return ipThis; }

}  // namespace

CQRVStrings::CQRVStrings(CQRVGovernor* ipGovernor) : CQRVStrings(TAG_STRUCTURE_STRINGS, ipGovernor) {}

CQRVStrings::CQRVStrings(KGenerics::SemanticTag iTag, CQRVGovernor* ipGovernor)
    : CQRVCompositeObject(iTag, ipGovernor), mStrings(ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr) {}

CQRVStrings::~CQRVStrings() = default;

// ---------------------------------------------------------------------------
// Methods

HRESULT CQRVStrings::Count(int* opCount) { return CountNS(opCount); }

HRESULT CQRVStrings::CountNS(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  *opCount = mStrings.size();
  return S_OK;
}

HRESULT CQRVStrings::Item(int iPosition, BSTR* opValue) { return hItem(iPosition, opValue); }

HRESULT CQRVStrings::ItemNS(int iPosition, BSTR* opValue) { return hItem(iPosition, opValue); }

HRESULT CQRVStrings::hItem(int iPosition, BSTR* opValue) {
  if (opValue == nullptr) return E_POINTER;
  *opValue = nullptr;
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  if (iPosition < 1 || iPosition > mStrings.size()) return VC::ReportIndexOutOfRange(this);
  const KBase::String& lrValue = mStrings[iPosition - 1].mValue;
  return VC::CopyText(lrValue.c_str(), lrValue.size(), opValue);
}

HRESULT CQRVStrings::Add(BSTR iValue) {
  const HRESULT hr = VC::CheckWrite(this);
  if (FAILED(hr)) return hr;
  return hAdd(iValue);
}

HRESULT CQRVStrings::AddNS(BSTR iValue) { return hAdd(iValue); }

HRESULT CQRVStrings::hAdd(BSTR iValue) {
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  wchar_t* lpValue = iValue != nullptr ? iValue : const_cast<wchar_t*>(L"");
  try {
    mStrings.push_back(lpValue);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::length_error&) {
    return E_OUTOFMEMORY;
  }
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVStrings::Remove(int iPosition) {
  const HRESULT hr = VC::CheckWrite(this);
  if (FAILED(hr)) return hr;
  return hRemove(iPosition);
}

HRESULT CQRVStrings::RemoveNS(int iPosition) { return hRemove(iPosition); }

HRESULT CQRVStrings::hRemove(int iPosition) {
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  if (iPosition < 1 || iPosition > mStrings.size()) return VC::ReportIndexOutOfRange(this);
  mStrings.erase(iPosition - 1);
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVStrings::Clear() {
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  hr = VC::CheckWrite(this);
  if (FAILED(hr)) return hr;
  return ClearNS();
}

HRESULT CQRVStrings::ClearNS() {
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  hEmpty();
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVStrings::ReserveNS(int iCount) {
  try {
    mStrings.Reserve(iCount);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::length_error&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CQRVStrings::InterfaceSupportsErrorInfo(const IID& irIID) {
  return VC::SupportsErrorInfo(irIID, IID_IQRVStrings, IID_ICQRVStrings);
}

// ---------------------------------------------------------------------------
// Block stream and mobile form

void CQRVStrings::Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags) const {
  VC::WriteBlockStart(irStream);
  irStream << mStrings.size();
  for (int i = 0; i < mStrings.size(); ++i) irStream << mStrings[i].mValue.c_str();
  VC::WriteBlockEnd(irStream);
}

void CQRVStrings::Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags) {
  VC::ReadBlockStart(irStream);
  hEmpty();
  const int lCount = VC::ReadCount(irStream, VC::kMinStringBytes);
  mStrings.SetSize(lCount);
  std::wstring lText;
  for (int i = 0; i < lCount; ++i) {
    irStream >> lText;
    mStrings[i].Set(lText.c_str());
  }
  VC::ReadBlockEnd(irStream);
}

void CQRVStrings::Size(StreamSize& irSize, EnumQRVSourceFlags) const {
  irSize.AccumulateIntegers(1);
  for (int i = 0; i < mStrings.size(); ++i) irSize.AccumulateString(mStrings[i].mValue.c_str());
  irSize.AccumulateBlocks(1);
}

void CQRVStrings::WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*,
                              EnumQRVSourceFlags) const {
  VC::WriteMobile(irStream);
}

void CQRVStrings::ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*, EnumQRVSourceFlags) {
  VC::ReadMobile(irStream);
}

// ---------------------------------------------------------------------------
// Archive form

HRESULT CQRVStrings::WriteDefnToArchive(CQRVWriteArchive* ipArchive) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  HRESULT hr = ipArchive->WriteStartBlock(QrvBlockStrings);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = ipArchive->WriteLong(mStrings.size()))) return hr;
  for (int i = 0; i < mStrings.size(); ++i) {
    if (FAILED(hr = ipArchive->WriteString(mStrings[i].mValue.c_str()))) return hr;
  }
  return ipArchive->WriteEndBlock();
}

HRESULT CQRVStrings::ReadDefnFromArchive(CQRVReadArchive* ipArchive) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  hEmpty();
  try {
    short lFound = 0;
    HRESULT hr = ipArchive->FindStartBlock(QrvBlockStrings, &lFound);
    if (FAILED(hr)) return hr;
    if (hr == S_FALSE) return S_OK;
    int lCount = 0;
    if (FAILED(hr = ipArchive->ReadLong(lCount))) return hr;
    if (lCount >= 1) mStrings.Reserve(std::min(lCount, kMaxArchiveReservation));
    KBase::String lText;
    for (int i = 0; i < lCount; ++i) {
      if (FAILED(hr = ipArchive->ReadString(lText))) return hr;
      mStrings.push_back(const_cast<wchar_t*>(lText.c_str()));
    }
    return ipArchive->ReadEndBlock();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::length_error&) {
    return E_OUTOFMEMORY;
  }
}

// ---------------------------------------------------------------------------
// Light XML and JSON

HRESULT CQRVStrings::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, EnumQRVXMLFlags,
                              const wchar_t* ipTag, IDispatch** oppNode, bool) const {
  CComPtr<IDispatch> lElement;
  HRESULT hr = VC::CreateElement(ipContext, ipParent, ipTag, false, &lElement);
  if (FAILED(hr)) return hr;
  if (mStrings.size() > 0) {
    CComPtr<IDispatch> lList;
    if (FAILED(hr = ipContext->CreateChildElement(lElement, Tag_CQRVStrings_Strings, &lList))) return hr;
    for (int i = 0; i < mStrings.size(); ++i) {
      CComPtr<IDispatch> lEntry;
      if (FAILED(hr = ipContext->CreateChildElement(lList, Tag_Element, &lEntry))) return hr;
      CComVariant lValue(mStrings[i].mValue.c_str());
      if (FAILED(hr = ipContext->SetAttribute(lEntry, Att_LeanValue, lValue))) return hr;
    }
  }
  VC::GiveNode(lElement.p, oppNode);
  return S_OK;
}

HRESULT CQRVStrings::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime*, EnumQRVXMLFlags,
                             const wchar_t* ipTag, IDispatch** oppNode, bool, bool iParentTagNode) {
  HRESULT hr = VC::CheckXMLNode(ipContext, ipNode);
  if (FAILED(hr)) return hr;
  CComPtr<MSXML20::IXMLDOMNode> lElement;
  hr = VC::FindElement(ipNode, ipTag, iParentTagNode, &lElement);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lList;
  hr = VC::FindChild(lElement, Tag_CQRVStrings_Strings, &lList);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) {
    hr = VC::ForEachChild(
        lList,
        [&](MSXML20::IXMLDOMNode* ipChild) -> HRESULT {
          try {
            mStrings.push_back(const_cast<wchar_t*>(L""));
          } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
          }
          CComVariant lValue;
          HRESULT hrItem = ipContext->GetAttribute(ipChild, Att_LeanValue, &lValue);
          if (FAILED(hrItem)) return hrItem;
          // An entry without a value reads as the empty string.
          if (lValue.vt != VT_BSTR && lValue.vt != VT_EMPTY && lValue.vt != VT_NULL &&
              FAILED(hrItem = lValue.ChangeType(VT_BSTR)))
            return hrItem;
          if (lValue.vt == VT_BSTR) mStrings[mStrings.size() - 1].Set(lValue.bstrVal);
          return S_OK;
        },
        [&] { hEmpty(); });
    if (FAILED(hr)) return hr;
  }
  VC::GiveNode(lElement.p, oppNode);
  return S_OK;
}

void CQRVStrings::WriteJSON(KBase::String& ioText, CQRVUserRuntime*, EnumQRVXMLFlags, const wchar_t* ipName,
                            bool iFirst, bool) const {
  VC::AppendJSONMember(ioText, ipName, iFirst);
  ioText += L"{\"str\":[";
  for (int i = 0; i < mStrings.size(); ++i) {
    if (i > 0) ioText += L',';
    VC::AppendJSONString(ioText, mStrings[i].mValue.c_str(), true);
  }
  ioText += L"]}";
}

// ---------------------------------------------------------------------------
// Populate and visits

void CQRVStrings::Populate(HRESULT&, PopulationContext&, const CQRVStrings* ipSource) {
  // Emptying first would lose the items a list is asked to copy from itself.
  if (ipSource == nullptr || ipSource == this) return;
  hEmpty();
  mStrings.SetSize(ipSource->mStrings.size());
  for (int i = 0; i < ipSource->mStrings.size(); ++i) mStrings[i].Set(ipSource->mStrings[i].mValue.c_str());
}

void CQRVStrings::ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource) {
  auto* lpSource = ipSource != nullptr ? dynamic_cast<CQRVStrings*>(static_cast<CQRVGovernor*>(ipSource)) : nullptr;
  VC::ManagedPopulate(ioResult, lpSource != nullptr, [&] { Populate(ioResult, irContext, lpSource); });
}

VisitCode CQRVStrings::VisitAll(LeanUniversalVisitor& irVisitor, int iIndex) {
  return VC::VisitStructure(irVisitor, iIndex, hContext(this), TAG_STRUCTURE_STRINGS);
}
