#include "LeanHolders/LeanReferenceHolders.h"

#include <new>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KGenerics/Tree.h"
#include "KHolder/Context.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/HolderErrors.h"
#include "LeanHolders/HolderObjectReference.h"
#include "LeanHolders/ICQRVResolutionWorkspace.h"
#include "LeanHolders/LeanReferenceGovernor.h"
#include "LeanHolders/LeanReferenceVisitor.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "LeanHolders/PopulationContext.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVComError/QRVComError.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVIncludes/ICQRVVisitReference.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/KnownObjectIds.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVObject/ReferenceKeySet.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

using KCOMShared::CQRVReferenceKey;

namespace {

constexpr int kDirtyBits = QrvStateDirty | QrvStateDependentsDirty;  // 0x1200

bool hIsNullID(const GUID& irID) { return irID == GUID_NULL; }

int hStrength(int iQualities) { return (iQualities & QrvQualitiesWeak) ? QrvReferenceWeak : QrvReferenceStrong; }

// The project of a reference for a lookup: the configuration, or the
// governing object's project.
HRESULT hLookupProject(KHolder::Context* ipContext, int iQualities, GUID& orProject) {
  orProject = GUID_NULL;
  if (iQualities & QrvQualitiesConfiguration) {
    orProject = gID_Configuration;
    return S_OK;
  }
  CComPtr<ICQRVObjectInfo> lGovernor;
  HRESULT hr = ipContext->HolderContextGetGovernor(&lGovernor);
  if (FAILED(hr)) return hr;
  return lGovernor ? lGovernor->get_ProjectID(&orProject) : S_OK;
}

GUID hProject(CQRVGovernor* ipGovernor, int iQualities) {
  return (iQualities & QrvQualitiesConfiguration) ? gID_Configuration
                                                  : LeanHolders::GovernorProjectID(ipGovernor);
}

// A present, parsable id attribute; E_ZKT_XML_SYNTAX_ERROR otherwise.
HRESULT hParseID(const CComVariant& irValue, GUID& orID) {
  return LeanHolders::ParseIDText(irValue, orID) ? S_OK : E_ZKT_XML_SYNTAX_ERROR;
}

HRESULT hReadInteger(ICQRVXMLContext* ipContext, IDispatch* ipElement, const wchar_t* ipName, bool iRequired,
                     int& orValue) {
  CComVariant lValue;
  HRESULT hr = ipContext->GetAttribute(ipElement, ipName, &lValue);
  if (FAILED(hr)) return hr;
  if (hr != S_OK && iRequired) return E_ZKT_XML_SYNTAX_ERROR;
  hr = lValue.ChangeType(VT_I4);
  if (FAILED(hr)) return hr;
  orValue = lValue.lVal;
  return S_OK;
}

void hJSONName(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) {
  if (!iFirst) ioOut += L',';
  if (ipName != nullptr) {
    ioOut += L'"';
    ioOut += ipName;
    ioOut += L"\":";
  }
  ioOut += L'{';
}

void hJSONText(KBase::String& ioOut, const wchar_t* ipKey, const wchar_t* ipText, bool iComma = true) {
  if (iComma) ioOut += L',';
  ioOut += L'"';
  ioOut += ipKey;
  ioOut += L"\":\"";
  ioOut += ipText;
  ioOut += L'"';
}

void hJSONNumber(KBase::String& ioOut, const wchar_t* ipKey, int iValue) {
  ioOut += L",\"";
  ioOut += ipKey;
  ioOut += L"\":";
  ioOut += KBase::ToDecimalWString(iValue);
}

KBase::String hIDText(const GUID& irID) { return hIsNullID(irID) ? KBase::String() : KBase::Guid2String(irID); }

// The map node at the index, made with the reference tag; a negative index appends.
KGenerics::Map* hTreeReferenceNode(KGenerics::Node* ipNode, int iIndex) {
  if (ipNode == nullptr) return nullptr;
  if (iIndex < 0) {
    iIndex = 0;
    if (ipNode->GetNodeType() == KGenerics::NODE_MAP || ipNode->GetNodeType() == KGenerics::NODE_VECTOR) {
      auto* lpMap = static_cast<KGenerics::Map*>(ipNode);
      for (KGenerics::Node* lp = lpMap->NextMember(-1); lp != nullptr; lp = lpMap->NextMember(lp->GetIndex()))
        iIndex = lp->GetIndex() + 1;
    }
  }
  KGenerics::Node* lpNew = ipNode->AddMember(iIndex, KGenerics::NODE_MAP, 0, KGenerics::TAG_REFERENCE);
  return lpNew != nullptr && lpNew->GetNodeType() == KGenerics::NODE_MAP ? static_cast<KGenerics::Map*>(lpNew)
                                                                          : nullptr;
}

}  // namespace

