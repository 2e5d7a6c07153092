#include "LeanHolders/LeanPromptSite.h"

#include <string>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KCOMShared/SimplifyVariant.h"
#include "KGenerics/Tree.h"
#include "KHolder/Context.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/HolderErrors.h"
#include "LeanHolders/LeanReferenceGovernor.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/PopulationContext.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVComError/QRVComError.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ObjectNames.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/PromptInterfaces.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVIncludes/ids/PromptIds.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "LeanHolders/ObjectModel.h"
#include "QRVObject/QRVGovernor.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

constexpr int kPartDefinition = 1;
constexpr int kRightRead = 4;
constexpr int kRightWrite = 8;
constexpr int kRightUse = 64;
constexpr int kFindAnyPrompt = 127;
constexpr HRESULT kObjectNotFound = static_cast<HRESULT>(0x8004101B);

HRESULT hReport(KHolder::Context* ipContext, HRESULT hr, const char* ipName) {
  return LeanHolders::ReportError(CLSID_QRVObjectServer, ipContext->HolderContextGetIID(), hr, ipName);
}

void hRelease(CQRVPromptInstance*& iorInstance) {
  if (iorInstance == nullptr) return;
  iorInstance->MyRelease(true);
  iorInstance = nullptr;
}

// The governing object's collection with a reference for the caller; null
// when the object keeps none (or there is no governor).
HRESULT hInstances(CQRVGovernor* ipGovernor, bool iCreate, CComPtr<IUnknown>& orHold,
                   CQRVPromptInstances*& orInstances) {
  orInstances = nullptr;
  if (ipGovernor == nullptr) return S_OK;
  HRESULT hr = ipGovernor->GetPromptInstancesC(&orInstances, false, iCreate);
  if (FAILED(hr)) return hr;
  if (orInstances != nullptr) orHold.Attach(static_cast<ICQRVPrompts*>(orInstances));
  return S_OK;
}

// The instance at a 0-based index of the governing object's collection (not
// created), without a count; null outside it.
CQRVPromptInstance* hInstanceAt(CQRVGovernor* ipGovernor, int iIndex) {
  CComPtr<IUnknown> lHold;
  CQRVPromptInstances* lpInstances = nullptr;
  if (FAILED(hInstances(ipGovernor, false, lHold, lpInstances)) || lpInstances == nullptr) return nullptr;
  return lpInstances->GetInstance(iIndex);
}

// The integer map under a tree node's member: taken, or made with the tag.
KGenerics::Map* hTakeMap(KGenerics::Node* ipNode, int iMember, KGenerics::SemanticTag iTag) {
  if (ipNode->GetNodeType() == KGenerics::NODE_MAP || ipNode->GetNodeType() == KGenerics::NODE_VECTOR) {
    KGenerics::Node* lpFound = static_cast<KGenerics::Map*>(ipNode)->GetMember(iMember);
    if (lpFound != nullptr && lpFound->GetNodeType() == KGenerics::NODE_MAP) return static_cast<KGenerics::Map*>(lpFound);
  }
  KGenerics::Node* lpMade = ipNode->AddMember(iMember, KGenerics::NODE_MAP, 0, iTag);
  return lpMade != nullptr && lpMade->GetNodeType() == KGenerics::NODE_MAP ? static_cast<KGenerics::Map*>(lpMade)
                                                                          : nullptr;
}

void hSetInteger(KGenerics::Map* ipMap, int iKey, int iValue) {
  if (auto* lpValue = static_cast<KGenerics::Integer*>(ipMap->AddMember(iKey, KGenerics::NODE_INTEGER, 0, 0)))
    lpValue->Set(iValue);
}

// The integer under a map member's key; the default when anything is missing.
int hGetInteger(KGenerics::Map* ipMap, int iMember, int iKey, int iDefault) {
  if (ipMap == nullptr) return iDefault;
  KGenerics::Node* lpMember = ipMap->GetMember(iMember);
  if (lpMember == nullptr || lpMember->GetNodeType() != KGenerics::NODE_MAP) return iDefault;
  KGenerics::Node* lpValue = static_cast<KGenerics::Map*>(lpMember)->GetMember(iKey);
  if (lpValue == nullptr || lpValue->GetNodeType() != KGenerics::NODE_INTEGER) return iDefault;
  return static_cast<KGenerics::Integer*>(lpValue)->Get();
}

// An integer attribute: S_OK with the value, S_FALSE when absent.
HRESULT hReadInteger(ICQRVXMLContext* ipContext, IDispatch* ipElement, const wchar_t* ipName, int& orValue) {
  CComVariant lValue;
  HRESULT hr = ipContext->GetTypedAttribute(ipElement, ipName, VT_I4, &lValue);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || lValue.vt != VT_I4) return S_FALSE;
  orValue = lValue.lVal;
  return S_OK;
}

void hJSONStart(KBase::String& ioText, const wchar_t* ipName, bool iFirst) {
  if (!iFirst) ioText += L',';
  if (ipName != nullptr) {
    ioText += L'"';
    ioText += ipName;
    ioText += L"\":";
  }
  ioText += L'{';
}

void hJSONKey(KBase::String& ioText, const wchar_t* ipKey) {
  ioText += L'"';
  ioText += ipKey;
  ioText += L"\":";
}

