// The variant holder, and the persisted forms of any VARIANT (block stream,
// mobile, light XML, JSON), which many other holders share. Type 64 is the
// holder's own: the value word points at an owned CQRVTime, released only
// through its LeanDestruct, never through VariantClear or VariantCopy.
#pragma once

#include "COM/ComTypes.h"
#include "KBase/String.h"

namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
namespace KHolder {
class Context;
}
struct StreamSize;
class CQRVGovernor;
class CQRVTime;
class CQRVUserRuntime;
class ICQRVXMLContext;
class IDispatch;
class PopulationContext;
enum EnumQRVSourceFlags : int;
enum EnumQRVXMLFlags : int;

// The holder's own type: an embedded time object.
constexpr VARTYPE VT_QRVTIME = 64;

class LeanVariantBase : public VARIANT {
 public:
  LeanVariantBase();
  LeanVariantBase(const LeanVariantBase&) = delete;
  LeanVariantBase& operator=(const LeanVariantBase&) = delete;

  HRESULT Clear();
  HRESULT SetValue(CQRVGovernor* ipGovernor, const VARIANT* ipSource);
  HRESULT InternalPopulate(const VARIANT* ipSource, CQRVGovernor* ipGovernor, PopulationContext* ipContext);
  const VARIANT& GetValue() const { return *this; }
  // A copy; a time is handed out as its IDispatch, with a reference.
  HRESULT GetValue(VARIANT* opValue) const;
  HRESULT ChangeType(LCID iLocale, USHORT iFlags, VARTYPE iType);
  HRESULT ChangeType(VARTYPE iType, const VARIANT* ipSource);
  CQRVTime* GetTime() const { return vt == VT_QRVTIME ? static_cast<CQRVTime*>(byref) : nullptr; }

  void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags);
  void Size(StreamSize& irSize, EnumQRVSourceFlags iFlags) const;

  static void WriteVariant(KSerialization::WriteBlockStream& irStream, const VARIANT& irValue,
                           EnumQRVSourceFlags iFlags);
  // Throws KSerialization::ReadStreamException on bytes that are not a
  // variant; irValue must be empty (VT_EMPTY) and is left empty on failure.
  static void ReadVariant(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, VARIANT& irValue,
                          EnumQRVSourceFlags iFlags);
  static void SizeVariant(StreamSize& irSize, const VARIANT& irValue, EnumQRVSourceFlags iFlags);
  static void WriteVariantToMobile(KSerialization::WriteBlockStream& irStream, const VARIANT& irValue);
  static void ReadVariantFromMobile(KSerialization::ReadBlockStream& irStream, VARIANT& irValue);
  static HRESULT WriteVariantToXML(const VARIANT& irValue, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                                   CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, const wchar_t* ipTag);
  static HRESULT ReadVariantFromXML(CQRVGovernor* ipGovernor, VARIANT& irValue, ICQRVXMLContext* ipContext,
                                    IDispatch* ipParent, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags,
                                    const wchar_t* ipTag);
  static void WriteVariantToJSON(const VARIANT& irValue, KBase::String& ioOut, CQRVUserRuntime* ipRuntime,
                                 EnumQRVXMLFlags iFlags, const wchar_t* ipName, bool iFirst);

  // Empties any VARIANT that may hold a time (type 64).
  static HRESULT ClearVariant(VARIANT& irValue);
};

class LeanVariant {
 public:
  LeanVariant() = default;
  LeanVariant(const LeanVariant&) = delete;
  LeanVariant& operator=(const LeanVariant&) = delete;

  void LeanDestruct() { mValue.Clear(); }
  HRESULT Clear() { return mValue.Clear(); }
  void Populate(CQRVGovernor* ipGovernor, const LeanVariant& irSource, PopulationContext* ipContext);
  void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags);
  void Size(StreamSize& irSize, EnumQRVSourceFlags iFlags) const;
  void WriteMobile(KSerialization::WriteBlockStream& irStream) const;
  void ReadMobile(KSerialization::ReadBlockStream& irStream);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime,
                   EnumQRVXMLFlags iFlags, const wchar_t* ipTag) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                  CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, const wchar_t* ipTag);
  void WriteJSON(KBase::String& ioOut, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, const wchar_t* ipName,
                 bool iFirst) const;

  VARTYPE GetVT() const { return mValue.vt; }
  // Checked accessors: read (4) or write (8) rights, then the definition
  // check; a change marks the owner dirty. The NS twins skip the rights.
  HRESULT get_Value(KHolder::Context* ipContext, VARIANT* opValue) const;
  HRESULT get_ValueNS(KHolder::Context* ipContext, VARIANT* opValue) const;
  HRESULT put_Value(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, const VARIANT& irValue);
  HRESULT put_ValueNS(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, const VARIANT& irValue);
  const VARIANT& GetValue() const { return mValue; }
  HRESULT SetValue(CQRVGovernor* ipGovernor, const VARIANT* ipValue) { return mValue.SetValue(ipGovernor, ipValue); }
  // The held value as a plain VARIANT the caller owns (a time as IDispatch).
  HRESULT AsNormalVariant(VARIANT* opValue) const { return mValue.GetValue(opValue); }
  // Same type and equal value (VarCmp-like for scalars; arrays and objects by
  // identity of content where it can be seen).
  bool CompareTo(const LeanVariant& irOther) const;

  LeanVariantBase mValue;
};

namespace LeanHolders {
// The base64 form of a whole VT_ARRAY|VT_UI1 variant (bounds and bytes), and
// back; bad text answers E_ZKT_XML_SYNTAX_ERROR and leaves the variant as it was.
HRESULT BinaryVariantToBase64String(const VARIANT& irValue, KBase::String& orText);
HRESULT BinaryVariantFromBase64String(const wchar_t* ipText, VARIANT& irValue);
}  // namespace LeanHolders
