#include "QRVObjectReference/QRVTreeObjectReference.h"

#include <string>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KCOMShared/JSON.h"
#include "KGenerics/Tree.h"
#include "KHolder/Context.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/HolderObjectReference.h"
#include "LeanHolders/LeanReferenceGovernor.h"
#include "LeanHolders/LeanReferenceVisitor.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "LeanHolders/PopulationContext.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVIncludes/ids/KnownObjectIds.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVObjectReference/ObjectElementNames.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

constexpr uint16_t kBlock = 12161;
constexpr uint16_t kBlockVersionMask = 0x3F;
constexpr int kDirtyBits = QrvStateDirty | QrvStateDependentsDirty;  // 0x1200
constexpr HRESULT kXMLSyntaxError = static_cast<HRESULT>(0x80043038);
constexpr int kOptionNoLookup = 17;
constexpr int kWriteObjectMode = 2;
// Members of the tree node after those of the object reference view.
constexpr int kTreeName = 11;
constexpr int kTreeSubType = 12;

HRESULT hGuidText(const GUID& irID, BSTR* opText) {
  *opText = SysAllocString(KBase::Guid2String(irID).c_str());
  return *opText != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT hCopyText(const KBase::String& irText, BSTR* opText) {
  *opText = SysAllocStringLen(irText.c_str(), static_cast<UINT>(irText.size()));
  return *opText != nullptr ? S_OK : E_OUTOFMEMORY;
}

// An attribute as a 32-bit integer; an absent one converts to 0.
HRESULT hReadInteger(ICQRVXMLContext* ipContext, IDispatch* ipElement, const wchar_t* ipName, int& orValue) {
  CComVariant lValue;
  HRESULT hr = ipContext->GetAttribute(ipElement, ipName, &lValue);
  if (FAILED(hr)) return hr;
  hr = lValue.ChangeType(VT_I4);
  if (FAILED(hr)) return hr;
  orValue = lValue.lVal;
  return S_OK;
}

void hJSONKey(KBase::String& ioText, const wchar_t* ipKey) {
  ioText += L'"';
  ioText += ipKey;
  ioText += L"\":";
}

// Enters the block the reader stands on; without one the data is damaged.
uint16_t hEnterBlock(KSerialization::ReadBlockStream& irStream) {
  const uint16_t lHeader = irStream.ReadBlockHeader();
  if (lHeader == 0) throw KSerialization::ReadStreamException(L"A block was expected.");
  return lHeader;
}

}  // namespace

CQRVTreeObjectReference::CQRVTreeObjectReference(CQRVGovernor* ipGovernor)
    : CQRVCompositeObject(kTag, ipGovernor),
      mName(ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr),
      mSubType(static_cast<EnumQRVSubTypes>(0)) {}

const IID& CQRVTreeObjectReference::HolderContextGetIID() { return IID_IQRVObjectReference; }

HRESULT CQRVTreeObjectReference::InterfaceSupportsErrorInfo(REFIID irIID) {
  return InlineIsEqualGUID(irIID, IID_IQRVObjectReference) || InlineIsEqualGUID(irIID, IID_ICQRVObjectReference)
             ? S_OK
             : S_FALSE;
}

HRESULT CQRVTreeObjectReference::hReadChecks() {
  HRESULT hr = hContext()->HolderContextCheckAccess(4, true, true);
  if (SUCCEEDED(hr)) hr = hContext()->HolderContextChecks(QrvSourceDefn);
  return hr;
}

HRESULT CQRVTreeObjectReference::hWriteChecks() {
  HRESULT hr = hContext()->HolderContextCheckAccess(8, true, true);
  if (SUCCEEDED(hr)) hr = hContext()->HolderContextChecks(QrvSourceDefn);
  return hr;
}

GUID CQRVTreeObjectReference::hProject() {
  return (mObjectRef.mQualities & QrvQualitiesConfiguration) ? gID_Configuration
                                                              : LeanHolders::GovernorVisitProjectID(GetGovernor());
}

// ---------------------------------------------------------------------------
// Public face

HRESULT CQRVTreeObjectReference::get_ID(BSTR* opID) {
  if (opID == nullptr) return E_POINTER;
  *opID = nullptr;
  HRESULT hr = hReadChecks();
  if (FAILED(hr)) return hr;
  return hGuidText(mObjectRef.mID, opID);
}

