// The scalar field holders: integer, boolean, double, string and id. Each
// lives inside its owner, copies itself from its twin on populate and
// persists itself in the owner's forms; the owner decides blocks and order.
#pragma once

#include "COM/ComTypes.h"
#include "KBase/String.h"
#include "KGenerics/VisitCode.h"

namespace KBase {
class Buffer;
}
namespace KGenerics {
class Node;
class Map;
}  // namespace KGenerics
namespace KHolder {
class Context;
}
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
struct StreamSize;
class CQRVGovernor;
class CQRVUserRuntime;
class ICQRVXMLContext;
class IDispatch;
class PopulationContext;
class LeanReferenceVisitor;
class LeanUniversalVisitor;
typedef GUID QRV_ID;

// Content of the wrong shape in light XML.
inline constexpr HRESULT E_ZKT_XML_SYNTAX_ERROR = static_cast<HRESULT>(0x80043038);

// What the in-place holders (integer, boolean, double, id) share: each keeps
// its value in mValue and is its own list or map element, kept in place with
// nothing to release. Holder derives from LeanInPlaceHolder<Holder, Value>.
template <class Holder, class Value>
class LeanInPlaceHolder {
 public:
  void Clear(KBase::Buffer*) { Self().mValue = Value(); }
  void Populate(CQRVGovernor*, const Holder& irSource) { Self().mValue = irSource.mValue; }
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) {
    return Self().ReadXML(nullptr, ipContext, ipNode, ipName);
  }
  bool operator==(const Holder& irOther) const { return Self().mValue == irOther.mValue; }

  // Element hooks of the list and map holders.
  typedef Value MemberType;
  static void CreateVectorItem(Holder& orItem, KBase::Buffer*) { orItem = Holder(); }
  static void CreateVectorItem(Holder& orItem, const MemberType& irValue, KBase::Buffer*) { orItem = Holder(irValue); }
  static void DeleteVectorItem(Holder&, KBase::Buffer*) {}
  static Holder& AsLeanHolder(Holder& irItem) { return irItem; }
  HRESULT GetAsMember(MemberType* opValue) const {
    if (opValue == nullptr) return E_POINTER;
    *opValue = Self().mValue;
    return S_OK;
  }

 private:
  Holder& Self() { return static_cast<Holder&>(*this); }
  const Holder& Self() const { return static_cast<const Holder&>(*this); }
};

class LeanInteger : public LeanInPlaceHolder<LeanInteger, int> {
 public:
  using LeanInPlaceHolder::ReadXML;
  explicit LeanInteger(int iValue = 0) : mValue(iValue) {}
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  void WriteTree(KGenerics::Node* ipNode, int iKey) const;
  void ReadTree(KGenerics::Map* ipMap, int iKey, int iDefault = 0);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  void Set(int iValue) { mValue = iValue; }
  int Get() const { return mValue; }
  HRESULT get_Value(KHolder::Context* ipContext, int* opValue) const;
  HRESULT put_Value(KHolder::Context* ipContext, int iValue);
  HRESULT get_ValueNS(KHolder::Context* ipContext, int* opValue) const;
  HRESULT put_ValueNS(KHolder::Context* ipContext, int iValue);
  bool operator<(const LeanInteger& irOther) const { return mValue < irOther.mValue; }

  int mValue;
};

class LeanBoolean : public LeanInPlaceHolder<LeanBoolean, bool> {
 public:
  using LeanInPlaceHolder::ReadXML;
  explicit LeanBoolean(bool iValue = false) : mValue(iValue) {}
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  void WriteTree(KGenerics::Node* ipNode, int iKey) const;
  void ReadTree(KGenerics::Map* ipMap, int iKey, bool iDefault);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  void Set(bool iValue) { mValue = iValue; }
  bool Get() const { return mValue; }
  void SetVB(VARIANT_BOOL iValue) { mValue = iValue != 0; }
  VARIANT_BOOL GetVB() const { return mValue ? VARIANT_TRUE : VARIANT_FALSE; }
  HRESULT get_Value(KHolder::Context* ipContext, bool* opValue) const;
  HRESULT put_Value(KHolder::Context* ipContext, bool iValue);
  HRESULT get_ValueNS(KHolder::Context* ipContext, bool* opValue) const;
  HRESULT put_ValueNS(KHolder::Context* ipContext, bool iValue);
  HRESULT get_Value(KHolder::Context* ipContext, VARIANT_BOOL* opValue) const;
  HRESULT put_Value(KHolder::Context* ipContext, VARIANT_BOOL iValue);
  HRESULT get_ValueNS(KHolder::Context* ipContext, VARIANT_BOOL* opValue) const;
  HRESULT put_ValueNS(KHolder::Context* ipContext, VARIANT_BOOL iValue);
  bool operator<(const LeanBoolean& irOther) const { return mValue < irOther.mValue; }

  bool mValue;
};

