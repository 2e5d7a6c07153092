#include "LeanHolders/LeanMapStructs.h"

#include <cstring>
#include <cwchar>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KCOMShared/JSON.h"
#include "KGenerics/SemanticTag.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanTypedReferences.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVObject/QRVGovernor.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

KBase::Buffer* hBufferOf(CQRVGovernor* ipGovernor) { return ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr; }

void hJSONKey(KBase::String& ioOut, const wchar_t* ipKey) {
  ioOut += L'"';
  ioOut += ipKey;
  ioOut += L"\":";
}

void hJSONOpen(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) {
  if (!iFirst) ioOut += L',';
  if (ipName != nullptr) hJSONKey(ioOut, ipName);
  ioOut += L'{';
}

void hJSONText(KBase::String& ioOut, const wchar_t* ipKey, const LeanString& irText) {
  hJSONKey(ioOut, ipKey);
  bool lChanged = false;
  wchar_t* lpEscaped = nullptr;
  HRESULT hr = KCOMShared::CheckValue(irText.Get(), lChanged, lpEscaped, KCOMShared::XMLEscapeModeNodeText, true);
  ioOut += L'"';
  ioOut += SUCCEEDED(hr) && lChanged && lpEscaped != nullptr ? lpEscaped : irText.Get();
  ioOut += L'"';
  delete[] lpEscaped;
}

// Only the key struct adds the integer; the rest is the common structure visit.
VisitCode hVisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex,
                    KGenerics::SemanticTag iTag, const int* ipInteger) {
  VisitCode lCode = irVisitor.BeginVisitStructure(iIndex, ipStructure, iTag);
  if (lCode == VISIT_CONTINUE && ipInteger != nullptr) lCode = irVisitor.VisitInteger(1, *ipInteger);
  if (lCode == VISIT_CONTINUE) return irVisitor.EndVisitStructure(iIndex, ipStructure, iTag);
  if (lCode == VISIT_PRUNE) return VISIT_CONTINUE;
  return lCode;
}

void hReadWString(KSerialization::ReadBlockStream& irStream, LeanString& orText) {
  const std::wstring lText = irStream.ReadWString();
  orText.mValue.assign(lText.c_str(), lText.size());
}

// The element of the struct: created under the parent by the tag.
HRESULT hCreateElement(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag,
                       CComPtr<IDispatch>& orElement) {
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &orElement);
  if (FAILED(hr)) return hr;
  return orElement ? S_OK : E_UNEXPECTED;
}

HRESULT hFinishWrite(HRESULT iResult, CComPtr<IDispatch>& irElement, IDispatch** oppNode) {
  if (FAILED(iResult)) return iResult;
  if (oppNode != nullptr) *oppNode = irElement.Detach();
  return S_OK;
}

