#include "LeanHolders/LeanVariantMap.h"

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KHolder/Context.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanVariant.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVObject/QRVGovernor.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

KBase::Buffer* hBufferOf(CQRVGovernor* ipGovernor) { return ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr; }

const wchar_t kTagEntry[] = L"e";
const wchar_t kAttKey[] = L"k";
const wchar_t kTagValue[] = L"v";
constexpr int kRightRead = 4;
constexpr int kRightWrite = 8;

HRESULT hChecks(KHolder::Context* ipContext, int iRight, bool iCheckAccess) {
  if (ipContext == nullptr) return S_OK;
  if (iCheckAccess) {
    const HRESULT hr = ipContext->HolderContextCheckAccess(iRight, true, true);
    if (FAILED(hr)) return hr;
  }
  return ipContext->HolderContextChecks(QrvSourceDefn);
}

void hMakeDirty(KHolder::Context* ipContext) {
  if (ipContext != nullptr) ipContext->HolderContextMakeDirty(QrvStateDirty);
}

}  // namespace

LeanVariantMap::LeanVariantMap(KBase::Buffer* ipBuffer) : mMap(Map::allocator_type(ipBuffer)) {}

// Values from the buffer stay with it; heap values are deleted.
LeanVariantMap::~LeanVariantMap() { Clear(mMap.get_allocator().GetBuffer()); }

LeanVariant* LeanVariantMap::operator[](int iKey) {
  auto lFound = mMap.find(iKey);
  return lFound != mMap.end() ? lFound->second : nullptr;
}

const LeanVariant* LeanVariantMap::operator[](int iKey) const {
  auto lFound = mMap.find(iKey);
  return lFound != mMap.end() ? lFound->second : nullptr;
}

LeanVariant* LeanVariantMap::hNewValue(KBase::Buffer* ipBuffer) {
  if (ipBuffer != nullptr) return new (ipBuffer->Allocate(sizeof(LeanVariant), alignof(LeanVariant))) LeanVariant();
  return new LeanVariant();
}

void LeanVariantMap::hReleaseValue(LeanVariant* ipValue, KBase::Buffer* ipBuffer) {
  if (ipValue == nullptr) return;
  ipValue->Clear();
  if (ipBuffer == nullptr) delete ipValue;
}

void LeanVariantMap::hAdd(int iKey, LeanVariant* ipValue, KBase::Buffer* ipBuffer) {
  if (!mMap.emplace(iKey, ipValue).second) hReleaseValue(ipValue, ipBuffer);
}

bool LeanVariantMap::Remove(int iKey, KBase::Buffer* ipBuffer) {
  auto lFound = mMap.find(iKey);
  if (lFound == mMap.end()) return false;
  hReleaseValue(lFound->second, ipBuffer);
  mMap.erase(lFound);
  return true;
}

int LeanVariantMap::GetKey(int iIndex) const {
  if (iIndex < 1 || iIndex > size()) return -1;
  auto lAt = mMap.begin();
  std::advance(lAt, iIndex - 1);
  return lAt->first;
}

HRESULT LeanVariantMap::GetItem(int iKey, VARIANT* opValue) const {
  if (opValue == nullptr) return E_POINTER;
  const LeanVariant* lpValue = (*this)[iKey];
  if (lpValue == nullptr) {
    VariantInit(opValue);
    return S_OK;
  }
  return lpValue->mValue.GetValue(opValue);
}

void LeanVariantMap::Insert(CQRVGovernor* ipGovernor, int iKey, VARIANT* ipValue) {
  KBase::Buffer* lpBuffer = hBufferOf(ipGovernor);
  auto lFound = mMap.find(iKey);
  if (lFound != mMap.end()) {
    if (lFound->second == nullptr) {
      if (ipValue == nullptr) return;
      lFound->second = hNewValue(lpBuffer);
    }
    lFound->second->Clear();
    if (ipValue != nullptr) lFound->second->SetValue(ipGovernor, ipValue);
    return;
  }
  LeanVariant* lpValue = hNewValue(lpBuffer);
  if (ipValue != nullptr) lpValue->SetValue(ipGovernor, ipValue);
  hAdd(iKey, lpValue, lpBuffer);
}