bool LeanEmbeddedReference::IsNull() const { return hIsNullID(mID); }
bool LeanReference::IsNull() const { return hIsNullID(mID); }

// --- LeanReference ------------------------------------------------------------------

HRESULT LeanReference::put_IDNS(KHolder::Context* ipContext, const GUID* ipID, EnumQRVObjectType iType,
                                const GUID* ipProjectID) {
  if (ipContext == nullptr) return E_POINTER;
  HRESULT hr = ipContext->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  mID = ipID != nullptr ? *ipID : GUID_NULL;
  mType = iType;
  LeanHolders::ApplyConfigurationRule(mQualities, ipProjectID, iType);
  ipContext->HolderContextMakeDirty(kDirtyBits);
  return S_OK;
}

HRESULT LeanReference::put_ObjectNS(KHolder::Context* ipContext, ICQRVObjectInfo* ipObject) {
  if (ipContext == nullptr) return E_POINTER;
  try {
    HRESULT hr = ipContext->HolderContextChecks(QrvSourceDefn);
    if (FAILED(hr)) return hr;
    CQRVReferenceKey lKey;
    hr = lKey.AssignObject(ipObject);
    if (FAILED(hr)) return hr;
    if (!lKey.IsEmbedded()) {
      mID = lKey.mID;
      mType = lKey.mType;
      LeanHolders::ApplyConfigurationRule(mQualities, &lKey.mProjectID, lKey.mType);
      ipContext->HolderContextMakeDirty(kDirtyBits);
      return S_OK;
    }
    // A stand-alone reference cannot name an object inside a container.
    GUID lOurContainer = GUID_NULL;
    LeanHolders::OurContainerID(ipContext, lOurContainer);
    QRVComError::MessageFormatter lFormatter(kLeanEmbeddedObjectRefused, nullptr, false);
    lFormatter << lKey.mID << static_cast<int>(lKey.mType) << lOurContainer;
    return LeanHolders::ReportError(CLSID_QRVObjectServer, ipContext->HolderContextGetIID(),
                                    kLeanEmbeddedObjectRefused, lFormatter, "0x80041FAA");
  } catch (...) {
    return kLeanEmbeddedObjectRefused;
  }
}

HRESULT LeanReference::get_ObjectNS(KHolder::Context* ipContext, int iFlags, ICQRVObjectInfo** oppObject) const {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  if (ipContext == nullptr) return E_POINTER;
  HRESULT hr = ipContext->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  if (IsNull()) return S_OK;
  GUID lProject;
  hr = hLookupProject(ipContext, mQualities, lProject);
  if (FAILED(hr)) return hr;
  CQRVReferenceKey lKey(mID, mType, GUID_NULL, QrvTypeReserved, lProject, QrvReferenceStrong);
  return ipContext->HolderContextFindReference(lKey, iFlags, oppObject);
}

