#include "LeanHolders/LeanTypedReferenceHolders.h"

#include <algorithm>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KCOMShared/SimplifyVariant.h"
#include "KHolder/Context.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/HolderErrors.h"
#include "LeanHolders/LeanReferenceGovernor.h"
#include "LeanHolders/LeanReferenceHolders.h"
#include "LeanHolders/LeanReferenceVisitor.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVComError/QRVComError.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVIncludes/ids/KnownObjectIds.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/ReferenceKeySet.h"
#include "QRVSerialize/StreamSize.h"
#include "QRVUserRuntime/AccessRights.h"
#include "XMLDOM/XMLDOM.h"

using KCOMShared::CQRVReferenceKey;
using KGenerics::VisitCode;

namespace {

constexpr int kDirtyBits = QrvStateDirty | QrvStateDependentsDirty;  // 0x1200
constexpr HRESULT OBJSVR_E_OBJECT_WRONGTYPE = static_cast<HRESULT>(0x80041105);


HRESULT hSetIDAttributes(ICQRVXMLContext* ipContext, IDispatch* ipElement, const GUID& irID, EnumQRVObjectType iType,
                         int iQualities) {
  HRESULT hr = ipContext->SetAttribute(ipElement, Att_QRVID, CComVariant(KBase::Guid2String(irID).c_str()));
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(ipElement, Att_Type, CComVariant(static_cast<int>(iType)));
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(ipElement, Att_Qualities, CComVariant(iQualities));
  return FAILED(hr) ? hr : S_OK;
}

void hJSONObject(KBase::String& ioOut, const GUID& irID, EnumQRVObjectType iType, int iQualities) {
  ioOut += L"{\"did\":\"";
  if (irID != GUID_NULL) ioOut += KBase::Guid2String(irID);
  ioOut += L"\",\"tp\":";
  ioOut += KBase::ToDecimalWString(static_cast<int>(iType));
  ioOut += L",\"ql\":";
  ioOut += KBase::ToDecimalWString(iQualities);
  ioOut += L'}';
}

void hJSONName(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) {
  if (!iFirst) ioOut += L',';
  if (ipName != nullptr) {
    ioOut += L'"';
    ioOut += ipName;
    ioOut += L"\":";
  }
}

const IID& hIID(KHolder::Context* ipContext) { return ipContext != nullptr ? ipContext->HolderContextGetIID() : GUID_NULL; }

// Errors of the lists: reported when the context logs errors, else only answered.
HRESULT hContextError(KHolder::Context* ipContext, HRESULT iCode, const char* ipName) {
  if (ipContext == nullptr || !ipContext->HolderContextLogErrors()) return iCode;
  return LeanHolders::ReportError(CLSID_QRVObjectServer, hIID(ipContext), iCode, ipName);
}

// Our container's id: the governing object, or its container when it is embedded.
GUID hOurContainerID(KHolder::Context* ipContext) {
  GUID lID = GUID_NULL;
  CComPtr<ICQRVObjectInfo> lGovernor;
  if (FAILED(ipContext->HolderContextGetGovernor(&lGovernor)) || !lGovernor) return lID;
  int lState = 0;
  lGovernor->get_State(&lState);
  CComPtr<ICQRVObjectInfo> lContainer;
  if (lState & QrvStateEmbedded) lGovernor->get_Container(&lContainer);
  ICQRVObjectInfo* lpOurs = lContainer ? lContainer.p : lGovernor.p;
  if (FAILED(lpOurs->get_ID(&lID))) lID = GUID_NULL;
  return lID;
}

}  // namespace

// --- LeanTypedReference -----------------------------------------------------------------------

HRESULT LeanTypedReferenceFields::put_IDNS(KHolder::Context* ipContext, const GUID* ipID, const GUID* ipProjectID,
                                           EnumQRVObjectType iType) {
  if (ipContext == nullptr) return E_POINTER;
  HRESULT hr = ipContext->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  SetID(ipID != nullptr ? *ipID : GUID_NULL, ipProjectID, iType);
  ipContext->HolderContextMakeDirty(kDirtyBits);
  return S_OK;
}

HRESULT LeanTypedReferenceFields::hSetFromReferenceKey(KHolder::Context* ipContext, const CQRVReferenceKey& irKey,
                                                       EnumQRVObjectType iType) {
  if (ipContext == nullptr) return E_POINTER;
  if (irKey.mType != QrvTypeReserved && irKey.mType != iType) return OBJSVR_E_OBJECT_WRONGTYPE;
  if (irKey.IsEmbedded()) {
    // A stand-alone reference cannot name an object inside a container.
    try {
      QRVComError::MessageFormatter lFormatter(kLeanEmbeddedObjectRefused, nullptr, false);
      lFormatter << irKey.mID << static_cast<int>(irKey.mType) << hOurContainerID(ipContext);
      return LeanHolders::ReportError(CLSID_QRVObjectServer, ipContext->HolderContextGetIID(),
                                      kLeanEmbeddedObjectRefused, lFormatter, "0x80041FAA");
    } catch (...) {
      return kLeanEmbeddedObjectRefused;
    }
  }
  mID = irKey.mID;
  // The weak bit is not taken over from a key.
  mQualities = irKey.mProjectID == gID_Configuration ? QrvQualitiesConfiguration : 0;
  ipContext->HolderContextMakeDirty(kDirtyBits);
  return S_OK;
}

