// The setting holders (one typed value, and fixed arrays of them for objects
// with numbered settings) and the holder of an embedded light format.
#pragma once

#include "COM/ComTypes.h"
#include "KBase/String.h"

namespace KBase {
class Buffer;
}
namespace KHolder {
class Context;
}
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
struct StreamSize;
class CQRVGovernor;
class ICQRVXMLContext;
class IDispatch;
class ICQRVFormat;
class IQRVFormat;
class CQRVLightFormat;
class CQRVFormatPropertyValues;
class PopulationContext;
typedef GUID QRV_ID;

// Value types of a setting (the data-type codes it stores).
enum : int { ZKT_INVALID = -1, ZKT_INTEGER = 1, ZKT_STRING = 9 };

class LeanSetting {
 public:
  LeanSetting() : mType(ZKT_INVALID), mInteger(0) {}
  ~LeanSetting();
  LeanSetting(const LeanSetting&) = delete;
  LeanSetting& operator=(const LeanSetting&) = delete;

  void Set(int iValue, KBase::Buffer* ipBuffer);
  // Null is taken as the empty text.
  void Set(const wchar_t* ipValue, KBase::Buffer* ipBuffer);
  void Set(const LeanSetting& irSource, KBase::Buffer* ipBuffer);
  void Clear(KBase::Buffer* ipBuffer);
  int GetVarType() const { return mType; }
  // 0 unless an integer is stored; the empty text unless a text is stored.
  operator int() const { return mType == ZKT_INTEGER ? mInteger : 0; }
  operator KBase::String() const;
  const wchar_t* GetText() const;
  // An unset value answers S_FALSE and VT_EMPTY.
  HRESULT GetAsVariant(VARIANT* opValue) const;
  HRESULT GetAsBSTR(BSTR* opValue) const;

  void Write(KSerialization::WriteBlockStream& irStream) const;
  void Read(KSerialization::ReadBlockStream& irStream, KBase::Buffer* ipBuffer);
  void Size(StreamSize& irSize) const;
  // An element "e" under ipParent with "tp" and, for a value, "v".
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent) const;
  // With iSelectChild the child iTag of ipParent is read, else ipParent itself.
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag, KBase::Buffer* ipBuffer,
                  bool iSelectChild);
  void WriteJSON(KBase::String& ioOut) const;
  bool operator==(const LeanSetting& irOther) const;

  int mType;
  union {
    int mInteger;
    KBase::String* mpString;
  };
};

// What every LeanSettings<N> does, over its array.
namespace LeanSettingsImpl {
HRESULT GetAsVariant(const LeanSetting* ipValues, int iCount, KHolder::Context* ipContext, int iIndex,
                     VARIANT* opValue);
void Write(const LeanSetting* ipValues, int iCount, KSerialization::WriteBlockStream& irStream);
void Read(LeanSetting* ipValues, int iCount, KSerialization::ReadBlockStream& irStream, KBase::Buffer* ipBuffer);
void Size(const LeanSetting* ipValues, int iCount, StreamSize& irSize);
HRESULT WriteXML(const LeanSetting* ipValues, int iCount, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                 const wchar_t* ipTag);
HRESULT ReadXML(LeanSetting* ipValues, int iCount, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                const wchar_t* ipTag, KBase::Buffer* ipBuffer);
void WriteJSON(const LeanSetting* ipValues, int iCount, KBase::String& ioOut, const wchar_t* ipName, bool iFirst);
KBase::Buffer* BufferOf(CQRVGovernor* ipGovernor);
}  // namespace LeanSettingsImpl

template <int N>
class LeanSettings {
  static_assert(N > 0, "a settings array holds at least one setting");