class LeanDouble : public LeanInPlaceHolder<LeanDouble, double> {
 public:
  using LeanInPlaceHolder::ReadXML;
  explicit LeanDouble(double iValue = 0.0) : mValue(iValue) {}
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  void Set(double iValue) { mValue = iValue; }
  double Get() const { return mValue; }
  HRESULT get_Value(KHolder::Context* ipContext, double* opValue) const;
  HRESULT put_Value(KHolder::Context* ipContext, double iValue);
  HRESULT get_ValueNS(KHolder::Context* ipContext, double* opValue) const;
  HRESULT put_ValueNS(KHolder::Context* ipContext, double iValue);
  bool operator<(const LeanDouble& irOther) const { return mValue < irOther.mValue; }

  double mValue;
};

class LeanString {
 public:
  explicit LeanString(KBase::Buffer* ipBuffer = nullptr) : mValue(KBase::Allocator<wchar_t>(ipBuffer)) {}
  LeanString(const wchar_t* ipText, KBase::Buffer* ipBuffer);
  explicit LeanString(CQRVGovernor* ipGovernor);
  void Clear(KBase::Buffer*) { mValue.clear(); }
  void LeanClear(CQRVGovernor*) { mValue.clear(); }
  void LeanDestruct() {}
  void IterateMetadataDependents(CQRVGovernor*) {}
  VisitCode VisitAll(LeanUniversalVisitor&, KHolder::Context*, int) { return VISIT_CONTINUE; }
  VisitCode VisitReferences(CQRVGovernor*, LeanReferenceVisitor&) { return VISIT_CONTINUE; }
  void Populate(CQRVGovernor*, const LeanString& irSource) { Set(irSource.mValue.c_str()); }
  void Populate(HRESULT&, CQRVGovernor*, PopulationContext&, const LeanString* ipSource) {
    if (ipSource != nullptr) Set(ipSource->mValue.c_str());
  }
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  void WriteTree(KGenerics::Node* ipNode, int iKey) const;
  void ReadTree(KGenerics::Map* ipMap, int iKey);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) const;
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, CQRVUserRuntime*,
                   int) const {
    return WriteXML(ipContext, ipNode, ipName);
  }
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName);
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) {
    return ReadXML(nullptr, ipContext, ipNode, ipName);
  }
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, CQRVUserRuntime*, int);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst, CQRVUserRuntime*, int) const {
    WriteJSON(ioOut, ipName, iFirst);
  }
  // A null text stores the empty string.
  void Set(const wchar_t* ipText) { mValue.assign(ipText != nullptr ? ipText : L""); }
  const wchar_t* Get() const { return mValue.c_str(); }
  HRESULT get_Value(KHolder::Context* ipContext, BSTR* opValue) const;
  HRESULT put_Value(KHolder::Context* ipContext, BSTR iValue);
  HRESULT get_ValueNS(KHolder::Context* ipContext, BSTR* opValue) const;
  HRESULT put_ValueNS(KHolder::Context* ipContext, BSTR iValue);
  bool operator==(const LeanString& irOther) const { return mValue == irOther.mValue; }
  bool operator<(const LeanString& irOther) const { return mValue < irOther.mValue; }

  // Element hooks of the list and map holders. A string owns storage, so lists
  // keep pointers to items made from the owner's buffer, or from the heap when
  // there is none; only heap items are freed one by one.
  typedef wchar_t* MemberType;
  static void CreateVectorItem(LeanString*& orItem, KBase::Buffer* ipBuffer);
  static void CreateVectorItem(LeanString*& orItem, const MemberType& irValue, KBase::Buffer* ipBuffer);
  static void DeleteVectorItem(LeanString*& ioItem, KBase::Buffer* ipBuffer);
  static LeanString& AsLeanHolder(LeanString*& irItem) { return *irItem; }
  // A new BSTR copy for a client; null for the empty string.
  HRESULT GetAsMember(MemberType* opValue) const;

  KBase::String mValue;
};

class LeanId : public LeanInPlaceHolder<LeanId, QRV_ID> {
 public:
  using LeanInPlaceHolder::ReadXML;
  explicit LeanId(const QRV_ID& irValue = GUID_NULL) : mValue(irValue) {}
  LeanId(KBase::Buffer*, const QRV_ID& irValue) : mValue(irValue) {}
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  void WriteTree(KGenerics::Node* ipNode, int iKey) const;
  void ReadTree(KGenerics::Map* ipMap, int iKey);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  void Set(const QRV_ID& irValue) { mValue = irValue; }
  const QRV_ID& Get() const { return mValue; }
  HRESULT get_Value(KHolder::Context* ipContext, QRV_ID* opValue) const;
  HRESULT put_Value(KHolder::Context* ipContext, const QRV_ID* ipValue);
  HRESULT get_ValueNS(KHolder::Context* ipContext, QRV_ID* opValue) const;
  HRESULT put_ValueNS(KHolder::Context* ipContext, const QRV_ID* ipValue);
  HRESULT get_Value(KHolder::Context* ipContext, BSTR* opValue) const;
  HRESULT put_Value(KHolder::Context* ipContext, BSTR iValue);
  HRESULT get_ValueNS(KHolder::Context* ipContext, BSTR* opValue) const;
  HRESULT put_ValueNS(KHolder::Context* ipContext, BSTR iValue);
  bool operator<(const LeanId& irOther) const;

  QRV_ID mValue;
};
