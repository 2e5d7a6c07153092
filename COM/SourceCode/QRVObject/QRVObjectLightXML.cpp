// The light XML and JSON forms of a first-class object: the "oi" header that
// the state half writes and reads, the definition the class adds under "def",
// and the object-level entry points.
//
// The reader takes outside text into the object: it never lets the text
// change the object's identity (id or type), and it changes the owner or the
// access list only for a user who holds the control right on the object.
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KBase/Message.h"
#include "KBase/String.h"
#include "KCOMShared/JSON.h"
#include "KCOMShared/JSONConstants.h"
#include "KDataType/Binary.h"
#include "KLog/LogRouter.h"
#include "KResource/ResourceBundle.h"
#include "LeanHolders/ConcreteElementServices.h"
#include "LeanHolders/LeanBytes.h"
#include "LeanHolders/LeanMultilingualString.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "LeanHolders/ObjectServerServices.h"
#include "QRVComments/QRVComments.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVMultilingualComments/QRVMultilingualComments.h"
#include "QRVMultilingualString/IQRVMultilingualString.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVSource/ObjectServer.h"
#include "QRVUser/ObjectSecurity.h"
#include "QRVUserRuntime/AccessRights.h"
#include "QRVUserRuntime/UserRuntime.h"
#include "XMLDOM/XMLDOM.h"

namespace {

typedef KBase::ExceptionImpl<ObjectServerDisconnectedException> Disconnected;

const HRESULT kXMLSyntaxError = static_cast<HRESULT>(0x80043038);
const HRESULT kInvalidID = static_cast<HRESULT>(0x8004102A);
const HRESULT kWrongType = static_cast<HRESULT>(0x80041105);
const HRESULT kAccessDenied = static_cast<HRESULT>(0x80041B0D);

constexpr int kXMLAllTranslations = 0x100;
constexpr int kXMLThumbnail = 0x200;
// Everything but the browser part needs the read right.
constexpr int kPartsNeedingRead = QrvSourceTotalObject & ~QrvSourceBrowser;

// ---- values

// The class behind a runtime's internal face; null when it is none.
CQRVUserRuntime* hRuntimeClass(ICQRVUserRuntime* ipRuntime) {
  return ipRuntime != nullptr ? dynamic_cast<CQRVUserRuntime*>(ipRuntime) : nullptr;
}

// The runtime's public face, with a reference; null when it has none.
CComPtr<IQRVUserRuntime> hRuntimePublic(ICQRVUserRuntime* ipRuntime) {
  CComPtr<IQRVUserRuntime> lPublic;
  if (ipRuntime != nullptr)
    ipRuntime->QueryInterface(IID_IQRVUserRuntime, reinterpret_cast<void**>(&lPublic.p));
  return lPublic;
}

// "yyyy-mm-dd hh:mm:ss" of a date in days since 1899-12-30.
std::wstring hNeutralDateText(DATE iDate) {
  if (!std::isfinite(iDate) || iDate < -657434.0 || iDate >= 2958466.0) return L"";
  double lDay = std::trunc(iDate);
  long long lDays = static_cast<long long>(lDay);
  long long lSeconds = std::llround(std::fabs(iDate - lDay) * 86400.0);
  if (lSeconds >= 86400) {
    lSeconds -= 86400;
    ++lDays;
  }
  // Civil date from days since 1970-01-01 (1899-12-30 is day -25569).
  long long z = lDays - 25569 + 719468;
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

// ---- XML attributes

HRESULT hSetAttribute(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, const VARIANT& irValue) {
  return ipContext->SetAttribute(ipNode, ipName, irValue);
}
HRESULT hSetInt(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, int iValue) {
  return hSetAttribute(ipContext, ipNode, ipName, CComVariant(iValue));
}
HRESULT hSetText(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, const wchar_t* ipText) {
  return hSetAttribute(ipContext, ipNode, ipName, CComVariant(ipText != nullptr ? ipText : L""));
}
HRESULT hSetID(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, const GUID& irID) {
  return hSetText(ipContext, ipNode, ipName, KBase::Guid2String(irID).c_str());
}
HRESULT hSetDate(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, DATE iDate) {
  CComVariant lValue;
  lValue.vt = VT_DATE;
  lValue.date = iDate;
  return hSetAttribute(ipContext, ipNode, ipName, lValue);
}

// The attribute's text: S_OK with the text, S_FALSE when it is missing.
HRESULT hGetText(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, std::wstring& orText) {
  orText.clear();
  CComVariant lValue;
  const HRESULT hr = ipContext->GetAttribute(ipNode, ipName, &lValue);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  if (lValue.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
  if (lValue.bstrVal != nullptr) orText.assign(lValue.bstrVal, SysStringLen(lValue.bstrVal));
  return S_OK;
}

// The attribute as an integer: S_OK, or S_FALSE and 0 when it is missing.
HRESULT hGetInt(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, int& orValue) {
  orValue = 0;
  CComVariant lValue;
  const HRESULT hr = ipContext->GetTypedAttribute(ipNode, ipName, VT_I4, &lValue);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  orValue = lValue.lVal;
  return S_OK;
}

// A present id must be a GUID text: S_OK with it, S_FALSE when missing.
HRESULT hGetID(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, GUID& orID,
               std::wstring* opText = nullptr) {
  std::wstring lText;
  const HRESULT hr = hGetText(ipContext, ipNode, ipName, lText);
  if (opText != nullptr) *opText = lText;
  if (hr != S_OK) return hr;
  if (!KBase::String2Guid(lText.c_str(), orID)) return kXMLSyntaxError;
  return S_OK;
}

HRESULT hGetDate(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, DATE& orDate) {
  CComVariant lValue;
  const HRESULT hr = ipContext->GetTypedAttribute(ipNode, ipName, VT_DATE, &lValue);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  orDate = lValue.date;
  return S_OK;
}

// ---- JSON members (no white space; every member but the first of the
// header follows a comma)

void hJSONName(KBase::String& ioText, const wchar_t* ipName, bool iFirst = false) {
  if (!iFirst) ioText += L',';
  ioText += L'"';
  ioText += ipName;
  ioText += L"\":";
}
void hJSONInt(KBase::String& ioText, const wchar_t* ipName, int iValue) {
  hJSONName(ioText, ipName);
  ioText += KBase::ToDecimalWString(iValue);
}
void hJSONPlain(KBase::String& ioText, const wchar_t* ipName, const wchar_t* ipText, bool iFirst = false) {
  hJSONName(ioText, ipName, iFirst);
  ioText += L'"';
  ioText += ipText;
  ioText += L'"';
}
void hJSONID(KBase::String& ioText, const wchar_t* ipName, const GUID& irID, bool iFirst = false) {
  hJSONPlain(ioText, ipName, irID == GUID_NULL ? L"" : KBase::Guid2String(irID).c_str(), iFirst);
}
void hJSONEscaped(KBase::String& ioText, const wchar_t* ipName, const wchar_t* ipText) {
  hJSONName(ioText, ipName);
  ioText += L'"';
  KCOMShared::AppendJSONEscaped(ioText, ipText != nullptr ? ipText : L"");
  ioText += L'"';
}

// The object's lean JSON of the definition, appended.
void hDefinitionJSON(KBase::String& ioText, CQRVObjectInfo* ipObject, CQRVUserRuntime* ipRuntime, int iXMLFlags) {
  std::wstring lDefinition;
  CComBSTR lTag(Tag_Definition);
  ipObject->WriteJSON(lDefinition, ipRuntime, static_cast<EnumQRVXMLFlags>(iXMLFlags), lTag, false, false);
  ioText.append(lDefinition.c_str(), lDefinition.size());
}

// ---- pieces both state halves share

// "iref" in XML: only for an initial object reference with an id.
HRESULT hWriteInitialReferenceXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVObjectInfo* ipObject) {
  const LeanExternalEmbeddedReference& lrRef = ipObject->GetInitialObjectRef();
  if (lrRef.mID == GUID_NULL) return S_OK;
  CComPtr<IDispatch> lRef;
  HRESULT hr = ipContext->CreateChildElement(ipNode, Tag_InitalObjRef, &lRef.p);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = hSetID(ipContext, lRef, Att_QRVID, lrRef.mID))) return hr;
  if (FAILED(hr = hSetInt(ipContext, lRef, Att_Type, lrRef.mType))) return hr;
  if (lrRef.mContainerID != GUID_NULL) {
    if (FAILED(hr = hSetID(ipContext, lRef, Att_LeanContainerID, lrRef.mContainerID))) return hr;
    if (FAILED(hr = hSetInt(ipContext, lRef, Att_LeanContainerType, lrRef.mContainerType))) return hr;
  }
  return hSetInt(ipContext, lRef, Att_Qualities, lrRef.mQualities);
}

