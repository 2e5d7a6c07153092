#include "QRVCollectionUtil/OrderedMDXMemberParentIndices.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KGenerics/SemanticTag.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanTypedReferences.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "QRVCollectionUtil/ValueCollection.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace VC = QRVValueCollection;

namespace {

// An item in the stream: a type byte and four bytes.
constexpr std::size_t kItemBytes = 5;

}  // namespace

CQRVOrderedMDXMemberParentIndices::CQRVOrderedMDXMemberParentIndices(CQRVGovernor* ipGovernor)
    : CQRVCompositeObject(KGenerics::TAG_STRUCTURE_ORDEREDMDXMEMBER_PARENT_INDICES, ipGovernor),
      mIndices(ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr) {}

// ---- faces -------------------------------------------------------------------

HRESULT CQRVOrderedMDXMemberParentIndices::hCount(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  *opCount = mIndices.size();
  return S_OK;
}

HRESULT CQRVOrderedMDXMemberParentIndices::Count(int* opCount) { return hCount(opCount); }
HRESULT CQRVOrderedMDXMemberParentIndices::CountNS(int* opCount) { return hCount(opCount); }

HRESULT CQRVOrderedMDXMemberParentIndices::hItem(int iPosition, int* opIndex) {
  if (opIndex == nullptr) return E_POINTER;
  *opIndex = 0;
  // No read check, as in the string list: the list is reached through its
  // owner's getters, which check it.
  const HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  if (iPosition < 1 || iPosition > mIndices.size()) return VC::ReportIndexOutOfRange(this);
  *opIndex = mIndices[iPosition - 1].mValue;
  return S_OK;
}

HRESULT CQRVOrderedMDXMemberParentIndices::Item(int iPosition, int* opIndex) {
  return hItem(iPosition, opIndex);
}
HRESULT CQRVOrderedMDXMemberParentIndices::ItemNS(int iPosition, int* opIndex) {
  return hItem(iPosition, opIndex);
}