// Copies a prompt our governing object cannot see into our container's
// embedded folder; orPrompt becomes the copy.
HRESULT hEmbedCopy(CQRVGovernor* ipGovernor, ICQRVObjectInfo* ipPromptObject, CComPtr<ICQRVPrompt>& orPrompt) {
  CQRVObjectInfo* lpInfo = ipGovernor->GetInfo();
  if (lpInfo == nullptr) return E_NOINTERFACE;
  CComPtr<ICQRVObjectInfo> lContainer;
  HRESULT hr = static_cast<ICQRVObjectInfo*>(lpInfo)->get_Container(&lContainer);
  if (FAILED(hr)) return hr;
  if (!lContainer) lContainer = static_cast<ICQRVObjectInfo*>(lpInfo);
  CComPtr<ICQRVEmbeddedFolder> lFolder;
  hr = lContainer->get_Embedded(&lFolder);
  if (FAILED(hr)) return hr;
  auto* lpFolder = dynamic_cast<CQRVEmbeddedFolder*>(lFolder.p);
  if (lpFolder == nullptr) return E_NOINTERFACE;
  CComPtr<ICQRVObjectInfo> lCopy;
  hr = lpFolder->AddCopy(ipPromptObject, nullptr, &lCopy);
  if (FAILED(hr)) return hr;
  if (!lCopy) return E_NOINTERFACE;
  CComPtr<IQRVPrompt> lPublic;
  if (FAILED(lCopy->QueryInterface(IID_IQRVPrompt, reinterpret_cast<void**>(&lPublic))) || !lPublic)
    return E_NOINTERFACE;
  CComPtr<ICQRVPrompt> lPrompt;
  if (FAILED(lCopy->QueryInterface(IID_ICQRVPrompt, reinterpret_cast<void**>(&lPrompt))) || !lPrompt)
    return E_NOINTERFACE;
  orPrompt = lPrompt;
  return S_OK;
}

}  // namespace

// ---------------------------------------------------------------------------
// Accessors

bool LeanPromptSite::IsActive() const { return mpInstance != nullptr && !mpInstance->mIsDormant; }

HRESULT LeanPromptSite::get_Prompt(KHolder::Context* ipContext, IQRVPrompt** oppPrompt) const {
  if (oppPrompt == nullptr) return E_POINTER;
  *oppPrompt = nullptr;
  if (ipContext == nullptr) return E_INVALIDARG;
  HRESULT hr = ipContext->HolderContextChecks(kPartDefinition);
  if (FAILED(hr)) return hr;
  hr = ipContext->HolderContextCheckAccess(kRightRead, true, true);
  if (FAILED(hr)) return hr;
  if (mpInstance != nullptr) {
    *oppPrompt = static_cast<IQRVPrompt*>(mpInstance);
    (*oppPrompt)->AddRef();
  }
  return S_OK;
}

HRESULT LeanPromptSite::put_Prompt(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, IQRVPrompt* ipPrompt,
                                   int iValidTypes) {
  if (ipContext == nullptr) return E_INVALIDARG;
  HRESULT hr = ipContext->HolderContextCheckAccess(kRightWrite, true, true);
  if (FAILED(hr)) return hr;
  CComPtr<ICQRVPrompt> lPrompt;
  if (ipPrompt != nullptr) {
    if (FAILED(ipPrompt->QueryInterface(IID_ICQRVPrompt, reinterpret_cast<void**>(&lPrompt))) || !lPrompt)
      return E_NOINTERFACE;
    CComPtr<ICQRVObjectInfo> lObject;
    hr = lPrompt->get_Info(&lObject);
    if (FAILED(hr)) return hr;
    if (lObject) {
      hr = lObject->CheckAccess(nullptr, kRightUse, true, true, nullptr);
      if (FAILED(hr)) return hr;
    }
  }
  return put_PromptNS(ipContext, ipGovernor, lPrompt, iValidTypes, true);
}

