#include "LeanHolders/LeanFormatReferences.h"

#include <cwchar>
#include <utility>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KHolder/Context.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/FormatServices.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "LeanHolders/ObjectModel.h"
#include "QRVObject/QRVGovernor.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

const int kNoFormat = -1;
// More slots than a 16-bit collection index can tell apart is not a stored
// definition but damage.
const int kMaxSlots = 0x10000;

}  // namespace

// --- LeanFormatReferences --------------------------------------------------------

LeanFormatReferences::LeanFormatReferences(int iSlotCount, KBase::Buffer* ipBuffer)
    : mIDs(KBase::Allocator<QRV_ID>(ipBuffer)), mpFormats(nullptr), mFormatIndex(KBase::Allocator<int>(ipBuffer)) {
  if (iSlotCount > 0) mFormatIndex.assign(static_cast<size_t>(iSlotCount), kNoFormat);
}

int LeanFormatReferences::GetFormatIndex(int iSlot) const {
  return iSlot >= 0 && iSlot < SlotCount() ? mFormatIndex[static_cast<size_t>(iSlot)] : kNoFormat;
}

HRESULT LeanFormatReferences::SetFormatIndex(int iSlot, int iIndex) {
  if (iSlot < 0 || iSlot >= SlotCount()) return E_INVALIDARG;
  int& lrSlot = mFormatIndex[static_cast<size_t>(iSlot)];
  if (lrSlot == iIndex) return S_OK;
  const int lOld = lrSlot;
  lrSlot = iIndex;
  if (mpFormats != nullptr) {
    if (iIndex > 0) mpFormats->AddUseCount(iIndex);
    if (lOld > 0) mpFormats->ReleaseUseCount(lOld);
  }
  return S_OK;
}

HRESULT LeanFormatReferences::get_Format(KHolder::Context*, int iSlot, ICQRVFormat** oppFormat, bool) {
  if (oppFormat == nullptr) return E_POINTER;
  *oppFormat = nullptr;
  if (iSlot < 0 || iSlot >= SlotCount()) return E_INVALIDARG;
  int& lrSlot = mFormatIndex[static_cast<size_t>(iSlot)];
  if (lrSlot == kNoFormat || mpFormats == nullptr) return S_OK;
  HRESULT hr = mpFormats->get_Format(lrSlot, oppFormat);
  if (FAILED(hr)) return hr;
  // The collection dropped that format: the slot forgets it.
  if (hr == 1) lrSlot = kNoFormat;
  return S_OK;
}

HRESULT LeanFormatReferences::get_FormatID(KHolder::Context*, int iSlot, QRV_ID* opID) {
  if (opID == nullptr) return E_POINTER;
  *opID = GUID_NULL;
  const int lIndex = GetFormatIndex(iSlot);
  if (lIndex == kNoFormat || mpFormats == nullptr) return S_OK;
  return mpFormats->get_FormatID(lIndex, opID);
}

