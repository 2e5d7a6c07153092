// The object info XML: the "mi" document of one object on the DOM of an XML
// context, its info element "oi", the reference elements by which objects
// point to each other, the folder chain above an object, and the readers that
// load the header back.
//
// The reader takes outside text into the object: it never lets the text
// change the object's identity, and it changes the owner or the access list
// only for a user who holds the control right on the object.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KBase/Message.h"
#include "KDataType/Binary.h"
#include "LeanHolders/LeanBytes.h"
#include "LeanHolders/LeanMultilingualString.h"
#include "LeanHolders/ObjectServerServices.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVComments/QRVComments.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVMultilingualComments/QRVMultilingualComments.h"
#include "QRVMultilingualString/IQRVMultilingualString.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVObjectReference/ObjectElementNames.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVSerialize/QRVTextStream.h"
#include "QRVSource/ObjectServer.h"
#include "QRVUser/ObjectSecurity.h"
#include "QRVUserRuntime/AccessRights.h"
#include "QRVUserRuntime/SecuritySubsystem.h"
#include "QRVUserRuntime/UserRuntime.h"
#include "XMLDOM/XMLDOM.h"

namespace {

typedef KBase::ExceptionImpl<ObjectServerDisconnectedException> Disconnected;

const HRESULT kInvalidID = static_cast<HRESULT>(0x8004102A);
const HRESULT kWrongType = static_cast<HRESULT>(0x80041105);
const HRESULT kXMLLoad = static_cast<HRESULT>(0x800411A0);
const HRESULT kAccessDenied = static_cast<HRESULT>(0x80041B0D);
const HRESULT kTokenMissingProject = static_cast<HRESULT>(0x80041B06);
const HRESULT kNothingToSave = static_cast<HRESULT>(0x80041066);
const HRESULT kAttributeExpected = static_cast<HRESULT>(0x80041ABD);

// The context's flags word of a minimal document.
constexpr int kMinimalMode = 0x400000;
constexpr int kInfoFlags = 0x400006E;
constexpr int kStateInfoFlags = 0x400004E;
constexpr int kOwnerFlags = 0x4000040;
constexpr int kIncludeMe = 0x8000000;
constexpr int kAncestors = 0x10000000;
constexpr int kShortInfo = 0x400;
constexpr int kXMLThumbnail = 0x200;
constexpr int kDefaultLevel = 30;
constexpr int kRightControl = 32;
constexpr EnumQRVObjectType kTypeExternalTarget = static_cast<EnumQRVObjectType>(68);
// Everything but the browser part needs the read right: the other parts and
// the owner element.
constexpr int kPartsNeedingRead = (QrvSourceTotalObject & ~QrvSourceBrowser) | kOwnerFlags;

// The owner and comment elements of the info element carry their own texts,
// not those of the light form's owner and comments.
const wchar_t kTagInfoOwner[] = L"ow";
const wchar_t kTagInfoComments[] = L"comments";
// The fields of an access control entry.
const wchar_t kAttAceType[] = L"tp";
const wchar_t kAttAceRights[] = L"rights";
const wchar_t kAttAceInheritable[] = L"inheritable";
const wchar_t kAttAceDeny[] = L"deny";
const wchar_t kAttAceTrustee[] = L"trustee";

// ---- values

CQRVUserRuntime* hRuntimeClass(IQRVUserRuntime* ipRuntime) {
  return ipRuntime != nullptr ? dynamic_cast<CQRVUserRuntime*>(ipRuntime) : nullptr;
}

// "yyyy-mm-dd hh:mm:ss" of a date in days since 1899-12-30.
std::wstring hNeutralDateText(DATE iDate) {
  if (!std::isfinite(iDate) || iDate < -657434.0 || iDate >= 2958466.0) return L"";
  const double lDay = std::trunc(iDate);
  long long lDays = static_cast<long long>(lDay);
  long long lSeconds = std::llround(std::fabs(iDate - lDay) * 86400.0);
  if (lSeconds >= 86400) {
    lSeconds -= 86400;
    ++lDays;
  }
  // Civil date from days since 1970-01-01 (1899-12-30 is day -25569).
  const long long z = lDays - 25569 + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  wchar_t lBuffer[64];
  std::swprintf(lBuffer, 64, L"%04lld-%02lld-%02lld %02lld:%02lld:%02lld", y, m, d, lSeconds / 3600,
                lSeconds / 60 % 60, lSeconds % 60);
  return lBuffer;
}

// ---- attributes and nodes

HRESULT hSetInt(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, int iValue) {
  return ipContext->SetAttribute(ipNode, ipName, CComVariant(iValue));
}
HRESULT hSetText(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, const wchar_t* ipText) {
  return ipContext->SetAttribute(ipNode, ipName, CComVariant(ipText != nullptr ? ipText : L""));
}
HRESULT hSetID(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, const GUID& irID) {
  return hSetText(ipContext, ipNode, ipName, KBase::Guid2String(irID).c_str());
}
HRESULT hSetDate(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, DATE iDate) {
  CComVariant lValue;
  lValue.vt = VT_DATE;
  lValue.date = iDate;
  return ipContext->SetAttribute(ipNode, ipName, lValue);
}

// The attribute's text: S_OK, or S_FALSE when it is missing.
HRESULT hGetText(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, std::wstring& orText) {
  orText.clear();
  CComVariant lValue;
  const HRESULT hr = ipContext->GetAttribute(ipNode, ipName, &lValue);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  if (lValue.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
  if (lValue.bstrVal != nullptr) orText.assign(lValue.bstrVal, SysStringLen(lValue.bstrVal));
  return S_OK;
}

// The attribute as a 32-bit integer: S_OK, or S_FALSE and 0 when missing;
// text that is no integer answers the conversion's code.
HRESULT hGetInt(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, int& orValue) {
  orValue = 0;
  CComVariant lValue;
  const HRESULT hr = ipContext->GetTypedAttribute(ipNode, ipName, VT_I4, &lValue);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  orValue = lValue.lVal;
  return S_OK;
}

CComPtr<MSXML20::IXMLDOMNode> hDOMNode(IDispatch* ipNode) {
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (ipNode != nullptr) ipNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode.p));
  return lNode;
}

IDispatch* hDispatch(MSXML20::IXMLDOMNode* ipNode) { return static_cast<IDispatch*>(ipNode); }

// The metadata locale of the request; a context without a project counts as
// found.
HRESULT hMetadataLocale(CQRVObjectInfo* ipObject, ICQRVXMLContext* ipContext, int& orLocale) {
  orLocale = 0;
  CComPtr<IQRVUserRuntime> lRuntime;
  HR_RETURN(ipContext->get_UserRuntime(&lRuntime.p));
  const HRESULT hr = ipObject->get_Locale(lRuntime, QrvLocaleForMD, &orLocale);
  return hr == kTokenMissingProject ? S_OK : hr;
}

bool hIsMinimal(ICQRVXMLContext* ipContext) {
  int lFlags = 0;
  return SUCCEEDED(ipContext->get_Flags(&lFlags)) && lFlags == kMinimalMode;
}

// Gives a context without a user the user of the object's content source,
// outside the server process, where that is the only user there is.
HRESULT hCompleteRuntime(CQRVObjectInfo* ipObject, ICQRVXMLContext* ipContext) {
  CComPtr<IQRVUserRuntime> lRuntime;
  HR_RETURN(ipContext->get_UserRuntime(&lRuntime.p));
  if (lRuntime.p != nullptr || gIsServerProcess != 0) return S_OK;
  CQRVObjectServer* lpServer = ipObject->GetSource();
  if (lpServer == nullptr) return S_OK;
  return ipContext->put_UserRuntime(lpServer->GetContentSource()->mUserRuntime);
}