HRESULT LeanPromptSite::put_PromptNS(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, ICQRVPrompt* ipPrompt,
                                     int iValidTypes, bool iUpdateExisting) {
  if (ipContext == nullptr) return E_INVALIDARG;
  HRESULT hr = ipContext->HolderContextChecks(kPartDefinition);
  if (FAILED(hr)) return hr;
  if (mpInstance != nullptr && ipPrompt == static_cast<ICQRVPrompt*>(mpInstance)) return S_OK;
  if (ipPrompt == nullptr) {
    hRelease(mpInstance);
    return S_OK;
  }
  // Everything is checked and the new instance taken before the bound one is
  // let go: a refused prompt leaves the site as it was.
  EnumQRVPromptType lType = QrvPromptReserved;
  hr = ipPrompt->get_PromptTypeNS(&lType);
  if (FAILED(hr)) return hr;
  if (lType == QrvPromptReserved) return hReport(ipContext, OBJSVR_E_NO_PROMPT_TYPE, "OBJSVR_E_NO_PROMPT_TYPE");
  if ((static_cast<unsigned>(iValidTypes) & (1u << (static_cast<unsigned>(lType) % 32u))) == 0) {
    QRVComError::MessageFormatter lFormatter(OBJSVR_E_CONFLICTS_PROMPT_TYPE, nullptr, false);
    lFormatter << static_cast<int>(lType);
    return LeanHolders::ReportError(CLSID_QRVObjectServer, ipContext->HolderContextGetIID(),
                                    OBJSVR_E_CONFLICTS_PROMPT_TYPE, lFormatter, "OBJSVR_E_CONFLICTS_PROMPT_TYPE");
  }
  if (ipGovernor == nullptr) return hReport(ipContext, RESSVR_E_NOT_PROMPTABLE, "RESSVR_E_NOT_PROMPTABLE");

  CComPtr<ICQRVPrompt> lUse = ipPrompt;
  CComPtr<ICQRVObjectInfo> lObject;
  hr = ipPrompt->get_Info(&lObject);
  if (FAILED(hr)) return hr;
  if (lObject && FAILED(ipGovernor->Visible(lObject, false))) {
    hr = hEmbedCopy(ipGovernor, lObject, lUse);
    if (FAILED(hr)) return hr;
  }

  CComPtr<IUnknown> lHold;
  CQRVPromptInstances* lpInstances = nullptr;
  hr = hInstances(ipGovernor, true, lHold, lpInstances);
  if (FAILED(hr)) return hr;
  if (lpInstances == nullptr) return hReport(ipContext, RESSVR_E_NOT_PROMPTABLE, "RESSVR_E_NOT_PROMPTABLE");
  CQRVPromptInstance* lpNew = nullptr;
  bool lIsNew = false;
  hr = lpInstances->AddInstanceC(lUse, &lpNew, &lIsNew);
  if (FAILED(hr)) return hr;
  if (lpNew == nullptr) return E_UNEXPECTED;

  // The new instance's count stands in for the old one's.
  hRelease(mpInstance);
  mpInstance = lpNew;
  if (lIsNew || iUpdateExisting) {
    VARIANT_BOOL lDormant = VARIANT_FALSE;
    hr = lUse->get_IsDormantNS(&lDormant);
    if (SUCCEEDED(hr)) hr = mpInstance->put_IsDormantNS(lDormant);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

void LeanPromptSite::Clear() { hRelease(mpInstance); }

void LeanPromptSite::Populate(PopulationContext& irContext, const LeanPromptSite& irSource) {
  hRelease(mpInstance);
  if (irSource.mpInstance == nullptr) {
    mCanceled = false;
    return;
  }
  // The context answers null for an instance it cannot map (an index outside
  // the source collection included): the site stays unbound.
  if (CQRVPromptInstance* lpMapped = irContext.MapPrompt(irSource.mpInstance)) {
    lpMapped->MyAddRef();
    mpInstance = lpMapped;
  }
  mCanceled = irSource.mCanceled;
}

// ---------------------------------------------------------------------------
// The checks of the owners' prompt-site walks

HRESULT LeanPromptSite::CheckSubstitution(int iCount, ICQRVPrompt** ippQuestions, VARIANT* opAnswer) const {
  if (mpInstance == nullptr) return S_FALSE;
  int lPosition = 0;
  HRESULT hr = mpInstance->get_IndexNS(&lPosition);
  if (FAILED(hr)) return hr;
  if (lPosition < 1 || lPosition > iCount || ippQuestions == nullptr) return S_FALSE;
  ICQRVPrompt* lpQuestion = ippQuestions[lPosition - 1];
  if (lpQuestion == nullptr) return S_FALSE;
  hr = lpQuestion->get_Answer(opAnswer);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT LeanPromptSite::hCheckWakenInner(CQRVGovernor*, ICQRVPrompt* ipDormant, CQRVPromptInstance* ipInstance,
                                         bool& orWasCanceled, bool& orLastInstance) {
  if (ipInstance == nullptr) return S_FALSE;
  if (ipDormant == nullptr) return E_INVALIDARG;
  int lOurs = 0, lTheirs = 0;
  HRESULT hr = ipInstance->get_IndexNS(&lOurs);
  if (SUCCEEDED(hr)) hr = ipDormant->get_IndexNS(&lTheirs);
  if (FAILED(hr)) return hr;
  if (lOurs != lTheirs) return S_FALSE;
  if (mCanceled) {
    orWasCanceled = true;
    mCanceled = false;
  }
  EnumQRVPromptObjectType lKind = QrvPromptTypeReserved;
  if (SUCCEEDED(ipDormant->get_PromptObjectType(&lKind)) && lKind == QrvPromptTypeInstance &&
      static_cast<CQRVPromptInstance*>(ipDormant)->mRefCount <= 1)
    orLastInstance = true;
  return S_OK;
}

HRESULT LeanPromptSite::hCheckRemove(ICQRVPrompt* ipPrompt, CQRVPromptInstance*& iorInstance, bool& orWasCanceled) {
  if (iorInstance == nullptr) return S_FALSE;
  if (ipPrompt != nullptr && ipPrompt != static_cast<ICQRVPrompt*>(iorInstance)) return S_FALSE;
  if (mCanceled || !iorInstance->mIsDormant) {
    orWasCanceled = true;
    mCanceled = false;
  }
  // The owner's removal gives the count back.
  iorInstance = nullptr;
  return S_OK;
}

HRESULT LeanPromptSite::get_TextC(bool iFromExtended, BSTR* opText) const {
  if (opText == nullptr) return E_POINTER;
  *opText = nullptr;
  if (mpInstance == nullptr || mpInstance->mIsDormant) {
    if (!mCanceled) return S_FALSE;
    *opText = SysAllocString(L"");
    return *opText != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  CComPtr<ICQRVObjectInfo> lObject;
  HRESULT hr = mpInstance->get_Info(&lObject);
  if (FAILED(hr)) return hr;
  if (!lObject) return kObjectNotFound;
  CComBSTR lName;
  hr = lObject->get_NameNS(&lName);
  if (FAILED(hr)) return hr;
  CComBSTR lText(iFromExtended ? L"" : L"? ");
  DelimitNameIfNeeded(lName, true, lText, !iFromExtended, 2, nullptr, nullptr);
  *opText = lText.Detach();
  return S_OK;
}

HRESULT LeanPromptSite::hIsHierOrElemPromptInTemplate(CQRVGovernor* ipGovernor, ICQRVPrompt* ipPrompt,
                                                      bool& orFlag) {
  if (ipPrompt == nullptr) return E_INVALIDARG;
  EnumQRVPromptType lType = QrvPromptReserved;
  HRESULT hr = ipPrompt->get_PromptTypeNS(&lType);
  if (FAILED(hr)) return hr;
  if (lType != QrvPromptExpression || ipGovernor == nullptr || ipGovernor->getType() != QrvTypeTemplate) return S_OK;
  CComVariant lOrigin;
  hr = ipPrompt->get_OriginNS(&lOrigin);
  if (FAILED(hr)) return hr;
  CComVariant lSimple;
  hr = KCOMShared::SimplifyVariant(&lOrigin, &lSimple, true);
  if (FAILED(hr)) return hr;
  if (lSimple.vt != VT_UNKNOWN || lSimple.punkVal == nullptr) return S_OK;
  CComPtr<ICQRVObjectInfo> lObject;
  if (FAILED(lSimple.punkVal->QueryInterface(IID_ICQRVObjectInfo, reinterpret_cast<void**>(&lObject))) || !lObject)
    return S_OK;
  EnumQRVObjectType lObjectType = QrvTypeReserved;
  hr = lObject->get_TypeNS(&lObjectType);
  if (FAILED(hr)) return hr;
  // Stand-in: only a dimension origin is recognised; lacks the search family's object types of a search.
  if (lObjectType == QrvTypeDimension) orFlag = true;
  return S_OK;
}

// ---------------------------------------------------------------------------
// Block stream

void LeanPromptSite::Write(KSerialization::WriteBlockStream& irStream) const {
  if (mpInstance != nullptr) irStream << mpInstance->mIndex;
}

void LeanPromptSite::Size(StreamSize& irSize) const {
  if (mpInstance != nullptr) irSize.AccumulateIntegers(1);
}

bool LeanPromptSite::ReadInstance(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream) {
  int lIndex = -1;
  irStream >> lIndex;
  if (lIndex < 0) return false;
  // The count read with the collection already covers this site.
  mpInstance = hInstanceAt(ipGovernor, lIndex);
  return true;
}

// ---------------------------------------------------------------------------
// Generic tree

void LeanPromptSite::WriteTree(KGenerics::Node* ipNode) const {
  if (mpInstance == nullptr || ipNode == nullptr) return;
  KGenerics::Map* lpMap = hTakeMap(ipNode, kLeanCanceledPromptsMember, KGenerics::TAG_CANCELED_PROMPTS);
  if (lpMap != nullptr) hSetInteger(lpMap, mpInstance->mIndex + 1, mCanceled ? 1 : 0);
}

void LeanPromptSite::ReadTree(KGenerics::Map* ipMap) {
  mCanceled = false;
  if (mpInstance == nullptr || ipMap == nullptr) return;
  mCanceled = hGetInteger(ipMap, kLeanCanceledPromptsMember, mpInstance->mIndex + 1, 0) != 0;
}

// ---------------------------------------------------------------------------
// Light XML and JSON

HRESULT LeanPromptSite::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag,
                                 IDispatch** oppNode) const {
  if (oppNode != nullptr) *oppNode = nullptr;
  if (mpInstance == nullptr) return S_OK;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (SUCCEEDED(hr) && !lElement) hr = E_UNEXPECTED;
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, Att_Index, CComVariant(mpInstance->mIndex));
  if (SUCCEEDED(hr)) {
    CComVariant lCanceled;
    lCanceled.vt = VT_BOOL;
    lCanceled.boolVal = mCanceled ? VARIANT_TRUE : VARIANT_FALSE;
    hr = ipContext->SetAttribute(lElement, Att_CancelFlag, lCanceled);
  }
  if (FAILED(hr)) return hr;
  if (oppNode != nullptr) *oppNode = lElement.Detach();
  return S_OK;
}

HRESULT LeanPromptSite::ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                                const wchar_t* ipTag, IDispatch** oppNode) {
  if (oppNode != nullptr) *oppNode = nullptr;
  if (mpInstance == nullptr) return S_OK;
  CComPtr<IDispatch> lElement;
  HRESULT hr = LeanHolders::SelectElement(ipContext, ipParent, ipTag, lElement);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  int lIndex = 0;
  hr = hReadInteger(ipContext, lElement, Att_Index, lIndex);
  if (FAILED(hr)) return hr;
  // The index names a place in the collection: the site moves to the
  // instance there. Renumbering the shared instance would corrupt the
  // collection for every other site.
  CQRVPromptInstance* lpAt = mpInstance;
  if (hr == S_OK && lIndex != mpInstance->mIndex) {
    lpAt = hInstanceAt(ipGovernor, lIndex);
    if (lpAt == nullptr) return E_ZKT_XML_SYNTAX_ERROR;
  }
  CComVariant lCanceled;
  hr = ipContext->GetTypedAttribute(lElement, Att_CancelFlag, VT_BOOL, &lCanceled);
  if (FAILED(hr)) return hr;
  if (lpAt != mpInstance) {
    lpAt->MyAddRef();
    // Not deleted here: the collection must keep its numbering while read.
    mpInstance->MyRelease(false);
    mpInstance = lpAt;
  }
  if (hr == S_OK && lCanceled.vt == VT_BOOL) mCanceled = lCanceled.boolVal != VARIANT_FALSE;
  if (oppNode != nullptr) *oppNode = lElement.Detach();
  return S_OK;
}

void LeanPromptSite::WriteJSON(KBase::String& ioText, const wchar_t* ipName, bool iFirst,
                               const wchar_t* ipOuterIndex) const {
  hJSONStart(ioText, ipName, iFirst);
  if (mpInstance != nullptr) {
    hJSONKey(ioText, Att_Index);
    ioText += std::to_wstring(mpInstance->mIndex).c_str();
    ioText += L',';
    hJSONKey(ioText, Att_CancelFlag);
    ioText += mCanceled ? L'1' : L'0';
    if (ipOuterIndex != nullptr) {
      ioText += L',';
      hJSONKey(ioText, Att_OutIndex);
      ioText += ipOuterIndex;
    }
  }
  ioText += L'}';
}

// ---------------------------------------------------------------------------
// XML collection form

HRESULT LeanPromptSite::hCollectionElement(ICQRVXMLContext* ipContext, IDispatch** oppElement) {
  *oppElement = nullptr;
  CComPtr<IDispatch> lCurrent;
  HRESULT hr = ipContext->get_CurrentNode(&lCurrent);
  if (FAILED(hr)) return hr;
  if (lCurrent) {
    hr = ipContext->FindChildElement(lCurrent, Tag_PromptInstances, oppElement);
    if (FAILED(hr)) return hr;
    if (hr == S_OK && *oppElement != nullptr) return S_OK;
  }
  hr = ipContext->CreateChildOfCurrent(Tag_PromptInstances, oppElement);
  if (SUCCEEDED(hr) && *oppElement == nullptr) hr = E_UNEXPECTED;
  return hr;
}

HRESULT LeanPromptSite::hWriteToXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                                    CQRVPromptInstance* ipInstance, int iLocation) {
  int lPosition = 0;
  HRESULT hr = ipInstance->get_IndexNS(&lPosition);
  if (FAILED(hr)) return hr;
  CComPtr<IDispatch> lElement;
  hr = ipContext->CreateChildElement(ipParent, Tag_PromptInstance, &lElement);
  if (SUCCEEDED(hr) && !lElement) hr = E_UNEXPECTED;
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, Att_PromptLocationIndex, CComVariant(iLocation));
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, Att_PromptIndex, CComVariant(lPosition));
  if (SUCCEEDED(hr) && ipGovernor != nullptr) {
    hr = ipContext->SetAttribute(lElement, Att_QRVID, CComVariant(KBase::Guid2String(ipGovernor->getID()).c_str()));
    if (SUCCEEDED(hr))
      hr = ipContext->SetAttribute(lElement, Att_Type, CComVariant(static_cast<int>(ipGovernor->getType())));
  }
  return FAILED(hr) ? hr : S_OK;
}