VisitCode LeanReference::VisitReference(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor) {
  if (IsNull()) return VISIT_CONTINUE;
  const GUID lProject = (mQualities & QrvQualitiesConfiguration) ? gID_Configuration
                                                                  : LeanHolders::GovernorVisitProjectID(ipGovernor);
  CQRVReferenceKey lKey(mID, mType, GUID_NULL, QrvTypeReserved, lProject, hStrength(mQualities));
  CQRVReferenceKey lNew;
  const VisitCode lCode = irVisitor.Visit(lKey, &lNew);
  switch (lCode) {
    case VISIT_REMOVE:
      mID = GUID_NULL;
      mType = QrvTypeReserved;
      mQualities &= ~kLeanRemovedQualities;
      break;
    case VISIT_CHANGE:
    case VISIT_CHANGE_FRESH:
      mID = lNew.mID;
      mType = lNew.mType;
      LeanHolders::ApplyConfigurationRule(mQualities, &lNew.mProjectID, lNew.mType);
      break;
    default:
      break;
  }
  return lCode;
}

void LeanReference::Clear() {
  mID = GUID_NULL;
  mType = QrvTypeReserved;
  mQualities = 0;
}

void LeanReference::Populate(PopulationContext& irContext, const LeanReference& irSource) {
  mID = irSource.mID;
  mType = irSource.mType;
  mQualities = irSource.mQualities;
  irContext.MapReferenceIDVoid(mID, mType, mQualities);
}

void LeanReference::IterateMetadataDependents(CQRVGovernor* ipGovernor) const {
  if (mQualities & QrvQualitiesWeak) return;
  const GUID lProject = (mQualities & QrvQualitiesConfiguration) ? gID_Configuration
                                                                  : LeanHolders::GovernorVisitProjectID(ipGovernor);
  LeanHolders::GovernorAddDependent(ipGovernor, mID, mType, lProject);
}

void LeanReference::IteratePromptDependents(CQRVGovernor*, ICQRVResolutionWorkspace* ipWorkspace) const {
  if (IsNull() || ipWorkspace == nullptr) return;
  GUID lSubstituted = GUID_NULL;
  ipWorkspace->RegisterDependent(mID, mType, nullptr, &lSubstituted);
}

void LeanReference::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream << mID;
  irStream.WriteByte(static_cast<int8_t>(mType));
  irStream << mQualities;
}

void LeanReference::Read(CQRVGovernor*, KSerialization::ReadBlockStream& irStream, int) {
  // Read whole before anything changes, so a short stream leaves the holder as it was.
  GUID lID;
  irStream >> lID;
  const int lType = irStream.ReadByte();
  int lQualities = 0;
  irStream >> lQualities;
  mID = lID;
  mType = static_cast<EnumQRVObjectType>(lType);
  mQualities = lQualities;
}

void LeanReference::Size(StreamSize& irSize, int) const {
  irSize.AccumulateGUID(1);
  irSize.AccumulateBytes(1);
  irSize.AccumulateIntegers(1);
}

HRESULT LeanReference::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const {
  if (IsNull()) return S_OK;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (SUCCEEDED(hr) && !lElement) hr = E_UNEXPECTED;
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, Att_QRVID, CComVariant(KBase::Guid2String(mID).c_str()));
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, Att_Type, CComVariant(static_cast<int>(mType)));
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, Att_Qualities, CComVariant(mQualities));
  return FAILED(hr) ? hr : S_OK;
}

HRESULT LeanReference::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipTag, bool) {
  CComPtr<IDispatch> lElement;
  HRESULT hr = LeanHolders::SelectElement(ipContext, ipNode, ipTag, lElement);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  CComVariant lID;
  hr = ipContext->GetAttribute(lElement, Att_QRVID, &lID);
  if (FAILED(hr)) return hr;
  GUID lParsed;
  hr = hParseID(lID, lParsed);
  if (FAILED(hr)) return hr;
  mID = lParsed;
  int lType = 0;
  hr = hReadInteger(ipContext, lElement, Att_Type, false, lType);
  if (FAILED(hr)) return hr;
  mType = static_cast<EnumQRVObjectType>(lType);
  return hReadInteger(ipContext, lElement, Att_Qualities, false, mQualities);
}