// The info element registered under a reference id. A context that did not
// write the document knows no ids: then the element of that id under the
// document's information element "in" answers.
HRESULT hFindInfoByRefID(ICQRVXMLContext* ipContext, IDispatch* ipDocumentNode, int iRefID,
                         CComPtr<IDispatch>& orInfo) {
  orInfo.Release();
  GUID lID = GUID_NULL;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->LookupByRefID(iRefID, &lID, &lElement.p, &orInfo.p);
  if (FAILED(hr)) return hr;
  if (hr == S_OK && orInfo.p != nullptr) return S_OK;
  orInfo.Release();
  CComPtr<IDispatch> lInformation;
  hr = ipContext->FindChildElement(ipDocumentNode, Tag_Information, &lInformation.p);
  if (FAILED(hr)) return hr;
  if (lInformation.p == nullptr) return S_FALSE;
  CComPtr<MSXML20::IXMLDOMNode> lChild;
  HR_RETURN(hDOMNode(lInformation)->get_firstChild(&lChild.p));
  while (lChild.p != nullptr) {
    int lChildID = 0;
    hr = hGetInt(ipContext, hDispatch(lChild), Att_Id, lChildID);
    if (hr == S_OK && lChildID == iRefID) {
      orInfo = hDispatch(lChild);
      return S_OK;
    }
    CComPtr<MSXML20::IXMLDOMNode> lNext;
    HR_RETURN(lChild->get_nextSibling(&lNext.p));
    lChild = lNext;
  }
  return S_FALSE;
}

// The first child of the information node that carries "mf".
HRESULT hFindMainInfo(ICQRVXMLContext* ipContext, IDispatch* ipDocumentNode, CComPtr<IDispatch>& orInfo) {
  orInfo.Release();
  CComPtr<IDispatch> lInformation;
  HRESULT hr = ipContext->FindChildElement(ipDocumentNode, Tag_Information, &lInformation.p);
  if (FAILED(hr)) return hr;
  if (lInformation.p == nullptr) {
    HR_RETURN(ipContext->get_InformationNode(&lInformation.p));
    if (lInformation.p == nullptr) return S_FALSE;
  }
  CComPtr<MSXML20::IXMLDOMNode> lChild;
  HR_RETURN(hDOMNode(lInformation)->get_firstChild(&lChild.p));
  while (lChild.p != nullptr) {
    std::wstring lMain;
    if (hGetText(ipContext, hDispatch(lChild), Att_MainInfo, lMain) == S_OK) {
      orInfo = hDispatch(lChild);
      return S_OK;
    }
    CComPtr<MSXML20::IXMLDOMNode> lNext;
    HR_RETURN(lChild->get_nextSibling(&lNext.p));
    lChild = lNext;
  }
  return S_FALSE;
}

// Keeps the prompt instances locked while a definition is read into them.
class InstancesLock {
 public:
  explicit InstancesLock(CQRVPromptInstances* ipInstances) : mpInstances(ipInstances) {
    if (mpInstances != nullptr) mpInstances->LockInstances();
  }
  ~InstancesLock() {
    if (mpInstances != nullptr) {
      mpInstances->UnlockInstances();
      static_cast<ICQRVPrompts*>(mpInstances)->Release();
    }
  }
  InstancesLock(const InstancesLock&) = delete;
  InstancesLock& operator=(const InstancesLock&) = delete;

 private:
  CQRVPromptInstances* mpInstances;
};

// Puts the context's current and information nodes back as they were, so that
// a nested document leaves its caller's position alone.
class NodesKeeper {
 public:
  explicit NodesKeeper(ICQRVXMLContext* ipContext) : mpContext(ipContext) {
    mpContext->get_CurrentNode(&mCurrent.p);
    mpContext->get_InformationNode(&mInformation.p);
  }
  ~NodesKeeper() {
    mpContext->put_CurrentNode(mCurrent);
    mpContext->put_InformationNode(mInformation);
  }
  NodesKeeper(const NodesKeeper&) = delete;
  NodesKeeper& operator=(const NodesKeeper&) = delete;

 private:
  ICQRVXMLContext* mpContext;
  CComPtr<IDispatch> mCurrent;
  CComPtr<IDispatch> mInformation;
};

// ---- access control list

// The reference id of a trustee: the id of its info element, written here
// (with its id and type) when the document does not have it yet.
HRESULT hTrusteeRefID(ICQRVXMLContext* ipContext, const GUID& irTrustee, int& orRefID) {
  orRefID = 0;
  if (irTrustee == GUID_NULL) return kNothingToSave;
  HRESULT hr = ipContext->LookupObject(irTrustee, &orRefID, nullptr);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) return S_OK;
  CComPtr<IDispatch> lInformation;
  HR_RETURN(ipContext->get_InformationNode(&lInformation.p));
  if (lInformation.p == nullptr) return kNothingToSave;
  CComPtr<IDispatch> lInfo;
  HR_RETURN(ipContext->CreateChildElement(lInformation, Tag_ObjectInfo, &lInfo.p));
  HR_RETURN(ipContext->get_NextRefID(&orRefID));
  HR_RETURN(hSetInt(ipContext, lInfo, Att_Id, orRefID));
  HR_RETURN(hSetID(ipContext, lInfo, Att_QRVID, irTrustee));
  HR_RETURN(hSetInt(ipContext, lInfo, Att_Type, QrvTypeUser));
  return ipContext->RegisterObject(lInfo, irTrustee, orRefID);
}

HRESULT hSaveACL(ICQRVXMLContext* ipContext, IDispatch* ipDocument, const CQRVObjectSecurity* ipSecurity) {
  CComPtr<IDispatch> lACL;
  HR_RETURN(ipContext->CreateChildElement(ipDocument, Tag_ACL, &lACL.p));
  if (ipSecurity == nullptr || ipSecurity->GetEntryCount() == 0) return S_OK;
  int lWritten = 0;
  for (int i = 0; i < ipSecurity->GetEntryCount(); ++i) {
    GUID lTrustee = GUID_NULL;
    int lGranted = 0;
    int lDenied = 0;
    ipSecurity->GetEntry(i, lTrustee, lGranted, lDenied);
    int lRefID = 0;
    const HRESULT hr = hTrusteeRefID(ipContext, lTrustee, lRefID);
    if (hr == kNothingToSave) continue;
    HR_RETURN(hr);
    // An entry holds an allow and a deny mask; an element carries one of
    // them, so an entry with both is written as two elements.
    const bool lAllow = lGranted != 0 || lDenied == 0;
    for (const bool lDeny : {false, true}) {
      if (lDeny ? lDenied == 0 : !lAllow) continue;
      CComPtr<IDispatch> lEntry;
      HR_RETURN(ipContext->CreateChildElement(lACL, Tag_ACE, &lEntry.p));
      HR_RETURN(hSetInt(ipContext, lEntry, kAttAceType, 0));
      HR_RETURN(hSetInt(ipContext, lEntry, kAttAceDeny, lDeny ? 1 : 0));
      HR_RETURN(hSetInt(ipContext, lEntry, kAttAceInheritable, 0));
      HR_RETURN(hSetInt(ipContext, lEntry, kAttAceRights, lDeny ? lDenied : lGranted));
      HR_RETURN(hSetInt(ipContext, lEntry, kAttAceTrustee, lRefID));
      ++lWritten;
    }
  }
  return hSetInt(ipContext, lACL, Att_Count, lWritten);
}