HRESULT LeanTypedReferenceFields::get_ObjectNS(KHolder::Context* ipContext, int iFlags, ICQRVObjectInfo** oppObject,
                                               EnumQRVObjectType iType) const {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  if (ipContext == nullptr) return E_POINTER;
  HRESULT hr = ipContext->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  if (IsNull()) return S_OK;
  GUID lProject = gID_Configuration;
  if (!(mQualities & QrvQualitiesConfiguration)) {
    CComPtr<ICQRVObjectInfo> lGovernor;
    hr = ipContext->HolderContextGetGovernor(&lGovernor);
    if (FAILED(hr)) return hr;
    lProject = GUID_NULL;
    if (lGovernor) {
      hr = lGovernor->get_ProjectID(&lProject);
      if (FAILED(hr)) return hr;
    }
  }
  CQRVReferenceKey lKey(mID, iType, lProject, QrvReferenceStrong);
  return ipContext->HolderContextFindReference(lKey, iFlags, oppObject);
}

HRESULT LeanTypedReferenceFields::GetTypedObject(KHolder::Context* ipContext, const IID& irIID, void** oppObject,
                                                 int iFlags, EnumQRVObjectType iType) const {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  CComPtr<ICQRVObjectInfo> lObject;
  HRESULT hr = get_ObjectNS(ipContext, iFlags, &lObject, iType);
  if (FAILED(hr) || !lObject) return hr;
  return lObject->QueryInterface(irIID, oppObject);
}

HRESULT LeanTypedReferenceFields::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag,
                                           EnumQRVObjectType iType) const {
  if (IsNull()) return S_OK;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (!lElement) return E_UNEXPECTED;
  return hSetIDAttributes(ipContext, lElement, mID, iType, mQualities);
}

HRESULT LeanTypedReferenceFields::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) {
  CComPtr<IDispatch> lElement;
  HRESULT hr = LeanHolders::SelectElement(ipContext, ipParent, ipTag, lElement);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  CComVariant lID;
  hr = ipContext->GetAttribute(lElement, Att_QRVID, &lID);
  if (FAILED(hr)) return hr;
  GUID lParsed = GUID_NULL;
  if (!LeanHolders::ParseIDText(lID, lParsed)) return E_ZKT_XML_SYNTAX_ERROR;
  mID = lParsed;
  CComVariant lQualities;
  hr = ipContext->GetAttribute(lElement, Att_Qualities, &lQualities);
  if (FAILED(hr)) return hr;
  hr = lQualities.ChangeType(VT_I4);
  if (FAILED(hr)) return hr;
  mQualities = lQualities.lVal;
  return S_OK;
}

HRESULT LeanTypedReferenceFields::SaveToXMLAsAttribute(ICQRVXMLContext* ipContext, IDispatch* ipElement,
                                                       const wchar_t* ipName, bool iWriteIfNull) const {
  if (IsNull() && !iWriteIfNull) return S_OK;
  if (ipContext == nullptr) return E_INVALIDARG;
  const HRESULT hr = ipContext->SetAttribute(ipElement, ipName, CComVariant(KBase::Guid2String(mID).c_str()));
  return FAILED(hr) ? hr : S_OK;
}

HRESULT LeanTypedReferenceFields::LoadFromXMLAttribute(MSXML20::IXMLDOMElement* ipElement, const wchar_t* ipName,
                                                       bool iClearIfMissing, EnumQRVObjectType iType) {
  if (ipElement == nullptr) return E_INVALIDARG;
  CComVariant lValue;
  HRESULT hr = ipElement->getAttribute(ipName, &lValue);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || lValue.vt == VT_NULL || lValue.vt == VT_EMPTY) {
    if (iClearIfMissing) {
      mID = GUID_NULL;
      mQualities &= ~(QrvQualitiesWeak | QrvQualitiesConfiguration);
    }
    return S_OK;
  }
  GUID lParsed = GUID_NULL;
  if (!LeanHolders::ParseIDText(lValue, lParsed)) return E_INVALIDARG;
  SetID(lParsed, nullptr, iType);
  return S_OK;
}

void LeanTypedReferenceFields::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst,
                                         EnumQRVObjectType iType) const {
  hJSONName(ioOut, ipName, iFirst);
  hJSONObject(ioOut, mID, iType, mQualities);
}

VisitCode LeanTypedReferenceFields::VisitReference(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor,
                                                   EnumQRVObjectType iType) {
  // The same walk as the map value structs, with the visitor's code answered as it is.
  return VisitReferences(ipGovernor, irVisitor, iType);
}

// --- Typed reference lists --------------------------------------------------------------------------