void LeanVariantMap::LeanDestruct() { Clear(mMap.get_allocator().GetBuffer()); }

void LeanVariantMap::Clear(KBase::Buffer* ipBuffer) {
  for (auto& [lKey, lpValue] : mMap) {
    hReleaseValue(lpValue, ipBuffer);
    lpValue = nullptr;
  }
  mMap.clear();
}

void LeanVariantMap::Populate(CQRVGovernor* ipGovernor, const LeanVariantMap& irSource) {
  if (&irSource == this) return;
  KBase::Buffer* lpBuffer = hBufferOf(ipGovernor);
  Clear(lpBuffer);
  for (const auto& [lKey, lpSource] : irSource.mMap) {
    LeanVariant* lpValue = hNewValue(lpBuffer);
    if (lpSource != nullptr) {
      if (lpSource->GetVT() == VT_QRVTIME)
        lpValue->mValue.InternalPopulate(&lpSource->mValue, ipGovernor, nullptr);
      else
        VariantCopy(&lpValue->mValue, &lpSource->mValue);
    }
    hAdd(lKey, lpValue, lpBuffer);
  }
}

void LeanVariantMap::Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) const {
  irStream << size();
  const LeanVariantBase lEmpty;
  for (const auto& [lKey, lpValue] : mMap) {
    irStream << lKey;
    LeanVariantBase::WriteVariant(irStream, lpValue != nullptr ? lpValue->GetValue() : lEmpty, iFlags);
  }
}

void LeanVariantMap::Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream,
                          EnumQRVSourceFlags iFlags) {
  KBase::Buffer* lpBuffer = hBufferOf(ipGovernor);
  Clear(lpBuffer);
  // Each entry takes at least a key and a tag (5 + 3 bytes).
  const int lCount = irStream.ReadCount(8);
  for (int i = 0; i < lCount; ++i) {
    int lKey = 0;
    irStream >> lKey;
    LeanVariant* lpValue = hNewValue(lpBuffer);
    try {
      LeanVariantBase::ReadVariant(ipGovernor, irStream, lpValue->mValue, iFlags);
    } catch (...) {
      hReleaseValue(lpValue, lpBuffer);
      throw;
    }
    hAdd(lKey, lpValue, lpBuffer);
  }
}

void LeanVariantMap::Size(StreamSize& irSize, EnumQRVSourceFlags iFlags) const {
  irSize.AccumulateIntegers(1);
  const LeanVariantBase lEmpty;
  for (const auto& [lKey, lpValue] : mMap)
    LeanVariantBase::SizeVariant(irSize, lpValue != nullptr ? lpValue->GetValue() : lEmpty, iFlags);
}

void LeanVariantMap::WriteMobile(KSerialization::WriteBlockStream& irStream) const {
  irStream << size();
  const LeanVariantBase lEmpty;
  for (const auto& [lKey, lpValue] : mMap) {
    irStream << lKey;
    LeanVariantBase::WriteVariantToMobile(irStream, lpValue != nullptr ? lpValue->GetValue() : lEmpty);
  }
}

void LeanVariantMap::ReadMobile(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream) {
  KBase::Buffer* lpBuffer = hBufferOf(ipGovernor);
  Clear(lpBuffer);
  const int lCount = irStream.ReadCount(8);
  for (int i = 0; i < lCount; ++i) {
    int lKey = 0;
    irStream >> lKey;
    LeanVariant* lpValue = hNewValue(lpBuffer);
    try {
      LeanVariantBase::ReadVariantFromMobile(irStream, lpValue->mValue);
    } catch (...) {
      hReleaseValue(lpValue, lpBuffer);
      throw;
    }
    hAdd(lKey, lpValue, lpBuffer);
  }
}