HRESULT CQRVOrderedMDXMemberParentIndices::hAdd(bool iCheckAccess, int iIndex) {
  HRESULT hr = iCheckAccess ? VC::CheckWrite(this) : S_OK;
  if (FAILED(hr)) return hr;
  hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  if (mIndices.size() >= kMaxCount) return E_OUTOFMEMORY;
  try {
    mIndices.push_back(iIndex);
  } catch (const std::exception&) {
    return E_OUTOFMEMORY;
  }
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVOrderedMDXMemberParentIndices::Add(int iIndex) { return hAdd(true, iIndex); }
HRESULT CQRVOrderedMDXMemberParentIndices::AddNS(int iIndex) { return hAdd(false, iIndex); }

HRESULT CQRVOrderedMDXMemberParentIndices::hRemove(bool iCheckAccess, int iPosition) {
  HRESULT hr = iCheckAccess ? VC::CheckWrite(this) : S_OK;
  if (FAILED(hr)) return hr;
  hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  if (iPosition < 1 || iPosition > mIndices.size()) return VC::ReportIndexOutOfRange(this);
  mIndices.erase(iPosition - 1);
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVOrderedMDXMemberParentIndices::Remove(int iPosition) { return hRemove(true, iPosition); }
HRESULT CQRVOrderedMDXMemberParentIndices::RemoveNS(int iPosition) { return hRemove(false, iPosition); }

HRESULT CQRVOrderedMDXMemberParentIndices::Clear() {
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  hr = VC::CheckWrite(this);
  if (FAILED(hr)) return hr;
  return ClearNS();
}

HRESULT CQRVOrderedMDXMemberParentIndices::ClearNS() {
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  mIndices.Clear();
  VC::MakeDirty(this);
  return S_OK;
}

HRESULT CQRVOrderedMDXMemberParentIndices::ReserveNS(int iCount) {
  if (iCount > kMaxCount) return E_INVALIDARG;
  try {
    mIndices.Reserve(iCount);
  } catch (const std::exception&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CQRVOrderedMDXMemberParentIndices::InterfaceSupportsErrorInfo(const IID& irIID) {
  return VC::SupportsErrorInfo(irIID, IID_IQRVOrderedMDXMemberParentIndices, IID_ICQRVOrderedMDXMemberParentIndices);
}

// ---- lean protocol -------------------------------------------------------

void CQRVOrderedMDXMemberParentIndices::Populate(HRESULT&, PopulationContext&,
                                                 const CQRVOrderedMDXMemberParentIndices* ipSource) {
  if (ipSource == nullptr || ipSource == this) return;
  mIndices.Clear();
  const int lCount = ipSource->mIndices.size();
  mIndices.SetSize(lCount);
  for (int i = 0; i < lCount; ++i) mIndices[i].mValue = ipSource->mIndices[i].mValue;
}

void CQRVOrderedMDXMemberParentIndices::ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext,
                                                             ICQRVGovernor* ipSource) {
  // Only another list of this class answers the internal face.
  ICQRVOrderedMDXMemberParentIndices* lpSource = nullptr;
  if (ipSource == nullptr ||
      FAILED(ipSource->QueryInterface(IID_ICQRVOrderedMDXMemberParentIndices, reinterpret_cast<void**>(&lpSource))) ||
      lpSource == nullptr) {
    if (SUCCEEDED(ioResult)) ioResult = E_NOINTERFACE;
    return;
  }
  Populate(ioResult, irContext, static_cast<CQRVOrderedMDXMemberParentIndices*>(lpSource));
  lpSource->Release();
}

VisitCode CQRVOrderedMDXMemberParentIndices::VisitAll(LeanUniversalVisitor& irVisitor, int iIndex) {
  return VC::VisitStructure(irVisitor, iIndex, this, KGenerics::TAG_STRUCTURE_ORDEREDMDXMEMBER_PARENT_INDICES);
}

void CQRVOrderedMDXMemberParentIndices::Write(KSerialization::WriteBlockStream& irStream, int) const {
  VC::WriteBlockStart(irStream);
  irStream << mIndices.size();
  for (int i = 0; i < mIndices.size(); ++i) irStream << mIndices[i].mValue;
  VC::WriteBlockEnd(irStream);
}

void CQRVOrderedMDXMemberParentIndices::hReadItems(KSerialization::ReadBlockStream& irStream) {
  mIndices.Clear();
  // Bounded by the bytes left, so that a damaged count cannot ask for more.
  const int lCount = VC::ReadCount(irStream, kItemBytes);
  if (lCount > kMaxCount) throw KSerialization::ReadStreamException(L"too many items");
  mIndices.SetSize(lCount);
  for (int i = 0; i < lCount; ++i) irStream >> mIndices[i].mValue;
}

void CQRVOrderedMDXMemberParentIndices::Read(KSerialization::ReadBlockStream& irStream, int) {
  class Reader final : public LeanMapStructReader {
   public:
    explicit Reader(CQRVOrderedMDXMemberParentIndices& irList) : mrList(irList) {}
    void Reset() override { mrList.mIndices.Clear(); }
    void ReadPositional(KSerialization::ReadBlockStream& irStream) override { mrList.hReadItems(irStream); }
    bool ReadNamed(const char* ipName, KSerialization::ReadBlockStream& irStream) override {
      if (std::strcmp(ipName, "Indices") != 0) return false;
      mrList.hReadItems(irStream);
      return true;
    }

   private:
    CQRVOrderedMDXMemberParentIndices& mrList;
  } lReader(*this);
  LeanTypedReferenceStructs::ReadBlock(irStream, lReader);
}

void CQRVOrderedMDXMemberParentIndices::Size(StreamSize& irSize, int) const {
  irSize.AccumulateIntegers(mIndices.size() + 1);
  irSize.AccumulateBlocks(1);
}

void CQRVOrderedMDXMemberParentIndices::WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*,
                                                    int) const {
  VC::WriteMobile(irStream);
}

void CQRVOrderedMDXMemberParentIndices::ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*, int) {
  VC::ReadMobile(irStream);
}

HRESULT CQRVOrderedMDXMemberParentIndices::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent,
                                                    CQRVUserRuntime*, int, const wchar_t* ipTag, IDispatch** oppNode,
                                                    bool) const {
  CComPtr<IDispatch> lElement;
  HRESULT hr = VC::CreateElement(ipContext, ipParent, ipTag, false, &lElement);
  if (FAILED(hr)) return hr;
  if (mIndices.size() > 0) {
    CComPtr<IDispatch> lItems;
    hr = ipContext->CreateChildElement(lElement, Tag_CQRVOrderedMDXMemberParentIndices_Indices, &lItems);
    if (FAILED(hr)) return hr;
    for (int i = 0; i < mIndices.size(); ++i) {
      CComPtr<IDispatch> lEntry;
      hr = ipContext->CreateChildElement(lItems, Tag_Element, &lEntry);
      if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lEntry, Att_LeanValue, CComVariant(mIndices[i].mValue));
      if (FAILED(hr)) return hr;
    }
  }
  VC::GiveNode(lElement.p, oppNode);
  return S_OK;
}