HRESULT LeanPromptSite::WriteToXMLAsCollection(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext) const {
  if (ipContext == nullptr) return E_INVALIDARG;
  if (mpInstance == nullptr) return S_OK;
  CComPtr<IDispatch> lElement;
  HRESULT hr = hCollectionElement(ipContext, &lElement);
  if (FAILED(hr)) return hr;
  return hWriteToXML(ipGovernor, ipContext, lElement, mpInstance, 0);
}

HRESULT LeanPromptSite::LoadFromXMLAsCollection(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext) {
  if (ipContext == nullptr) return E_INVALIDARG;
  hRelease(mpInstance);
  XMLReader lReader;
  HRESULT hr = lReader.Init(ipGovernor, ipContext);
  if (FAILED(hr)) return hr;
  while (lReader.HasNext()) {
    int lLocation = -1;
    CQRVPromptInstance* lpInstance = nullptr;
    hr = lReader.GetNext(lLocation, lpInstance);
    if (FAILED(hr)) return hr;
    if (lpInstance == nullptr) continue;
    if (hr == S_OK && lLocation == 0) {
      hRelease(mpInstance);
      mpInstance = lpInstance;
    } else {
      hRelease(lpInstance);
    }
  }
  return S_OK;
}

LeanPromptSite::XMLReader::~XMLReader() = default;

