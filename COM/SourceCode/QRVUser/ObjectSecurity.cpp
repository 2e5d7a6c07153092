#include "QRVUser/ObjectSecurity.h"

// The entries live in the object itself: clearing forgets them, ending has
// nothing to give back.
void CQRVObjectSecurity::LeanClear() { mEntryCount = 0; }
void CQRVObjectSecurity::LeanDestruct() {}
void CQRVObjectSecurity::Populate(HRESULT& ioResult, PopulationContext&, const CQRVObjectSecurity* ipSource) {
  if (ipSource == nullptr) {
    ioResult = E_INVALIDARG;
    return;
  }
  mEntryCount = ipSource->mEntryCount;
  for (int i = 0; i < mEntryCount; ++i) mEntries[i] = ipSource->mEntries[i];
}

HRESULT CQRVObjectSecurity::AddEntry(const GUID& irTrustee, int iGranted, int iDenied) {
  if (mEntryCount == kMaxEntries) return E_OUTOFMEMORY;
  mEntries[mEntryCount++] = Entry{irTrustee, iGranted, iDenied};
  return S_OK;
}

HRESULT CQRVObjectSecurity::MergeEntry(const GUID& irTrustee, int iGranted, int iDenied) {
  for (int i = 0; i < mEntryCount; ++i) {
    if (mEntries[i].mTrustee != irTrustee) continue;
    mEntries[i].mGranted |= iGranted;
    mEntries[i].mDenied |= iDenied;
    return S_OK;
  }
  return AddEntry(irTrustee, iGranted, iDenied);
}

void CQRVObjectSecurity::AccumulateRights(const GUID& irTrustee, int& iorGranted, int& iorDenied) const {
  for (int i = 0; i < mEntryCount; ++i) {
    if (mEntries[i].mTrustee != irTrustee) continue;
    iorGranted |= mEntries[i].mGranted;
    iorDenied |= mEntries[i].mDenied;
  }
}

// ---------------------------------------------------------------------------
// Persistence forms

#include "KSerialization/BlockStream.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"

namespace {
constexpr uint16_t kBlockCollection = 12161;
}

void CQRVObjectSecurity::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream << true;
  irStream.WriteBlockHeader(kBlockCollection);
  irStream << mEntryCount;
  for (int i = 0; i < mEntryCount; ++i) irStream << mEntries[i].mTrustee << mEntries[i].mGranted << mEntries[i].mDenied;
  irStream.FinishWriteBlock(kBlockCollection);
}

void CQRVObjectSecurity::Read(KSerialization::ReadBlockStream& irStream, int) {
  bool lPresent = false;
  irStream >> lPresent;
  if (irStream.ReadBlockHeader() != kBlockCollection) throw KSerialization::ReadStreamException(L"unexpected block");
  int lCount = 0;
  irStream >> lCount;
  if (lCount < 0 || lCount > kMaxEntries) throw KSerialization::ReadStreamException(L"bad count");
  Entry lEntries[kMaxEntries] = {};
  for (int i = 0; i < lCount; ++i) irStream >> lEntries[i].mTrustee >> lEntries[i].mGranted >> lEntries[i].mDenied;
  irStream.FinishReadBlock();
  for (int i = 0; i < lCount; ++i) mEntries[i] = lEntries[i];
  mEntryCount = lCount;
}

void CQRVObjectSecurity::Size(StreamSize& irSize, int) const {
  irSize.AccumulateBoolean(1);
  irSize.AccumulateBlocks(1);
  irSize.AccumulateIntegers(1 + 2 * mEntryCount);
  irSize.AccumulateGUID(mEntryCount);
}

HRESULT CQRVObjectSecurity::WriteToArchive(CQRVWriteArchive* ipArchive) const {
  if (ipArchive == nullptr) return E_INVALIDARG;
  HRESULT hr = ipArchive->WriteLong(mEntryCount);
  for (int i = 0; SUCCEEDED(hr) && i < mEntryCount; ++i) {
    hr = ipArchive->WriteID(mEntries[i].mTrustee);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(mEntries[i].mGranted);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(mEntries[i].mDenied);
  }
  return hr;
}

HRESULT CQRVObjectSecurity::ReadFromArchive(CQRVReadArchive* ipArchive, int iCount) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  if (iCount < 0 || iCount > kMaxEntries) return E_INVALIDARG;
  Entry lEntries[kMaxEntries] = {};
  for (int i = 0; i < iCount; ++i) {
    HRESULT hr = ipArchive->ReadID(lEntries[i].mTrustee);
    if (SUCCEEDED(hr)) hr = ipArchive->ReadLong(lEntries[i].mGranted);
    if (SUCCEEDED(hr)) hr = ipArchive->ReadLong(lEntries[i].mDenied);
    if (FAILED(hr)) return hr;
  }
  for (int i = 0; i < iCount; ++i) mEntries[i] = lEntries[i];
  mEntryCount = iCount;
  return S_OK;
}

// ---------------------------------------------------------------------------
// Light XML and JSON

#include <cwchar>

#include "COM/Atl.h"
#include "KBase/Conversions.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "XMLDOM/XMLDOM.h"