// The struct's element for reading: the tag's child, or the parent itself.
// S_FALSE when the child is missing (nothing to read).
HRESULT hFindElement(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag, bool iParentTagNode,
                     CComPtr<IDispatch>& orElement) {
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(ipParent->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  if (!iParentTagNode) {
    orElement = ipParent;
    return S_OK;
  }
  HRESULT hr = ipContext->FindChildElement(ipParent, ipTag, &orElement);
  if (FAILED(hr)) return hr;
  return orElement ? S_OK : S_FALSE;
}

HRESULT hSetText(ICQRVXMLContext* ipContext, IDispatch* ipElement, const wchar_t* ipName, const LeanString& irText) {
  CComVariant lValue(irText.Get());
  if (lValue.vt != VT_BSTR) return E_OUTOFMEMORY;
  return ipContext->SetAttribute(ipElement, ipName, lValue);
}

// A missing attribute, or one without text, stores the empty string.
HRESULT hGetText(ICQRVXMLContext* ipContext, IDispatch* ipElement, const wchar_t* ipName, LeanString& orText) {
  CComVariant lValue;
  HRESULT hr = ipContext->GetAttribute(ipElement, ipName, &lValue);
  if (FAILED(hr)) return hr;
  orText.Set(lValue.vt == VT_BSTR ? lValue.bstrVal : nullptr);
  return S_OK;
}

// The reader's element goes out only after a successful read.
HRESULT hFinishRead(HRESULT iResult, CComPtr<IDispatch>& irElement, IDispatch** oppNode) {
  if (FAILED(iResult)) return iResult;
  if (oppNode != nullptr) *oppNode = irElement.Detach();
  return S_OK;
}

// Reads each named item the struct knows; the block rule is shared by every map struct.
template <class TReset, class TPositional, class TNamed>
void hReadBlock(KSerialization::ReadBlockStream& irStream, TReset iReset, TPositional iPositional, TNamed iNamed) {
  class Reader final : public LeanMapStructReader {
   public:
    Reader(TReset& irReset, TPositional& irPositional, TNamed& irNamed)
        : mrReset(irReset), mrPositional(irPositional), mrNamed(irNamed) {}
    void Reset() override { mrReset(); }
    void ReadPositional(KSerialization::ReadBlockStream& irIn) override { mrPositional(irIn); }
    bool ReadNamed(const char* ipName, KSerialization::ReadBlockStream& irIn) override { return mrNamed(ipName, irIn); }

   private:
    TReset& mrReset;
    TPositional& mrPositional;
    TNamed& mrNamed;
  } lReader(iReset, iPositional, iNamed);
  LeanTypedReferenceStructs::ReadBlock(irStream, lReader);
}

void hEnterMobileBlock(KSerialization::ReadBlockStream& irStream) {
  // A missing block is damaged data: finishing one never entered would leave the enclosing block.
  if (irStream.ReadBlockHeader() == 0) throw KSerialization::ReadStreamException(L"A block was expected.");
}

}  // namespace

// --- StringPairKey ----------------------------------------------------------------------

bool StringPairKey::Predicate::operator()(const StringPairKey* ipLeft, const StringPairKey* ipRight) const {
  const int lFirst = std::wcscmp(ipLeft->GetStr1(), ipRight->GetStr1());
  if (lFirst != 0) return lFirst < 0;
  return std::wcscmp(ipLeft->GetStr2(), ipRight->GetStr2()) < 0;
}

StringPairKey::StringPairKey(CQRVGovernor* ipGovernor)
    : mStr1(hBufferOf(ipGovernor)), mStr2(hBufferOf(ipGovernor)) {}

StringPairKey::StringPairKey(CQRVGovernor* ipGovernor, const wchar_t* ipStr1, const wchar_t* ipStr2)
    : StringPairKey(ipGovernor) {
  SetStr1(ipStr1);
  SetStr2(ipStr2);
}

StringPairKey::StringPairKey(const wchar_t* ipStr1, const wchar_t* ipStr2) : StringPairKey(nullptr, ipStr1, ipStr2) {}

StringPairKey::~StringPairKey() {
  mStr1.LeanClear(nullptr);
  mStr2.LeanClear(nullptr);
}

void StringPairKey::LeanClear(CQRVGovernor* ipGovernor) {
  mStr1.LeanClear(ipGovernor);
  mStr2.LeanClear(ipGovernor);
}

void StringPairKey::LeanReset(CQRVGovernor* ipGovernor) { LeanClear(ipGovernor); }

void StringPairKey::Populate(HRESULT&, CQRVGovernor*, PopulationContext&, const StringPairKey* ipSource) {
  if (ipSource == nullptr || ipSource == this) return;
  SetStr1(ipSource->GetStr1());
  SetStr2(ipSource->GetStr2());
}

VisitCode StringPairKey::VisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex) {
  return hVisitAll(irVisitor, ipStructure, iIndex, KGenerics::TAG_STRUCTURE_STRINGPAIR_KEY, nullptr);
}

void StringPairKey::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream.WriteBlockHeader(kLeanMapStructBlock);
  irStream << GetStr1() << GetStr2();
  irStream.FinishWriteBlock(kLeanMapStructBlock);
}