namespace LeanTypedReferenceLists {

HRESULT OutOfRange(KHolder::Context* ipContext) {
  return hContextError(ipContext, QRVCOM_E_INDEX_OUT_OF_RANGE, "QRVCOM_E_INDEX_OUT_OF_RANGE");
}

HRESULT AddID(LeanTypedReferencesBase& irList, KHolder::Context* ipContext, const GUID& irID, int iPosition,
              bool iMove) {
  auto& lIDs = irList.mIDs;
  const int lCount = static_cast<int>(lIDs.size());
  int lTarget = iPosition == 0 ? lCount : iPosition - 1;
  if (lTarget < 0 || lTarget > lCount) return OutOfRange(ipContext);
  const auto lFound = std::find(lIDs.begin(), lIDs.end(), irID);
  if (lFound != lIDs.end()) {
    if (!iMove) return S_OK;
    // Checked before the id is taken out, so a refused move changes nothing.
    const int lShortened = lCount - 1;
    lTarget = iPosition == 0 ? lShortened : iPosition - 1;
    if (lTarget > lShortened) return OutOfRange(ipContext);
    lIDs.erase(lFound);
  }
  lIDs.insert(lIDs.begin() + lTarget, irID);
  if (ipContext != nullptr) ipContext->HolderContextMakeDirty(kDirtyBits);
  return S_OK;
}

HRESULT AddObject(LeanTypedReferencesBase& irList, KHolder::Context* ipContext, ICQRVObjectInfo* ipObject,
                  int iPosition, bool iMove, EnumQRVObjectType iType) {
  if (ipObject == nullptr) return E_INVALIDARG;
  if (ipContext == nullptr) return E_POINTER;
  HRESULT hr = ipContext->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  EnumQRVObjectType lType = QrvTypeReserved;
  hr = ipObject->get_TypeNS(&lType);
  if (FAILED(hr)) return hr;
  if (lType != iType) return OBJSVR_E_OBJECT_WRONGTYPE;
  GUID lID = GUID_NULL;
  hr = ipObject->get_ID(&lID);
  if (FAILED(hr)) return hr;
  return AddID(irList, ipContext, lID, iPosition, iMove);
}

HRESULT Remove(LeanTypedReferencesBase& irList, KHolder::Context* ipContext, int iPosition) {
  if (ipContext == nullptr) return E_POINTER;
  HRESULT hr = ipContext->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  const int lCount = static_cast<int>(irList.mIDs.size());
  const int lPosition = iPosition == 0 ? lCount : iPosition;
  if (lPosition < 1 || lPosition > lCount) return OutOfRange(ipContext);
  irList.Remove(lPosition - 1);
  ipContext->HolderContextMakeDirty(kDirtyBits);
  return S_OK;
}

HRESULT VariantToIndex(const LeanTypedReferencesBase& irList, KHolder::Context* ipContext, const VARIANT* ipSpec,
                       int* opPosition) {
  if (ipSpec == nullptr || opPosition == nullptr) return E_INVALIDARG;
  *opPosition = -1;
  // Reduced to the index types: text, a 32-bit integer or an object.
  CComVariant lSpec;
  HRESULT hr = KCOMShared::SimplifyVariant(ipSpec, &lSpec, true);
  if (FAILED(hr)) return hr;
  if (ipContext == nullptr) return E_POINTER;
  hr = ipContext->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  const auto& lIDs = irList.mIDs;
  auto hPositionOf = [&lIDs](const GUID& irID) {
    const auto lFound = std::find(lIDs.begin(), lIDs.end(), irID);
    return lFound == lIDs.end() ? -1 : static_cast<int>(lFound - lIDs.begin()) + 1;
  };
  switch (lSpec.vt) {
    case VT_BSTR: {
      if (lSpec.bstrVal == nullptr) return E_INVALIDARG;
      GUID lID = GUID_NULL;
      const int lPosition = KBase::String2Guid(lSpec.bstrVal, lID) ? hPositionOf(lID) : -1;
      if (lPosition > 0) {
        *opPosition = lPosition;
        return S_OK;
      }
      try {
        QRVComError::MessageFormatter lFormatter(QRVCOM_E_KEY_NOT_FOUND, nullptr, false);
        lFormatter << lSpec.bstrVal;
        return LeanHolders::ReportError(CLSID_QRVObjectServer, hIID(ipContext), QRVCOM_E_KEY_NOT_FOUND, lFormatter,
                                        "QRVCOM_E_KEY_NOT_FOUND");
      } catch (...) {
        return QRVCOM_E_KEY_NOT_FOUND;
      }
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      CComPtr<ICQRVObjectInfo> lObject;
      if (lSpec.punkVal != nullptr)
        lSpec.punkVal->QueryInterface(IID_ICQRVObjectInfo, reinterpret_cast<void**>(&lObject));
      GUID lID = GUID_NULL;
      const int lPosition = lObject && SUCCEEDED(lObject->get_ID(&lID)) ? hPositionOf(lID) : -1;
      if (lPosition < 1) return hContextError(ipContext, QRVCOM_E_OBJECT_NOT_FOUND, "QRVCOM_E_OBJECT_NOT_FOUND");
      *opPosition = lPosition;
      return S_OK;
    }
    case VT_I4:
      if (lSpec.lVal < 1 || lSpec.lVal > static_cast<long>(lIDs.size()))
        return hContextError(ipContext, QRVCOM_E_INDEX_OUT_OF_RANGE, "QRVCOM_E_INDEX_OUT_OF_RANGE");
      *opPosition = static_cast<int>(lSpec.lVal);
      return S_OK;
    default:
      return hContextError(ipContext, QRVCOM_E_BAD_ITEM_SPEC, "QRVCOM_E_BAD_ITEM_SPEC");
  }
}

void Read(LeanTypedReferencesBase& irList, KSerialization::ReadBlockStream& irStream) {
  // Each id takes a tag and 16 bytes.
  constexpr std::size_t kIDBytes = 17;
  const int lCount = irStream.ReadCount(kIDBytes);
  auto& lIDs = irList.mIDs;
  if (lIDs.size() > static_cast<std::size_t>(lCount)) lIDs.resize(static_cast<std::size_t>(lCount));
  for (auto& lID : lIDs) irStream >> lID;
  while (lIDs.size() < static_cast<std::size_t>(lCount)) {
    GUID lID = GUID_NULL;
    irStream >> lID;
    lIDs.push_back(lID);
  }
}

HRESULT WriteXML(const LeanTypedReferencesBase& irList, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                 const wchar_t* ipTag, EnumQRVObjectType iType, int iQualities) {
  if (irList.mIDs.empty()) return S_OK;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (!lElement) return E_UNEXPECTED;
  for (const GUID& lID : irList.mIDs) {
    CComPtr<IDispatch> lEntry;
    hr = ipContext->CreateChildElement(lElement, L"e", &lEntry);
    if (FAILED(hr)) return hr;
    if (!lEntry) return E_UNEXPECTED;
    hr = hSetIDAttributes(ipContext, lEntry, lID, iType, iQualities);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT ReadXML(LeanTypedReferencesBase& irList, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                const wchar_t* ipTag) {
  CComPtr<IDispatch> lElement;
  HRESULT hr = LeanHolders::SelectElement(ipContext, ipParent, ipTag, lElement);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(lElement->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  // Read whole first, so a bad child leaves the list as it was.
  LeanTypedReferencesBase::IDVector lIDs(irList.mIDs.get_allocator());
  CComPtr<MSXML20::IXMLDOMNode> lChild;
  hr = lNode->get_firstChild(&lChild);
  if (FAILED(hr)) return hr;
  while (lChild) {
    CComPtr<MSXML20::IXMLDOMElement> lEntry;
    if (FAILED(lChild->QueryInterface(MSXML20::IID_IXMLDOMElement, reinterpret_cast<void**>(&lEntry))) || !lEntry)
      return E_NOINTERFACE;
    CComBSTR lName;
    hr = lEntry->get_nodeName(&lName);
    if (FAILED(hr)) return hr;
    if (lName.m_str == nullptr || std::wstring(lName.m_str) != L"e") return E_ZKT_XML_SYNTAX_ERROR;
    CComVariant lID;
    hr = lEntry->getAttribute(Att_QRVID, &lID);
    if (FAILED(hr)) return hr;
    GUID lParsed = GUID_NULL;
    if (!LeanHolders::ParseIDText(lID, lParsed)) return E_ZKT_XML_SYNTAX_ERROR;
    lIDs.push_back(lParsed);
    CComPtr<MSXML20::IXMLDOMNode> lNext;
    hr = lChild->get_nextSibling(&lNext);
    if (FAILED(hr)) return hr;
    lChild = lNext;
  }
  irList.mIDs.swap(lIDs);
  return S_OK;
}

void WriteJSON(const LeanTypedReferencesBase& irList, KBase::String& ioOut, const wchar_t* ipName, bool iFirst,
               EnumQRVObjectType iType, int iQualities) {
  hJSONName(ioOut, ipName, iFirst);
  ioOut += L'[';
  bool lFirst = true;
  for (const GUID& lID : irList.mIDs) {
    if (!lFirst) ioOut += L',';
    lFirst = false;
    hJSONObject(ioOut, lID, iType, iQualities);
  }
  ioOut += L']';
}

VisitCode VisitReferences(LeanTypedReferencesBase& irList, CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor,
                          EnumQRVObjectType iType) {
  VisitCode lAnswer = KGenerics::VISIT_CONTINUE;
  const GUID lProject = LeanHolders::GovernorVisitProjectID(ipGovernor);
  auto& lIDs = irList.mIDs;
  for (std::size_t i = 0; i < lIDs.size();) {
    if (lIDs[i] == GUID_NULL) {
      ++i;
      continue;
    }
    CQRVReferenceKey lKey(lIDs[i], iType, lProject, QrvReferenceStrong);
    StructQRVObjectReference lNew{GUID_NULL, QrvTypeReserved, GUID_NULL, GUID_NULL, QrvTypeReserved, 0};
    const VisitCode lCode = irVisitor.Visit(lKey, &lNew);
    switch (lCode) {
      case KGenerics::VISIT_ABORT:
        return lCode;
      case KGenerics::VISIT_REMOVE:
        lIDs.erase(lIDs.begin() + static_cast<std::ptrdiff_t>(i));
        lAnswer = KGenerics::VISIT_REMOVE;
        continue;
      case KGenerics::VISIT_CHANGE: {
        if (lAnswer == KGenerics::VISIT_CONTINUE || lAnswer == KGenerics::VISIT_CHANGE_FRESH)
          lAnswer = KGenerics::VISIT_CHANGE;
        bool lElsewhere = false;
        for (std::size_t j = 0; j < lIDs.size(); ++j) lElsewhere = lElsewhere || (j != i && lIDs[j] == lNew.mID);
        if (lElsewhere) {
          lIDs.erase(lIDs.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
        lIDs[i] = lNew.mID;
        break;
      }
      case KGenerics::VISIT_CHANGE_FRESH:
        lIDs[i] = lNew.mID;
        if (lAnswer == KGenerics::VISIT_CONTINUE) lAnswer = KGenerics::VISIT_CHANGE_FRESH;
        break;
      default:
        break;
    }
    ++i;
  }
  return lAnswer;
}

}  // namespace LeanTypedReferenceLists

// --- Embedded typed references --------------------------------------------------------------

namespace {

HRESULT hRefuseEmbedded(KHolder::Context* ipContext, const CQRVReferenceKey& irKey, const GUID& irOurs) {
  try {
    QRVComError::MessageFormatter lFormatter(kLeanEmbeddedObjectRefused, nullptr, false);
    lFormatter << irKey.mID << static_cast<int>(irKey.mType) << irOurs;
    return LeanHolders::ReportError(CLSID_QRVObjectServer, ipContext->HolderContextGetIID(),
                                    kLeanEmbeddedObjectRefused, lFormatter, "0x80041FAA");
  } catch (...) {
    return kLeanEmbeddedObjectRefused;
  }
}

LeanExternalEmbeddedReference hAsExternal(const LeanTypedExternalEmbeddedFields& irValue, EnumQRVObjectType iType) {
  LeanExternalEmbeddedReference lReference;
  lReference.mID = irValue.mID;
  lReference.mType = irValue.IsNull() ? QrvTypeReserved : iType;
  lReference.mQualities = irValue.mQualities;
  lReference.mContainerID = irValue.mContainerID;
  lReference.mContainerType = irValue.mContainerType;
  return lReference;
}

void hTakeBack(LeanTypedExternalEmbeddedFields& orValue, const LeanExternalEmbeddedReference& irReference) {
  orValue.mID = irReference.mID;
  orValue.mQualities = irReference.mQualities;
  orValue.mContainerID = irReference.mContainerID;
  orValue.mContainerType = irReference.mContainerType;
}

}  // namespace

namespace LeanTypedEmbedded {

HRESULT PutReferenceKey(LeanTypedReferenceFields& irValue, KHolder::Context* ipContext, const CQRVReferenceKey& irKey,
                        EnumQRVObjectType iType, bool iChecks) {
  if (ipContext == nullptr) return E_POINTER;
  HRESULT hr = S_OK;
  if (iChecks) {
    hr = ipContext->HolderContextChecks(QrvSourceDefn);
    if (FAILED(hr)) return hr;
  }
  if (irKey.mType != QrvTypeReserved && irKey.mType != iType) return OBJSVR_E_OBJECT_WRONGTYPE;
  GUID lOurs = GUID_NULL;
  hr = LeanHolders::OurContainerID(ipContext, lOurs);
  if (FAILED(hr)) return hr;
  const bool lInContainer = irKey.mContainerType != QrvTypeReserved || irKey.mContainerID != GUID_NULL;
  if (lInContainer && irKey.mContainerID != lOurs) return hRefuseEmbedded(ipContext, irKey, lOurs);
  irValue.mID = irKey.mID;
  irValue.mQualities &= ~(QrvQualitiesEmbedded | QrvQualitiesConfiguration);
  if (lInContainer) irValue.mQualities |= QrvQualitiesEmbedded;
  LeanHolders::ApplyConfigurationRule(irValue.mQualities, &irKey.mProjectID, iType);
  ipContext->HolderContextMakeDirty(kDirtyBits);
  return S_OK;
}

VisitCode VisitReference(LeanTypedReferenceFields& irValue, CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor,
                         EnumQRVObjectType iType) {
  if (irValue.IsNull()) return KGenerics::VISIT_CONTINUE;
  GUID lOurs = GUID_NULL;
  EnumQRVObjectType lOursType = QrvTypeReserved;
  LeanHolders::GovernorOurContainer(ipGovernor, lOurs, lOursType);
  const bool lEmbedded = (irValue.mQualities & QrvQualitiesEmbedded) != 0;
  CQRVReferenceKey lKey(irValue.mID, iType, lEmbedded ? lOurs : GUID_NULL, lEmbedded ? lOursType : QrvTypeReserved,
                        irValue.GetProjectID(ipGovernor),
                        (irValue.mQualities & QrvQualitiesWeak) ? QrvReferenceWeak : QrvReferenceStrong);
  StructQRVObjectReference lNew{GUID_NULL, QrvTypeReserved, GUID_NULL, GUID_NULL, QrvTypeReserved, 0};
  const VisitCode lCode = irVisitor.Visit(lKey, &lNew);
  switch (lCode) {
    case KGenerics::VISIT_REMOVE:
      irValue.mID = GUID_NULL;
      irValue.mQualities &= ~(QrvQualitiesWeak | QrvQualitiesConfiguration | QrvQualitiesEmbedded);
      break;
    case KGenerics::VISIT_CHANGE:
    case KGenerics::VISIT_CHANGE_FRESH: {
      const bool lInContainer = lNew.mContainerType != QrvTypeReserved;
      irValue.mQualities &= ~QrvQualitiesEmbedded;
      if (lInContainer && lNew.mContainerID != lOurs) {
        // This holder cannot name an object in another container.
        irValue.mID = GUID_NULL;
        irValue.mQualities &= ~(QrvQualitiesWeak | QrvQualitiesConfiguration);
        break;
      }
      if (lInContainer) irValue.mQualities |= QrvQualitiesEmbedded;
      irValue.SetID(lNew.mID, &lNew.mProjectID, iType);
      break;
    }
    default:
      break;
  }
  return lCode;
}

}  // namespace LeanTypedEmbedded

bool LeanTypedExternalEmbeddedFields::IsNull() const { return mID == GUID_NULL; }

void LeanTypedExternalEmbeddedFields::SetNull() {
  mID = GUID_NULL;
  mContainerID = GUID_NULL;
  mContainerType = QrvTypeReserved;
  mQualities &= ~kLeanContainerQualities;
}

void LeanTypedExternalEmbeddedFields::hSetStrength(const GUID& irOurContainerID) {
  mQualities &= ~(QrvQualitiesEmbedded | QrvQualitiesExternalEmbedded);
  if (mContainerType == QrvTypeReserved) return;
  if (mContainerID == irOurContainerID)
    mQualities |= QrvQualitiesEmbedded;
  else
    mQualities |= QrvQualitiesWeak | QrvQualitiesExternalEmbedded;
}

void LeanTypedExternalEmbeddedFields::hValidate() {
  if (IsNull() || (mContainerID != GUID_NULL) != (mContainerType != QrvTypeReserved)) SetNull();
}

HRESULT LeanTypedExternalEmbeddedFields::put_IDNS(KHolder::Context* ipContext, const GUID* ipID,
                                                  const GUID* ipProjectID, const GUID* ipContainerID,
                                                  EnumQRVObjectType iContainerType, EnumQRVObjectType iType) {
  LeanExternalEmbeddedReference lReference = hAsExternal(*this, iType);
  const GUID lID = ipID != nullptr ? *ipID : GUID_NULL;
  const GUID lContainerID = ipContainerID != nullptr ? *ipContainerID : GUID_NULL;
  const HRESULT hr = lReference.put_IDNS(ipContext, &lID, iType, ipProjectID, &lContainerID, iContainerType);
  if (SUCCEEDED(hr)) hTakeBack(*this, lReference);
  return hr;
}

HRESULT LeanTypedExternalEmbeddedFields::put_ReferenceKey(KHolder::Context* ipContext, const CQRVReferenceKey& irKey,
                                                          EnumQRVObjectType iType) {
  if (ipContext == nullptr) return E_POINTER;
  HRESULT hr = ipContext->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  if (irKey.mType != QrvTypeReserved && irKey.mType != iType) return OBJSVR_E_OBJECT_WRONGTYPE;
  GUID lOurs = GUID_NULL;
  if (irKey.mContainerType != QrvTypeReserved) {
    hr = LeanHolders::OurContainerID(ipContext, lOurs);
    if (FAILED(hr)) return hr;
  }
  mID = irKey.mID;
  mContainerID = irKey.mContainerID;
  mContainerType = irKey.mContainerType;
  hSetStrength(lOurs);
  LeanHolders::ApplyConfigurationRule(mQualities, &irKey.mProjectID, iType);
  hValidate();
  if (!IsNull()) ipContext->HolderContextMakeDirty(kDirtyBits);
  return S_OK;
}

HRESULT LeanTypedExternalEmbeddedFields::SetFromReferenceKey(CQRVGovernor* ipGovernor, const CQRVReferenceKey& irKey,
                                                             EnumQRVObjectType iType) {
  if (irKey.mType != QrvTypeReserved && irKey.mType != iType) return OBJSVR_E_OBJECT_WRONGTYPE;
  GUID lOurs = GUID_NULL;
  EnumQRVObjectType lOursType = QrvTypeReserved;
  LeanHolders::GovernorOurContainer(ipGovernor, lOurs, lOursType);
  return hSetFromReferenceKey(&lOurs, irKey, iType);
}

HRESULT LeanTypedExternalEmbeddedFields::hSetFromReferenceKey(const GUID* ipOurContainerID,
                                                              const CQRVReferenceKey& irKey, EnumQRVObjectType iType) {
  if (irKey.mType != QrvTypeReserved && irKey.mType != iType) return OBJSVR_E_OBJECT_WRONGTYPE;
  mID = irKey.mID;
  mContainerID = irKey.mContainerID;
  mContainerType = irKey.mContainerType;
  if (ipOurContainerID != nullptr) hSetStrength(*ipOurContainerID);
  LeanHolders::ApplyConfigurationRule(mQualities, &irKey.mProjectID, iType);
  hValidate();
  return S_OK;
}

VisitCode LeanTypedExternalEmbeddedFields::VisitReference(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor,
                                                          EnumQRVObjectType iType) {
  if (IsNull()) return KGenerics::VISIT_CONTINUE;
  LeanExternalEmbeddedReference lReference = hAsExternal(*this, iType);
  const VisitCode lCode = lReference.VisitReference(ipGovernor, irVisitor);
  hTakeBack(*this, lReference);
  return lCode;
}

HRESULT LeanTypedExternalEmbeddedFields::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent,
                                                  const wchar_t* ipTag, EnumQRVObjectType iType) const {
  if (IsNull()) return S_OK;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (!lElement) return E_UNEXPECTED;
  hr = ipContext->SetAttribute(lElement, Att_QRVID, CComVariant(KBase::Guid2String(mID).c_str()));
  if (SUCCEEDED(hr) && mContainerID != GUID_NULL) {
    hr = ipContext->SetAttribute(lElement, L"ctid", CComVariant(KBase::Guid2String(mContainerID).c_str()));
    if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, L"cttp", CComVariant(static_cast<int>(mContainerType)));
  }
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, Att_Type, CComVariant(static_cast<int>(iType)));
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, Att_Qualities, CComVariant(mQualities));
  return FAILED(hr) ? hr : S_OK;
}

HRESULT LeanTypedExternalEmbeddedFields::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent,
                                                 const wchar_t* ipTag) {
  CComPtr<IDispatch> lElement;
  HRESULT hr = LeanHolders::SelectElement(ipContext, ipParent, ipTag, lElement);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  // Read whole first, so a bad attribute leaves the holder as it was.
  CComVariant lID;
  hr = ipContext->GetAttribute(lElement, Att_QRVID, &lID);
  if (FAILED(hr)) return hr;
  GUID lParsed = GUID_NULL;
  if (!LeanHolders::ParseIDText(lID, lParsed)) return E_ZKT_XML_SYNTAX_ERROR;
  GUID lContainerID = mContainerID;
  EnumQRVObjectType lContainerType = mContainerType;
  CComVariant lContainer;
  hr = ipContext->GetAttribute(lElement, L"ctid", &lContainer);
  if (FAILED(hr)) return hr;
  if (hr == S_OK && !LeanHolders::ParseIDText(lContainer, lContainerID)) return E_ZKT_XML_SYNTAX_ERROR;
  CComVariant lContainerTypeValue;
  hr = ipContext->GetAttribute(lElement, L"cttp", &lContainerTypeValue);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) {
    hr = lContainerTypeValue.ChangeType(VT_I4);
    if (FAILED(hr)) return hr;
    lContainerType = static_cast<EnumQRVObjectType>(lContainerTypeValue.lVal);
  }
  CComVariant lQualities;
  hr = ipContext->GetAttribute(lElement, Att_Qualities, &lQualities);
  if (FAILED(hr)) return hr;
  hr = lQualities.ChangeType(VT_I4);
  if (FAILED(hr)) return hr;
  mID = lParsed;
  mContainerID = lContainerID;
  mContainerType = lContainerType;
  mQualities = lQualities.lVal;
  return S_OK;
}