HRESULT CQRVTreeObjectReference::get_Type(EnumQRVObjectType* opType) {
  if (opType == nullptr) return E_POINTER;
  *opType = QrvTypeReserved;
  HRESULT hr = hReadChecks();
  if (FAILED(hr)) return hr;
  *opType = mObjectRef.mType;
  return S_OK;
}

HRESULT CQRVTreeObjectReference::get_ProjectID(BSTR* opProjectID) {
  if (opProjectID == nullptr) return E_POINTER;
  *opProjectID = nullptr;
  CComPtr<ICQRVObjectInfo> lGovernor;
  HRESULT hr = hContext()->HolderContextGetGovernor(&lGovernor);
  if (FAILED(hr)) return hr;
  if (!lGovernor) return E_UNEXPECTED;
  GUID lProject = GUID_NULL;
  hr = lGovernor->get_ProjectID(&lProject);
  if (FAILED(hr)) return hr;
  return hGuidText(lProject, opProjectID);
}

HRESULT CQRVTreeObjectReference::get_Name(BSTR* opName) {
  if (opName == nullptr) return E_POINTER;
  *opName = nullptr;
  HRESULT hr = hReadChecks();
  if (FAILED(hr)) return hr;
  return hCopyText(mName.mValue, opName);
}

HRESULT CQRVTreeObjectReference::put_Name(BSTR iName) {
  HRESULT hr = hWriteChecks();
  if (FAILED(hr)) return hr;
  mName.Set(iName);
  hContext()->HolderContextMakeDirty(QrvStateDirty);
  return S_OK;
}

HRESULT CQRVTreeObjectReference::get_SubType(EnumQRVSubTypes* opSubType) {
  if (opSubType == nullptr) return E_POINTER;
  *opSubType = static_cast<EnumQRVSubTypes>(0);
  HRESULT hr = hReadChecks();
  if (FAILED(hr)) return hr;
  *opSubType = mSubType;
  return S_OK;
}

HRESULT CQRVTreeObjectReference::put_SubType(EnumQRVSubTypes iSubType) {
  HRESULT hr = hWriteChecks();
  if (FAILED(hr)) return hr;
  mSubType = iSubType;
  hContext()->HolderContextMakeDirty(QrvStateDirty);
  return S_OK;
}