void StringPairKey::Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int) {
  hReadBlock(
      irStream, [&] { LeanReset(ipGovernor); },
      [&](KSerialization::ReadBlockStream& irIn) {
        hReadWString(irIn, mStr1);
        hReadWString(irIn, mStr2);
      },
      [&](const char* ipName, KSerialization::ReadBlockStream& irIn) {
        LeanString* lpText = std::strcmp(ipName, "Str1") == 0   ? &mStr1
                             : std::strcmp(ipName, "Str2") == 0 ? &mStr2
                                                                : nullptr;
        if (lpText != nullptr) hReadWString(irIn, *lpText);
        return lpText != nullptr;
      });
}

void StringPairKey::Size(StreamSize& irSize, int) const {
  irSize.AccumulateString(GetStr1());
  irSize.AccumulateString(GetStr2());
  irSize.AccumulateBlocks(1);
}

void StringPairKey::WriteMobile(CQRVGovernor*, KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*,
                                int iFlags) const {
  Write(irStream, iFlags);
}

void StringPairKey::ReadMobile(CQRVGovernor*, KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*, int) {
  hEnterMobileBlock(irStream);
  hReadWString(irStream, mStr1);
  hReadWString(irStream, mStr2);
  irStream.FinishReadBlock();
}

HRESULT StringPairKey::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, int,
                                const wchar_t* ipTag, IDispatch** oppNode, bool) const {
  CComPtr<IDispatch> lElement;
  HRESULT hr = hCreateElement(ipContext, ipParent, ipTag, lElement);
  if (SUCCEEDED(hr)) hr = hSetText(ipContext, lElement, Att_StringPairKey_Str1, mStr1);
  if (SUCCEEDED(hr)) hr = hSetText(ipContext, lElement, Att_StringPairKey_Str2, mStr2);
  return hFinishWrite(hr, lElement, oppNode);
}

HRESULT StringPairKey::ReadXML(CQRVGovernor*, ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, int,
                               const wchar_t* ipTag, IDispatch** oppNode, bool, bool iParentTagNode) {
  CComPtr<IDispatch> lElement;
  HRESULT hr = hFindElement(ipContext, ipParent, ipTag, iParentTagNode, lElement);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  hr = hGetText(ipContext, lElement, Att_StringPairKey_Str1, mStr1);
  if (SUCCEEDED(hr)) hr = hGetText(ipContext, lElement, Att_StringPairKey_Str2, mStr2);
  return hFinishRead(hr, lElement, oppNode);
}

void StringPairKey::WriteJSON(KBase::String& ioOut, CQRVUserRuntime*, int, const wchar_t* ipName, bool iFirst,
                              bool) const {
  hJSONOpen(ioOut, ipName, iFirst);
  hJSONText(ioOut, Att_StringPairKey_Str1, mStr1);
  ioOut += L',';
  hJSONText(ioOut, Att_StringPairKey_Str2, mStr2);
  ioOut += L'}';
}

// --- StringIntegerKey -------------------------------------------------------------------

bool StringIntegerKey::Predicate::operator()(const StringIntegerKey* ipLeft, const StringIntegerKey* ipRight) const {
  const int lText = std::wcscmp(ipLeft->GetStr(), ipRight->GetStr());
  if (lText != 0) return lText < 0;
  return ipLeft->GetInt() < ipRight->GetInt();
}

StringIntegerKey::StringIntegerKey(CQRVGovernor* ipGovernor) : mStr(hBufferOf(ipGovernor)) {}

StringIntegerKey::StringIntegerKey(CQRVGovernor* ipGovernor, const wchar_t* ipStr, int iInt)
    : mStr(hBufferOf(ipGovernor)), mInt(iInt) {
  SetStr(ipStr);
}

StringIntegerKey::StringIntegerKey(const wchar_t* ipStr, int iInt) : StringIntegerKey(nullptr, ipStr, iInt) {}

void StringIntegerKey::LeanClear(CQRVGovernor* ipGovernor) { mStr.LeanClear(ipGovernor); }