void LeanTypedExternalEmbeddedFields::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst,
                                                EnumQRVObjectType iType) const {
  hJSONName(ioOut, ipName, iFirst);
  ioOut += L"{\"did\":\"";
  if (!IsNull()) ioOut += KBase::Guid2String(mID);
  ioOut += L"\",\"tp\":";
  ioOut += KBase::ToDecimalWString(static_cast<int>(iType));
  ioOut += L",\"ctid\":\"";
  if (mContainerID != GUID_NULL) ioOut += KBase::Guid2String(mContainerID);
  ioOut += L"\",\"cttp\":";
  ioOut += KBase::ToDecimalWString(static_cast<int>(mContainerType));
  ioOut += L",\"ql\":";
  ioOut += KBase::ToDecimalWString(mQualities);
  ioOut += L'}';
}

HRESULT LeanTypedExternalEmbeddedFields::get_ObjectNS(KHolder::Context* ipContext, int iFlags,
                                                      ICQRVObjectInfo** oppObject, EnumQRVObjectType iType) const {
  return hAsExternal(*this, iType).get_ObjectNS(ipContext, iFlags, oppObject);
}

void LeanTypedExternalEmbeddedFields::IterateMetadataDependents(CQRVGovernor* ipGovernor,
                                                                EnumQRVObjectType iType) const {
  hAsExternal(*this, iType).IterateMetadataDependents(ipGovernor);
}

