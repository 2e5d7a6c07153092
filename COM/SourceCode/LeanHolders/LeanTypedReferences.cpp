#include "LeanHolders/LeanTypedReferences.h"

#include <algorithm>
#include <cstring>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/HolderErrors.h"
#include "LeanHolders/ICQRVResolutionWorkspace.h"
#include "LeanHolders/LeanReferenceGovernor.h"
#include "LeanHolders/LeanReferenceVisitor.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "LeanHolders/PopulationContext.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVIncludes/ids/KnownObjectIds.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVObject/ReferenceKeySet.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

using KCOMShared::CQRVReferenceKey;
using KGenerics::VisitCode;

namespace {

constexpr int kRemovedQualities = QrvQualitiesWeak | QrvQualitiesConfiguration;  // 0x4002
constexpr uint16_t kBlockVersionMask = 0x3F;
constexpr uint16_t kBlockNamedItems = 0x8000;
constexpr uint16_t kNamedItemHeader = 1;

void hJSONKey(KBase::String& ioOut, const wchar_t* ipKey) {
  ioOut += L'"';
  ioOut += ipKey;
  ioOut += L"\":";
}

// Enters the block the reader stands on; a missing block is damaged data,
// since finishing a block that was never entered would leave the enclosing one.
uint16_t hEnterBlock(KSerialization::ReadBlockStream& irStream) {
  const uint16_t lHeader = irStream.ReadBlockHeader();
  if (lHeader == 0) throw KSerialization::ReadStreamException(L"A block was expected.");
  return lHeader;
}

void hReadPositional(LeanTypedReferenceFields& orValue, KSerialization::ReadBlockStream& irStream,
                     EnumQRVObjectType iType) {
  irStream.ReadByte();
  GUID lID = GUID_NULL;
  irStream >> lID;
  orValue.SetID(lID, nullptr, iType);
}

}  // namespace

// --- LeanTypedReferenceFields ----------------------------------------------------------

bool LeanTypedReferenceFields::IsNull() const { return mID == GUID_NULL; }

void LeanTypedReferenceFields::SetID(const GUID& irID, const GUID* ipProjectID, EnumQRVObjectType iType) {
  mID = irID;
  const bool lConfiguration = (ipProjectID != nullptr && *ipProjectID == gID_Configuration) ||
                              KCOMShared::ObjectLevelFromType(iType) == KCOMShared::QrvObjectLevelConfiguration;
  if (lConfiguration)
    mQualities |= QrvQualitiesConfiguration;
  else
    mQualities &= ~QrvQualitiesConfiguration;
}

void LeanTypedReferenceFields::SetFromReferenceKey(const CQRVReferenceKey& irKey, EnumQRVObjectType iType) {
  SetID(irKey.mID, &irKey.mProjectID, iType);
}

GUID LeanTypedReferenceFields::GetProjectID(CQRVGovernor* ipGovernor) const {
  return (mQualities & QrvQualitiesConfiguration) ? gID_Configuration
                                                  : LeanHolders::GovernorVisitProjectID(ipGovernor);
}

void LeanTypedReferenceFields::GetAsStructure(CQRVGovernor* ipGovernor, EnumQRVObjectType iType,
                                              StructQRVObjectReference& orReference) const {
  orReference.mID = mID;
  orReference.mType = iType;
  orReference.mProjectID = GetProjectID(ipGovernor);
  orReference.mContainerID = GUID_NULL;
  orReference.mContainerType = QrvTypeReserved;
  orReference.mQualities = (mQualities & QrvQualitiesWeak) ? QrvReferenceWeak : QrvReferenceStrong;
}

void LeanTypedReferenceFields::Reset() {
  mID = GUID_NULL;
  mQualities = 0;
}

void LeanTypedReferenceFields::Populate(PopulationContext& irContext, const LeanTypedReferenceFields& irSource,
                                        EnumQRVObjectType iType) {
  mID = irSource.mID;
  mQualities = irSource.mQualities;
  irContext.MapReferenceIDVoid(mID, iType, mQualities);
}

void LeanTypedReferenceFields::IterateMetadataDependents(CQRVGovernor* ipGovernor, EnumQRVObjectType iType) const {
  if (mQualities & QrvQualitiesWeak) return;
  LeanHolders::GovernorAddDependent(ipGovernor, mID, iType, GetProjectID(ipGovernor));
}

void LeanTypedReferenceFields::IteratePromptDependents(ICQRVResolutionWorkspace* ipWorkspace,
                                                       EnumQRVObjectType iType) const {
  if (IsNull() || ipWorkspace == nullptr) return;
  GUID lSubstituted = GUID_NULL;
  ipWorkspace->RegisterDependent(mID, iType, nullptr, &lSubstituted);
}