HRESULT LeanFormatReferences::ReadDefnFromArchive(KHolder::Context* ipContext, CQRVReadArchive* ipArchive,
                                                  std::vector<QRV_ID>* opIDs, std::vector<int>* opIndices,
                                                  bool iConvert) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  static const short kBlocks[] = {QrvBlockCompositeFormat, QrvBlockCompositeFormats, QrvBlockFormats,
                                  QrvBlockDefaultFormats, QrvBlockReportProperty};
  short lFound = 0;
  HRESULT hr = S_FALSE;
  for (short lBlock : kBlocks) {
    hr = ipArchive->FindStartBlock(lBlock, &lFound);
    if (FAILED(hr)) return hr;
    if (hr == S_OK) {
      lFound = lBlock;
      break;
    }
  }
  if (hr != S_OK) return S_OK;

  if (lFound == QrvBlockCompositeFormat) {
    if (mFormatIndex.empty()) mFormatIndex.push_back(kNoFormat);
    hr = ipArchive->ReadLong(mFormatIndex[0]);
    if (FAILED(hr)) return hr;
    if (opIndices != nullptr) opIndices->push_back(mFormatIndex[0]);
    return ipArchive->ReadEndBlock();
  }

  int lCount = 0;
  hr = ipArchive->ReadLong(lCount);
  if (FAILED(hr)) return hr;
  if (lCount < 0 || lCount > kMaxSlots) return E_INVALIDARG;

  if (lFound == QrvBlockCompositeFormats) {
    const size_t lN = static_cast<size_t>(lCount);
    if (mFormatIndex.size() < lN)
      mFormatIndex.resize(lN, kNoFormat);
    else
      std::fill(mFormatIndex.begin() + static_cast<std::ptrdiff_t>(lN), mFormatIndex.end(), kNoFormat);
    for (size_t i = 0; i < lN; ++i) {
      hr = ipArchive->ReadLong(mFormatIndex[i]);
      if (FAILED(hr)) return hr;
      if (opIndices != nullptr) opIndices->push_back(mFormatIndex[i]);
    }
    return ipArchive->ReadEndBlock();
  }

  // Legacy references to stand-alone format objects.
  std::vector<QRV_ID> lReferences;
  for (int i = 0; i < lCount; ++i) {
    QRV_ID lID = GUID_NULL;
    hr = ipArchive->ReadID(lID);
    if (FAILED(hr)) return hr;
    lReferences.push_back(lID);
    if (opIDs != nullptr) opIDs->push_back(lID);
  }
  if (iConvert) {
    hr = ConvertFormatObjects(ipContext, &lReferences);
    if (FAILED(hr)) return hr;
  }
  return ipArchive->ReadEndBlock();
}

HRESULT LeanFormatReferences::ConvertFormatObjects(KHolder::Context* ipContext,
                                                   const std::vector<QRV_ID>* ipReferences) {
  std::vector<QRV_ID> lOwn;
  if (ipReferences == nullptr) {
    bool lAny = false;
    for (const QRV_ID& lr : mIDs) lAny = lAny || lr != GUID_NULL;
    if (!lAny) return S_OK;
    lOwn.assign(mIDs.begin(), mIDs.end());
    ipReferences = &lOwn;
  }
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<ICQRVObjectInfo> lGovernor;
  HRESULT hr = ipContext->HolderContextGetGovernor(&lGovernor);
  if (FAILED(hr)) return hr;
  FormatIndexMaps* lpMaps =
      lGovernor ? hObjectInfoGovernor(hObjectInfoFromInterface(lGovernor))->GetFormatIndexMap() : nullptr;
  if (lpMaps == nullptr) return E_UNEXPECTED;

  for (size_t i = 0; i < ipReferences->size(); ++i) {
    const QRV_ID& lrID = (*ipReferences)[i];
    if (lrID == GUID_NULL) continue;
    auto lRange = lpMaps->mByFormat.equal_range(lrID);
    auto lEntry = lRange.second;
    for (auto lIt = lRange.first; lIt != lRange.second; ++lIt)
      if (lIt->second.first == mpFormats) {
        lEntry = lIt;
        break;
      }
    int lPacked = 0;
    if (lEntry == lRange.second) {
      auto lCounter = lpMaps->mCounters.find(mpFormats);
      if (lCounter == lpMaps->mCounters.end())
        lCounter = lpMaps->mCounters.emplace(mpFormats, 0x10001).first;
      else
        ++lCounter->second;
      lPacked = lCounter->second;
      lpMaps->mByFormat.emplace(lrID, std::make_pair(mpFormats, lPacked));
    } else if (i < mFormatIndex.size() && mFormatIndex[i] != kNoFormat) {
      lPacked = lEntry->second.second;
    } else {
      lEntry->second.second += 0x10000;
      lPacked = lEntry->second.second;
    }
    if (i >= mFormatIndex.size()) return E_INVALIDARG;
    mFormatIndex[i] = lPacked > 0 ? (lPacked & 0xFFFF) : kNoFormat;
  }
  return S_OK;
}