// Id, type and qualities change only through Initialize, the readers,
// populate and reference visitors; the container is not kept.
HRESULT CQRVTreeObjectReference::put_ID(BSTR) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::put_Type(EnumQRVObjectType) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::put_ProjectID(BSTR) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::get_ContainerID(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::put_ContainerID(BSTR) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::get_ContainerType(EnumQRVObjectType*) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::put_ContainerType(EnumQRVObjectType) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::get_Qualities(EnumQRVReferenceQualities*) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::put_Qualities(EnumQRVReferenceQualities) { return E_NOTIMPL; }

// ---------------------------------------------------------------------------
// Internal face

HRESULT CQRVTreeObjectReference::get_IDNS(GUID* opID) {
  if (opID == nullptr) return E_POINTER;
  *opID = GUID_NULL;
  HRESULT hr = hContext()->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  *opID = mObjectRef.mID;
  return S_OK;
}

HRESULT CQRVTreeObjectReference::get_TypeNS(EnumQRVObjectType* opType) {
  if (opType == nullptr) return E_POINTER;
  *opType = QrvTypeReserved;
  HRESULT hr = hContext()->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  *opType = mObjectRef.mType;
  return S_OK;
}

HRESULT CQRVTreeObjectReference::get_NameNS(BSTR* opName) {
  if (opName == nullptr) return E_POINTER;
  *opName = nullptr;
  HRESULT hr = hContext()->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  return hCopyText(mName.mValue, opName);
}

HRESULT CQRVTreeObjectReference::put_NameNS(BSTR iName) {
  HRESULT hr = hContext()->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  mName.Set(iName);
  hContext()->HolderContextMakeDirty(QrvStateDirty);
  return S_OK;
}

HRESULT CQRVTreeObjectReference::get_SubTypeNS(EnumQRVSubTypes* opSubType) {
  if (opSubType == nullptr) return E_POINTER;
  *opSubType = static_cast<EnumQRVSubTypes>(0);
  HRESULT hr = hContext()->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  *opSubType = mSubType;
  return S_OK;
}

HRESULT CQRVTreeObjectReference::put_SubTypeNS(EnumQRVSubTypes iSubType) {
  HRESULT hr = hContext()->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  mSubType = iSubType;
  hContext()->HolderContextMakeDirty(QrvStateDirty);
  return S_OK;
}

HRESULT CQRVTreeObjectReference::put_IDNS(GUID*) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::put_TypeNS(EnumQRVObjectType) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::get_ProjectIDNS(GUID*) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::put_ProjectIDNS(GUID*) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::get_ContainerIDNS(GUID*) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::put_ContainerIDNS(GUID*) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::get_ContainerTypeNS(EnumQRVObjectType*) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::put_ContainerTypeNS(EnumQRVObjectType) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::get_QualitiesNS(EnumQRVReferenceQualities*) { return E_NOTIMPL; }
HRESULT CQRVTreeObjectReference::put_QualitiesNS(EnumQRVReferenceQualities) { return E_NOTIMPL; }

HRESULT CQRVTreeObjectReference::Initialize(const GUID* ipID, EnumQRVObjectType iType, const GUID* ipProjectID,
                                            const GUID*, EnumQRVObjectType) {
  HRESULT hr = hContext()->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  mObjectRef.mID = ipID != nullptr ? *ipID : GUID_NULL;
  mObjectRef.mType = iType;
  LeanHolders::ApplyConfigurationRule(mObjectRef.mQualities, ipProjectID, iType);
  hContext()->HolderContextMakeDirty(kDirtyBits);
  return S_OK;
}

// ---------------------------------------------------------------------------
// Holder protocol

void CQRVTreeObjectReference::LeanClear() { mName.mValue.clear(); }

void CQRVTreeObjectReference::LeanReset() {
  mObjectRef.Clear();
  mName.mValue.clear();
  mSubType = static_cast<EnumQRVSubTypes>(0);
}

void CQRVTreeObjectReference::LeanDestruct() {}

void CQRVTreeObjectReference::Populate(HRESULT&, PopulationContext& irContext,
                                       const CQRVTreeObjectReference* ipSource) {
  if (ipSource == nullptr || ipSource == this) return;
  mObjectRef.Populate(irContext, ipSource->mObjectRef);
  mName.Set(ipSource->mName.Get());
  mSubType = ipSource->mSubType;
}

void CQRVTreeObjectReference::ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext,
                                                   ICQRVGovernor* ipSource) {
  // Only another reference part answers the internal face.
  ICQRVObjectReference* lpFace = nullptr;
  if (ipSource == nullptr ||
      FAILED(ipSource->QueryInterface(IID_ICQRVObjectReference, reinterpret_cast<void**>(&lpFace))) ||
      lpFace == nullptr) {
    if (SUCCEEDED(ioResult)) ioResult = E_NOINTERFACE;
    return;
  }
  Populate(ioResult, irContext, static_cast<const CQRVTreeObjectReference*>(lpFace));
  lpFace->Release();
}

void CQRVTreeObjectReference::IterateMetadataDependents() { mObjectRef.IterateMetadataDependents(GetGovernor()); }

VisitCode CQRVTreeObjectReference::VisitReferences(LeanReferenceVisitor& irVisitor) {
  // The holder nulls a removed reference in place; the part stays with its owner.
  return mObjectRef.VisitReference(GetGovernor(), irVisitor) == VISIT_ABORT ? VISIT_ABORT : VISIT_CONTINUE;
}

void CQRVTreeObjectReference::IteratePromptDependents(HRESULT&, ICQRVResolutionWorkspace* ipWorkspace) {
  mObjectRef.IteratePromptDependents(GetGovernor(), ipWorkspace);
}

VisitCode CQRVTreeObjectReference::VisitAll(LeanUniversalVisitor& irVisitor, int iIndex) {
  VisitCode lCode = irVisitor.BeginVisitStructure(iIndex, hContext(), kTag);
  if (lCode == VISIT_CONTINUE) lCode = irVisitor.VisitInteger(2, static_cast<int>(mSubType));
  if (lCode == VISIT_PRUNE) return VISIT_CONTINUE;
  if (lCode != VISIT_CONTINUE) return lCode;
  return irVisitor.EndVisitStructure(iIndex, hContext(), kTag);
}