HRESULT LeanPromptSite::XMLReader::Init(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext) {
  mpXMLContext = ipContext;
  mpGovernor = ipGovernor;
  mCount = 0;
  mNext = 0;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lCurrent;
  HRESULT hr = ipContext->get_CurrentNode(&lCurrent);
  if (FAILED(hr)) return hr;
  if (!lCurrent) return S_OK;
  CComPtr<IDispatch> lElement;
  hr = ipContext->FindChildElement(lCurrent, Tag_PromptInstances, &lElement);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || !lElement) return S_OK;
  hr = hInstances(ipGovernor, false, mInstancesPtr, mpInstances);
  if (FAILED(hr)) return hr;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(lElement->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  hr = lNode->get_childNodes(&mChildrenPtr);
  if (FAILED(hr)) return hr;
  if (!mChildrenPtr) return S_OK;
  LONG lLength = 0;
  hr = mChildrenPtr->get_length(&lLength);
  if (FAILED(hr)) return hr;
  mCount = lLength;
  return S_OK;
}

HRESULT LeanPromptSite::XMLReader::GetNext(int& orLocation, CQRVPromptInstance*& orInstance) {
  orLocation = -1;
  orInstance = nullptr;
  if (!mChildrenPtr || mNext >= mCount) return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNode> lChild;
  HRESULT hr = mChildrenPtr->get_item(mNext++, &lChild);
  if (FAILED(hr) || !lChild) return E_NOINTERFACE;
  int lPosition = 0, lLocation = 0;
  hr = hReadInteger(mpXMLContext, lChild, Att_PromptIndex, lPosition);
  if (hr != S_OK) return hr;
  hr = hReadInteger(mpXMLContext, lChild, Att_PromptLocationIndex, lLocation);
  if (hr != S_OK) return hr;
  orLocation = lLocation;

  CComVariant lIDText;
  hr = mpXMLContext->GetAttribute(lChild, Att_QRVID, &lIDText);
  if (FAILED(hr)) return hr;
  GUID lID = GUID_NULL;
  if (hr == S_OK && !LeanHolders::ParseIDText(lIDText, lID)) return E_INVALIDARG;

  CQRVPromptInstances* lpOwn = mpInstances;
  const bool lOwn = lID == GUID_NULL || mpGovernor == nullptr || lID == mpGovernor->getID();
  if (!lOwn) {
    int lType = 0;
    hr = hReadInteger(mpXMLContext, lChild, Att_Type, lType);
    if (hr != S_OK) return hr;
    KCOMShared::CQRVReferenceKey lKey(lID, static_cast<EnumQRVObjectType>(lType),
                                      LeanHolders::GovernorProjectID(mpGovernor), QrvReferenceStrong);
    CComPtr<ICQRVObjectInfo> lObject;
    hr = mpGovernor->HolderContextFindReference(lKey, 0, &lObject);
    if (FAILED(hr)) return hr;
    if (lObject) {
      // Their instance becomes one of ours.
      CQRVObjectInfo* lpObject = hObjectInfoFromInterface(lObject);
      CQRVPromptInstances* lpTheirs = nullptr;
      hr = lpObject != nullptr ? lpObject->GetPromptInstancesC(&lpTheirs, false, false) : S_OK;
      if (FAILED(hr)) return hr;
      if (lpTheirs == nullptr) return S_OK;
      CComPtr<IUnknown> lTheirsHold;
      lTheirsHold.Attach(static_cast<ICQRVPrompts*>(lpTheirs));
      CQRVPromptInstance* lpTheirInstance = nullptr;
      if (lpOwn == nullptr || FAILED(lpTheirs->Item(lPosition, &lpTheirInstance))) return S_OK;
      return lpOwn->AddInstanceC(lpTheirInstance, &orInstance, nullptr);
    }
  }
  CQRVPromptInstance* lpFound = nullptr;
  if (lpOwn != nullptr && SUCCEEDED(lpOwn->Item(lPosition, &lpFound))) {
    lpFound->MyAddRef();
    orInstance = lpFound;
  }
  return S_OK;
}