HRESULT CQRVOrderedMDXMemberParentIndices::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime*,
                                                   int, const wchar_t* ipTag, IDispatch** oppNode, bool,
                                                   bool iParentTagNode) {
  HRESULT hr = VC::CheckXMLNode(ipContext, ipNode);
  if (FAILED(hr)) return hr;
  CComPtr<MSXML20::IXMLDOMNode> lElement;
  hr = VC::FindElement(ipNode, ipTag, iParentTagNode, &lElement);
  if (FAILED(hr)) return hr;
  if (!lElement) return S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lItems;
  hr = VC::FindChild(lElement, Tag_CQRVOrderedMDXMemberParentIndices_Indices, &lItems);
  if (FAILED(hr)) return hr;
  if (lItems) {
    // The list is emptied once the DOM has given the children, so that a
    // failing DOM leaves it as it was.
    bool lEmptied = false;
    hr = VC::ForEachChild(lItems, [&](MSXML20::IXMLDOMNode* ipChild) -> HRESULT {
      if (!lEmptied) {
        mIndices.Clear();
        lEmptied = true;
      }
      if (ipChild == nullptr) return E_NOINTERFACE;
      if (mIndices.size() >= kMaxCount) return E_OUTOFMEMORY;
      try {
        mIndices.push_back(0);
      } catch (const std::exception&) {
        return E_OUTOFMEMORY;
      }
      CComVariant lValue;
      HRESULT hr = ipContext->GetAttribute(ipChild, Att_LeanValue, &lValue);
      if (FAILED(hr)) return hr;
      hr = VariantChangeType(&lValue, &lValue, 0, VT_I4);
      if (FAILED(hr)) return hr;
      mIndices[mIndices.size() - 1].mValue = lValue.lVal;
      return S_OK;
    });
    if (SUCCEEDED(hr) && !lEmptied) mIndices.Clear();
    if (FAILED(hr)) return hr;
  }
  VC::GiveNode(lElement.p, oppNode);
  return S_OK;
}

void CQRVOrderedMDXMemberParentIndices::WriteJSON(KBase::String& ioText, CQRVUserRuntime*, int,
                                                  const wchar_t* ipName, bool iFirst, bool) const {
  VC::AppendJSONMember(ioText, ipName, iFirst);
  ioText += L"{\"";
  ioText += Tag_CQRVOrderedMDXMemberParentIndices_Indices;
  ioText += L"\":[";
  for (int i = 0; i < mIndices.size(); ++i) {
    if (i > 0) ioText += L',';
    ioText += KBase::ToDecimalWString(mIndices[i].mValue);
  }
  ioText += L"]}";
}
