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

class LeanInteger {
 public:
  explicit LeanInteger(int iValue = 0) : mValue(iValue) {}
  void Clear(KBase::Buffer*) { mValue = 0; }
  void Populate(CQRVGovernor*, const LeanInteger& irSource) { mValue = irSource.mValue; }
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  void WriteTree(KGenerics::Node* ipNode, int iKey) const;
  void ReadTree(KGenerics::Map* ipMap, int iKey, int iDefault = 0);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName);
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) {
    return ReadXML(nullptr, ipContext, ipNode, ipName);
  }
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  void Set(int iValue) { mValue = iValue; }
  int Get() const { return mValue; }
  HRESULT get_Value(KHolder::Context* ipContext, int* opValue) const;
  HRESULT put_Value(KHolder::Context* ipContext, int iValue);
  HRESULT get_ValueNS(KHolder::Context* ipContext, int* opValue) const;
  HRESULT put_ValueNS(KHolder::Context* ipContext, int iValue);
  bool operator==(const LeanInteger& irOther) const { return mValue == irOther.mValue; }
  bool operator<(const LeanInteger& irOther) const { return mValue < irOther.mValue; }

  // Element hooks of the list and map holders: kept in place, nothing to release.
  typedef int MemberType;
  static void CreateVectorItem(LeanInteger& orItem, KBase::Buffer*) { orItem = LeanInteger(); }
  static void CreateVectorItem(LeanInteger& orItem, const MemberType& irValue, KBase::Buffer*) { orItem = LeanInteger(irValue); }
  static void DeleteVectorItem(LeanInteger&, KBase::Buffer*) {}
  static LeanInteger& AsLeanHolder(LeanInteger& irItem) { return irItem; }
  HRESULT GetAsMember(MemberType* opValue) const {
    if (opValue == nullptr) return E_POINTER;
    *opValue = mValue;
    return S_OK;
  }

  int mValue;
};

class LeanBoolean {
 public:
  explicit LeanBoolean(bool iValue = false) : mValue(iValue) {}
  void Clear(KBase::Buffer*) { mValue = false; }
  void Populate(CQRVGovernor*, const LeanBoolean& irSource) { mValue = irSource.mValue; }
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  void WriteTree(KGenerics::Node* ipNode, int iKey) const;
  void ReadTree(KGenerics::Map* ipMap, int iKey, bool iDefault);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName);
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) {
    return ReadXML(nullptr, ipContext, ipNode, ipName);
  }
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
  bool operator==(const LeanBoolean& irOther) const { return mValue == irOther.mValue; }
  bool operator<(const LeanBoolean& irOther) const { return mValue < irOther.mValue; }

  // Element hooks of the list and map holders: kept in place, nothing to release.
  typedef bool MemberType;
  static void CreateVectorItem(LeanBoolean& orItem, KBase::Buffer*) { orItem = LeanBoolean(); }
  static void CreateVectorItem(LeanBoolean& orItem, const MemberType& irValue, KBase::Buffer*) { orItem = LeanBoolean(irValue); }
  static void DeleteVectorItem(LeanBoolean&, KBase::Buffer*) {}
  static LeanBoolean& AsLeanHolder(LeanBoolean& irItem) { return irItem; }
  HRESULT GetAsMember(MemberType* opValue) const {
    if (opValue == nullptr) return E_POINTER;
    *opValue = mValue;
    return S_OK;
  }

  bool mValue;
};

class LeanDouble {
 public:
  explicit LeanDouble(double iValue = 0.0) : mValue(iValue) {}
  void Clear(KBase::Buffer*) { mValue = 0.0; }
  void Populate(CQRVGovernor*, const LeanDouble& irSource) { mValue = irSource.mValue; }
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName);
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) {
    return ReadXML(nullptr, ipContext, ipNode, ipName);
  }
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  void Set(double iValue) { mValue = iValue; }
  double Get() const { return mValue; }
  HRESULT get_Value(KHolder::Context* ipContext, double* opValue) const;
  HRESULT put_Value(KHolder::Context* ipContext, double iValue);
  HRESULT get_ValueNS(KHolder::Context* ipContext, double* opValue) const;
  HRESULT put_ValueNS(KHolder::Context* ipContext, double iValue);
  bool operator==(const LeanDouble& irOther) const { return mValue == irOther.mValue; }
  bool operator<(const LeanDouble& irOther) const { return mValue < irOther.mValue; }

  // Element hooks of the list and map holders: kept in place, nothing to release.
  typedef double MemberType;
  static void CreateVectorItem(LeanDouble& orItem, KBase::Buffer*) { orItem = LeanDouble(); }
  static void CreateVectorItem(LeanDouble& orItem, const MemberType& irValue, KBase::Buffer*) { orItem = LeanDouble(irValue); }
  static void DeleteVectorItem(LeanDouble&, KBase::Buffer*) {}
  static LeanDouble& AsLeanHolder(LeanDouble& irItem) { return irItem; }
  HRESULT GetAsMember(MemberType* opValue) const {
    if (opValue == nullptr) return E_POINTER;
    *opValue = mValue;
    return S_OK;
  }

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

class LeanId {
 public:
  explicit LeanId(const QRV_ID& irValue = GUID_NULL) : mValue(irValue) {}
  LeanId(KBase::Buffer*, const QRV_ID& irValue) : mValue(irValue) {}
  void Clear(KBase::Buffer*) { mValue = GUID_NULL; }
  void Populate(CQRVGovernor*, const LeanId& irSource) { mValue = irSource.mValue; }
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  void WriteTree(KGenerics::Node* ipNode, int iKey) const;
  void ReadTree(KGenerics::Map* ipMap, int iKey);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName);
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) {
    return ReadXML(nullptr, ipContext, ipNode, ipName);
  }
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
  bool operator==(const LeanId& irOther) const { return mValue == irOther.mValue; }
  bool operator<(const LeanId& irOther) const;

  // Element hooks of the list and map holders: kept in place, nothing to release.
  typedef QRV_ID MemberType;
  static void CreateVectorItem(LeanId& orItem, KBase::Buffer*) { orItem = LeanId(); }
  static void CreateVectorItem(LeanId& orItem, const MemberType& irValue, KBase::Buffer*) { orItem = LeanId(irValue); }
  static void DeleteVectorItem(LeanId&, KBase::Buffer*) {}
  static LeanId& AsLeanHolder(LeanId& irItem) { return irItem; }
  HRESULT GetAsMember(MemberType* opValue) const {
    if (opValue == nullptr) return E_POINTER;
    *opValue = mValue;
    return S_OK;
  }

  QRV_ID mValue;
};