HRESULT hLoadACE(ICQRVXMLContext* ipContext, IDispatch* ipDocument, MSXML20::IXMLDOMNode* ipEntry,
                 CQRVObjectSecurity* ipSecurity) {
  CComPtr<MSXML20::IXMLDOMElement> lElement;
  if (FAILED(ipEntry->QueryInterface(MSXML20::IID_IXMLDOMElement, reinterpret_cast<void**>(&lElement.p))) ||
      lElement.p == nullptr)
    return E_NOINTERFACE;
  const wchar_t* const lNames[] = {kAttAceType, kAttAceRights, kAttAceInheritable, kAttAceDeny, kAttAceTrustee};
  int lValues[5] = {};
  for (int i = 0; i < 5; ++i) {
    const HRESULT hr = hGetInt(ipContext, hDispatch(ipEntry), lNames[i], lValues[i]);
    HR_RETURN(hr);
    if (hr != S_OK)
      return QRVObjectErrors::Report(IID_IQRVObjectInfo, kAttributeExpected, "SCR_E_ATTR_EXPECTED", Tag_ACE,
                                     lNames[i]);
  }
  CComPtr<IDispatch> lInfo;
  HRESULT hr = hFindInfoByRefID(ipContext, ipDocument, lValues[4], lInfo);
  HR_RETURN(hr);
  if (hr != S_OK) return E_INVALIDARG;
  std::wstring lText;
  GUID lTrustee = GUID_NULL;
  hr = hGetText(ipContext, lInfo, Att_QRVID, lText);
  HR_RETURN(hr);
  if (hr != S_OK || !KBase::String2Guid(lText.c_str(), lTrustee))
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, kInvalidID, "QRVCOM_E_INVALID_QRVID", lText.c_str());
  const bool lDeny = lValues[3] != 0;
  return ipSecurity->MergeEntry(lTrustee, lDeny ? 0 : lValues[1], lDeny ? lValues[1] : 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Writers

HRESULT CQRVObjectInfo::SaveToXMLDOM(IQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags, int iLevel,
                                     int iBlockBegin, int iBlockCount, IDispatch** oppElement) {
  try {
    if (ipXMLContext == nullptr) return E_NOINTERFACE;
    CComPtr<ICQRVXMLContext> lContext;
    if (FAILED(reinterpret_cast<IUnknown*>(ipXMLContext)
                   ->QueryInterface(IID_ICQRVXMLContext, reinterpret_cast<void**>(&lContext.p))) ||
        lContext.p == nullptr)
      return E_NOINTERFACE;
    CComPtr<IQRVUserRuntime> lRuntime;
    HR_RETURN(lContext->get_UserRuntime(&lRuntime.p));
    // Owner, access list, comments, dates and property values are no browser
    // data: a caller who may only browse gets none of them.
    if ((iFlags & kPartsNeedingRead) != 0) {
      const HRESULT hr = CheckAccess(lRuntime, QrvAccessRightReadFlag, true, true, nullptr);
      if (hr != S_OK) return FAILED(hr) ? hr : kAccessDenied;
    }
    return SaveToXMLDOM(lContext.p, static_cast<int>(iFlags), iLevel, iBlockBegin, iBlockCount, oppElement);
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::SaveToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, int iLevel, int iBlockBegin,
                                     int iBlockCount, IDispatch** oppElement) {
  if (oppElement == nullptr) return E_POINTER;
  *oppElement = nullptr;
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  try {
    HR_RETURN(Checks(false, 0, CHECKS_UNSPECIFIED));
    CComPtr<ICQRVXMLContext> lWork;
    HR_RETURN(ipXMLContext->get_WorkingContext(&lWork.p));
    if (lWork.p == nullptr) return E_UNEXPECTED;
    NodesKeeper lKeeper(lWork);

    if (iLevel < 1) {
      int lLevel = 0;
      HR_RETURN(lWork->get_Level(&lLevel));
      if (lLevel <= 0) HR_RETURN(lWork->put_Level(kDefaultLevel));
    } else {
      HR_RETURN(lWork->put_Level(iLevel));
    }
    HR_RETURN(lWork->put_BlockBegin(iBlockBegin));
    HR_RETURN(lWork->put_BlockCount(iBlockCount));
    HR_RETURN(hCompleteRuntime(this, lWork));

    const bool lMinimal = hIsMinimal(lWork);
    CComPtr<IDispatch> lDocument;
    HR_RETURN(lWork->CreateDetachedElement(Tag_ZktItem, &lDocument.p));
    HR_RETURN(lWork->put_CurrentNode(lDocument));
    int lFirstID = 0;
    HR_RETURN(lWork->get_NextRefID(&lFirstID));
    if (!lMinimal) {
      HR_RETURN(hSetInt(lWork, lDocument, Att_RefId, lFirstID));
      HR_RETURN(hSetInt(lWork, lDocument, Att_MinRefId, lFirstID));
      int lLocale = 0;
      HR_RETURN(lWork->get_Locale(&lLocale));
      HR_RETURN(hSetInt(lWork, lDocument, Att_Locale, lLocale));
      CComPtr<IDispatch> lInformation;
      HR_RETURN(lWork->CreateChildOfCurrent(Tag_Information, &lInformation.p));
      HR_RETURN(lWork->put_InformationNode(lInformation));
    }

    CComPtr<IDispatch> lParameters;
    HR_RETURN(lWork->get_DispatchProperty(QrvXMLContextDispatchPropertyExtendableParameterNode, &lParameters.p));
    if (lParameters.p != nullptr) {
      int lResultFlags = 0;
      const HRESULT hr = hGetInt(lWork, lParameters, Tag_RWReportResultFlags3, lResultFlags);
      HR_RETURN(hr);
      if (hr == S_OK && lResultFlags != 0) {
        int lCurrent = 0;
        HR_RETURN(lWork->get_LongProperty(QrvXMLContextLongPropertyResultFlags3, &lCurrent));
        HR_RETURN(lWork->put_LongProperty(QrvXMLContextLongPropertyResultFlags3, lCurrent | lResultFlags));
      }
    }

    HR_RETURN(hSaveInfoToXMLDOM(lWork, iFlags & kInfoFlags, 1, nullptr, nullptr, nullptr));

    if ((iFlags & kAncestors) != 0) {
      CComPtr<IDispatch> lAncestors;
      HR_RETURN(lWork->CreateChildElement(lDocument, Tag_Ancestors, &lAncestors.p));
      const int lAncestorFlags = ((iFlags >> 8) & 0x7E) | (iFlags & kIncludeMe);
      CComPtr<IDispatch> lTop;
      HR_RETURN(SaveParentToXMLDOM(lWork, lAncestorFlags, &lTop.p));
      if (lTop.p != nullptr) HR_RETURN(lWork->AppendChild(lAncestors, lTop));
    }

    if ((iFlags & QrvSourceSecurity) != 0 && !IsEmbedded()) {
      CQRVObjectNormal* lpNormal = hNormalState();
      HR_RETURN(hSaveACL(lWork, lDocument, lpNormal != nullptr ? lpNormal->mSecurityPtr : nullptr));
    }

    if ((iFlags & QrvSourceDefn) != 0) {
      int lLevel = 0;
      HR_RETURN(lWork->get_Level(&lLevel));
      --lLevel;
      // The nesting depth is used up: the definition is left out.
      if (lLevel > 0) {
        HR_RETURN(lWork->put_Level(lLevel));
        HR_RETURN(lWork->put_CurrentNode(lDocument));
        HR_RETURN(hSavePromptInstancesToXML(lWork, lDocument));
        HR_RETURN(lWork->put_CurrentNode(lDocument));
        HR_RETURN(SaveDefnToXMLDOM(lWork, iFlags, iBlockBegin, iBlockCount));
      }
    }

    int lNextID = 0;
    HR_RETURN(lWork->get_NextRefID(&lNextID));
    if (!lMinimal) HR_RETURN(hSetInt(lWork, lDocument, Att_MaxRefId, lNextID - 1));
    HR_RETURN(ipXMLContext->put_NextRefID(lNextID));
    if (lWork.p != ipXMLContext) {
      int lPending = 0;
      HR_RETURN(lWork->get_PendingItemCount(&lPending));
      for (int i = 1; i <= lPending; ++i) {
        CComPtr<IDispatch> lItem;
        HR_RETURN(lWork->get_PendingItem(i, &lItem.p));
        HR_RETURN(ipXMLContext->TakePendingItem(lItem));
      }
    }
    *oppElement = lDocument.Detach();
    return S_OK;
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::SaveInfoToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, int iIsMain,
                                         IDispatch** oppElement) {
  return hSaveInfoToXMLDOM(ipXMLContext, iFlags, iIsMain, oppElement, nullptr, nullptr);
}

HRESULT CQRVObjectInfo::hSaveInfoToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, int iIsMain,
                                          IDispatch** oppElement, int* opRefID, bool* opNew) {
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  if (oppElement != nullptr) *oppElement = nullptr;
  if (opRefID != nullptr) *opRefID = 0;
  if (opNew != nullptr) *opNew = true;
  try {
    HR_RETURN(Checks(false, QrvSourceBrowser, CHECKS_UNSPECIFIED));
    int lFlags = iFlags;
    if (mObjType != QrvTypeUser) {
      int lResultFlags = 0;
      HR_RETURN(ipXMLContext->get_LongProperty(QrvXMLContextLongPropertyResultFlags3, &lResultFlags));
      if ((lResultFlags & 0x2) != 0) lFlags |= QrvSourceComments;
    }

    CComPtr<IDispatch> lElement;
    int lRefID = 0;
    HRESULT hr = ipXMLContext->LookupObject(mID, &lRefID, &lElement.p);
    HR_RETURN(hr);
    if (hr == S_OK) {
      if (opNew != nullptr) *opNew = false;
    } else {
      lElement.Release();
      CComPtr<IDispatch> lInformation;
      HR_RETURN(ipXMLContext->get_InformationNode(&lInformation.p));
      if (lInformation.p == nullptr) return S_FALSE;
      HR_RETURN(ipXMLContext->CreateChildElement(lInformation, Tag_ObjectInfo, &lElement.p));
      HR_RETURN(ipXMLContext->get_NextRefID(&lRefID));
      HR_RETURN(hSetInt(ipXMLContext, lElement, Att_Id, lRefID));
      if (mObjType == QrvTypePrompt) {
        // The stored relative id: get_RelativeID falls back to the object's
        // own id, and a stand-alone prompt has none.
        const CQRVObjectEmbedded* lpEmbedded = hEmbeddedState();
        const GUID lRelative = lpEmbedded != nullptr ? lpEmbedded->mRelativeID : GUID_NULL;
        if (lRelative != GUID_NULL) HR_RETURN(hSetID(ipXMLContext, lElement, Att_QRVRelativeID, lRelative));
      }
      CComPtr<IQRVUserRuntime> lRuntime;
      HR_RETURN(ipXMLContext->get_UserRuntime(&lRuntime.p));
      CQRVUserRuntime* lpRuntime = hRuntimeClass(lRuntime);
      int lDocumentFlags = 0;
      int lPropertyFlags = 0;
      HR_RETURN(ipXMLContext->get_LongProperty(QrvXMLContextLongPropertyDocumentXMLFlags, &lDocumentFlags));
      HR_RETURN(ipXMLContext->get_LongProperty(QrvXMLContextLongPropertyPropertyXMLFlags, &lPropertyFlags));
      const bool lShort = (lDocumentFlags & kShortInfo) != 0;
      const bool lEmbedded = IsEmbedded();

      // Names: a shortcut shows its target's when it has none of its own.
      auto lText = [&](LeanMultilingualString& irString, bool iName, std::wstring& orText) -> HRESULT {
        if (mObjType == QrvTypeShortcut) {
          CComPtr<ICQRVMultilingualString> lFace;
          HR_RETURN(iName ? get_MultilingualName(&lFace.p) : get_MultilingualDescription(&lFace.p));
          wchar_t* lpText = nullptr;
          const HRESULT hrText = hGetTranslationForShortcut(lFace, &lpText, iName, lRuntime);
          if (lpText != nullptr) {
            orText.assign(lpText, SysStringLen(lpText));
            SysFreeString(lpText);
          }
          return hrText;
        }
        const KBase::String& lrText = irString.GetEffectiveTranslation(this, lpRuntime);
        orText.assign(lrText.c_str(), lrText.size());
        return S_OK;
      };
      std::wstring lName;
      HR_RETURN(lText(mMultilingualName, true, lName));
      HR_RETURN(hSetText(ipXMLContext, lElement, Att_Name, lName.c_str()));
      int lOthers = mMultilingualName.Count(this);
      if (mMultilingualName.HasEffectiveTranslation(this, lpRuntime)) --lOthers;
      if (lOthers > 0) HR_RETURN(hSetInt(ipXMLContext, lElement, Att_NameTranslationCountOtherThanEffective, lOthers));
      if (!lShort) {
        std::wstring lDescription;
        HR_RETURN(lText(mMultilingualDescription, false, lDescription));
        HR_RETURN(hSetText(ipXMLContext, lElement, Att_Description, lDescription.c_str()));
        if (!lEmbedded) {
          CComBSTR lAbbreviation;
          HR_RETURN(get_AbbreviationNS(&lAbbreviation));
          HR_RETURN(hSetText(ipXMLContext, lElement, Att_Abbreviation, lAbbreviation));
        }
      }
      // An external target is known by its locator only; the locator belongs
      // to the target's class.
      if (mObjType != kTypeExternalTarget) HR_RETURN(hSetID(ipXMLContext, lElement, Att_QRVID, mID));
      if (mInitialObjectRef.mID != GUID_NULL)
        HR_RETURN(hSetID(ipXMLContext, lElement, Att_OriginalQRVID, mInitialObjectRef.mID));
      HR_RETURN(hSetInt(ipXMLContext, lElement, Att_Type, mObjType));
      if (!lShort) {
        EnumQRVSubTypes lSubType{};
        HR_RETURN(get_SubTypeNS(&lSubType));
        HR_RETURN(hSetInt(ipXMLContext, lElement, Att_SubType, lSubType));
        if (!lEmbedded) {
          EnumQRVExtendedType lExtended{};
          HR_RETURN(get_ExtendedTypeNS(&lExtended));
          if (lExtended != 0) HR_RETURN(hSetInt(ipXMLContext, lElement, Att_ExtendedType, lExtended));
        }
        HR_RETURN(hSetInt(ipXMLContext, lElement, Att_State, mState));
        VARIANT_BOOL lHidden = VARIANT_FALSE;
        HR_RETURN(get_HiddenNS(&lHidden));
        if (lHidden != VARIANT_FALSE) HR_RETURN(hSetInt(ipXMLContext, lElement, Att_Hidden, 1));
        if (iIsMain != 0) HR_RETURN(hSetInt(ipXMLContext, lElement, Att_MainInfo, 1));
        VARIANT_BOOL lManaged = VARIANT_FALSE;
        HR_RETURN(get_IsManagedNS(&lManaged));
        if (lManaged != VARIANT_FALSE) HR_RETURN(hSetInt(ipXMLContext, lElement, Att_IsManaged, 1));
        if (!lEmbedded) {
          EnumQRVViewMedia lMedia{};
          HR_RETURN(get_ViewMediaNS(&lMedia));
          if (lMedia != 0) HR_RETURN(hSetInt(ipXMLContext, lElement, Att_ViewMedia, lMedia));
        }
      }
      if ((lFlags & QrvSourceProperties) != 0 && mPropertyGroupPtr != nullptr)
        HR_RETURN(mPropertyGroupPtr->WriteXML(ipXMLContext, lElement, nullptr, 0, Tag_Properties));
      const int lStateFlags = lFlags & kStateInfoFlags;
      if (lStateFlags != 0 || (ipXMLContext->GetXMLFlags() & kXMLThumbnail) != 0)
        HR_RETURN(mInfo->SaveInfoToXMLDOM(ipXMLContext, lElement, lStateFlags));
      KCOMShared::CQRVReferenceKey lKey;
      HR_RETURN(lKey.AssignObject(this));
      if (lKey.mContainerType != QrvTypeReserved) {
        HR_RETURN(hSetID(ipXMLContext, lElement, Att_ContainerID, lKey.mContainerID));
        if (!lShort) HR_RETURN(hSetInt(ipXMLContext, lElement, Att_ContainerType, lKey.mContainerType));
      }
      HR_RETURN(ipXMLContext->RegisterObject(lElement, mID, lRefID));
    }

    int lWithDefinition = 0;
    HR_RETURN(ipXMLContext->get_LongProperty(QrvXMLContextLongPropertySaveDefnWithInfo, &lWithDefinition));
    if (lWithDefinition != 0) {
      HR_RETURN(ipXMLContext->put_LongProperty(QrvXMLContextLongPropertySaveDefnWithInfo, 0));
      CComPtr<IDispatch> lExisting;
      hr = ipXMLContext->FindChildElement(lElement, Tag_ZktItem, &lExisting.p);
      HR_RETURN(hr);
      if (lExisting.p == nullptr) {
        CComPtr<IDispatch> lWhole;
        HR_RETURN(SaveToXMLDOM(ipXMLContext, QrvSourceDefn, -1, 1, -1, &lWhole.p));
        HR_RETURN(ipXMLContext->AppendChild(lElement, lWhole));
      }
    }
    if (opRefID != nullptr) *opRefID = lRefID;
    if (oppElement != nullptr) *oppElement = lElement.Detach();
    return S_OK;
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::SaveRefToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, IDispatch** oppElement) {
  return hSaveRefToXMLDOM(ipXMLContext, iFlags, oppElement, nullptr);
}

HRESULT CQRVObjectInfo::SaveRefToXMLDOM2(ICQRVXMLContext* ipXMLContext, int iFlags, IDispatch** oppElement,
                                         VARIANT_BOOL* opNew) {
  if (opNew == nullptr) return E_POINTER;
  *opNew = VARIANT_FALSE;
  bool lNew = false;
  const HRESULT hr = hSaveRefToXMLDOM(ipXMLContext, iFlags, oppElement, &lNew);
  *opNew = lNew ? VARIANT_TRUE : VARIANT_FALSE;
  return hr;
}

HRESULT CQRVObjectInfo::hSaveRefToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, IDispatch** oppElement,
                                         bool* opNew) {
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  if (oppElement == nullptr) return E_POINTER;
  *oppElement = nullptr;
  try {
    HR_RETURN(Checks(false, QrvSourceBrowser, CHECKS_UNSPECIFIED));
    int lDocumentFlags = 0;
    HR_RETURN(ipXMLContext->get_LongProperty(QrvXMLContextLongPropertyDocumentXMLFlags, &lDocumentFlags));
    const bool lMinimal = hIsMinimal(ipXMLContext);
    const bool lBare = (lDocumentFlags & kShortInfo) != 0;
    const int lInfoFlags = lMinimal || lBare ? 0 : iFlags & kInfoFlags;
    const int lDefinitionFlags = lMinimal || lBare ? 0 : iFlags;

    int lRefID = 0;
    bool lNew = true;
    HR_RETURN(hSaveInfoToXMLDOM(ipXMLContext, lInfoFlags, 0, nullptr, &lRefID, &lNew));
    if (opNew != nullptr) *opNew = lNew;

    const wchar_t* lpTag = KCOMShared::ObjectAspectOf(mObjType).mXMLType;
    if (lpTag == nullptr || *lpTag == L'\0') return S_OK;
    CComPtr<IDispatch> lElement;
    HR_RETURN(ipXMLContext->CreateDetachedElement(lpTag, &lElement.p));
    if (lMinimal) {
      if (mObjType != kTypeExternalTarget) HR_RETURN(hSetID(ipXMLContext, lElement, Att_QRVID, mID));
      HR_RETURN(hSetInt(ipXMLContext, lElement, Att_Type, mObjType));
      int lNextID = 0;
      HR_RETURN(ipXMLContext->get_NextRefID(&lNextID));
      HR_RETURN(ipXMLContext->RegisterObject(lElement, mID, lNextID));
    } else {
      HR_RETURN(hSetInt(ipXMLContext, lElement, Att_RefId, lRefID));
    }
    if (!lBare) {
      if ((lDefinitionFlags & QrvSourceDefn) != 0) {
        CComPtr<IDispatch> lWhole;
        HR_RETURN(SaveToXMLDOM(ipXMLContext, lDefinitionFlags, 0, 1, -1, &lWhole.p));
        HR_RETURN(ipXMLContext->AppendChild(lElement, lWhole));
      } else if (!lMinimal) {
        int lLocale = 0;
        HR_RETURN(hMetadataLocale(this, ipXMLContext, lLocale));
        const KBase::String& lrName = mMultilingualName.GetTranslation(this, lLocale);
        HR_RETURN(ipXMLContext->SetNodeText(lElement, lrName.c_str(), 0));
      }
    }
    *oppElement = lElement.Detach();
    return S_OK;
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::hSaveObjRef(ICQRVXMLContext* ipXMLContext, GUID* ipID, EnumQRVObjectType iType,
                                    IDispatch** oppElement) {
  if (ipXMLContext == nullptr || ipID == nullptr) return E_NOINTERFACE;
  if (oppElement == nullptr) return E_POINTER;
  *oppElement = nullptr;
  const wchar_t* lpTag = KCOMShared::ObjectAspectOf(iType).mXMLType;
  if (lpTag == nullptr || *lpTag == L'\0') return S_OK;
  CComPtr<IDispatch> lElement;
  HR_RETURN(ipXMLContext->CreateDetachedElement(lpTag, &lElement.p));
  HR_RETURN(hSetID(ipXMLContext, lElement, Att_QRVID, *ipID));
  HR_RETURN(hSetInt(ipXMLContext, lElement, Att_Type, iType));
  *oppElement = lElement.Detach();
  return S_OK;
}

HRESULT CQRVObjectInfo::SaveParentToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, IDispatch** oppElement) {
  if (oppElement == nullptr) return E_POINTER;
  *oppElement = nullptr;
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  try {
    if ((iFlags & kIncludeMe) != 0) {
      CComPtr<IQRVUserRuntime> lRuntime;
      HR_RETURN(ipXMLContext->get_UserRuntime(&lRuntime.p));
      HR_RETURN(Load((iFlags & 0x7D) | QrvSourceBrowser, lRuntime, 0, 0));
    }
    CComPtr<IDispatch> lTop;
    CComPtr<IDispatch> lInnermost;
    HR_RETURN(hSaveParentToXMLDOM(ipXMLContext, iFlags, &lTop.p, &lInnermost.p));
    if ((iFlags & kIncludeMe) != 0) {
      CComPtr<IDispatch> lSelf;
      HR_RETURN(ipXMLContext->CreateDetachedElement(Tag_Ancestor, &lSelf.p));
      CComPtr<IDispatch> lReference;
      HR_RETURN(SaveRefToXMLDOM(ipXMLContext, iFlags, &lReference.p));
      if (lReference.p != nullptr) HR_RETURN(ipXMLContext->AppendChild(lSelf, lReference));
      if (lInnermost.p != nullptr)
        HR_RETURN(ipXMLContext->AppendChild(lInnermost, lSelf));
      else
        lTop = lSelf;
    }
    *oppElement = lTop.Detach();
    return S_OK;
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::hSaveParentToXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags, IDispatch** oppTopElement,
                                            IDispatch** oppElement) {
  if (oppElement != nullptr) *oppElement = nullptr;
  if (oppTopElement != nullptr) *oppTopElement = nullptr;
  if (oppElement == nullptr || oppTopElement == nullptr) return E_POINTER;
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  try {
    HR_RETURN(Checks(true, QrvSourceBrowser, CHECKS_UNSPECIFIED));
    GUID lParentID = GUID_NULL;
    HR_RETURN(get_ParentID(&lParentID));
    if (lParentID == GUID_NULL) return S_OK;
    CQRVObjectServer* lpServer = GetSource();
    if (lpServer == nullptr) return CheckSource();
    CComPtr<IQRVUserRuntime> lRuntime;
    HR_RETURN(ipXMLContext->get_UserRuntime(&lRuntime.p));
    CComPtr<ICQRVObjectInfo> lParent;
    HR_RETURN(lpServer->FindObject(&lParentID, QrvTypeFolder, (iFlags & 0x7D) | QrvSourceBrowser, lRuntime, 0, 0,
                                   &lParent.p));
    if (lParent.p == nullptr) return E_UNEXPECTED;
    CComPtr<IDispatch> lAncestor;
    HR_RETURN(ipXMLContext->CreateDetachedElement(Tag_Ancestor, &lAncestor.p));
    CComPtr<IDispatch> lReference;
    HR_RETURN(lParent->SaveRefToXMLDOM(ipXMLContext, iFlags, &lReference.p));
    if (lReference.p != nullptr) HR_RETURN(ipXMLContext->AppendChild(lAncestor, lReference));
    CComPtr<IDispatch> lParentTop;
    CComPtr<IDispatch> lParentInnermost;
    if (auto* lpParent = dynamic_cast<CQRVObjectInfo*>(lParent.p))
      HR_RETURN(lpParent->hSaveParentToXMLDOM(ipXMLContext, iFlags, &lParentTop.p, &lParentInnermost.p));
    if (lParentInnermost.p != nullptr) {
      HR_RETURN(ipXMLContext->AppendChild(lParentInnermost, lAncestor));
      *oppTopElement = lParentTop.Detach();
    } else {
      *oppTopElement = CComPtr<IDispatch>(lAncestor).Detach();
    }
    *oppElement = lAncestor.Detach();
    return S_OK;
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::SaveDefnToXMLDOM(ICQRVXMLContext*, int, int, int) { return S_OK; }

HRESULT CQRVObjectInfo::LoadDefnFromXMLDOM(ICQRVXMLContext*, int) { return S_OK; }

// ---------------------------------------------------------------------------
// Readers

HRESULT CQRVObjectInfo::LoadFromXMLDOM(IDispatch* ipElement, EnumQRVSourceFlags iFlags, int iLevel) {
  if (ipElement == nullptr) return E_INVALIDARG;
  try {
    // Reading changes the object: a shared object refuses it.
    HR_RETURN(Checks(true, 0, CHECKS_WRITE));
    const int lFlags = static_cast<int>(iFlags);
    CComPtr<ICQRVXMLContext> lContext;
    CComPtr<IDispatch> lDocument;
    if (SUCCEEDED(ipElement->QueryInterface(IID_ICQRVXMLContext, reinterpret_cast<void**>(&lContext.p))) &&
        lContext.p != nullptr) {
      HR_RETURN(lContext->get_CurrentNode(&lDocument.p));
      if (lDocument.p == nullptr) return E_INVALIDARG;
    } else {
      lContext.Release();
      HR_RETURN(CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                                 reinterpret_cast<void**>(&lContext.p)));
      if (lContext.p == nullptr) return E_NOINTERFACE;
      HR_RETURN(lContext->put_CurrentNode(ipElement));
      lDocument = ipElement;
    }

    // The reference id is a 32-bit integer: a shorter read would wrap large
    // ids onto another object's info.
    int lRefID = -1;
    {
      int lValue = 0;
      const HRESULT hr = hGetInt(lContext, lDocument, Att_RefId, lValue);
      HR_RETURN(hr);
      if (hr == S_OK) lRefID = lValue;
    }
    HR_RETURN(lContext->put_Flags(lFlags & QrvSourceTotalObject));
    HR_RETURN(lContext->put_Level(iLevel));
    HR_RETURN(hCompleteRuntime(this, lContext));

    CQRVPromptInstances* lpInstances = nullptr;
    HR_RETURN(GetPromptInstancesC(&lpInstances, false, false));
    InstancesLock lLock(lpInstances);

    if ((lFlags & 0x6E) != 0) {
      CComPtr<IDispatch> lInfo;
      const HRESULT hr = lRefID == -1 ? hFindMainInfo(lContext, lDocument, lInfo)
                                      : hFindInfoByRefID(lContext, lDocument, lRefID, lInfo);
      HR_RETURN(hr);
      if (lInfo.p != nullptr) {
        HR_RETURN(lContext->put_CurrentNode(lInfo));
        SetLoadState(lFlags & QrvSourceTotalObject);
        const HRESULT hrInfo = LoadInfoFromXMLDOM(lContext, lFlags);
        if (FAILED(hrInfo)) {
          ClearLoadState(QrvStateDefnLoaded);
          lContext->put_CurrentNode(lDocument);
          return hrInfo;
        }
        HR_RETURN(lContext->put_CurrentNode(lDocument));
      }
    }
    SetLoadState(lFlags & QrvSourceTotalObject);

    if ((lFlags & QrvSourceDefn) != 0) {
      CComPtr<IDispatch> lPrompts;
      HR_RETURN(lContext->FindChildElement(lDocument, Tag_PromptInstances, &lPrompts.p));
      CComPtr<IDispatch> lFirstPrompt;
      if (lPrompts.p != nullptr) HR_RETURN(lContext->FindChildElement(lPrompts, Tag_PromptInstance, &lFirstPrompt.p));
      if (lFirstPrompt.p != nullptr) {
        CQRVPromptInstances* lpLoad = nullptr;
        HRESULT hr = GetPromptInstancesC(&lpLoad, false, true);
        if (SUCCEEDED(hr)) hr = lpLoad != nullptr ? lpLoad->LoadFromXML(lContext, lPrompts) : E_UNEXPECTED;
        if (lpLoad != nullptr) static_cast<ICQRVPrompts*>(lpLoad)->Release();
        HR_RETURN(hr);
      }
      const int lType = static_cast<int>(mObjType);
      HRESULT hr = S_OK;
      if (lType == 72 || lType <= 70) {
        hr = LoadDefnFromXMLDOM(lContext, lFlags & QrvSourceTotalObject);
      } else {
        CComBSTR lTag(Tag_Definition);
        hr = ReadXML(lContext, lDocument, nullptr, static_cast<EnumQRVXMLFlags>(0), lTag, nullptr, false, true);
      }
      if (FAILED(hr)) {
        ClearLoadState(QrvStateDefnLoaded);
        return hr;
      }
    }

    if ((lFlags & QrvSourceSecurity) != 0 && !IsEmbedded()) {
      CComPtr<IDispatch> lACL;
      HRESULT hr = lContext->FindChildElement(lDocument, Tag_ACL, &lACL.p);
      HR_RETURN(hr);
      if (lACL.p != nullptr) {
        int lOverwrite = 0;
        std::wstring lText;
        hr = hGetText(lContext, lACL, Att_Overwrite, lText);
        HR_RETURN(hr);
        if (hr == S_OK && !lText.empty()) HR_RETURN(hGetInt(lContext, lACL, Att_Overwrite, lOverwrite));
        CComPtr<IQRVUserRuntime> lRuntime;
        HR_RETURN(lContext->get_UserRuntime(&lRuntime.p));
        hr = CheckAccess(lRuntime, kRightControl, true, true, nullptr);
        if (hr != S_OK) return FAILED(hr) ? hr : kAccessDenied;
        CQRVObjectNormal* lpNormal = hNormalState();
        CQRVObjectSecurity* lpSecurity = lpNormal != nullptr ? lpNormal->mSecurityPtr : nullptr;
        if (lpSecurity == nullptr) return E_UNEXPECTED;
        if (lOverwrite != 0) lpSecurity->ClearEntries();
        CComPtr<MSXML20::IXMLDOMNode> lEntry;
        HR_RETURN(hDOMNode(lACL)->get_firstChild(&lEntry.p));
        while (lEntry.p != nullptr) {
          HR_RETURN(hLoadACE(lContext, lDocument, lEntry, lpSecurity));
          CComPtr<MSXML20::IXMLDOMNode> lNext;
          HR_RETURN(lEntry->get_nextSibling(&lNext.p));
          lEntry = lNext;
        }
      }
    }
    return MakeDirty((lFlags & QrvSourceDefn) != 0 ? 0x1200 : 0x200);
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::LoadInfoFromXMLDOM(ICQRVXMLContext* ipXMLContext, int iFlags) {
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lNode;
  HR_RETURN(ipXMLContext->get_CurrentNode(&lNode.p));
  if (lNode.p == nullptr) return E_INVALIDARG;
  if ((iFlags & QrvSourceBrowser) != 0) {
    std::wstring lText;
    HRESULT hr = hGetText(ipXMLContext, lNode, Att_QRVID, lText);
    HR_RETURN(hr);
    if (hr == S_OK) {
      GUID lID = GUID_NULL;
      if (!KBase::String2Guid(lText.c_str(), lID) || lID != mID)
        return QRVObjectErrors::Report(IID_IQRVObjectInfo, kInvalidID, "QRVCOM_E_INVALID_QRVID", lText.c_str());
    }
    int lType = 0;
    hr = hGetInt(ipXMLContext, lNode, Att_Type, lType);
    HR_RETURN(hr);
    if (hr != S_OK)
      return QRVObjectErrors::Report(IID_IQRVObjectInfo, kWrongType, "OBJSVR_E_OBJECT_WRONGTYPE",
                                     L"Type attribute missing");
    if (lType != static_cast<int>(mObjType))
      return QRVObjectErrors::Report(IID_IQRVObjectInfo, kWrongType, "OBJSVR_E_OBJECT_WRONGTYPE", lType);
    int lLocale = 0;
    HR_RETURN(hMetadataLocale(this, ipXMLContext, lLocale));
    hr = hGetText(ipXMLContext, lNode, Att_Name, lText);
    HR_RETURN(hr);
    if (hr == S_OK) HR_RETURN(mMultilingualName.SetTranslation(this, lLocale, lText.c_str(), GetBuffer()));
    hr = hGetText(ipXMLContext, lNode, Att_Description, lText);
    HR_RETURN(hr);
    if (hr == S_OK) HR_RETURN(mMultilingualDescription.SetTranslation(this, lLocale, lText.c_str(), GetBuffer()));
    if (!IsEmbedded()) {
      hr = hGetText(ipXMLContext, lNode, Att_Abbreviation, lText);
      HR_RETURN(hr);
      if (hr == S_OK) {
        CComBSTR lAbbreviation(lText.c_str());
        HR_RETURN(put_AbbreviationNS(lAbbreviation));
      }
    }
    HR_RETURN(mInfo->LoadInfoFromXMLDOM(ipXMLContext, lNode, iFlags));
    mState |= QrvStateBrowserLoaded;
  }
  if ((iFlags & QrvSourceProperties) != 0 && mPropertyGroupPtr != nullptr) {
    CComPtr<IDispatch> lProperties;
    HRESULT hr = ipXMLContext->FindChildElement(lNode, Tag_Properties, &lProperties.p);
    HR_RETURN(hr);
    if (lProperties.p != nullptr) {
      HR_RETURN(Checks(true, 0, CHECKS_UNSPECIFIED));
      HR_RETURN(mPropertyGroupPtr->ReadXML(ipXMLContext, lNode, nullptr, 0, Tag_Properties));
    }
  }
  std::wstring lComment;
  const HRESULT hr = hGetText(ipXMLContext, lNode, Att_ChangeJournalComment, lComment);
  HR_RETURN(hr);
  if (hr == S_OK) {
    CComPtr<ICQRVComments> lComments;
    HR_RETURN(get_ChangeJournalComments(&lComments.p));
    if (lComments.p != nullptr) {
      CComBSTR lText(lComment.c_str());
      HR_RETURN(lComments->AddNS(lText));
    }
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::LoadFromString(BSTR ipDefinition) {
  try {
    const int lLength = ipDefinition != nullptr ? static_cast<int>(SysStringLen(ipDefinition)) : 0;
    CQRVReadTextStream lStream(ipDefinition != nullptr ? ipDefinition : L"", lLength);
    return ReadFromArchive(&lStream, 0x30007F);
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// ---------------------------------------------------------------------------
// The stand-alone state half's fields of the info element

HRESULT CQRVObjectNormal::SaveInfoToXMLDOM(ICQRVXMLContext* ipXMLContext, IDispatch* ipElement, int iFlags) {
  if (ipXMLContext == nullptr || ipElement == nullptr) return E_INVALIDARG;
  HR_RETURN(mObject->Checks(false, iFlags & QrvSourceTotalObject, CHECKS_UNSPECIFIED));
  CComPtr<IQRVUserRuntime> lRuntime;
  HR_RETURN(ipXMLContext->get_UserRuntime(&lRuntime.p));
  if (lRuntime.p == nullptr) HR_RETURN(GetUserRuntime(&lRuntime.p));
  int lGranted = 0;
  if (lRuntime.p != nullptr) {
    CQRVSecuritySubsystem lSecurity;
    HR_RETURN(lSecurity.ComputeAccess(lRuntime, mObject, &lGranted, nullptr));
  }
  HR_RETURN(hSetInt(ipXMLContext, ipElement, Att_AccessGranted, lGranted));
  if ((iFlags & QrvSourceBrowser) != 0) {
    HR_RETURN(hSetID(ipXMLContext, ipElement, Att_Version, mVersionID));
    HR_RETURN(hSetText(ipXMLContext, ipElement, Att_IconPath, mIconPath.c_str()));
  }
  if ((iFlags & QrvSourceDates) != 0) {
    if (mCreationTime != 0.0) HR_RETURN(hSetDate(ipXMLContext, ipElement, Att_CreationTime, mCreationTime));
    HR_RETURN(hSetText(ipXMLContext, ipElement, Att_NeutralCreationTime, hNeutralDateText(mCreationTime).c_str()));
    const DATE lModified = mModificationTime != 0.0 ? mModificationTime : mCreationTime;
    if (lModified != 0.0) HR_RETURN(hSetDate(ipXMLContext, ipElement, Att_ModificationTime, lModified));
    HR_RETURN(hSetText(ipXMLContext, ipElement, Att_NeutralModificationTime, hNeutralDateText(lModified).c_str()));
  }
  int lLocale = 0;
  HR_RETURN(hMetadataLocale(mObject, ipXMLContext, lLocale));
  if ((iFlags & kOwnerFlags) != 0) {
    CComPtr<IDispatch> lOwner;
    HR_RETURN(ipXMLContext->CreateChildElement(ipElement, kTagInfoOwner, &lOwner.p));
    HR_RETURN(hSetID(ipXMLContext, lOwner, Att_QRVID, mOwnerID));
    if (mOwnerID != GUID_NULL) {
      CQRVObjectServer* lpServer = GetSource();
      KCOMShared::CQRVReferenceKey lKey(mOwnerID, QrvTypeUser,
                                        lpServer != nullptr ? lpServer->mConfigurationID : GUID_NULL, 0);
      CComPtr<ICQRVObjectInfo> lUser;
      if (SUCCEEDED(mObject->HolderContextFindReference(lKey, 0, &lUser.p)) && lUser.p != nullptr) {
        CComPtr<ICQRVMultilingualString> lName;
        if (SUCCEEDED(lUser->get_MultilingualName(&lName.p)) && lName.p != nullptr) {
          CComBSTR lText;
          HR_RETURN(lName->get_TranslationNS(lLocale, nullptr, &lText));
          HR_RETURN(ipXMLContext->SetNodeText(lOwner, lText.m_str != nullptr ? lText.m_str : L"", 0));
        }
        CComPtr<ICQRVMultilingualString> lDescription;
        if (SUCCEEDED(lUser->get_MultilingualDescription(&lDescription.p)) && lDescription.p != nullptr) {
          CComBSTR lText;
          HR_RETURN(lDescription->get_TranslationNS(lLocale, nullptr, &lText));
          if (lText.Length() != 0) HR_RETURN(hSetText(ipXMLContext, lOwner, Att_Description, lText));
        }
      }
    }
  }
  if ((iFlags & QrvSourceComments) != 0 && mCommentsPtr != nullptr && !mCommentsPtr->GetItems().empty()) {
    CComPtr<IDispatch> lComments;
    HR_RETURN(ipXMLContext->CreateChildElement(ipElement, kTagInfoComments, &lComments.p));
    HR_RETURN(hSetInt(ipXMLContext, lComments, Att_Count, static_cast<int>(mCommentsPtr->GetItems().size())));
    for (const LeanMultilingualString* lpComment : mCommentsPtr->GetItems()) {
      CComPtr<IDispatch> lComment;
      HR_RETURN(ipXMLContext->CreateChildElement(lComments, Tag_Comment, &lComment.p));
      const KBase::String& lrText = lpComment->GetTranslation(mObject, lLocale);
      HR_RETURN(ipXMLContext->SetNodeText(lComment, lrText.c_str(), 0));
    }
  }
  if ((ipXMLContext->GetXMLFlags() & kXMLThumbnail) != 0 && mThumbnailPtr != nullptr &&
      mThumbnailPtr->GetSize() != 0) {
    KBase::String lText;
    LeanHolders::BytesToBase64(mThumbnailPtr->GetData(), static_cast<unsigned int>(mThumbnailPtr->GetSize()), lText);
    HR_RETURN(hSetText(ipXMLContext, ipElement, Att_Thumbnail, lText.c_str()));
  }
  return S_OK;
}

HRESULT CQRVObjectNormal::LoadInfoFromXMLDOM(ICQRVXMLContext* ipXMLContext, IDispatch* ipObjectInfoNode,
                                             int /*iFlags*/) {
  if (ipXMLContext == nullptr || ipObjectInfoNode == nullptr) return E_INVALIDARG;
  IDispatch* lpNode = ipObjectInfoNode;
  int lValue = 0;
  HRESULT hr = hGetInt(ipXMLContext, lpNode, Att_Hidden, lValue);
  HR_RETURN(hr);
  if (hr == S_OK) mIsHidden = lValue != 0;

  std::wstring lText;
  hr = hGetText(ipXMLContext, lpNode, Att_NewOwner, lText);
  HR_RETURN(hr);
  if (hr == S_OK) {
    GUID lOwner = GUID_NULL;
    if (!KBase::String2Guid(lText.c_str(), lOwner))
      return QRVObjectErrors::Report(IID_IQRVObjectInfo, kInvalidID, "QRVCOM_E_INVALID_QRVID", lText.c_str());
    // Handing the object to another owner is the owner's own decision.
    CComPtr<IQRVUserRuntime> lRuntime;
    HR_RETURN(ipXMLContext->get_UserRuntime(&lRuntime.p));
    hr = mObject->CheckAccess(lRuntime, kRightControl, true, true, nullptr);
    if (hr != S_OK) return FAILED(hr) ? hr : kAccessDenied;
    mOwnerID = lOwner;
  }
  hr = hGetInt(ipXMLContext, lpNode, Att_ExtendedType, lValue);
  HR_RETURN(hr);
  if (hr == S_OK) mExtendedType = static_cast<EnumQRVExtendedType>(lValue);
  hr = hGetInt(ipXMLContext, lpNode, Att_ViewMedia, lValue);
  HR_RETURN(hr);
  if (hr == S_OK) mViewMedia = static_cast<EnumQRVViewMedia>(lValue);
  hr = hGetText(ipXMLContext, lpNode, Att_IconPath, lText);
  HR_RETURN(hr);
  if (hr == S_OK) {
    CComBSTR lPath(lText.c_str());
    HR_RETURN(put_IconPathNS(lPath));
  }

  CComPtr<IDispatch> lComments;
  hr = ipXMLContext->FindChildElement(lpNode, kTagInfoComments, &lComments.p);
  HR_RETURN(hr);
  if (lComments.p != nullptr && mCommentsPtr != nullptr) {
    int lCount = 0;
    hr = hGetInt(ipXMLContext, lComments, Att_Count, lCount);
    HR_RETURN(hr);
    if (hr != S_OK) return QRVObjectErrors::Report(IID_IQRVObjectInfo, kXMLLoad, "SER_E_XML_LOAD");
    HR_RETURN(mCommentsPtr->ClearNS());
    if (lCount >= 1) {
      CComPtr<MSXML20::IXMLDOMNode> lChild;
      HR_RETURN(hDOMNode(lComments)->get_firstChild(&lChild.p));
      if (lChild.p == nullptr) return QRVObjectErrors::Report(IID_IQRVObjectInfo, kXMLLoad, "SER_E_XML_LOAD");
      int lLocale = 0;
      HR_RETURN(hMetadataLocale(mObject, ipXMLContext, lLocale));
      while (lChild.p != nullptr) {
        CComBSTR lComment;
        HR_RETURN(lChild->get_text(&lComment));
        CComPtr<ICQRVMultilingualString> lString;
        HR_RETURN(mCommentsPtr->AddMultilingualComment(&lString.p));
        HR_RETURN(lString->put_TranslationNV(lLocale, lComment));
        CComPtr<MSXML20::IXMLDOMNode> lNext;
        HR_RETURN(lChild->get_nextSibling(&lNext.p));
        lChild = lNext;
      }
    }
  }

  // A thumbnail that cannot be read leaves the object's as it was.
  if (hGetText(ipXMLContext, lpNode, Att_Thumbnail, lText) == S_OK) {
    if (lText.empty()) {
      SetThumbnail(nullptr);
    } else {
      std::vector<unsigned char> lBytes;
      if (LeanHolders::BytesFromBase64(lText.c_str(), lBytes)) {
        KDataType::Binary lThumbnail(lBytes.data(), lBytes.size());
        SetThumbnail(&lThumbnail);
      }
    }
  }
  return S_OK;
}