// ---------------------------------------------------------------------------
// Legacy archive forms

HRESULT LeanPromptSite::WriteDefnToArchiveAsCollection(CQRVWriteArchive* ipArchive) const {
  if (ipArchive == nullptr) return E_INVALIDARG;
  if (mpInstance == nullptr) return S_OK;
  HRESULT hr;
  if (mpInstance->mIsDormant) {
    hr = ipArchive->WriteStartBlock(QrvBlockDormantPrompts);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(1);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(0);
  } else {
    hr = ipArchive->WriteStartBlock(QrvBlockPromptDefn);
  }
  if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(mpInstance->mIndex + 1);
  if (SUCCEEDED(hr)) hr = ipArchive->WriteEndBlock();
  return FAILED(hr) ? hr : S_OK;
}

HRESULT LeanPromptSite::hReadInstances(CQRVReadArchive* ipArchive, CQRVPromptInstances* ipInstances, int iCount,
                                       CQRVPromptInstance** oppInstances) {
  if (ipArchive == nullptr || ipInstances == nullptr) return E_INVALIDARG;
  int lEntries = 0;
  HRESULT hr = ipArchive->ReadLong(lEntries);
  if (FAILED(hr)) return hr;
  if (lEntries < 0) return E_INVALIDARG;
  // Every entry is read before it is used: a short archive stops the loop.
  for (int i = 0; i < lEntries; ++i) {
    int lSlot = 0, lPosition = 0;
    hr = ipArchive->ReadLong(lSlot);
    if (SUCCEEDED(hr)) hr = ipArchive->ReadLong(lPosition);
    if (FAILED(hr)) return hr;
    if (lSlot < 0 || lSlot >= iCount || oppInstances == nullptr) continue;
    CQRVPromptInstance* lpInstance = nullptr;
    hr = ipInstances->Item(lPosition, &lpInstance);
    if (FAILED(hr)) return hr;
    lpInstance->MyAddRef();
    // A slot named twice keeps one count, for the last instance.
    if (oppInstances[lSlot] != nullptr) oppInstances[lSlot]->MyRelease(false);
    oppInstances[lSlot] = lpInstance;
  }
  return S_OK;
}