void LeanReference::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  hJSONName(ioOut, ipName, iFirst);
  hJSONText(ioOut, L"did", hIDText(mID).c_str(), false);
  hJSONNumber(ioOut, L"tp", static_cast<int>(mType));
  hJSONNumber(ioOut, L"ql", mQualities);
  ioOut += L'}';
}

void LeanReference::WriteTree(CQRVGovernor* ipGovernor, KGenerics::Node* ipNode, int iIndex) const {
  KGenerics::Map* lpMap = hTreeReferenceNode(ipNode, iIndex);
  if (lpMap == nullptr) return;
  KHolder::ObjectReference lReference(0, KHolder::SITE_RESERVED);
  lReference.Attach(lpMap);
  lReference.SetFromSerialization(mID, mType, LeanHolders::GovernorTreeProjectID(ipGovernor), GUID_NULL,
                                  QrvTypeReserved);
}

void LeanReference::ReadTree(KGenerics::Map* ipMap, KGenerics::SemanticTag iAcceptedTag) {
  mID = GUID_NULL;
  mType = QrvTypeReserved;
  mQualities &= ~kLeanRemovedQualities;
  if (ipMap == nullptr) return;
  const KGenerics::SemanticTag lTag = ipMap->GetSemanticTag();
  if (lTag != KGenerics::TAG_REFERENCE && lTag != iAcceptedTag) return;
  KHolder::ObjectReference lReference(0, KHolder::SITE_RESERVED);
  lReference.Attach(ipMap);
  if (lReference.IsExplicitWeak()) mQualities |= QrvQualitiesWeak;
  mID = lReference.GetID();
  mType = lReference.GetType();
  const GUID lProject = lReference.GetProjectID();
  LeanHolders::ApplyConfigurationRule(mQualities, &lProject, mType);
}

// --- LeanExternalEmbeddedReference ----------------------------------------------------

void LeanExternalEmbeddedReference::SetNull() {
  mID = GUID_NULL;
  mType = QrvTypeReserved;
  mContainerID = GUID_NULL;
  mContainerType = QrvTypeReserved;
  mQualities &= ~kLeanContainerQualities;
}

void LeanExternalEmbeddedReference::hApplyContainer(const GUID& irOurContainerID) {
  mQualities &= ~kLeanContainerQualities;
  if (mContainerType == QrvTypeReserved) return;
  // A reference into another object's container is always weak.
  if (mContainerID == irOurContainerID)
    mQualities |= QrvQualitiesEmbedded;
  else
    mQualities |= QrvQualitiesWeak | QrvQualitiesExternalEmbedded;
}

void LeanExternalEmbeddedReference::hValidate() {
  const bool lHasContainerID = !hIsNullID(mContainerID);
  const bool lHasContainerType = mContainerType != QrvTypeReserved;
  if (mType == QrvTypeReserved || hIsNullID(mID) || lHasContainerID != lHasContainerType) SetNull();
}

HRESULT LeanExternalEmbeddedReference::put_IDNS(KHolder::Context* ipContext, const GUID* ipID,
                                                EnumQRVObjectType iType, const GUID* ipProjectID,
                                                const GUID* ipContainerID, EnumQRVObjectType iContainerType) {
  if (ipID == nullptr) return E_INVALIDARG;
  if (ipContext == nullptr) return E_POINTER;
  HRESULT hr = ipContext->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  GUID lOurContainer = GUID_NULL;
  if (iContainerType != QrvTypeReserved) {
    hr = LeanHolders::OurContainerID(ipContext, lOurContainer);
    if (FAILED(hr)) return hr;
  }
  mID = *ipID;
  mType = iType;
  mContainerID = ipContainerID != nullptr ? *ipContainerID : GUID_NULL;
  mContainerType = iContainerType;
  hApplyContainer(lOurContainer);
  const GUID lProject = ipProjectID != nullptr ? *ipProjectID : GUID_NULL;
  LeanHolders::ApplyConfigurationRule(mQualities, &lProject, mType);
  hValidate();
  ipContext->HolderContextMakeDirty(kDirtyBits);
  return S_OK;
}