void StringIntegerKey::LeanReset(CQRVGovernor* ipGovernor) {
  mStr.LeanClear(ipGovernor);
  mInt = 0;
}

void StringIntegerKey::Populate(HRESULT&, CQRVGovernor*, PopulationContext&, const StringIntegerKey* ipSource) {
  if (ipSource == nullptr || ipSource == this) return;
  SetStr(ipSource->GetStr());
  mInt = ipSource->mInt;
}

VisitCode StringIntegerKey::VisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex) {
  return hVisitAll(irVisitor, ipStructure, iIndex, KGenerics::TAG_STRUCTURE_STRING_INTEGER_KEY, &mInt);
}

void StringIntegerKey::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream.WriteBlockHeader(kLeanMapStructBlock);
  irStream << GetStr() << mInt;
  irStream.FinishWriteBlock(kLeanMapStructBlock);
}

void StringIntegerKey::Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int) {
  hReadBlock(
      irStream, [&] { LeanReset(ipGovernor); },
      [&](KSerialization::ReadBlockStream& irIn) {
        hReadWString(irIn, mStr);
        irIn >> mInt;
      },
      [&](const char* ipName, KSerialization::ReadBlockStream& irIn) {
        if (std::strcmp(ipName, "Str") == 0) {
          hReadWString(irIn, mStr);
          return true;
        }
        if (std::strcmp(ipName, "Int") == 0) {
          irIn >> mInt;
          return true;
        }
        return false;
      });
}

void StringIntegerKey::Size(StreamSize& irSize, int) const {
  irSize.AccumulateString(GetStr());
  irSize.AccumulateBlocks(1);
  irSize.AccumulateIntegers(1);
}

void StringIntegerKey::WriteMobile(CQRVGovernor*, KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*,
                                   int iFlags) const {
  Write(irStream, iFlags);
}

void StringIntegerKey::ReadMobile(CQRVGovernor*, KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*, int) {
  hEnterMobileBlock(irStream);
  hReadWString(irStream, mStr);
  irStream >> mInt;
  irStream.FinishReadBlock();
}

HRESULT StringIntegerKey::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, int,
                                   const wchar_t* ipTag, IDispatch** oppNode, bool) const {
  CComPtr<IDispatch> lElement;
  HRESULT hr = hCreateElement(ipContext, ipParent, ipTag, lElement);
  if (SUCCEEDED(hr)) hr = hSetText(ipContext, lElement, Att_StringIntegerKey_Str, mStr);
  if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, Att_StringIntegerKey_Int, CComVariant(mInt));
  return hFinishWrite(hr, lElement, oppNode);
}

HRESULT StringIntegerKey::ReadXML(CQRVGovernor*, ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*,
                                  int, const wchar_t* ipTag, IDispatch** oppNode, bool, bool iParentTagNode) {
  CComPtr<IDispatch> lElement;
  HRESULT hr = hFindElement(ipContext, ipParent, ipTag, iParentTagNode, lElement);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  hr = hGetText(ipContext, lElement, Att_StringIntegerKey_Str, mStr);
  if (SUCCEEDED(hr)) {
    CComVariant lInt;
    hr = ipContext->GetAttribute(lElement, Att_StringIntegerKey_Int, &lInt);
    if (SUCCEEDED(hr)) hr = lInt.ChangeType(VT_I4);
    if (SUCCEEDED(hr)) mInt = lInt.vt == VT_I4 ? static_cast<int>(lInt.lVal) : 0;
  }
  return hFinishRead(hr, lElement, oppNode);
}

void StringIntegerKey::WriteJSON(KBase::String& ioOut, CQRVUserRuntime*, int, const wchar_t* ipName, bool iFirst,
                                 bool) const {
  hJSONOpen(ioOut, ipName, iFirst);
  hJSONText(ioOut, Att_StringIntegerKey_Str, mStr);
  ioOut += L',';
  hJSONKey(ioOut, Att_StringIntegerKey_Int);
  ioOut += KBase::ToDecimalWString(mInt);
  ioOut += L'}';
}