// --- block stream ---------------------------------------------------------------

void CQRVTreeObjectReference::Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags) {
  irStream.WriteBlockHeader(kBlock);
  irStream.WriteByte((mObjectRef.mQualities & QrvQualitiesConfiguration) ? 1 : 0);
  irStream << mObjectRef.mID;
  irStream.WriteByte(static_cast<int8_t>(mObjectRef.mType));
  irStream.WriteWString(std::wstring_view(mName.mValue.c_str(), mName.mValue.size()));
  irStream << static_cast<int>(mSubType);
  irStream.FinishWriteBlock(kBlock);
}

void CQRVTreeObjectReference::Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags) {
  const uint16_t lHeader = hEnterBlock(irStream);
  // Named items ahead of the positional fields are passed over.
  if ((lHeader & 0x8000) != 0 && (lHeader & kBlockVersionMask) != 0) {
    for (uint16_t h = irStream.ReadBlockHeader(); h != 0; h = irStream.ReadBlockHeader()) irStream.FinishReadBlock();
  }
  // Read whole before anything changes, so that damaged data leaves the part as it was.
  const int lConfiguration = irStream.ReadByte();
  GUID lID = GUID_NULL;
  irStream >> lID;
  const int lType = irStream.ReadByte();
  const std::wstring lName = irStream.ReadWString();
  int lSubType = 0;
  irStream >> lSubType;
  irStream.FinishReadBlock();
  mObjectRef.mID = lID;
  mObjectRef.mType = static_cast<EnumQRVObjectType>(lType);
  if (lConfiguration & 1)
    mObjectRef.mQualities |= QrvQualitiesConfiguration;
  else
    mObjectRef.mQualities &= ~QrvQualitiesConfiguration;
  mName.mValue.assign(lName.c_str(), lName.size());
  mSubType = static_cast<EnumQRVSubTypes>(lSubType);
}

void CQRVTreeObjectReference::Size(StreamSize& irSize, EnumQRVSourceFlags) {
  irSize.AccumulateBlocks(1);
  irSize.AccumulateGUID(1);
  irSize.AccumulateBytes(2);
  irSize.AccumulateIntegers(1);
  irSize.AccumulateString(mName.mValue.c_str());
}

void CQRVTreeObjectReference::WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*,
                                          EnumQRVSourceFlags) {
  irStream.WriteBlockHeader(kBlock);
  irStream << mObjectRef.mID;
  irStream.WriteByte(static_cast<int8_t>(mObjectRef.mType));
  irStream << mObjectRef.mQualities;
  irStream.WriteWString(std::wstring_view(mName.mValue.c_str(), mName.mValue.size()));
  irStream << static_cast<int>(mSubType);
  irStream.FinishWriteBlock(kBlock);
}

void CQRVTreeObjectReference::ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*,
                                         EnumQRVSourceFlags) {
  hEnterBlock(irStream);
  GUID lID = GUID_NULL;
  irStream >> lID;
  const int lType = irStream.ReadByte();
  int lQualities = 0;
  irStream >> lQualities;
  const std::wstring lName = irStream.ReadWString();
  int lSubType = 0;
  irStream >> lSubType;
  irStream.FinishReadBlock();
  mObjectRef.mID = lID;
  mObjectRef.mType = static_cast<EnumQRVObjectType>(lType);
  mObjectRef.mQualities = lQualities;
  mName.mValue.assign(lName.c_str(), lName.size());
  mSubType = static_cast<EnumQRVSubTypes>(lSubType);
}

// --- light XML and JSON ------------------------------------------------------------