void hWriteInitialReferenceJSON(KBase::String& ioText, CQRVObjectInfo* ipObject, bool iFirst) {
  const LeanExternalEmbeddedReference& lrRef = ipObject->GetInitialObjectRef();
  hJSONName(ioText, Tag_InitalObjRef, iFirst);
  ioText += L'{';
  hJSONID(ioText, Att_QRVID, lrRef.mID, true);
  if (lrRef.mID != GUID_NULL) {
    hJSONInt(ioText, Att_Type, lrRef.mType);
    hJSONID(ioText, Att_LeanContainerID, lrRef.mContainerID);
    hJSONInt(ioText, Att_LeanContainerType, lrRef.mContainerType);
    hJSONInt(ioText, Att_Qualities, lrRef.mQualities);
  }
  ioText += L'}';
}

// "iref" read back, only into an object that already has such a reference.
HRESULT hReadInitialReferenceXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVObjectInfo* ipObject) {
  LeanExternalEmbeddedReference& lrRef = ipObject->GetInitialObjectRef();
  if (lrRef.mID == GUID_NULL) return S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(ipNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode.p))) ||
      lNode.p == nullptr)
    return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNode> lRef;
  HRESULT hr = lNode->selectSingleNode(Tag_InitalObjRef, &lRef.p);
  if (FAILED(hr)) return hr;
  if (lRef.p == nullptr) return S_OK;
  std::wstring lText;
  hr = hGetText(ipContext, lRef, Att_QRVID, lText);
  if (FAILED(hr)) return hr;
  if (lText.empty()) return S_OK;
  GUID lID = GUID_NULL;
  if (!KBase::String2Guid(lText.c_str(), lID)) return kXMLSyntaxError;
  lrRef.mID = lID;
  int lType = 0;
  if (FAILED(hr = hGetInt(ipContext, lRef, Att_Type, lType))) return hr;
  lrRef.mType = static_cast<EnumQRVObjectType>(lType);
  GUID lContainer = GUID_NULL;
  hr = hGetID(ipContext, lRef, Att_LeanContainerID, lContainer);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) lrRef.mContainerID = lContainer;
  int lContainerType = 0;
  hr = hGetInt(ipContext, lRef, Att_LeanContainerType, lContainerType);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) lrRef.mContainerType = static_cast<EnumQRVObjectType>(lContainerType);
  int lQualities = 0;
  if (FAILED(hr = hGetInt(ipContext, lRef, Att_Qualities, lQualities))) return hr;
  lrRef.mQualities = lQualities;
  return S_OK;
}

// A translated string in the header: an attribute with the effective
// translation, or with all translations the holder's own element.
HRESULT hWriteStringXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName,
                        const LeanMultilingualString& irString, CQRVObjectInfo* ipObject, CQRVUserRuntime* ipRuntime,
                        int iXMLFlags, bool iAlways) {
  if ((iXMLFlags & kXMLAllTranslations) != 0)
    return irString.WriteXML(ipContext, ipNode, ipName, iXMLFlags, ipObject, ipRuntime);
  const KBase::String& lrText = irString.GetEffectiveTranslation(ipObject, ipRuntime);
  if (lrText.empty() && !iAlways) return S_OK;
  return hSetText(ipContext, ipNode, ipName, lrText.c_str());
}