// --- IntergerSetStruct ------------------------------------------------------------------

IntergerSetStruct::IntergerSetStruct(CQRVGovernor* ipGovernor) : mValue(hBufferOf(ipGovernor)) {}

void IntergerSetStruct::Populate(HRESULT&, CQRVGovernor* ipGovernor, PopulationContext&,
                                 const IntergerSetStruct* ipSource) {
  if (ipSource == nullptr || ipSource == this) return;
  mValue.Clear();
  mValue.Populate(ipGovernor, ipSource->mValue);
}

VisitCode IntergerSetStruct::VisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex) {
  return hVisitAll(irVisitor, ipStructure, iIndex, KGenerics::TAG_STRUCTURE_INTEGER_SET_STRUCT_VALUE, nullptr);
}

void IntergerSetStruct::Write(KSerialization::WriteBlockStream& irStream, int iFlags) const {
  irStream.WriteBlockHeader(kLeanMapStructBlock);
  mValue.Write(irStream, iFlags);
  irStream.FinishWriteBlock(kLeanMapStructBlock);
}

void IntergerSetStruct::Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags) {
  // The set's own reader empties it first and bounds the count by the stream.
  auto lPositional = [&](KSerialization::ReadBlockStream& irIn) { mValue.Read(ipGovernor, irIn, iFlags); };
  hReadBlock(irStream, [&] { LeanReset(ipGovernor); }, lPositional,
             [&](const char* ipName, KSerialization::ReadBlockStream& irIn) {
               if (std::strcmp(ipName, "Value") != 0) return false;
               lPositional(irIn);
               return true;
             });
}

void IntergerSetStruct::Size(StreamSize& irSize, int iFlags) const {
  irSize.AccumulateBlocks(1);
  mValue.Size(irSize, iFlags);
}

void IntergerSetStruct::WriteMobile(CQRVGovernor*, KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*,
                                    int) const {
  irStream.WriteBlockHeader(kLeanMapStructBlock);
  irStream.FinishWriteBlock(kLeanMapStructBlock);
}

void IntergerSetStruct::ReadMobile(CQRVGovernor*, KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*, int) {
  hEnterMobileBlock(irStream);
  irStream.FinishReadBlock();
}

HRESULT IntergerSetStruct::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, int,
                                    const wchar_t* ipTag, IDispatch** oppNode, bool) const {
  CComPtr<IDispatch> lElement;
  HRESULT hr = hCreateElement(ipContext, ipParent, ipTag, lElement);
  if (SUCCEEDED(hr)) hr = mValue.WriteXML(ipContext, lElement, Tag_IntergerSetStruct_Value);
  // Any answer but S_OK ends the write with it.
  if (hr != S_OK) return hr;
  return hFinishWrite(hr, lElement, oppNode);
}

HRESULT IntergerSetStruct::ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                                   CQRVUserRuntime*, int, const wchar_t* ipTag, IDispatch** oppNode, bool,
                                   bool iParentTagNode) {
  CComPtr<IDispatch> lElement;
  HRESULT hr = hFindElement(ipContext, ipParent, ipTag, iParentTagNode, lElement);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  hr = mValue.ReadXML(ipGovernor, ipContext, lElement, Tag_IntergerSetStruct_Value);
  return hFinishRead(hr, lElement, oppNode);
}

void IntergerSetStruct::WriteJSON(KBase::String& ioOut, CQRVUserRuntime*, int, const wchar_t* ipName, bool iFirst,
                                  bool) const {
  hJSONOpen(ioOut, ipName, iFirst);
  mValue.WriteJSON(ioOut, Tag_IntergerSetStruct_Value, true);
  ioOut += L'}';
}

// --- VariantMapStruct -------------------------------------------------------------------

VariantMapStruct::VariantMapStruct(CQRVGovernor* ipGovernor) : mValue(hBufferOf(ipGovernor)) {}

void VariantMapStruct::LeanClear(CQRVGovernor* ipGovernor) { mValue.Clear(hBufferOf(ipGovernor)); }