namespace {

const HRESULT kXMLSyntaxError = static_cast<HRESULT>(0x80043038);

HRESULT hSetInt(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, int iValue) {
  return ipContext->SetAttribute(ipNode, ipName, CComVariant(iValue));
}

// S_OK with the value; S_FALSE and 0 when missing.
HRESULT hGetInt(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, int& orValue) {
  orValue = 0;
  CComVariant lValue;
  const HRESULT hr = ipContext->GetTypedAttribute(ipNode, ipName, VT_I4, &lValue);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  orValue = lValue.lVal;
  return S_OK;
}

bool hIsElement(MSXML20::IXMLDOMNode* ipNode, const wchar_t* ipTag) {
  CComBSTR lName;
  return SUCCEEDED(ipNode->get_nodeName(&lName)) && lName.m_str != nullptr && std::wcscmp(lName.m_str, ipTag) == 0;
}

void hJSONName(KBase::String& ioText, const wchar_t* ipName, bool iFirst) {
  if (!iFirst) ioText += L',';
  ioText += L'"';
  ioText += ipName;
  ioText += L"\":";
}

}  // namespace

HRESULT CQRVObjectSecurity::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, int,
                                     const wchar_t* ipTag, IDispatch** oppNode) const {
  if (oppNode != nullptr) *oppNode = nullptr;
  if (ipContext == nullptr || ipTag == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lList;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lList.p);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = hSetInt(ipContext, lList, Att_Count, mEntryCount))) return hr;
  for (int i = 0; i < mEntryCount; ++i) {
    CComPtr<IDispatch> lEntry;
    if (FAILED(hr = ipContext->CreateChildElement(lList, Tag_ACE, &lEntry.p))) return hr;
    CComVariant lTrustee(KBase::Guid2String(mEntries[i].mTrustee).c_str());
    if (FAILED(hr = ipContext->SetAttribute(lEntry, Att_Trustee, lTrustee))) return hr;
    if (FAILED(hr = hSetInt(ipContext, lEntry, Att_Rights, mEntries[i].mGranted))) return hr;
    if (FAILED(hr = hSetInt(ipContext, lEntry, Att_Deny, mEntries[i].mDenied))) return hr;
  }
  return S_OK;
}

HRESULT CQRVObjectSecurity::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime*, int,
                                    const wchar_t* ipTag, IDispatch** oppNode) {
  if (oppNode != nullptr) *oppNode = nullptr;
  if (ipContext == nullptr || ipTag == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lList;
  HRESULT hr = ipContext->FindChildElement(ipNode, ipTag, &lList.p);
  if (FAILED(hr)) return hr;
  if (lList.p == nullptr) return S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lListNode;
  if (FAILED(lList->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lListNode.p))) ||
      lListNode.p == nullptr)
    return E_NOINTERFACE;
  int lCount = 0;
  hr = hGetInt(ipContext, lList, Att_Count, lCount);
  if (FAILED(hr)) return hr;
  // Without "cn" every entry counts, up to the bound.
  const bool lCounted = hr == S_OK;
  if (!lCounted) lCount = kMaxEntries;
  if (lCount < 0 || lCount > kMaxEntries) return kXMLSyntaxError;
  // Read aside first: a malformed entry leaves the list as it was.
  Entry lRead[kMaxEntries] = {};
  int lReadCount = 0;
  CComPtr<MSXML20::IXMLDOMNode> lChild;
  if (FAILED(hr = lListNode->get_firstChild(&lChild.p))) return hr;
  while (lChild.p != nullptr) {
    if (hIsElement(lChild, Tag_ACE)) {
      if (lReadCount == lCount) return kXMLSyntaxError;
      IDispatch* lpEntry = static_cast<IDispatch*>(lChild.p);
      CComVariant lTrustee;
      hr = ipContext->GetAttribute(lpEntry, Att_Trustee, &lTrustee);
      if (FAILED(hr)) return hr;
      Entry& lrEntry = lRead[lReadCount];
      if (hr != S_OK || lTrustee.vt != VT_BSTR || lTrustee.bstrVal == nullptr ||
          !KBase::String2Guid(lTrustee.bstrVal, lrEntry.mTrustee) || lrEntry.mTrustee == GUID_NULL)
        return kXMLSyntaxError;
      if (FAILED(hr = hGetInt(ipContext, lpEntry, Att_Rights, lrEntry.mGranted))) return hr;
      if (FAILED(hr = hGetInt(ipContext, lpEntry, Att_Deny, lrEntry.mDenied))) return hr;
      ++lReadCount;
    }
    CComPtr<MSXML20::IXMLDOMNode> lNext;
    if (FAILED(hr = lChild->get_nextSibling(&lNext.p))) return hr;
    lChild = lNext;
  }
  if (lCounted && lReadCount != lCount) return kXMLSyntaxError;
  for (int i = 0; i < lReadCount; ++i) mEntries[i] = lRead[i];
  mEntryCount = lReadCount;
  return S_OK;
}

void CQRVObjectSecurity::WriteJSON(KBase::String& ioText, CQRVUserRuntime*, int, const wchar_t* ipName,
                                   bool iFirst) const {
  hJSONName(ioText, ipName != nullptr ? ipName : Tag_Security, iFirst);
  ioText += L'{';
  hJSONName(ioText, Att_Count, true);
  ioText += KBase::ToDecimalWString(mEntryCount);
  hJSONName(ioText, Tag_ACE, false);
  ioText += L'[';
  for (int i = 0; i < mEntryCount; ++i) {
    if (i != 0) ioText += L',';
    ioText += L'{';
    hJSONName(ioText, Att_Trustee, true);
    ioText += L'"';
    ioText += KBase::Guid2String(mEntries[i].mTrustee).c_str();
    ioText += L'"';
    hJSONName(ioText, Att_Rights, false);
    ioText += KBase::ToDecimalWString(mEntries[i].mGranted);
    hJSONName(ioText, Att_Deny, false);
    ioText += KBase::ToDecimalWString(mEntries[i].mDenied);
    ioText += L'}';
  }
  ioText += L"]}";
}