void LeanTypedExternalEmbeddedFields::IteratePromptDependents(CQRVGovernor* ipGovernor,
                                                              ICQRVResolutionWorkspace* ipWorkspace,
                                                              EnumQRVObjectType iType) const {
  hAsExternal(*this, iType).IteratePromptDependents(ipGovernor, ipWorkspace);
}

HRESULT LeanTypedExternalEmbeddedFields::GetTypedObject(KHolder::Context* ipContext, const IID& irIID,
                                                        void** oppObject, int iFlags, EnumQRVObjectType iType) const {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  CComPtr<ICQRVObjectInfo> lObject;
  HRESULT hr = get_ObjectNS(ipContext, iFlags, &lObject, iType);
  if (FAILED(hr) || !lObject) return hr;
  return lObject->QueryInterface(irIID, oppObject);
}

HRESULT LeanTypedExternalEmbeddedFields::put_ObjectNS(KHolder::Context* ipContext, ICQRVObjectInfo* ipObject,
                                                      EnumQRVObjectType iType) {
  CQRVReferenceKey lKey;
  HRESULT hr = lKey.AssignObject(ipObject);
  if (FAILED(hr)) return hr;
  // The holder stores no type, so an object of another type cannot be named.
  if (lKey.mType != QrvTypeReserved && lKey.mType != iType) return OBJSVR_E_OBJECT_WRONGTYPE;
  return put_IDNS(ipContext, &lKey.mID, &lKey.mProjectID, &lKey.mContainerID, lKey.mContainerType, iType);
}