HRESULT LeanExternalEmbeddedReference::put_ObjectNS(KHolder::Context* ipContext, ICQRVObjectInfo* ipObject) {
  CQRVReferenceKey lKey;
  HRESULT hr = lKey.AssignObject(ipObject);
  if (FAILED(hr)) return hr;
  return put_IDNS(ipContext, &lKey.mID, lKey.mType, &lKey.mProjectID, &lKey.mContainerID, lKey.mContainerType);
}

HRESULT LeanExternalEmbeddedReference::SetNullNS(KHolder::Context* ipContext) {
  if (ipContext == nullptr) return E_POINTER;
  HRESULT hr = ipContext->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  SetNull();
  ipContext->HolderContextMakeDirty(kDirtyBits);
  return S_OK;
}

HRESULT LeanExternalEmbeddedReference::get_ObjectNS(KHolder::Context* ipContext, int iFlags,
                                                    ICQRVObjectInfo** oppObject) const {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  if (ipContext == nullptr) return E_POINTER;
  HRESULT hr = ipContext->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  if (IsNull()) return S_OK;
  GUID lProject;
  hr = hLookupProject(ipContext, mQualities, lProject);
  if (FAILED(hr)) return hr;
  CQRVReferenceKey lKey(mID, mType, mContainerID, mContainerType, lProject, QrvReferenceStrong);
  return ipContext->HolderContextFindReference(lKey, iFlags, oppObject);
}

KCOMShared::CQRVReferenceKey* LeanExternalEmbeddedReference::GetAsReferenceKey(CQRVGovernor* ipGovernor) const {
  return new (std::nothrow) CQRVReferenceKey(mID, mType, mContainerID, mContainerType,
                                             hProject(ipGovernor, mQualities), hStrength(mQualities));
}

void LeanExternalEmbeddedReference::SetSerialization(CQRVGovernor* ipGovernor, const GUID& irID,
                                                     EnumQRVObjectType iType, bool iIsEmbedded,
                                                     bool iIsConfiguration) {
  mID = irID;
  mType = iType;
  mQualities &= ~kLeanContainerQualities;
  if (iIsEmbedded) {
    LeanHolders::GovernorOurContainer(ipGovernor, mContainerID, mContainerType);
    mQualities |= QrvQualitiesEmbedded;
  } else {
    mContainerID = GUID_NULL;
    mContainerType = QrvTypeReserved;
  }
  if (iIsConfiguration) mQualities |= QrvQualitiesConfiguration;
  hValidate();
}