// The reverse; iAlways: a missing attribute clears the effective translation.
HRESULT hReadStringXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName,
                       LeanMultilingualString& irString, CQRVObjectInfo* ipObject, CQRVUserRuntime* ipRuntime,
                       int iXMLFlags, bool iAlways) {
  if ((iXMLFlags & kXMLAllTranslations) != 0)
    return irString.ReadXML(ipContext, ipNode, ipName, iXMLFlags, ipObject, ipRuntime, true);
  std::wstring lText;
  HRESULT hr = hGetText(ipContext, ipNode, ipName, lText);
  if (FAILED(hr)) return hr;
  if (hr != S_OK && !iAlways) return S_OK;
  return irString.SetEffectiveTranslation(ipObject, ipRuntime, hr == S_OK ? lText.c_str() : nullptr,
                                          ipObject->GetBuffer());
}

// The identity in the text must be the object's own: a different "did" or
// "tp" would turn the object into another one. An object without an id yet
// takes the one given.
HRESULT hReadIdentity(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVObjectInfo* ipObject, bool iNewIDWhenMissing) {
  GUID lID = GUID_NULL;
  std::wstring lText;
  HRESULT hr = hGetID(ipContext, ipNode, Att_QRVID, lID, &lText);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) {
    if (ipObject->getID() == GUID_NULL) {
      ipObject->SetID(lID);
    } else if (lID != ipObject->getID()) {
      return QRVObjectErrors::Report(IID_IQRVObjectInfo, kInvalidID, "QRVCOM_E_INVALID_QRVID", lText.c_str());
    }
  } else if (iNewIDWhenMissing && ipObject->getID() == GUID_NULL) {
    KBase::CreateGUID(lID);
    ipObject->SetID(lID);
  }
  int lType = 0;
  hr = hGetInt(ipContext, ipNode, Att_Type, lType);
  if (FAILED(hr)) return hr;
  if (hr != S_OK) {
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, kWrongType, "OBJSVR_E_OBJECT_WRONGTYPE",
                                   L"Type attribute missing");
  }
  if (lType != static_cast<int>(ipObject->getType()))
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, kWrongType, "OBJSVR_E_OBJECT_WRONGTYPE", lType);
  return S_OK;
}

// The control right of the user on the object, raised when refused.
HRESULT hAskControl(CQRVObjectInfo* ipObject, ICQRVUserRuntime* ipRuntime) {
  CComPtr<IQRVUserRuntime> lRuntime = hRuntimePublic(ipRuntime);
  const HRESULT hr = ipObject->CheckAccess(lRuntime, QrvAccessRightControlFlag, true, true, nullptr);
  if (hr == S_OK) return S_OK;
  return FAILED(hr) ? hr : kAccessDenied;
}

// Whether the node has a child element of that name.
HRESULT hHasChild(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipTag, bool& orHas) {
  CComPtr<IDispatch> lChild;
  const HRESULT hr = ipContext->FindChildElement(ipNode, ipTag, &lChild.p);
  orHas = hr == S_OK && lChild.p != nullptr;
  return FAILED(hr) ? hr : S_OK;
}

HRESULT hDefinitionXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVObjectInfo* ipObject,
                       CQRVUserRuntime* ipRuntime, int iXMLFlags, bool iRead) {
  CComBSTR lTag(Tag_Definition);
  const auto lFlags = static_cast<EnumQRVXMLFlags>(iXMLFlags);
  return iRead ? ipObject->ReadXML(ipContext, ipNode, ipRuntime, lFlags, lTag, nullptr, false, true)
               : ipObject->WriteXML(ipContext, ipNode, ipRuntime, lFlags, lTag, nullptr, false);
}

// "prompt_instances" under the node read back into the object's instances
// (made when missing); without the element the instances stay.
HRESULT hReadPromptInstancesXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVObjectInfo* ipObject) {
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->FindChildElement(ipNode, Tag_PromptInstances, &lElement.p);
  if (FAILED(hr) || lElement.p == nullptr) return FAILED(hr) ? hr : S_OK;
  CQRVPromptInstances* lpInstances = nullptr;
  hr = ipObject->GetPromptInstancesC(&lpInstances, false, true);
  if (SUCCEEDED(hr)) hr = lpInstances != nullptr ? lpInstances->LoadFromXML(ipContext, lElement) : E_UNEXPECTED;
  if (lpInstances != nullptr) static_cast<ICQRVPrompts*>(lpInstances)->Release();
  return FAILED(hr) ? hr : S_OK;
}

// "prompt_instances" in JSON; an object without instances writes an empty one.
void hPromptInstancesJSON(KBase::String& ioText, CQRVObjectInfo* ipObject, CQRVUserRuntime* ipRuntime,
                          int iXMLFlags) {
  CQRVPromptInstances* lpInstances = nullptr;
  ipObject->GetPromptInstancesC(&lpInstances, false, false);
  if (lpInstances != nullptr) {
    lpInstances->WriteJSON(ioText, ipRuntime, iXMLFlags, Tag_PromptInstances, false, false);
    static_cast<ICQRVPrompts*>(lpInstances)->Release();
    return;
  }
  hJSONName(ioText, Tag_PromptInstances);
  ioText += L'{';
  hJSONName(ioText, Att_Count, true);
  ioText += L'0';
  hJSONName(ioText, Tag_PromptInstance);
  ioText += L"[]}";
}

}  // namespace

// ---------------------------------------------------------------------------
// Entry points of the object