HRESULT CQRVTreeObjectReference::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*,
                                          EnumQRVXMLFlags, const wchar_t* ipTag, IDispatch** oppNode, bool) {
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (SUCCEEDED(hr) && !lElement) hr = E_UNEXPECTED;
  if (SUCCEEDED(hr) && !mObjectRef.IsNull()) {
    CComPtr<IDispatch> lObject;
    hr = ipContext->CreateChildElement(lElement, Tag_CQRVTreeObjectReference_Object, &lObject);
    if (SUCCEEDED(hr) && !lObject) hr = E_UNEXPECTED;
    if (SUCCEEDED(hr))
      hr = ipContext->SetAttribute(lObject, Att_QRVID, CComVariant(KBase::Guid2String(mObjectRef.mID).c_str()));
    if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lObject, Att_Type, CComVariant(static_cast<int>(mObjectRef.mType)));
    if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lObject, Att_Qualities, CComVariant(mObjectRef.mQualities));
  }
  if (SUCCEEDED(hr))
    hr = ipContext->SetAttribute(lElement, Att_CQRVTreeObjectReference_Name, CComVariant(mName.mValue.c_str()));
  if (SUCCEEDED(hr))
    hr = ipContext->SetAttribute(lElement, Att_CQRVTreeObjectReference_SubType, CComVariant(static_cast<int>(mSubType)));
  if (FAILED(hr)) return hr;
  if (oppNode != nullptr) *oppNode = lElement.Detach();
  return S_OK;
}

HRESULT CQRVTreeObjectReference::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*,
                                         EnumQRVXMLFlags, const wchar_t* ipTag, IDispatch** oppNode, bool,
                                         bool iFindChild) {
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<MSXML20::IXMLDOMNode> lParentNode;
  if (FAILED(ipParent->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lParentNode))) ||
      !lParentNode)
    return E_NOINTERFACE;
  CComPtr<IDispatch> lElement;
  if (iFindChild) {
    HRESULT hr = LeanHolders::SelectElement(ipContext, ipParent, ipTag, lElement);
    if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  } else {
    lElement = ipParent;
  }
  CComPtr<IDispatch> lObject;
  HRESULT hr = ipContext->FindChildElement(lElement, Tag_CQRVTreeObjectReference_Object, &lObject);
  if (FAILED(hr)) return hr;
  if (hr == S_OK && lObject) {
    CComVariant lID;
    hr = ipContext->GetAttribute(lObject, Att_QRVID, &lID);
    if (FAILED(hr)) return hr;
    GUID lParsed = GUID_NULL;
    if (!LeanHolders::ParseIDText(lID, lParsed)) return kXMLSyntaxError;
    mObjectRef.mID = lParsed;
    int lValue = 0;
    hr = hReadInteger(ipContext, lObject, Att_Type, lValue);
    if (FAILED(hr)) return hr;
    mObjectRef.mType = static_cast<EnumQRVObjectType>(lValue);
    hr = hReadInteger(ipContext, lObject, Att_Qualities, lValue);
    if (FAILED(hr)) return hr;
    mObjectRef.mQualities = lValue;
  }
  CComVariant lName;
  hr = ipContext->GetAttribute(lElement, Att_CQRVTreeObjectReference_Name, &lName);
  if (FAILED(hr)) return hr;
  mName.Set(lName.vt == VT_BSTR ? lName.bstrVal : nullptr);
  int lSubType = 0;
  hr = hReadInteger(ipContext, lElement, Att_CQRVTreeObjectReference_SubType, lSubType);
  if (FAILED(hr)) return hr;
  mSubType = static_cast<EnumQRVSubTypes>(lSubType);
  if (oppNode != nullptr) *oppNode = lElement.Detach();
  return S_OK;
}

void CQRVTreeObjectReference::WriteJSON(KBase::String& ioText, CQRVUserRuntime*, EnumQRVXMLFlags,
                                        const wchar_t* ipName, bool iFirst, bool) {
  if (!iFirst) ioText += L',';
  if (ipName != nullptr) hJSONKey(ioText, ipName);
  ioText += L'{';
  hJSONKey(ioText, L"ob");
  ioText += L'{';
  hJSONKey(ioText, L"did");
  ioText += L'"';
  if (!mObjectRef.IsNull()) ioText += KBase::Guid2String(mObjectRef.mID);
  ioText += L"\",";
  hJSONKey(ioText, L"tp");
  ioText += KBase::ToDecimalWString(static_cast<int>(mObjectRef.mType));
  ioText += L',';
  hJSONKey(ioText, L"ql");
  ioText += KBase::ToDecimalWString(mObjectRef.mQualities);
  ioText += L"},";
  hJSONKey(ioText, L"n");
  ioText += L'"';
  bool lChanged = false;
  wchar_t* lpEscaped = nullptr;
  if (SUCCEEDED(KCOMShared::CheckValue(mName.mValue.c_str(), lChanged, lpEscaped,
                                       KCOMShared::XMLEscapeModeNodeText, true)) &&
      lChanged && lpEscaped != nullptr) {
    ioText += lpEscaped;
    delete[] lpEscaped;
  } else {
    ioText += mName.mValue.c_str();
  }
  ioText += L"\",";
  hJSONKey(ioText, L"stp");
  ioText += KBase::ToDecimalWString(static_cast<int>(mSubType));
  ioText += L'}';
}