HRESULT LeanVariantMap::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime,
                                 EnumQRVXMLFlags iFlags, const wchar_t* ipTag) const {
  if (mMap.empty()) return S_OK;
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  const LeanVariantBase lEmpty;
  for (const auto& [lKey, lpValue] : mMap) {
    CComPtr<IDispatch> lEntry;
    if (FAILED(hr = ipContext->CreateChildElement(lElement, kTagEntry, &lEntry))) return hr;
    if (FAILED(hr = ipContext->SetAttribute(lEntry, kAttKey, CComVariant(lKey)))) return hr;
    hr = LeanVariantBase::WriteVariantToXML(lpValue != nullptr ? lpValue->GetValue() : lEmpty, ipContext, lEntry,
                                            ipRuntime, iFlags, kTagValue);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT LeanVariantMap::ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                                CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, const wchar_t* ipTag) {
  KBase::Buffer* lpBuffer = hBufferOf(ipGovernor);
  Clear(lpBuffer);
  if (ipParent == nullptr) return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNode> lParent;
  if (FAILED(ipParent->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lParent))) || !lParent)
    return E_NOINTERFACE;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->FindChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || !lElement) return S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(lElement->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNodeList> lList;
  if (FAILED(hr = lNode->get_childNodes(&lList))) return hr;
  if (!lList) return E_ZKT_XML_SYNTAX_ERROR;
  LONG lLength = 0;
  if (FAILED(hr = lList->get_length(&lLength))) return hr;
  for (LONG i = 0; i < lLength; ++i) {
    CComPtr<MSXML20::IXMLDOMNode> lChild;
    if (FAILED(hr = lList->get_item(i, &lChild))) return hr;
    MSXML20::DOMNodeType lType = MSXML20::NODE_INVALID;
    if (!lChild || FAILED(lChild->get_nodeType(&lType)) || lType != MSXML20::NODE_ELEMENT) return E_NOINTERFACE;
    CComBSTR lName;
    if (FAILED(hr = lChild->get_nodeName(&lName))) return hr;
    if (lName.m_str == nullptr || std::wcscmp(lName.m_str, kTagEntry) != 0) return E_ZKT_XML_SYNTAX_ERROR;
    CComVariant lKey;
    if (FAILED(hr = ipContext->GetAttribute(lChild, kAttKey, &lKey))) return hr;
    if (FAILED(hr = lKey.ChangeType(VT_I4))) return hr;
    LeanVariant* lpValue = hNewValue(lpBuffer);
    hr = LeanVariantBase::ReadVariantFromXML(ipGovernor, lpValue->mValue, ipContext, lChild, ipRuntime, iFlags,
                                             kTagValue);
    if (FAILED(hr)) {
      hReleaseValue(lpValue, lpBuffer);
      return hr;
    }
    hAdd(lKey.lVal, lpValue, lpBuffer);
  }
  return S_OK;
}

void LeanVariantMap::WriteJSON(KBase::String& ioOut, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags,
                               const wchar_t* ipName, bool iFirst) const {
  if (!iFirst) ioOut += L',';
  if (ipName != nullptr) {
    ioOut += L'"';
    ioOut += ipName;
    ioOut += L"\":";
  }
  ioOut += L'[';
  const LeanVariantBase lEmpty;
  bool lFirst = true;
  for (const auto& [lKey, lpValue] : mMap) {
    if (!lFirst) ioOut += L',';
    lFirst = false;
    ioOut += L"{\"k\":" + std::to_wstring(lKey);
    LeanVariantBase::WriteVariantToJSON(lpValue != nullptr ? lpValue->GetValue() : lEmpty, ioOut, ipRuntime, iFlags,
                                        kTagValue, false);
    ioOut += L'}';
  }
  ioOut += L']';
}