VisitCode LeanTypedReferenceFields::VisitReferences(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor,
                                                    EnumQRVObjectType iType) {
  if (IsNull()) return KGenerics::VISIT_CONTINUE;
  StructQRVObjectReference lReference;
  GetAsStructure(ipGovernor, iType, lReference);
  CQRVReferenceKey lKey(lReference);
  StructQRVObjectReference lNew{GUID_NULL, QrvTypeReserved, GUID_NULL, GUID_NULL, QrvTypeReserved, 0};
  const VisitCode lCode = irVisitor.Visit(lKey, &lNew);
  switch (lCode) {
    case KGenerics::VISIT_REMOVE:
      mID = GUID_NULL;
      mQualities &= ~kRemovedQualities;
      break;
    case KGenerics::VISIT_CHANGE:
    case KGenerics::VISIT_CHANGE_FRESH:
      SetID(lNew.mID, &lNew.mProjectID, iType);
      break;
    default:
      break;
  }
  return lCode;
}

// --- Map value struct forms ---------------------------------------------------------------

namespace LeanTypedReferenceStructs {

void Write(const LeanTypedReferenceFields& irValue, KSerialization::WriteBlockStream& irStream) {
  irStream.WriteBlockHeader(kLeanMapStructBlock);
  irStream.WriteByte(0);
  irStream << irValue.mID;
  irStream.FinishWriteBlock(kLeanMapStructBlock);
}

void ReadBlock(KSerialization::ReadBlockStream& irStream, LeanMapStructReader& irReader) {
  const uint16_t lCode = hEnterBlock(irStream);
  const bool lNamed = (lCode & kBlockNamedItems) != 0;
  if ((lCode & kBlockVersionMask) == 0) {
    irReader.Reset();
  } else {
    if (lNamed) {
      for (uint16_t h = irStream.ReadBlockHeader(); h != 0; h = irStream.ReadBlockHeader()) irStream.FinishReadBlock();
    }
    irReader.ReadPositional(irStream);
  }
  // The positional fields share the block with the named items that follow
  // them: finishing a block here would leave the struct's own block.
  if (lNamed) {
    while (irStream.MoreDataInBlock()) {
      const uint16_t h = irStream.ReadBlockHeader();
      // Anything but a block here is damaged; finishing would leave our own block.
      if (h == 0) throw KSerialization::ReadStreamException(L"A named item was expected.");
      if (h == kNamedItemHeader) irReader.ReadNamed(irStream.ReadString().c_str(), irStream);
      irStream.FinishReadBlock();
    }
  }
  irStream.FinishReadBlock();
}

void Read(LeanTypedReferenceFields& orValue, KSerialization::ReadBlockStream& irStream, EnumQRVObjectType iType) {
  class Reader final : public LeanMapStructReader {
   public:
    Reader(LeanTypedReferenceFields& orValue, EnumQRVObjectType iType) : mrValue(orValue), mType(iType) {}
    void Reset() override { mrValue.Reset(); }
    void ReadPositional(KSerialization::ReadBlockStream& irStream) override {
      hReadPositional(mrValue, irStream, mType);
    }
    bool ReadNamed(const char* ipName, KSerialization::ReadBlockStream& irStream) override {
      if (std::strcmp(ipName, "Value") != 0) return false;
      hReadPositional(mrValue, irStream, mType);
      return true;
    }

   private:
    LeanTypedReferenceFields& mrValue;
    EnumQRVObjectType mType;
  } lReader(orValue, iType);
  ReadBlock(irStream, lReader);
}

void Size(StreamSize& irSize) {
  irSize.AccumulateBlocks(1);
  irSize.AccumulateBytes(1);
  irSize.AccumulateGUID(1);
}

void WriteMobile(const LeanTypedReferenceFields& irValue, KSerialization::WriteBlockStream& irStream) {
  irStream.WriteBlockHeader(kLeanMapStructBlock);
  irStream << irValue.mID;
  irStream << irValue.mQualities;
  irStream.FinishWriteBlock(kLeanMapStructBlock);
}

void ReadMobile(LeanTypedReferenceFields& orValue, KSerialization::ReadBlockStream& irStream) {
  hEnterBlock(irStream);
  // Whole before anything changes, so a short block leaves the value as it was.
  GUID lID = GUID_NULL;
  int lQualities = 0;
  irStream >> lID;
  irStream >> lQualities;
  orValue.mID = lID;
  orValue.mQualities = lQualities;
  irStream.FinishReadBlock();
}

VisitCode VisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex,
                   KGenerics::SemanticTag iTag) {
  const VisitCode lCode = irVisitor.BeginVisitStructure(iIndex, ipStructure, iTag);
  if (lCode == KGenerics::VISIT_CONTINUE) return irVisitor.EndVisitStructure(iIndex, ipStructure, iTag);
  if (lCode == KGenerics::VISIT_PRUNE) return KGenerics::VISIT_CONTINUE;
  return lCode;
}