HRESULT LeanExternalEmbeddedReference::SetConsistentID(KHolder::Context* ipContext, const GUID& irID,
                                                       EnumQRVObjectType iType) {
  if (ipContext == nullptr) return E_POINTER;
  mID = irID;
  mType = iType;
  mContainerID = GUID_NULL;
  mContainerType = QrvTypeReserved;

  CComPtr<ICQRVObjectInfo> lGovernor;
  HRESULT hr = ipContext->HolderContextGetGovernor(&lGovernor);
  if (FAILED(hr)) return hr;
  if (!lGovernor) return E_UNEXPECTED;
  int lState = 0;
  hr = lGovernor->get_State(&lState);
  if (FAILED(hr)) return hr;
  CComPtr<ICQRVObjectInfo> lOurs = lGovernor;
  if (lState & QrvStateEmbedded) {
    lOurs.Release();
    hr = lGovernor->get_Container(&lOurs);
    if (FAILED(hr)) return hr;
    if (!lOurs) return E_UNEXPECTED;
    hr = lOurs->get_State(&lState);
    if (FAILED(hr)) return hr;
  }
  if (lState & QrvStateDefnLoaded) {
    CComPtr<ICQRVEmbeddedFolder> lFolder;
    hr = lOurs->get_Embedded(&lFolder);
    if (FAILED(hr)) return hr;
    if (lFolder) {
      CComPtr<ICQRVObjectInfo> lFound;
      // Prompts are also found by their relative id.
      GUID lID = irID;
      hr = lFolder->FindObjectEx(&lID, iType, iType == QrvTypePrompt ? VARIANT_TRUE : VARIANT_FALSE, &lFound);
      if (FAILED(hr)) return hr;
      if (lFound) {
        hr = lOurs->get_ID(&mContainerID);
        if (SUCCEEDED(hr)) hr = lOurs->get_TypeNS(&mContainerType);
        if (FAILED(hr)) return hr;
      }
    }
  }
  // The embedding bits are left for the next derivation; only the level counts here.
  mQualities &= ~kLeanContainerQualities;
  LeanHolders::ApplyConfigurationRule(mQualities, nullptr, mType);
  hValidate();
  return S_OK;
}

VisitCode LeanExternalEmbeddedReference::VisitReference(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor) {
  if (IsNull()) return VISIT_CONTINUE;
  CQRVReferenceKey lKey(mID, mType, mContainerID, mContainerType, hProject(ipGovernor, mQualities),
                        hStrength(mQualities));
  CQRVReferenceKey lNew;
  const VisitCode lCode = irVisitor.Visit(lKey, &lNew);
  switch (lCode) {
    case VISIT_REMOVE:
      SetNull();
      break;
    case VISIT_CHANGE:
    case VISIT_CHANGE_FRESH: {
      mID = lNew.mID;
      mType = lNew.mType;
      mContainerID = lNew.mContainerID;
      mContainerType = lNew.mContainerType;
      GUID lOurs = GUID_NULL;
      EnumQRVObjectType lOursType = QrvTypeReserved;
      if (mContainerType != QrvTypeReserved) LeanHolders::GovernorOurContainer(ipGovernor, lOurs, lOursType);
      hApplyContainer(lOurs);
      LeanHolders::ApplyConfigurationRule(mQualities, &lNew.mProjectID, mType);
      hValidate();
      break;
    }
    default:
      break;
  }
  return lCode;
}

void LeanExternalEmbeddedReference::Populate(CQRVGovernor* ipDestination, PopulationContext& irContext,
                                             const LeanExternalEmbeddedReference& irSource) {
  StructQRVObjectReference lReference{irSource.mID,
                                      irSource.mType,
                                      hProject(irContext.GetSourceGovernor(), irSource.mQualities),
                                      irSource.mContainerID,
                                      irSource.mContainerType,
                                      hStrength(irSource.mQualities)};
  irContext.MapReferenceStructureVoid(lReference);
  mID = lReference.mID;
  mType = lReference.mType;
  mContainerID = lReference.mContainerID;
  mContainerType = lReference.mContainerType;
  GUID lOurs = GUID_NULL;
  EnumQRVObjectType lOursType = QrvTypeReserved;
  if (mContainerType != QrvTypeReserved) LeanHolders::GovernorOurContainer(ipDestination, lOurs, lOursType);
  hApplyContainer(lOurs);
  LeanHolders::ApplyConfigurationRule(mQualities, &lReference.mProjectID, mType);
  hValidate();
}

void LeanExternalEmbeddedReference::IterateMetadataDependents(CQRVGovernor* ipGovernor) const {
  if ((mQualities & QrvQualitiesWeak) || mContainerType != QrvTypeReserved) return;
  LeanHolders::GovernorAddDependent(ipGovernor, mID, mType, hProject(ipGovernor, mQualities));
}