namespace {

HRESULT hCheckedAdd(LeanVariantMap& irMap, KHolder::Context* ipContext, CQRVGovernor* ipGovernor, int iKey,
             VARIANT* ipValue, bool iCheckAccess) {
  const HRESULT hr = hChecks(ipContext, kRightWrite, iCheckAccess);
  if (FAILED(hr)) return hr;
  irMap.Insert(ipGovernor, iKey, ipValue);
  hMakeDirty(ipContext);
  return S_OK;
}

HRESULT hItem(const LeanVariantMap& irMap, KHolder::Context* ipContext, int iKey, VARIANT* opValue,
              bool iCheckAccess) {
  if (opValue == nullptr) return E_POINTER;
  VariantInit(opValue);
  HRESULT hr = hChecks(ipContext, kRightRead, iCheckAccess);
  if (FAILED(hr)) return hr;
  if (!irMap.Exists(iKey)) return S_FALSE;
  return irMap.GetItem(iKey, opValue);
}

HRESULT hItemByIndex(const LeanVariantMap& irMap, KHolder::Context* ipContext, int iIndex, int* opKey,
                     VARIANT* opValue, bool iCheckAccess) {
  if (opKey == nullptr && opValue == nullptr) return E_POINTER;
  if (opKey != nullptr) *opKey = -1;
  if (opValue != nullptr) VariantInit(opValue);
  HRESULT hr = hChecks(ipContext, kRightRead, iCheckAccess);
  if (FAILED(hr)) return hr;
  if (iIndex < 1 || iIndex > irMap.size()) return DISP_E_BADINDEX;
  const int lKey = irMap.GetKey(iIndex);
  if (opValue != nullptr && FAILED(hr = irMap.GetItem(lKey, opValue))) return hr;
  if (opKey != nullptr) *opKey = lKey;
  return S_OK;
}

HRESULT hCheckedRemove(LeanVariantMap& irMap, KHolder::Context* ipContext, CQRVGovernor* ipGovernor, int iKey,
                bool iCheckAccess) {
  const HRESULT hr = hChecks(ipContext, kRightWrite, iCheckAccess);
  if (FAILED(hr)) return hr;
  if (!irMap.Remove(iKey, hBufferOf(ipGovernor))) return S_FALSE;
  hMakeDirty(ipContext);
  return S_OK;
}

}  // namespace

HRESULT LeanVariantMap::Add(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, int iKey, VARIANT* ipValue) {
  return hCheckedAdd(*this, ipContext, ipGovernor, iKey, ipValue, true);
}
HRESULT LeanVariantMap::AddNS(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, int iKey, VARIANT* ipValue) {
  return hCheckedAdd(*this, ipContext, ipGovernor, iKey, ipValue, false);
}
HRESULT LeanVariantMap::Item(KHolder::Context* ipContext, int iKey, VARIANT* opValue) const {
  return hItem(*this, ipContext, iKey, opValue, true);
}
HRESULT LeanVariantMap::ItemNS(KHolder::Context* ipContext, int iKey, VARIANT* opValue) const {
  return hItem(*this, ipContext, iKey, opValue, false);
}
HRESULT LeanVariantMap::ItemByIndex(KHolder::Context* ipContext, int iIndex, int* opKey, VARIANT* opValue) const {
  return hItemByIndex(*this, ipContext, iIndex, opKey, opValue, true);
}
HRESULT LeanVariantMap::ItemByIndexNS(KHolder::Context* ipContext, int iIndex, int* opKey, VARIANT* opValue) const {
  return hItemByIndex(*this, ipContext, iIndex, opKey, opValue, false);
}
HRESULT LeanVariantMap::Remove(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, int iKey) {
  return hCheckedRemove(*this, ipContext, ipGovernor, iKey, true);
}
HRESULT LeanVariantMap::RemoveNS(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, int iKey) {
  return hCheckedRemove(*this, ipContext, ipGovernor, iKey, false);
}
HRESULT LeanVariantMap::ClearNS(KHolder::Context* ipContext, CQRVGovernor* ipGovernor) {
  const HRESULT hr = hChecks(ipContext, kRightWrite, false);
  if (FAILED(hr)) return hr;
  Clear(hBufferOf(ipGovernor));
  hMakeDirty(ipContext);
  return S_OK;
}