// --- generic tree -------------------------------------------------------------------

void CQRVTreeObjectReference::WriteTree(KGenerics::Node* ipRoot, int iIndex) {
  if (ipRoot == nullptr) return;
  if (iIndex < 0) {
    iIndex = 0;
    if (ipRoot->GetNodeType() == KGenerics::NODE_MAP || ipRoot->GetNodeType() == KGenerics::NODE_VECTOR) {
      auto* lpRoot = static_cast<KGenerics::Map*>(ipRoot);
      for (KGenerics::Node* lp = lpRoot->NextMember(-1); lp != nullptr; lp = lpRoot->NextMember(lp->GetIndex()))
        iIndex = lp->GetIndex() + 1;
    }
  }
  // Made with the part's own tag: it holds the reference view and the two members after it.
  KGenerics::Node* lpNode = ipRoot->AddMember(iIndex, KGenerics::NODE_MAP, 0, kTag);
  if (lpNode == nullptr || lpNode->GetNodeType() != KGenerics::NODE_MAP) return;
  auto* lpMap = static_cast<KGenerics::Map*>(lpNode);
  KHolder::ObjectReference lReference(0, KHolder::SITE_RESERVED);
  lReference.Attach(lpMap);
  lReference.SetFromSerialization(mObjectRef.mID, mObjectRef.mType, LeanHolders::GovernorTreeProjectID(GetGovernor()),
                                  GUID_NULL, QrvTypeReserved);
  mName.WriteTree(lpMap, kTreeName);
  if (KGenerics::Node* lp = lpMap->AddMember(kTreeSubType, KGenerics::NODE_INTEGER, 0, KGenerics::TAG_RESERVED))
    static_cast<KGenerics::Integer*>(lp)->Set(static_cast<int>(mSubType));
}

void CQRVTreeObjectReference::ReadTree(KGenerics::Map* ipMap) {
  mObjectRef.ReadTree(ipMap, kTag);
  if (ipMap == nullptr || ipMap->GetNodeType() != KGenerics::NODE_MAP || ipMap->GetSemanticTag() != kTag) return;
  mName.mValue.clear();
  mName.ReadTree(ipMap, kTreeName);
  KGenerics::Node* lp = ipMap->GetMember(kTreeSubType);
  if (lp != nullptr && lp->GetNodeType() == KGenerics::NODE_INTEGER)
    mSubType = static_cast<EnumQRVSubTypes>(static_cast<KGenerics::Integer*>(lp)->Get());
}

// --- full XML -------------------------------------------------------------------------