HRESULT CQRVObjectInfo::SaveToXML(IQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags,
                                  IDispatch** oppElement) {
  if (oppElement != nullptr) *oppElement = nullptr;
  try {
    if (ipXMLContext == nullptr) return E_NOINTERFACE;
    CComPtr<ICQRVXMLContext> lContext;
    if (FAILED(reinterpret_cast<IUnknown*>(ipXMLContext)
                   ->QueryInterface(IID_ICQRVXMLContext, reinterpret_cast<void**>(&lContext.p))) ||
        lContext.p == nullptr)
      return E_NOINTERFACE;
    CComPtr<IQRVUserRuntime> lRuntime;
    HR_RETURN(lContext->get_UserRuntime(&lRuntime.p));
    // Owner, access list, comments and property values are no browser data.
    if ((iFlags & kPartsNeedingRead) != 0) {
      const HRESULT hr = CheckAccess(lRuntime, QrvAccessRightReadFlag, true, true, nullptr);
      if (hr != S_OK) return FAILED(hr) ? hr : kAccessDenied;
    }
    return SaveToXML(lContext.p, iFlags, iXMLFlags, oppElement);
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::SaveToXML(ICQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags,
                                  IDispatch** oppElement) {
  if (oppElement != nullptr) *oppElement = nullptr;
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  try {
    HR_RETURN(Checks(false, 0, CHECKS_READ));
    CComPtr<IQRVUserRuntime> lRuntime;
    HR_RETURN(ipXMLContext->get_UserRuntime(&lRuntime.p));
    CComPtr<ICQRVUserRuntime> lInternal;
    if (lRuntime.p == nullptr ||
        FAILED(lRuntime->QueryInterface(IID_ICQRVUserRuntime, reinterpret_cast<void**>(&lInternal.p))) ||
        lInternal.p == nullptr)
      return E_NOINTERFACE;
    CComPtr<IDispatch> lElement;
    if (oppElement != nullptr)
      HR_RETURN(ipXMLContext->CreateDetachedElement(Tag_ObjectInfo, &lElement.p));
    else
      HR_RETURN(ipXMLContext->CreateChildOfCurrent(Tag_ObjectInfo, &lElement.p));
    HR_RETURN(mInfo->WriteObjectToXML(ipXMLContext, lElement, lInternal, iFlags, iXMLFlags));
    if (oppElement != nullptr) *oppElement = lElement.Detach();
    return S_OK;
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::LoadFromXML(IQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags,
                                    EnumQRVXMLFlags iXMLFlags) {
  try {
    if (ipXMLContext == nullptr) return E_NOINTERFACE;
    CComPtr<ICQRVXMLContext> lContext;
    if (FAILED(reinterpret_cast<IUnknown*>(ipXMLContext)
                   ->QueryInterface(IID_ICQRVXMLContext, reinterpret_cast<void**>(&lContext.p))) ||
        lContext.p == nullptr)
      return E_NOINTERFACE;
    CComPtr<IQRVUserRuntime> lRuntime;
    HR_RETURN(lContext->get_UserRuntime(&lRuntime.p));
    if ((iFlags & kPartsNeedingRead) != 0) {
      const HRESULT hr = CheckAccess(lRuntime, QrvAccessRightReadFlag, true, true, nullptr);
      if (hr != S_OK) return FAILED(hr) ? hr : kAccessDenied;
    }
    return LoadFromXML(lContext.p, iFlags, iXMLFlags);
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::LoadFromXML(ICQRVXMLContext* ipXMLContext, EnumQRVSourceFlags iFlags,
                                    EnumQRVXMLFlags iXMLFlags) {
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  try {
    // Reading changes the object: a shared object refuses it.
    HR_RETURN(Checks(false, 0, CHECKS_WRITE));
    CComPtr<IQRVUserRuntime> lRuntime;
    HR_RETURN(ipXMLContext->get_UserRuntime(&lRuntime.p));
    CComPtr<ICQRVUserRuntime> lInternal;
    if (lRuntime.p == nullptr ||
        FAILED(lRuntime->QueryInterface(IID_ICQRVUserRuntime, reinterpret_cast<void**>(&lInternal.p))) ||
        lInternal.p == nullptr)
      return E_NOINTERFACE;
    CComPtr<IDispatch> lNode;
    if (ipXMLContext->get_CurrentNode(&lNode.p) != S_OK) return kXMLSyntaxError;
    if (lNode.p == nullptr) {
      CComPtr<IDispatch> lDocument;
      HR_RETURN(ipXMLContext->get_Document(&lDocument.p));
      CComPtr<MSXML20::IXMLDOMDocument2> lDOM;
      if (lDocument.p == nullptr ||
          FAILED(lDocument->QueryInterface(MSXML20::IID_IXMLDOMDocument2, reinterpret_cast<void**>(&lDOM.p))) ||
          lDOM.p == nullptr)
        return E_NOINTERFACE;
      CComPtr<MSXML20::IXMLDOMElement> lRoot;
      HR_RETURN(lDOM->get_documentElement(&lRoot.p));
      if (lRoot.p == nullptr) return kXMLSyntaxError;
      lNode = static_cast<IDispatch*>(lRoot.p);
    }
    const HRESULT hr = mInfo->ReadObjectFromXML(ipXMLContext, lNode, lInternal, iFlags, iXMLFlags);
    return FAILED(hr) ? hr : S_OK;
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::SaveToJSON(IQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags,
                                   EnumQRVXMLFlags iXMLFlags, BSTR* opJSON) {
  try {
    if (ipUserRuntime == nullptr) return E_NOINTERFACE;
    CComPtr<ICQRVUserRuntime> lInternal;
    if (FAILED(ipUserRuntime->QueryInterface(IID_ICQRVUserRuntime, reinterpret_cast<void**>(&lInternal.p))) ||
        lInternal.p == nullptr)
      return E_NOINTERFACE;
    if ((iFlags & kPartsNeedingRead) != 0) {
      const HRESULT hr = CheckAccess(ipUserRuntime, QrvAccessRightReadFlag, true, true, nullptr);
      if (hr != S_OK) return FAILED(hr) ? hr : kAccessDenied;
    }
    return SaveToJSON(lInternal.p, iFlags, iXMLFlags, opJSON);
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::SaveToJSON(ICQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags,
                                   EnumQRVXMLFlags iXMLFlags, BSTR* opJSON) {
  if (opJSON == nullptr) return E_POINTER;
  *opJSON = nullptr;
  try {
    KBase::String lText;
    lText.reserve(1000);
    HR_RETURN(WriteObjectToJSON(lText, hRuntimeClass(ipUserRuntime), iFlags, iXMLFlags, false));
    *opJSON = SysAllocStringLen(lText.c_str(), static_cast<UINT>(lText.size()));
    return *opJSON != nullptr ? S_OK : E_OUTOFMEMORY;
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::WriteObjectToJSON(KBase::String& irString, CQRVUserRuntime* ipUserRuntime,
                                          EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags, bool iSkipBrace) {
  mInfo->WriteObjectToJSON(irString, ipUserRuntime, iFlags, iXMLFlags, iSkipBrace);
  return S_OK;
}

HRESULT CQRVObjectInfo::WriteObjectInfoToJson(KCOMShared::JSONContext* ipJSONContext) {
  if (ipJSONContext == nullptr) return E_INVALIDARG;
  try {
    KCOMShared::CJSON& lrJSON = ipJSONContext->GetJSON();
    lrJSON.StartNameValue(GLP_DID.data(), mID);
    lrJSON.StartNameValue(GLP_TYPE.data(), static_cast<int32_t>(mObjType));
    int lSubType = 0;
    if ((mState & QrvStateDefnLoaded) != 0) {
      lSubType = GetSubTypeFromDefn();
    } else if (CQRVObjectNormal* lpNormal = hNormalState()) {
      lSubType = lpNormal->mSubType;
    }
    lrJSON.StartNameValue(GLP_SUB_TYPE.data(), static_cast<int32_t>(lSubType));
    ICQRVMultilingualString* lpName = nullptr;
    HR_RETURN(get_MultilingualName(&lpName));
    if (lpName == nullptr) return S_OK;
    CComPtr<ICQRVMultilingualString> lName;
    lName.Attach(lpName);
    CComBSTR lText;
    IQRVUserRuntime* lpRuntime = ipJSONContext->GetUserRuntime();
    HR_RETURN(lName->get_TranslationNS(QrvLocaleEffective, lpRuntime != nullptr ? dynamic_cast<CQRVUserRuntime*>(lpRuntime) : nullptr,
                                       &lText.m_str));
    lrJSON.StartNameValue(GLP_NAME.data(), lText.m_str != nullptr ? lText.m_str : L"", true, true);
    return S_OK;
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::hGetStringConst(KBase::String& iString, int iMsgID, HRESULT iErrorCode, const IID& iIID) {
  KResource::ResourceBundle* lpBundle = KLogRouter::GetResourceBundle();
  std::string lText;
  const bool lFound = lpBundle != nullptr &&
                      lpBundle->GetMessage(static_cast<uint32_t>(iMsgID), KLogRouter::GetDefaultLanguageID(), nullptr, lText);
  if (lpBundle != nullptr) lpBundle->Release();
  if (!lFound) return QRVObjectErrors::Report(iIID, iErrorCode, "iErrorCode");
  iString += KBase::UTF8ToWideChar(lText.c_str(), lText.size());
  return S_OK;
}

// ---------------------------------------------------------------------------
// Stand-alone header

HRESULT CQRVObjectNormal::WriteObjectToXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipNode,
                                           ICQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags,
                                           EnumQRVXMLFlags iXMLFlags) {
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  CQRVObjectInfo* lpObject = mObject;
  CQRVUserRuntime* lpRuntime = hRuntimeClass(ipUserRuntime);
  const int lXMLFlags = iXMLFlags;
  ICQRVXMLContext* c = ipXMLContext;

  HR_RETURN(hSetID(c, ipNode, Att_QRVID, lpObject->getID()));
  HR_RETURN(hSetInt(c, ipNode, Att_Type, lpObject->getType()));
  if (mVersionID != GUID_NULL) HR_RETURN(hSetID(c, ipNode, Att_Version, mVersionID));
  HR_RETURN(hSetID(c, ipNode, Att_OwnerId, mOwnerID));
  HR_RETURN(hSetInt(c, ipNode, Att_State, lpObject->GetState()));
  HR_RETURN(hWriteInitialReferenceXML(c, ipNode, lpObject));
  if (mDestinationFolderID != GUID_NULL) HR_RETURN(hSetID(c, ipNode, Att_DestinationFolderID, mDestinationFolderID));
  if ((lXMLFlags & kXMLThumbnail) != 0 && mThumbnailPtr != nullptr) {
    KBase::String lText;
    LeanHolders::BytesToBase64(mThumbnailPtr->GetData(), static_cast<unsigned int>(mThumbnailPtr->GetSize()), lText);
    HR_RETURN(hSetText(c, ipNode, Att_Thumbnail, lText.c_str()));
  }
  if (mChangeJournalCommentsPtr != nullptr) {
    HR_RETURN(mChangeJournalCommentsPtr->WriteXML(c, ipNode, lpRuntime, lXMLFlags, Tag_ChangeJournalCommand, nullptr,
                                                  false));
  }

  if ((iFlags & QrvSourceBrowser) != 0) {
    HR_RETURN(hSetInt(c, ipNode, Att_Locale, mPrimaryLocale));
    HR_RETURN(hWriteStringXML(c, ipNode, Att_Name, lpObject->GetMultilingualName(), lpObject, lpRuntime, lXMLFlags,
                              true));
    HR_RETURN(hWriteStringXML(c, ipNode, Att_Description, lpObject->GetMultilingualDescription(), lpObject,
                              lpRuntime, lXMLFlags, false));
    if (!mAbbreviation.empty()) HR_RETURN(hSetText(c, ipNode, Att_Abbreviation, mAbbreviation.c_str()));
    const bool lDefinition = (lpObject->GetState() & QrvStateDefnLoaded) != 0;
    const int lSubType = lDefinition ? lpObject->GetSubTypeFromDefn() : static_cast<int>(mSubType);
    HR_RETURN(hSetInt(c, ipNode, Att_SubType, lSubType));
    const int lExtended = lDefinition ? lpObject->GetExtendedTypeFromDefn() : static_cast<int>(mExtendedType);
    if (lExtended != 0) HR_RETURN(hSetInt(c, ipNode, Att_ExtendedType, lExtended));
    if (mParentID != GUID_NULL) HR_RETURN(hSetID(c, ipNode, Att_ParentId, mParentID));
    if (mCreationTime != 0.0) HR_RETURN(hSetDate(c, ipNode, Att_CreationTime, mCreationTime));
    const DATE lModified = mModificationTime != 0.0 ? mModificationTime : mCreationTime;
    if (lModified != 0.0) HR_RETURN(hSetDate(c, ipNode, Att_ModificationTime, lModified));
    if (mViewMedia != 0) HR_RETURN(hSetInt(c, ipNode, Att_ViewMedia, mViewMedia));
    if (!mIconPath.empty()) HR_RETURN(hSetText(c, ipNode, Att_IconPath, mIconPath.c_str()));
    if (mIsHidden) HR_RETURN(hSetInt(c, ipNode, Att_Hidden, 1));
    if (mIsManaged) HR_RETURN(hSetInt(c, ipNode, Att_IsManaged, 1));
  }
  if ((iFlags & QrvSourceSecurity) != 0 && mSecurityPtr != nullptr)
    HR_RETURN(mSecurityPtr->WriteXML(c, ipNode, lpRuntime, lXMLFlags, Tag_Security, nullptr));

  if ((iFlags & QrvSourceDefn) != 0) {
    HR_RETURN(hWriteStringXML(c, ipNode, Att_Alias, lpObject->GetMultilingualAlias(), lpObject, lpRuntime, lXMLFlags,
                              false));
    HR_RETURN(lpObject->hSavePromptInstancesToXML(c, ipNode));
    if (mEmbeddedFolderPtr != nullptr)
      HR_RETURN(mEmbeddedFolderPtr->WriteXML(c, ipNode, ipUserRuntime, iFlags, iXMLFlags));
    HR_RETURN(hDefinitionXML(c, ipNode, lpObject, lpRuntime, lXMLFlags, false));
  }
  if ((iFlags & QrvSourceProperties) != 0 && lpObject->GetPropertyGroupValue() != nullptr) {
    HR_RETURN(lpObject->GetPropertyGroupValue()->WriteXML(c, ipNode, lpRuntime, lXMLFlags, Tag_PropertyGroupValue));
  }
  if ((iFlags & QrvSourceComments) != 0 && mCommentsPtr != nullptr) {
    HR_RETURN(mCommentsPtr->WriteXML(c, ipNode, Tag_MultilingualComments, lXMLFlags, lpObject, lpRuntime));
  }
  return S_OK;
}

HRESULT CQRVObjectNormal::ReadObjectFromXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipNode,
                                            ICQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags,
                                            EnumQRVXMLFlags iXMLFlags) {
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  if (ipNode == nullptr || ipUserRuntime == nullptr) return E_NOINTERFACE;
  CQRVObjectInfo* lpObject = mObject;
  CQRVUserRuntime* lpRuntime = hRuntimeClass(ipUserRuntime);
  const int lXMLFlags = iXMLFlags;
  ICQRVXMLContext* c = ipXMLContext;
  HRESULT hr = S_OK;

  HR_RETURN(hReadIdentity(c, ipNode, lpObject, true));

  GUID lVersion = GUID_NULL;
  HR_RETURN(hr = hGetID(c, ipNode, Att_Version, lVersion));
  if (hr == S_OK) mVersionID = lVersion;

  // The owner: the one named, else the reader. Handing the object to
  // someone else is the owner's or a controller's decision.
  std::wstring lOwnerText;
  GUID lOwner = GUID_NULL;
  hr = hGetText(c, ipNode, Att_OwnerId, lOwnerText);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) {
    if (!KBase::String2Guid(lOwnerText.c_str(), lOwner))
      return QRVObjectErrors::Report(IID_IQRVObjectInfo, kInvalidID, "QRVCOM_E_INVALID_QRVID", lOwnerText.c_str());
  } else if (lpRuntime != nullptr) {
    lpRuntime->get_UserID(&lOwner);
  }
  if (lOwner != mOwnerID) {
    if (mOwnerID != GUID_NULL) HR_RETURN(hAskControl(lpObject, ipUserRuntime));
    mOwnerID = lOwner;
  }

  HR_RETURN(hReadInitialReferenceXML(c, ipNode, lpObject));

  GUID lFolder = GUID_NULL;
  HR_RETURN(hr = hGetID(c, ipNode, Att_DestinationFolderID, lFolder));
  if (hr == S_OK) mDestinationFolderID = lFolder;

  std::wstring lThumbnail;
  HR_RETURN(hr = hGetText(c, ipNode, Att_Thumbnail, lThumbnail));
  if (hr == S_OK) {
    if (lThumbnail.empty()) {
      HR_RETURN(SetThumbnail(nullptr));
    } else {
      std::vector<unsigned char> lBytes;
      if (!LeanHolders::BytesFromBase64(lThumbnail.c_str(), lBytes)) return kXMLSyntaxError;
      KDataType::Binary lBinary(lBytes.data(), lBytes.size());
      HR_RETURN(SetThumbnail(&lBinary));
    }
  }

  if (mChangeJournalCommentsPtr != nullptr) {
    HR_RETURN(mChangeJournalCommentsPtr->ReadXML(c, ipNode, lpRuntime, lXMLFlags, Tag_ChangeJournalCommand, nullptr,
                                                 false, true));
  }

  if ((iFlags & QrvSourceBrowser) != 0) {
    int lLocale = mPrimaryLocale;
    HR_RETURN(ipUserRuntime->get_Locale2(GetProjectID(), QrvLocaleForMD, &lLocale));
    mPrimaryLocale = lLocale;
    HR_RETURN(hReadStringXML(c, ipNode, Att_Name, lpObject->GetMultilingualName(), lpObject, lpRuntime, lXMLFlags,
                             true));
    HR_RETURN(hReadStringXML(c, ipNode, Att_Description, lpObject->GetMultilingualDescription(), lpObject, lpRuntime,
                             lXMLFlags, false));
    std::wstring lText;
    HR_RETURN(hr = hGetText(c, ipNode, Att_Abbreviation, lText));
    if (hr == S_OK) mAbbreviation.assign(lText.c_str(), lText.size());
    int lValue = 0;
    HR_RETURN(hGetInt(c, ipNode, Att_SubType, lValue));
    const bool lEmbedded = (lpObject->GetState() & QrvStateEmbedded) != 0;
    if (!lEmbedded) mSubType = static_cast<EnumQRVSubTypes>(lValue);
    HR_RETURN(hr = hGetInt(c, ipNode, Att_ExtendedType, lValue));
    if (hr == S_OK && !lEmbedded) mExtendedType = static_cast<EnumQRVExtendedType>(lValue);
    GUID lParent = GUID_NULL;
    HR_RETURN(hr = hGetID(c, ipNode, Att_ParentId, lParent));
    if (hr == S_OK) mParentID = lParent;
    DATE lDate = 0.0;
    HR_RETURN(hr = hGetDate(c, ipNode, Att_CreationTime, lDate));
    if (hr == S_OK) mCreationTime = lDate;
    HR_RETURN(hr = hGetDate(c, ipNode, Att_ModificationTime, lDate));
    if (hr == S_OK) mModificationTime = lDate;
    HR_RETURN(hr = hGetInt(c, ipNode, Att_ViewMedia, lValue));
    if (hr == S_OK) mViewMedia = static_cast<EnumQRVViewMedia>(lValue);
    HR_RETURN(hr = hGetText(c, ipNode, Att_IconPath, lText));
    if (hr == S_OK) mIconPath.assign(lText.c_str(), lText.size());
    HR_RETURN(hr = hGetInt(c, ipNode, Att_Hidden, lValue));
    if (hr == S_OK) mIsHidden = lValue == 1;
    HR_RETURN(hr = hGetInt(c, ipNode, Att_IsManaged, lValue));
    if (hr == S_OK) mIsManaged = lValue == 1;
  }

  if ((iFlags & QrvSourceSecurity) != 0) {
    // Only a controller may replace the access list.
    bool lHasSecurity = false;
    HR_RETURN(hHasChild(c, ipNode, Tag_Security, lHasSecurity));
    if (lHasSecurity) {
      HR_RETURN(hAskControl(lpObject, ipUserRuntime));
      if (mSecurityPtr != nullptr)
        HR_RETURN(mSecurityPtr->ReadXML(c, ipNode, lpRuntime, lXMLFlags, Tag_Security, nullptr));
    }
  }

  if ((iFlags & QrvSourceDefn) != 0) {
    HR_RETURN(hReadStringXML(c, ipNode, Att_Alias, lpObject->GetMultilingualAlias(), lpObject, lpRuntime, lXMLFlags,
                             false));
    HR_RETURN(hReadPromptInstancesXML(c, ipNode, lpObject));
    if (mEmbeddedFolderPtr != nullptr)
      HR_RETURN(mEmbeddedFolderPtr->ReadXML(c, ipNode, ipUserRuntime, iFlags, iXMLFlags));
    HR_RETURN(hDefinitionXML(c, ipNode, lpObject, lpRuntime, lXMLFlags, true));
  }
  if ((iFlags & QrvSourceProperties) != 0 && lpObject->GetPropertyGroupValue() != nullptr) {
    HR_RETURN(lpObject->GetPropertyGroupValue()->ReadXML(c, ipNode, lpRuntime, lXMLFlags, Tag_PropertyGroupValue));
  }
  if ((iFlags & QrvSourceComments) != 0 && mCommentsPtr != nullptr) {
    HR_RETURN(mCommentsPtr->ReadXML(c, ipNode, Tag_MultilingualComments, lXMLFlags, lpObject, lpRuntime));
  }
  return S_OK;
}

HRESULT CQRVObjectNormal::WriteObjectToJSON(KBase::String& irString, CQRVUserRuntime* ipUserRuntime,
                                            EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags, bool iSkipBrace) {
  try {
    CQRVObjectInfo* lpObject = mObject;
    const int lXMLFlags = iXMLFlags;
    KBase::String& s = irString;
    if (!iSkipBrace) s += L'{';
    hJSONName(s, Tag_ObjectInfo, true);
    s += L'{';
    hJSONID(s, Att_QRVID, lpObject->getID(), true);
    hJSONInt(s, Att_Type, lpObject->getType());
    hJSONID(s, Att_Version, mVersionID);
    hJSONID(s, Att_OwnerId, mOwnerID);
    hJSONInt(s, Att_State, lpObject->GetState());
    hWriteInitialReferenceJSON(s, lpObject, false);
    hJSONID(s, Att_DestinationFolderID, mDestinationFolderID);
    if (mChangeJournalCommentsPtr != nullptr)
      mChangeJournalCommentsPtr->WriteJSON(s, ipUserRuntime, lXMLFlags, Tag_ChangeJournalCommand, false, false);

    if ((iFlags & QrvSourceBrowser) != 0) {
      hJSONInt(s, Att_Locale, mPrimaryLocale);
      lpObject->GetMultilingualName().WriteJSON(s, Att_Name, false, lXMLFlags, lpObject, ipUserRuntime);
      lpObject->GetMultilingualDescription().WriteJSON(s, Att_Description, false, lXMLFlags, lpObject, ipUserRuntime);
      hJSONEscaped(s, Att_Abbreviation, mAbbreviation.c_str());
      const bool lDefinition = (lpObject->GetState() & QrvStateDefnLoaded) != 0;
      hJSONInt(s, Att_SubType, lDefinition ? lpObject->GetSubTypeFromDefn() : static_cast<int>(mSubType));
      hJSONInt(s, Att_ExtendedType,
               lDefinition ? lpObject->GetExtendedTypeFromDefn() : static_cast<int>(mExtendedType));
      hJSONID(s, Att_ParentId, mParentID);
      hJSONPlain(s, Att_NeutralCreationTime, hNeutralDateText(mCreationTime).c_str());
      hJSONPlain(s, Att_NeutralModificationTime,
                 hNeutralDateText(mModificationTime != 0.0 ? mModificationTime : mCreationTime).c_str());
      hJSONInt(s, Att_ViewMedia, mViewMedia);
      hJSONEscaped(s, Att_IconPath, mIconPath.c_str());
      hJSONInt(s, Att_Hidden, mIsHidden ? 1 : 0);
      hJSONInt(s, Att_IsManaged, mIsManaged ? 1 : 0);
    }
    if ((iFlags & QrvSourceSecurity) != 0 && mSecurityPtr != nullptr)
      mSecurityPtr->WriteJSON(s, ipUserRuntime, lXMLFlags, Tag_Security, false);
    if ((iFlags & QrvSourceDefn) != 0) {
      lpObject->GetMultilingualAlias().WriteJSON(s, Att_Alias, false, lXMLFlags, lpObject, ipUserRuntime);
      hPromptInstancesJSON(s, lpObject, ipUserRuntime, lXMLFlags);
      if (mEmbeddedFolderPtr != nullptr) {
        std::wstring lFolder;
        mEmbeddedFolderPtr->WriteJSON(lFolder, ipUserRuntime, iXMLFlags, Tag_EmbeddedFolder, false);
        s.append(lFolder.c_str(), lFolder.size());
      }
      hDefinitionJSON(s, lpObject, ipUserRuntime, lXMLFlags);
    }
    if ((iFlags & QrvSourceProperties) != 0 && lpObject->GetPropertyGroupValue() != nullptr)
      lpObject->GetPropertyGroupValue()->WriteJSON(s, ipUserRuntime, lXMLFlags, Tag_PropertyGroupValue, false);
    if ((iFlags & QrvSourceComments) != 0 && mCommentsPtr != nullptr)
      mCommentsPtr->WriteJSON(s, ipUserRuntime, lXMLFlags, Tag_MultilingualComments, false);
    s += L'}';
    if (!iSkipBrace) s += L'}';
  } catch (...) {
    // The JSON writers report nothing; what was written stays.
    return E_UNEXPECTED;
  }
  return S_OK;
}

// ---------------------------------------------------------------------------
// Embedded header: identity, names and definition only; the container keeps
// the rest.

HRESULT CQRVObjectEmbedded::WriteObjectToXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipNode,
                                             ICQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags,
                                             EnumQRVXMLFlags iXMLFlags) {
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  CQRVObjectInfo* lpObject = mObject;
  CQRVUserRuntime* lpRuntime = hRuntimeClass(ipUserRuntime);
  const int lXMLFlags = iXMLFlags;
  ICQRVXMLContext* c = ipXMLContext;
  HR_RETURN(hWriteInitialReferenceXML(c, ipNode, lpObject));
  HR_RETURN(hSetID(c, ipNode, Att_QRVID, lpObject->getID()));
  HR_RETURN(hSetInt(c, ipNode, Att_Type, lpObject->getType()));
  HR_RETURN(hWriteStringXML(c, ipNode, Att_Name, lpObject->GetMultilingualName(), lpObject, lpRuntime, lXMLFlags,
                            true));
  HR_RETURN(hWriteStringXML(c, ipNode, Att_Description, lpObject->GetMultilingualDescription(), lpObject, lpRuntime,
                            lXMLFlags, false));
  HR_RETURN(hWriteStringXML(c, ipNode, Att_Alias, lpObject->GetMultilingualAlias(), lpObject, lpRuntime, lXMLFlags,
                            false));
  HR_RETURN(lpObject->hSavePromptInstancesToXML(c, ipNode));
  HR_RETURN(hDefinitionXML(c, ipNode, lpObject, lpRuntime, lXMLFlags, false));
  if ((iFlags & QrvSourceProperties) != 0 && lpObject->GetPropertyGroupValue() != nullptr)
    HR_RETURN(lpObject->GetPropertyGroupValue()->WriteXML(c, ipNode, lpRuntime, lXMLFlags, Tag_PropertyGroupValue));
  return S_OK;
}

HRESULT CQRVObjectEmbedded::ReadObjectFromXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipNode,
                                              ICQRVUserRuntime* ipUserRuntime, EnumQRVSourceFlags iFlags,
                                              EnumQRVXMLFlags iXMLFlags) {
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  if (ipNode == nullptr) return E_NOINTERFACE;
  CQRVObjectInfo* lpObject = mObject;
  CQRVUserRuntime* lpRuntime = hRuntimeClass(ipUserRuntime);
  const int lXMLFlags = iXMLFlags;
  ICQRVXMLContext* c = ipXMLContext;
  HR_RETURN(hReadInitialReferenceXML(c, ipNode, lpObject));
  HR_RETURN(hReadIdentity(c, ipNode, lpObject, false));
  HR_RETURN(hReadStringXML(c, ipNode, Att_Name, lpObject->GetMultilingualName(), lpObject, lpRuntime, lXMLFlags,
                           true));
  HR_RETURN(hReadStringXML(c, ipNode, Att_Description, lpObject->GetMultilingualDescription(), lpObject, lpRuntime,
                           lXMLFlags, false));
  HR_RETURN(hReadStringXML(c, ipNode, Att_Alias, lpObject->GetMultilingualAlias(), lpObject, lpRuntime, lXMLFlags,
                           false));
  HR_RETURN(hReadPromptInstancesXML(c, ipNode, lpObject));
  HR_RETURN(hDefinitionXML(c, ipNode, lpObject, lpRuntime, lXMLFlags, true));
  if ((iFlags & QrvSourceProperties) != 0 && lpObject->GetPropertyGroupValue() != nullptr)
    HR_RETURN(lpObject->GetPropertyGroupValue()->ReadXML(c, ipNode, lpRuntime, lXMLFlags, Tag_PropertyGroupValue));
  return S_OK;
}

HRESULT CQRVObjectEmbedded::WriteObjectToJSON(KBase::String& irString, CQRVUserRuntime* ipUserRuntime,
                                              EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags, bool iSkipBrace) {
  try {
    CQRVObjectInfo* lpObject = mObject;
    const int lXMLFlags = iXMLFlags;
    KBase::String& s = irString;
    if (!iSkipBrace) s += L'{';
    hJSONName(s, Tag_ObjectInfo, true);
    s += L'{';
    hWriteInitialReferenceJSON(s, lpObject, true);
    hJSONID(s, Att_QRVID, lpObject->getID());
    hJSONInt(s, Att_Type, lpObject->getType());
    lpObject->GetMultilingualName().WriteJSON(s, Att_Name, false, lXMLFlags, lpObject, ipUserRuntime);
    lpObject->GetMultilingualDescription().WriteJSON(s, Att_Description, false, lXMLFlags, lpObject, ipUserRuntime);
    lpObject->GetMultilingualAlias().WriteJSON(s, Att_Alias, false, lXMLFlags, lpObject, ipUserRuntime);
    hPromptInstancesJSON(s, lpObject, ipUserRuntime, lXMLFlags);
    hDefinitionJSON(s, lpObject, ipUserRuntime, lXMLFlags);
    if ((iFlags & QrvSourceProperties) != 0 && lpObject->GetPropertyGroupValue() != nullptr)
      lpObject->GetPropertyGroupValue()->WriteJSON(s, ipUserRuntime, lXMLFlags, Tag_PropertyGroupValue, false);
    s += L'}';
    if (!iSkipBrace) s += L'}';
  } catch (...) {
    // The JSON writers report nothing; what was written stays.
    return E_UNEXPECTED;
  }
  return S_OK;
}