// --- LeanImportControl -------------------------------------------------------------

HRESULT LeanImportControl::get_ImportControl(KHolder::Context* ipContext, int iType,
                                             EnumQRVImportControl* opControl) const {
  if (opControl == nullptr) return E_POINTER;
  *opControl = QrvImportControlNo;
  if (ipContext != nullptr) {
    HRESULT hr = ipContext->HolderContextCheckAccess(4, true, true);
    if (FAILED(hr)) return hr;
  }
  return get_ImportControlNS(ipContext, iType, opControl);
}

HRESULT LeanImportControl::get_ImportControlNS(KHolder::Context* ipContext, int iType,
                                               EnumQRVImportControl* opControl) const {
  if (opControl == nullptr) return E_POINTER;
  *opControl = QrvImportControlNo;
  if (ipContext != nullptr) {
    HRESULT hr = ipContext->HolderContextChecks(QrvSourceDefn);
    if (FAILED(hr)) return hr;
  }
  auto lIt = mImportControlTypeToValueMap.find(iType);
  if (lIt != mImportControlTypeToValueMap.end()) *opControl = static_cast<EnumQRVImportControl>(lIt->second);
  return S_OK;
}

HRESULT LeanImportControl::put_ImportControl(KHolder::Context* ipContext, int iType, EnumQRVImportControl iControl) {
  if (ipContext != nullptr) {
    HRESULT hr = ipContext->HolderContextCheckAccess(8, true, true);
    if (FAILED(hr)) return hr;
  }
  return put_ImportControlNS(ipContext, iType, iControl);
}

HRESULT LeanImportControl::put_ImportControlNS(KHolder::Context* ipContext, int iType,
                                               EnumQRVImportControl iControl) {
  if (ipContext != nullptr) {
    HRESULT hr = ipContext->HolderContextChecks(QrvSourceDefn);
    if (FAILED(hr)) return hr;
  }
  if (iControl == QrvImportControlNo) {
    // "No" is what an absent entry reads as: nothing to store.
    if (mImportControlTypeToValueMap.erase(iType) == 0) return S_OK;
  } else {
    mImportControlTypeToValueMap[iType] = iControl;
  }
  if (ipContext != nullptr) ipContext->HolderContextMakeDirty(QrvStateDirty);
  return S_OK;
}

void LeanImportControl::Populate(const LeanImportControl& irSource) {
  if (&irSource != this) mImportControlTypeToValueMap = irSource.mImportControlTypeToValueMap;
}

void LeanImportControl::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream << static_cast<int>(mImportControlTypeToValueMap.size());
  for (const auto& lr : mImportControlTypeToValueMap) irStream << lr.first << lr.second;
}

void LeanImportControl::Read(KSerialization::ReadBlockStream& irStream, int) {
  mImportControlTypeToValueMap.clear();
  int lCount = 0;
  irStream >> lCount;
  // A count beyond the stream ends with the stream's read exception.
  for (int i = 0; i < lCount; ++i) {
    int lType = 0, lValue = 0;
    irStream >> lType >> lValue;
    mImportControlTypeToValueMap[lType] = lValue;
  }
}

void LeanImportControl::Size(StreamSize& irSize, int) const {
  irSize.AccumulateIntegers(1 + 2 * static_cast<int>(mImportControlTypeToValueMap.size()));
}

HRESULT LeanImportControl::WriteDefnToArchive(CQRVWriteArchive* ipArchive) const {
  if (ipArchive == nullptr) return E_INVALIDARG;
  HRESULT hr = ipArchive->WriteStartBlock(QrvBlockImportControl);
  if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(static_cast<int>(mImportControlTypeToValueMap.size()));
  for (auto lIt = mImportControlTypeToValueMap.begin(); SUCCEEDED(hr) && lIt != mImportControlTypeToValueMap.end();
       ++lIt) {
    hr = ipArchive->WriteLong(lIt->first);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(lIt->second);
  }
  if (SUCCEEDED(hr)) hr = ipArchive->WriteEndBlock();
  return hr;
}