HRESULT LeanTypedExternalEmbeddedFields::PutTypedObject(KHolder::Context* ipContext, IUnknown* ipObject,
                                                        bool iCheckAccess, EnumQRVObjectType iType) {
  if (ipObject == nullptr) return E_INVALIDARG;
  if (ipContext == nullptr) return E_POINTER;
  CComPtr<ICQRVObjectInfo> lInfo;
  HRESULT hr = ipObject->QueryInterface(IID_ICQRVObjectInfo, reinterpret_cast<void**>(&lInfo));
  if (FAILED(hr)) return hr;
  if (!lInfo) return E_NOINTERFACE;
  if (iCheckAccess) {
    hr = ipContext->HolderContextCheckAccess(QrvAccessRightWriteFlag, true, true);
    if (FAILED(hr)) return hr;
    hr = ipContext->HolderContextChecks(QrvSourceDefn);
    if (FAILED(hr)) return hr;
    // A client may name only an object it may use.
    CComPtr<IQRVUserRuntime> lRuntime;
    hr = ipContext->HolderContextGetRuntime(&lRuntime);
    if (FAILED(hr)) return hr;
    hr = lInfo->CheckAccess(lRuntime, QrvAccessRightUseFlag, true, true, nullptr);
    if (hr != S_OK) return FAILED(hr) ? hr : E_ACCESSDENIED;
  }
  return put_ObjectNS(ipContext, lInfo, iType);
}