 public:
  LeanSetting& operator[](int i) { return mValues[i]; }
  const LeanSetting& operator[](int i) const { return mValues[i]; }
  // iIndex counts from 0; outside the array E_INVALIDARG.
  HRESULT GetAsVariant(KHolder::Context* ipContext, int iIndex, VARIANT* opValue) const {
    return LeanSettingsImpl::GetAsVariant(mValues, N, ipContext, iIndex, opValue);
  }
  void Clear(KBase::Buffer* ipBuffer) {
    for (LeanSetting& lr : mValues) lr.Clear(ipBuffer);
  }
  void Populate(CQRVGovernor* ipGovernor, const LeanSettings& irSource) {
    KBase::Buffer* lpBuffer = LeanSettingsImpl::BufferOf(ipGovernor);
    for (int i = 0; i < N; ++i) mValues[i].Set(irSource.mValues[i], lpBuffer);
  }
  void Write(KSerialization::WriteBlockStream& irStream, int) const { LeanSettingsImpl::Write(mValues, N, irStream); }
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int) {
    LeanSettingsImpl::Read(mValues, N, irStream, LeanSettingsImpl::BufferOf(ipGovernor));
  }
  void Size(StreamSize& irSize, int) const { LeanSettingsImpl::Size(mValues, N, irSize); }
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const {
    return LeanSettingsImpl::WriteXML(mValues, N, ipContext, ipParent, ipTag);
  }
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) {
    return LeanSettingsImpl::ReadXML(mValues, N, ipContext, ipParent, ipTag, LeanSettingsImpl::BufferOf(ipGovernor));
  }
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
    LeanSettingsImpl::WriteJSON(mValues, N, ioOut, ipName, iFirst);
  }
  bool operator==(const LeanSettings& irOther) const {
    for (int i = 0; i < N; ++i)
      if (!(mValues[i] == irOther.mValues[i])) return false;
    return true;
  }

  LeanSetting mValues[N];
};

// The embedded light format of a grid, header or metric; null means none.
// The format is made lazily in the governor's buffer and ended with the holder.
class LeanFormat {
 public:
  explicit LeanFormat(CQRVGovernor* = nullptr) : mpFormat(nullptr) {}
  ~LeanFormat() { Clear(); }
  LeanFormat(const LeanFormat&) = delete;
  LeanFormat& operator=(const LeanFormat&) = delete;

  bool HasFormat() const { return mpFormat != nullptr; }
  HRESULT EnsureFormat(CQRVGovernor* ipGovernor);
  CQRVFormatPropertyValues* GetValues(CQRVGovernor* ipGovernor);
  // Cleans the format's definition and ends it.
  void Clear();
  // Ends the format without cleaning it (the owner is going away).
  void LeanDestruct();

  HRESULT get_Format(KHolder::Context* ipContext, ICQRVFormat** oppFormat);
  // A new stand-alone format object, not cached, holding a copy of the
  // format's properties and its id; null when there is no format.
  HRESULT get_FormatNS(KHolder::Context* ipContext, IQRVFormat** oppFormat);
  // The public form: checks read access first.
  HRESULT get_Format(KHolder::Context* ipContext, IQRVFormat** oppFormat);
  // A format that is this holder's own answers S_OK at once; null removes
  // the format without marking the owner dirty.
  HRESULT put_Format(KHolder::Context* ipContext, ICQRVFormat* ipFormat);
  // The public form: checks write access; a format without the internal
  // interface answers E_NOINTERFACE.
  HRESULT put_Format(KHolder::Context* ipContext, IQRVFormat* ipFormat);
  HRESULT get_FormatID(KHolder::Context* ipContext, QRV_ID* opID) const;

  // Owners write a format only when there is one and record its presence in
  // their flags; without one the stream form is that of an empty format.
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  // Consumes the stored format without keeping it.
  void ReadSkip(KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipTag) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipTag);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  void Populate(HRESULT& ioResult, PopulationContext& irContext, const LeanFormat* ipSource);
  HRESULT InnerPopulate(CQRVGovernor* ipGovernor, const LeanFormat* ipSource);

  CQRVLightFormat* mpFormat;
};