void LeanExternalEmbeddedReference::IteratePromptDependents(CQRVGovernor* ipGovernor,
                                                            ICQRVResolutionWorkspace* ipWorkspace) const {
  if (IsNull() || ipWorkspace == nullptr) return;
  CQRVReferenceKey lKey(mID, mType, mContainerID, mContainerType, hProject(ipGovernor, mQualities),
                        hStrength(mQualities));
  CComPtr<ICQRVObjectReference> lReference;
  if (FAILED(KCOMShared::CreateObjectReference(lKey, &lReference)) || !lReference) return;
  CComPtr<ICQRVObjectReference> lRegistered;
  ipWorkspace->RegisterDependentEx2(lReference, nullptr, &lRegistered);
}

void LeanExternalEmbeddedReference::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream << mID;
  irStream.WriteByte(static_cast<int8_t>(mType));
  irStream << mContainerID;
  irStream.WriteByte(static_cast<int8_t>(mContainerType));
  irStream << mQualities;
}

void LeanExternalEmbeddedReference::Read(CQRVGovernor*, KSerialization::ReadBlockStream& irStream, int) {
  GUID lID, lContainerID;
  irStream >> lID;
  const int lType = irStream.ReadByte();
  irStream >> lContainerID;
  const int lContainerType = irStream.ReadByte();
  int lQualities = 0;
  irStream >> lQualities;
  mID = lID;
  mType = static_cast<EnumQRVObjectType>(lType);
  mContainerID = lContainerID;
  mContainerType = static_cast<EnumQRVObjectType>(lContainerType);
  mQualities = lQualities;
}

void LeanExternalEmbeddedReference::Size(StreamSize& irSize, int) const {
  irSize.AccumulateGUID(2);
  irSize.AccumulateBytes(2);
  irSize.AccumulateIntegers(1);
}

HRESULT LeanExternalEmbeddedReference::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent,
                                                const wchar_t* ipTag) const {
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (SUCCEEDED(hr) && !lElement) hr = E_UNEXPECTED;
  if (FAILED(hr)) return hr;
  if (IsNull()) {
    hr = ipContext->SetAttribute(lElement, Att_QRVID, CComVariant(L""));
    return FAILED(hr) ? hr : S_OK;
  }
  hr = ipContext->SetAttribute(lElement, Att_QRVID, CComVariant(KBase::Guid2String(mID).c_str()));
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, Att_Type, CComVariant(static_cast<int>(mType)));
  if (SUCCEEDED(hr) && !hIsNullID(mContainerID)) {
    hr = ipContext->SetAttribute(lElement, Att_LeanContainerID, CComVariant(KBase::Guid2String(mContainerID).c_str()));
    if (SUCCEEDED(hr))
      hr = ipContext->SetAttribute(lElement, Att_LeanContainerType, CComVariant(static_cast<int>(mContainerType)));
  }
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, Att_Qualities, CComVariant(mQualities));
  return FAILED(hr) ? hr : S_OK;
}

HRESULT LeanExternalEmbeddedReference::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent,
                                               const wchar_t* ipTag) {
  CComPtr<IDispatch> lElement;
  HRESULT hr = LeanHolders::SelectElement(ipContext, ipParent, ipTag, lElement);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  CComVariant lID;
  hr = ipContext->GetAttribute(lElement, Att_QRVID, &lID);
  if (FAILED(hr)) return hr;
  // The null reference's element: nothing to take.
  if (hr == S_OK && lID.vt == VT_BSTR && (lID.bstrVal == nullptr || lID.bstrVal[0] == L'\0')) return S_OK;
  GUID lParsed;
  hr = hParseID(lID, lParsed);
  if (FAILED(hr)) return hr;
  mID = lParsed;
  int lType = 0;
  hr = hReadInteger(ipContext, lElement, Att_Type, true, lType);
  if (FAILED(hr)) return hr;
  mType = static_cast<EnumQRVObjectType>(lType);
  CComVariant lContainerID;
  hr = ipContext->GetAttribute(lElement, Att_LeanContainerID, &lContainerID);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) {
    hr = hParseID(lContainerID, lParsed);
    if (FAILED(hr)) return hr;
    mContainerID = lParsed;
  }
  CComVariant lContainerType;
  hr = ipContext->GetAttribute(lElement, Att_LeanContainerType, &lContainerType);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) {
    hr = lContainerType.ChangeType(VT_I4);
    if (FAILED(hr)) return hr;
    mContainerType = static_cast<EnumQRVObjectType>(lContainerType.lVal);
  }
  return hReadInteger(ipContext, lElement, Att_Qualities, true, mQualities);
}