HRESULT LeanImportControl::ReadDefnFromArchive(CQRVReadArchive* ipArchive) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  mImportControlTypeToValueMap.clear();
  int lCount = 0;
  HRESULT hr = ipArchive->ReadLong(lCount);
  if (FAILED(hr)) return hr;
  for (int i = 0; i < lCount; ++i) {
    int lType = 0, lValue = 0;
    hr = ipArchive->ReadLong(lType);
    if (FAILED(hr)) return hr;
    hr = ipArchive->ReadLong(lValue);
    if (FAILED(hr)) return hr;
    mImportControlTypeToValueMap[lType] = lValue;
  }
  return S_OK;
}

HRESULT LeanImportControl::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const {
  if (mImportControlTypeToValueMap.empty()) return S_OK;
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  for (auto lIt = mImportControlTypeToValueMap.begin(); SUCCEEDED(hr) && lIt != mImportControlTypeToValueMap.end();
       ++lIt) {
    CComPtr<IDispatch> lEntry;
    hr = ipContext->CreateChildElement(lElement, Tag_Element, &lEntry);
    if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lEntry, Att_LeanKey, CComVariant(lIt->first));
    if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lEntry, Att_LeanValue, CComVariant(lIt->second));
  }
  return FAILED(hr) ? hr : S_OK;
}

HRESULT LeanImportControl::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) {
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
  CComPtr<MSXML20::IXMLDOMNodeList> lChildren;
  if (FAILED(lNode->get_childNodes(&lChildren)) || !lChildren) return E_ZKT_XML_SYNTAX_ERROR;
  LONG lLength = 0;
  hr = lChildren->get_length(&lLength);
  if (FAILED(hr)) return hr;
  for (LONG i = 0; i < lLength; ++i) {
    CComPtr<MSXML20::IXMLDOMNode> lChild;
    if (FAILED(lChildren->get_item(i, &lChild)) || !lChild) return E_ZKT_XML_SYNTAX_ERROR;
    CComPtr<MSXML20::IXMLDOMElement> lEntry;
    if (FAILED(lChild->QueryInterface(MSXML20::IID_IXMLDOMElement, reinterpret_cast<void**>(&lEntry))) || !lEntry)
      return E_NOINTERFACE;
    CComBSTR lName;
    hr = lEntry->get_tagName(&lName);
    if (FAILED(hr)) return hr;
    if (lName.m_str == nullptr || std::wcscmp(lName.m_str, Tag_Element) != 0) return E_ZKT_XML_SYNTAX_ERROR;
    CComVariant lKey, lValue;
    hr = ipContext->GetAttribute(lEntry, Att_LeanKey, &lKey);
    if (SUCCEEDED(hr)) hr = lKey.ChangeType(VT_I4);
    if (FAILED(hr)) return hr;
    hr = ipContext->GetAttribute(lEntry, Att_LeanValue, &lValue);
    if (SUCCEEDED(hr)) hr = lValue.ChangeType(VT_I4);
    if (FAILED(hr)) return hr;
    mImportControlTypeToValueMap[lKey.lVal] = lValue.lVal;
  }
  return S_OK;
}

void LeanImportControl::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  std::vector<std::pair<int, KBase::String>> lEntries;
  lEntries.reserve(mImportControlTypeToValueMap.size());
  for (const auto& lr : mImportControlTypeToValueMap)
    lEntries.emplace_back(lr.first, KBase::ToDecimalWString(lr.second));
  LeanFormatJSON::WriteKeyedArray(ioOut, ipName, iFirst, lEntries);
}