void VariantMapStruct::LeanReset(CQRVGovernor* ipGovernor) { mValue.Clear(hBufferOf(ipGovernor)); }

void VariantMapStruct::Populate(HRESULT&, CQRVGovernor* ipGovernor, PopulationContext&,
                                const VariantMapStruct* ipSource) {
  if (ipSource == nullptr || ipSource == this) return;
  mValue.Populate(ipGovernor, ipSource->mValue);
}

VisitCode VariantMapStruct::VisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex) {
  return hVisitAll(irVisitor, ipStructure, iIndex, KGenerics::TAG_STRUCTURE_VARIANT_MAP_STRUCT_VALUE, nullptr);
}

void VariantMapStruct::Write(KSerialization::WriteBlockStream& irStream, int iFlags) const {
  irStream.WriteBlockHeader(kLeanMapStructBlock);
  mValue.Write(irStream, static_cast<EnumQRVSourceFlags>(iFlags));
  irStream.FinishWriteBlock(kLeanMapStructBlock);
}

void VariantMapStruct::Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags) {
  // The variant map's reader empties the map first and bounds the count by the stream.
  auto lPositional = [&](KSerialization::ReadBlockStream& irIn) {
    mValue.Read(ipGovernor, irIn, static_cast<EnumQRVSourceFlags>(iFlags));
  };
  hReadBlock(irStream, [&] { LeanReset(ipGovernor); }, lPositional,
             [&](const char* ipName, KSerialization::ReadBlockStream& irIn) {
               if (std::strcmp(ipName, "Value") != 0) return false;
               lPositional(irIn);
               return true;
             });
}

void VariantMapStruct::Size(StreamSize& irSize, int iFlags) const {
  irSize.AccumulateBlocks(1);
  mValue.Size(irSize, static_cast<EnumQRVSourceFlags>(iFlags));
}

void VariantMapStruct::WriteMobile(CQRVGovernor*, KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*,
                                   int) const {
  irStream.WriteBlockHeader(kLeanMapStructBlock);
  mValue.WriteMobile(irStream);
  irStream.FinishWriteBlock(kLeanMapStructBlock);
}

void VariantMapStruct::ReadMobile(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream,
                                  CQRVUserRuntime*, int) {
  hEnterMobileBlock(irStream);
  mValue.ReadMobile(ipGovernor, irStream);
  irStream.FinishReadBlock();
}

HRESULT VariantMapStruct::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime,
                                   int iFlags, const wchar_t* ipTag, IDispatch** oppNode, bool) const {
  CComPtr<IDispatch> lElement;
  HRESULT hr = hCreateElement(ipContext, ipParent, ipTag, lElement);
  if (SUCCEEDED(hr))
    hr = mValue.WriteXML(ipContext, lElement, ipRuntime, static_cast<EnumQRVXMLFlags>(iFlags),
                         Tag_VariantMapStruct_Value);
  // Any answer but S_OK ends the write with it.
  if (hr != S_OK) return hr;
  return hFinishWrite(hr, lElement, oppNode);
}

HRESULT VariantMapStruct::ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                                  CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipTag, IDispatch** oppNode,
                                  bool, bool iParentTagNode) {
  CComPtr<IDispatch> lElement;
  HRESULT hr = hFindElement(ipContext, ipParent, ipTag, iParentTagNode, lElement);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  hr = mValue.ReadXML(ipGovernor, ipContext, lElement, ipRuntime, static_cast<EnumQRVXMLFlags>(iFlags),
                      Tag_VariantMapStruct_Value);
  return hFinishRead(hr, lElement, oppNode);
}

void VariantMapStruct::WriteJSON(KBase::String& ioOut, CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipName,
                                 bool iFirst, bool) const {
  hJSONOpen(ioOut, ipName, iFirst);
  mValue.WriteJSON(ioOut, ipRuntime, static_cast<EnumQRVXMLFlags>(iFlags), Tag_VariantMapStruct_Value, true);
  ioOut += L'}';
}