void LeanExternalEmbeddedReference::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  hJSONName(ioOut, ipName, iFirst);
  if (IsNull()) {
    hJSONText(ioOut, L"did", L"", false);
    ioOut += L'}';
    return;
  }
  hJSONText(ioOut, L"did", KBase::Guid2String(mID).c_str(), false);
  hJSONNumber(ioOut, L"tp", static_cast<int>(mType));
  hJSONText(ioOut, L"ctid", hIDText(mContainerID).c_str());
  hJSONNumber(ioOut, L"cttp", static_cast<int>(mContainerType));
  hJSONNumber(ioOut, L"ql", mQualities);
  ioOut += L'}';
}

void LeanExternalEmbeddedReference::WriteTree(CQRVGovernor* ipGovernor, KGenerics::Node* ipNode, int iIndex) const {
  if (ipNode == nullptr) return;
  KGenerics::Node* lpNew = ipNode->AddMember(iIndex, KGenerics::NODE_MAP, 0, KGenerics::TAG_REFERENCE);
  if (lpNew == nullptr || lpNew->GetNodeType() != KGenerics::NODE_MAP) return;
  GUID lContainerID = GUID_NULL;
  EnumQRVObjectType lContainerType = QrvTypeReserved;
  if (mQualities & QrvQualitiesExternalEmbedded) {
    lContainerID = mContainerID;
    lContainerType = mContainerType;
  } else if (mContainerType != QrvTypeReserved) {
    LeanHolders::GovernorOurContainer(ipGovernor, lContainerID, lContainerType);
  }
  KHolder::ObjectReference lReference(0, KHolder::SITE_RESERVED);
  lReference.Attach(static_cast<KGenerics::Map*>(lpNew));
  lReference.SetFromSerialization(mID, mType, LeanHolders::GovernorTreeProjectID(ipGovernor), lContainerID,
                                  lContainerType);
}

void LeanExternalEmbeddedReference::ReadTree(CQRVGovernor* ipGovernor, KGenerics::Map* ipMap, int iIndex) {
  SetNull();
  if (ipMap == nullptr) return;
  KGenerics::Node* lpNode = ipMap->GetMember(iIndex);
  if (lpNode == nullptr || lpNode->GetNodeType() != KGenerics::NODE_MAP ||
      lpNode->GetSemanticTag() != KGenerics::TAG_REFERENCE)
    return;
  KHolder::ObjectReference lReference(0, KHolder::SITE_RESERVED);
  lReference.Attach(static_cast<KGenerics::Map*>(lpNode));
  if (lReference.IsExplicitWeak()) mQualities |= QrvQualitiesWeak;
  mID = lReference.GetID();
  mType = lReference.GetType();
  mContainerID = lReference.GetContainerID();
  mContainerType = lReference.GetContainerType();
  if (mContainerType != QrvTypeReserved) {
    GUID lOurs = GUID_NULL;
    EnumQRVObjectType lOursType = QrvTypeReserved;
    LeanHolders::GovernorOurContainer(ipGovernor, lOurs, lOursType);
    hApplyContainer(lOurs);
  }
}