HRESULT LeanPromptSite::hReadDefnFromArchive(CQRVGovernor* ipGovernor, CQRVReadArchive* ipArchive, int iCount,
                                             CQRVPromptInstance** oppInstances) {
  if (ipArchive == nullptr || iCount < 0) return E_INVALIDARG;
  if (iCount > 0 && oppInstances == nullptr) return E_POINTER;
  for (int i = 0; i < iCount; ++i) oppInstances[i] = nullptr;
  if (ipGovernor == nullptr) return E_INVALIDARG;
  CComPtr<IUnknown> lHold;
  CQRVPromptInstances* lpInstances = nullptr;
  auto hTake = [&]() -> HRESULT {
    if (lpInstances != nullptr) return S_OK;
    HRESULT lhr = ipGovernor->GetPromptInstancesC(&lpInstances, true, true);
    if (FAILED(lhr)) return lhr;
    if (lpInstances == nullptr) return RESSVR_E_NOT_PROMPTABLE;
    lHold.Attach(static_cast<ICQRVPrompts*>(lpInstances));
    return S_OK;
  };

  short lFound = 0;
  HRESULT hr = ipArchive->FindStartBlock(QrvBlockPromptDefn, &lFound);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) {
    hr = hTake();
    if (FAILED(hr)) return hr;
    if (iCount == 1) {
      int lPosition = 0;
      hr = ipArchive->ReadLong(lPosition);
      if (FAILED(hr)) return hr;
      CQRVPromptInstance* lpInstance = nullptr;
      hr = lpInstances->Item(lPosition, &lpInstance);
      if (FAILED(hr)) return hr;
      lpInstance->MyAddRef();
      oppInstances[0] = lpInstance;
    } else {
      hr = hReadInstances(ipArchive, lpInstances, iCount, oppInstances);
      if (FAILED(hr)) return hr;
    }
    hr = ipArchive->ReadEndBlock();
    if (FAILED(hr)) return hr;
  }
  hr = ipArchive->FindStartBlock(QrvBlockDormantPrompts, &lFound);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) {
    hr = hTake();
    if (SUCCEEDED(hr)) hr = hReadInstances(ipArchive, lpInstances, iCount, oppInstances);
    if (SUCCEEDED(hr)) hr = ipArchive->ReadEndBlock();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT LeanPromptSite::ReadDefnFromArchiveAsCollection(CQRVGovernor* ipGovernor, CQRVReadArchive* ipArchive) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  short lFound = 0;
  HRESULT hr = ipArchive->FindStartBlock(QrvBlockPromptDefn, &lFound);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  if (ipGovernor == nullptr) return E_INVALIDARG;
  CQRVPromptInstances* lpInstances = nullptr;
  hr = ipGovernor->GetPromptInstancesC(&lpInstances, true, true);
  if (FAILED(hr)) return hr;
  if (lpInstances == nullptr) return RESSVR_E_NOT_PROMPTABLE;
  CComPtr<IUnknown> lHold;
  lHold.Attach(static_cast<ICQRVPrompts*>(lpInstances));
  hr = hReadInstances(ipArchive, lpInstances, 1, &mpInstance);
  if (FAILED(hr)) return hr;
  return ipArchive->ReadEndBlock();
}

// ---------------------------------------------------------------------------
// Prompt-to-prompt sites

void LeanPromptToPromptSite::Clear() {
  hRelease(mpOuterInstance);
  hRelease(mpInstance);
}

HRESULT LeanPromptToPromptSite::MakeDormant() {
  if (mpInstance == nullptr) return S_OK;
  if (mpOuterInstance == nullptr) {
    const HRESULT hr = mpInstance->put_IsDormantNS(VARIANT_TRUE);
    return FAILED(hr) ? hr : S_OK;
  }
  const HRESULT hr = mpInstance->MyRelease(true);
  if (FAILED(hr)) return hr;
  // The outer instance's count moves back with it.
  mpInstance = mpOuterInstance;
  mpOuterInstance = nullptr;
  return S_OK;
}