HRESULT LeanTypedExternalEmbeddedFields::SetNullNS(KHolder::Context* ipContext) {
  LeanExternalEmbeddedReference lReference = hAsExternal(*this, QrvTypeReserved);
  const HRESULT hr = lReference.SetNullNS(ipContext);
  if (SUCCEEDED(hr)) hTakeBack(*this, lReference);
  return hr;
}

namespace {

template <class V>
HRESULT hContainerGet(KHolder::Context* ipContext, V* opValue, const V& irEmpty, const V& irValue) {
  if (opValue == nullptr) return E_POINTER;
  *opValue = irEmpty;
  if (ipContext == nullptr) return E_POINTER;
  const HRESULT hr = ipContext->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  *opValue = irValue;
  return S_OK;
}

}  // namespace

HRESULT LeanTypedExternalEmbeddedFields::get_ContainerIDNS(KHolder::Context* ipContext, GUID* opID) const {
  return hContainerGet(ipContext, opID, GUID_NULL, mContainerID);
}

HRESULT LeanTypedExternalEmbeddedFields::get_ContainerTypeNS(KHolder::Context* ipContext,
                                                             EnumQRVObjectType* opType) const {
  return hContainerGet(ipContext, opType, QrvTypeReserved, mContainerType);
}

void LeanTypedExternalEmbeddedFields::SetSerialization(CQRVGovernor* ipGovernor, const GUID& irID,
                                                       bool iIsEmbedded, EnumQRVObjectType iType) {
  // The compact form keeps no configuration flag: the level of the type decides.
  int lLevel = 0;
  LeanHolders::ApplyConfigurationRule(lLevel, nullptr, iType);
  LeanExternalEmbeddedReference lReference = hAsExternal(*this, iType);
  lReference.SetSerialization(ipGovernor, irID, iType, iIsEmbedded, (lLevel & QrvQualitiesConfiguration) != 0);
  hTakeBack(*this, lReference);
}