HRESULT WriteXML(const LeanTypedReferenceFields& irValue, EnumQRVObjectType iType, ICQRVXMLContext* ipContext,
                 IDispatch* ipParent, const wchar_t* ipTag, IDispatch** oppNode) {
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (!lElement) return E_UNEXPECTED;
  if (!irValue.IsNull()) {
    CComPtr<IDispatch> lValue;
    hr = ipContext->CreateChildElement(lElement, Tag_ColumnReference_Value, &lValue);
    if (SUCCEEDED(hr) && !lValue) hr = E_UNEXPECTED;
    if (SUCCEEDED(hr))
      hr = ipContext->SetAttribute(lValue, Att_QRVID, CComVariant(KBase::Guid2String(irValue.mID).c_str()));
    if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lValue, Att_Type, CComVariant(static_cast<int>(iType)));
    if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lValue, Att_Qualities, CComVariant(irValue.mQualities));
    if (FAILED(hr)) return hr;
  }
  if (oppNode != nullptr) *oppNode = lElement.Detach();
  return S_OK;
}

HRESULT ReadXML(LeanTypedReferenceFields& orValue, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                const wchar_t* ipTag, IDispatch** oppNode, bool iParentTagNode) {
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(ipParent->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  CComPtr<IDispatch> lElement;
  if (iParentTagNode) {
    HRESULT hr = ipContext->FindChildElement(ipParent, ipTag, &lElement);
    if (FAILED(hr)) return hr;
    if (!lElement) return S_OK;
  } else {
    lElement = ipParent;
  }
  CComPtr<IDispatch> lValue;
  HRESULT hr = ipContext->FindChildElement(lElement, Tag_ColumnReference_Value, &lValue);
  if (FAILED(hr)) return hr;
  if (!lValue) return S_OK;
  {
    CComVariant lID;
    hr = ipContext->GetAttribute(lValue, Att_QRVID, &lID);
    if (FAILED(hr)) return hr;
    GUID lParsed = GUID_NULL;
    if (lID.vt != VT_BSTR || lID.bstrVal == nullptr || !KBase::String2Guid(lID.bstrVal, lParsed))
      return E_ZKT_XML_SYNTAX_ERROR;
    orValue.mID = lParsed;
    CComVariant lQualities;
    hr = ipContext->GetAttribute(lValue, Att_Qualities, &lQualities);
    if (FAILED(hr)) return hr;
    hr = lQualities.ChangeType(VT_I4);
    if (FAILED(hr)) return hr;
    orValue.mQualities = lQualities.lVal;
  }
  if (oppNode != nullptr) *oppNode = lElement.Detach();
  return S_OK;
}

void WriteJSON(const LeanTypedReferenceFields& irValue, EnumQRVObjectType iType, KBase::String& ioOut,
               const wchar_t* ipName, bool iFirst) {
  if (!iFirst) ioOut += L',';
  if (ipName != nullptr) hJSONKey(ioOut, ipName);
  ioOut += L'{';
  hJSONKey(ioOut, L"va");
  ioOut += L'{';
  hJSONKey(ioOut, L"did");
  ioOut += L'"';
  if (!irValue.IsNull()) ioOut += KBase::Guid2String(irValue.mID);
  ioOut += L"\",";
  hJSONKey(ioOut, L"tp");
  ioOut += KBase::ToDecimalWString(static_cast<int>(iType));
  ioOut += L',';
  hJSONKey(ioOut, L"ql");
  ioOut += KBase::ToDecimalWString(irValue.mQualities);
  ioOut += L"}}";
}

}  // namespace LeanTypedReferenceStructs

// --- LeanTypedReferencesBase ----------------------------------------------------------------

LeanTypedReferencesBase::LeanTypedReferencesBase(KBase::Buffer* ipBuffer) : mIDs(KBase::Allocator<QRV_ID>(ipBuffer)) {}

void LeanTypedReferencesBase::Add(const QRV_ID& irID, int iIndex) {
  if (iIndex < 0)
    mIDs.push_back(irID);
  else
    mIDs.insert(mIDs.begin() + iIndex, irID);
}

void LeanTypedReferencesBase::Remove(int iIndex) { mIDs.erase(mIDs.begin() + iIndex); }

void LeanTypedReferencesBase::SetID(int iIndex, const QRV_ID& irID) { mIDs[static_cast<std::size_t>(iIndex)] = irID; }

void LeanTypedReferencesBase::Clear() { mIDs.clear(); }

void LeanTypedReferencesBase::swap(IDVector& iorIDs) { mIDs.swap(iorIDs); }

bool LeanTypedReferencesBase::Exist(const QRV_ID& irID) const {
  return std::find(mIDs.begin(), mIDs.end(), irID) != mIDs.end();
}