HRESULT LeanPromptToPromptSite::SubstitutePromptToPrompt(KHolder::Context* ipContext, CQRVGovernor* ipGovernor,
                                                         KCOMShared::CQRVReferenceKey& irPromptKey,
                                                         int iValidTypes) {
  if (ipContext == nullptr || ipGovernor == nullptr) return E_INVALIDARG;
  if (mpInstance == nullptr) return S_FALSE;
  if (mpOuterInstance != nullptr) {
    return hReport(ipContext, QRVCOM_E_NESTED_PROMPT_TO_PROMPT, "QRVCOM_E_NESTED_PROMPT_TO_PROMPT");
  }
  CQRVPromptInstance* lpBefore = mpInstance;
  const bool lWasDormant = lpBefore->mIsDormant;
  HRESULT hr = lpBefore->put_IsDormantNS(VARIANT_TRUE);
  if (FAILED(hr)) return hr;
  mpOuterInstance = lpBefore;
  mpOuterInstance->MyAddRef();

  CComPtr<ICQRVObjectInfo> lObject;
  hr = ipGovernor->HolderContextFindReference(irPromptKey, kFindAnyPrompt, &lObject);
  CComPtr<ICQRVPrompt> lPrompt;
  if (SUCCEEDED(hr) &&
      (!lObject || FAILED(lObject->QueryInterface(IID_ICQRVPrompt, reinterpret_cast<void**>(&lPrompt))) || !lPrompt))
    hr = E_NOINTERFACE;
  if (SUCCEEDED(hr)) hr = put_PromptNS(ipContext, ipGovernor, lPrompt, iValidTypes, true);
  if (FAILED(hr)) {
    // A refused answer leaves the site plain, so that it can be substituted again.
    if (mpInstance == lpBefore) {
      mpOuterInstance->MyRelease(false);
      mpOuterInstance = nullptr;
      lpBefore->mIsDormant = lWasDormant;
    }
    return hr;
  }
  return S_OK;
}

void LeanPromptToPromptSite::hBindOuter(CQRVGovernor* ipGovernor, int iIndex) {
  if (iIndex < 0) return;
  // The count read with the collection already covers this site.
  if (CQRVPromptInstance* lpInstance = hInstanceAt(ipGovernor, iIndex)) mpOuterInstance = lpInstance;
}

void LeanPromptToPromptSite::ReadOuterInstance(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream) {
  int lIndex = -1;
  irStream >> lIndex;
  hBindOuter(ipGovernor, lIndex);
}

void LeanPromptToPromptSite::WriteTree(KGenerics::Node* ipNode) const {
  LeanPromptSite::WriteTree(ipNode);
  if (mpOuterInstance == nullptr || ipNode == nullptr) return;
  KGenerics::Map* lpMap = hTakeMap(ipNode, kLeanOuterPromptMember, KGenerics::TAG_OBJECT_WITH_PROMPTS);
  if (lpMap != nullptr) hSetInteger(lpMap, 1, mpOuterInstance->mIndex + 1);
}

void LeanPromptToPromptSite::ReadTree(CQRVGovernor* ipGovernor, KGenerics::Map* ipMap) {
  LeanPromptSite::ReadTree(ipMap);
  hRelease(mpOuterInstance);
  const int lStored = hGetInteger(ipMap, kLeanOuterPromptMember, 1, -1);
  // No overflow below: the smallest value only yields another negative index.
  if (lStored > 0) hBindOuter(ipGovernor, lStored - 1);
}

HRESULT LeanPromptToPromptSite::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const {
  if (mpInstance == nullptr) return S_OK;
  CComPtr<IDispatch> lElement;
  HRESULT hr = LeanPromptSite::WriteXML(ipContext, ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (mpOuterInstance != nullptr && lElement) {
    hr = ipContext->SetAttribute(lElement, Att_OutIndex, CComVariant(mpOuterInstance->mIndex));
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

void LeanPromptToPromptSite::WriteJSON(KBase::String& ioText, const wchar_t* ipName, bool iFirst) const {
  if (mpInstance == nullptr) return;
  if (mpOuterInstance == nullptr) {
    LeanPromptSite::WriteJSON(ioText, ipName, iFirst, nullptr);
    return;
  }
  const std::wstring lOuter = std::to_wstring(mpOuterInstance->mIndex);
  LeanPromptSite::WriteJSON(ioText, ipName, iFirst, lOuter.c_str());
}

HRESULT LeanPromptToPromptSite::WriteToXMLAsCollection(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext) const {
  if (ipContext == nullptr) return E_INVALIDARG;
  if (mpInstance == nullptr && mpOuterInstance == nullptr) return S_OK;
  CComPtr<IDispatch> lElement;
  HRESULT hr = hCollectionElement(ipContext, &lElement);
  if (SUCCEEDED(hr) && mpInstance != nullptr) hr = hWriteToXML(ipGovernor, ipContext, lElement, mpInstance, 0);
  if (SUCCEEDED(hr) && mpOuterInstance != nullptr)
    hr = hWriteToXML(ipGovernor, ipContext, lElement, mpOuterInstance, 1);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT LeanPromptToPromptSite::LoadFromXMLAsCollection(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext) {
  if (ipContext == nullptr) return E_INVALIDARG;
  hRelease(mpOuterInstance);
  hRelease(mpInstance);
  XMLReader lReader;
  HRESULT hr = lReader.Init(ipGovernor, ipContext);
  if (FAILED(hr)) return hr;
  while (lReader.HasNext()) {
    int lLocation = -1;
    CQRVPromptInstance* lpInstance = nullptr;
    hr = lReader.GetNext(lLocation, lpInstance);
    if (FAILED(hr)) return hr;
    if (lpInstance == nullptr) continue;
    CQRVPromptInstance** lppSlot = nullptr;
    if (hr == S_OK && lLocation == 0) lppSlot = &mpInstance;
    if (hr == S_OK && lLocation == 1) lppSlot = &mpOuterInstance;
    if (lppSlot == nullptr) {
      hRelease(lpInstance);
      continue;
    }
    hRelease(*lppSlot);
    *lppSlot = lpInstance;
  }
  return S_OK;
}