void LeanTypedExternalEmbeddedFields::SetFromSerialization(const GUID& irID, CQRVGovernor* ipGovernor,
                                                           const GUID& irContainerID,
                                                           EnumQRVObjectType iContainerType,
                                                           EnumQRVObjectType iType) {
  mID = irID;
  mContainerID = irContainerID;
  mContainerType = iContainerType;
  GUID lOurs = GUID_NULL;
  EnumQRVObjectType lOursType = QrvTypeReserved;
  if (mContainerType != QrvTypeReserved && ipGovernor != nullptr)
    LeanHolders::GovernorOurContainer(ipGovernor, lOurs, lOursType);
  // Without a container no comparison is needed: a stand-alone reference
  // keeps no embedding bit from what it held before.
  if (mContainerType == QrvTypeReserved || ipGovernor != nullptr) hSetStrength(lOurs);
  LeanHolders::ApplyConfigurationRule(mQualities, nullptr, iType);
}

HRESULT LeanTypedExternalEmbeddedFields::SetConsistentID(KHolder::Context* ipContext, const GUID& irID,
                                                         EnumQRVObjectType iType) {
  LeanExternalEmbeddedReference lReference = hAsExternal(*this, iType);
  const HRESULT hr = lReference.SetConsistentID(ipContext, irID, iType);
  // Taken back also on failure: id and type are set before our container is sought.
  if (ipContext != nullptr) hTakeBack(*this, lReference);
  return hr;
}

void LeanTypedExternalEmbeddedFields::Populate(CQRVGovernor* ipDestination, PopulationContext& irContext,
                                               const LeanTypedExternalEmbeddedFields& irSource,
                                               EnumQRVObjectType iType) {
  LeanExternalEmbeddedReference lReference = hAsExternal(*this, iType);
  lReference.Populate(ipDestination, irContext, hAsExternal(irSource, iType));
  hTakeBack(*this, lReference);
}

void LeanTypedExternalEmbeddedFields::Write(KSerialization::WriteBlockStream& irStream, int iFlags,
                                            EnumQRVObjectType iType) const {
  hAsExternal(*this, iType).Write(irStream, iFlags);
}

void LeanTypedExternalEmbeddedFields::Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream,
                                           int iFlags) {
  // The type byte is read and dropped: the holder's type is fixed.
  LeanExternalEmbeddedReference lReference;
  lReference.Read(ipGovernor, irStream, iFlags);
  hTakeBack(*this, lReference);
}

void LeanTypedExternalEmbeddedFields::Size(StreamSize& irSize, int iFlags) const {
  LeanExternalEmbeddedReference().Size(irSize, iFlags);
}

void LeanTypedExternalEmbeddedFields::WriteTree(CQRVGovernor* ipGovernor, KGenerics::Node* ipNode, int iIndex,
                                                EnumQRVObjectType iType) const {
  hAsExternal(*this, iType).WriteTree(ipGovernor, ipNode, iIndex);
}

void LeanTypedExternalEmbeddedFields::ReadTree(CQRVGovernor* ipGovernor, KGenerics::Map* ipMap, int iIndex) {
  LeanExternalEmbeddedReference lReference = hAsExternal(*this, QrvTypeReserved);
  lReference.ReadTree(ipGovernor, ipMap, iIndex);
  hTakeBack(*this, lReference);
}