HRESULT CQRVTreeObjectReference::SaveDefnToXML(ICQRVXMLContext* ipContext, IDispatch* ipParent) {
  if (ipContext == nullptr) return E_NOINTERFACE;
  int lNoLookup = 0;
  HRESULT hr = ipContext->get_Option(kOptionNoLookup, &lNoLookup);
  if (FAILED(hr)) return hr;
  if (lNoLookup == 0 && SUCCEEDED(hContext()->HolderContextChecks(QrvSourceDefn)) && !mObjectRef.IsNull()) {
    GUID lProject = GUID_NULL;
    HRESULT lFound = S_OK;
    if (mObjectRef.mQualities & QrvQualitiesConfiguration) {
      lProject = gID_Configuration;
    } else {
      CComPtr<ICQRVObjectInfo> lGovernor;
      lFound = hContext()->HolderContextGetGovernor(&lGovernor);
      if (SUCCEEDED(lFound)) lFound = lGovernor ? lGovernor->get_ProjectID(&lProject) : E_UNEXPECTED;
    }
    if (SUCCEEDED(lFound)) {
      KCOMShared::CQRVReferenceKey lKey(mObjectRef.mID, mObjectRef.mType, GUID_NULL, QrvTypeReserved, lProject,
                                        QrvReferenceStrong);
      CComPtr<ICQRVObjectInfo> lObject;
      if (SUCCEEDED(hContext()->HolderContextFindReference(lKey, 0, &lObject)) && lObject) {
        hr = ipContext->WriteObjectByReference(ipParent, mObjectRef.mID, static_cast<int>(mObjectRef.mType), nullptr,
                                               kWriteObjectMode, 0, nullptr);
        return FAILED(hr) ? hr : S_OK;
      }
    }
  }
  // The bare element. Its project follows the same rule as every other full
  // reference of the part, since the part keeps no project of its own.
  const bool lDefinition = SUCCEEDED(hContext()->HolderContextChecks(QrvSourceDefn));
  const bool lReadable = lDefinition && SUCCEEDED(hContext()->HolderContextCheckAccess(4, true, true));
  const int lType = lReadable ? static_cast<int>(mObjectRef.mType) : 0;
  const wchar_t* lpTag = KCOMShared::ObjectAspectOf(lType).mXMLType;
  // A type without its own element name is written as a plain object element.
  if (lpTag == nullptr || *lpTag == 0) lpTag = Tag_CQRVTreeObjectReference_Object;
  CComPtr<IDispatch> lElement;
  hr = ipContext->CreateChildElement(ipParent, lpTag, &lElement);
  if (SUCCEEDED(hr) && !lElement) hr = E_UNEXPECTED;
  const GUID lID = lDefinition ? mObjectRef.mID : GUID_NULL;
  const GUID lProject = hProject();
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, Att_QRVID, CComVariant(KBase::Guid2String(lID).c_str()));
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, Att_Type, CComVariant(lType));
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, Att_SubType, CComVariant(static_cast<int>(mSubType)));
  if (SUCCEEDED(hr))
    hr = ipContext->SetAttribute(lElement, Att_ProjectGUID, CComVariant(KBase::Guid2String(lProject).c_str()));
  if (SUCCEEDED(hr)) hr = ipContext->SetNodeText(lElement, mName.mValue.c_str(), 0);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVTreeObjectReference::LoadItemFromXML(MSXML20::IXMLDOMNode* ipNode, ICQRVXMLContext* ipContext) {
  if (ipContext == nullptr || ipNode == nullptr) return E_INVALIDARG;
  GUID lID = GUID_NULL;
  int lType = 0;
  HRESULT hr = ipContext->ReadObjectIDAndType(ipNode, &lID, &lType);
  if (FAILED(hr)) return hr;
  if (hr == S_FALSE) return S_OK;
  CComVariant lProjectText;
  hr = ipContext->GetAttribute(ipNode, Att_ProjectGUID, &lProjectText);
  if (FAILED(hr)) return hr;
  GUID lProject = GUID_NULL;
  if (lProjectText.vt == VT_BSTR && lProjectText.bstrVal != nullptr &&
      !KBase::String2Guid(lProjectText.bstrVal, lProject))
    lProject = GUID_NULL;
  hr = hContext()->HolderContextChecks(QrvSourceDefn);
  if (FAILED(hr)) return hr;
  mObjectRef.mID = lID;
  mObjectRef.mType = static_cast<EnumQRVObjectType>(lType);
  LeanHolders::ApplyConfigurationRule(mObjectRef.mQualities, &lProject, mObjectRef.mType);
  hContext()->HolderContextMakeDirty(kDirtyBits);
  CComVariant lSubType;
  hr = ipContext->GetTypedAttribute(ipNode, Att_SubType, VT_I4, &lSubType);
  if (FAILED(hr)) return hr;
  if (hr == S_OK && lSubType.vt == VT_I4) put_SubTypeNS(static_cast<EnumQRVSubTypes>(lSubType.lVal));
  CComBSTR lText;
  hr = ipNode->get_text(&lText);
  if (FAILED(hr)) return hr;
  if (lText.Length() > 0) put_NameNS(lText);
  return S_OK;
}
