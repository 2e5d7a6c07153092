#include "KSerialization/BlockStreamFaces.h"

#include <new>

#include "COM/AtlCom.h"
#include "COM/OleAuto.h"
#include "QRVIncludes/ids/CoreIds.h"

namespace KSerialization {

namespace {

// Runs iAction, turning the stream's exceptions into HRESULTs: a COM caller
// never sees an exception.
template <class Action>
HRESULT hGuard(std::mutex& irLock, Action&& iAction) {
  std::lock_guard<std::mutex> lLock(irLock);
  try {
    return iAction();
  } catch (const ReadStreamException&) {
    return E_FAIL;
  } catch (const WriteStreamException&) {
    return E_FAIL;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// The faces' methods that only act on the stream and report S_OK.
template <class Stream, class Act>
HRESULT hRun(std::mutex& irLock, Stream& irStream, Act&& iAct) {
  return hGuard(irLock, [&] {
    iAct(irStream);
    return S_OK;
  });
}

// The faces' methods that hand one value of the stream back through a pointer.
template <class Out, class Stream, class Fetch>
HRESULT hFetch(std::mutex& irLock, Stream& irStream, Out* opOut, Fetch&& iFetch) {
  if (!opOut) return E_POINTER;
  return hRun(irLock, irStream, [&](Stream& irS) { *opOut = iFetch(irS); });
}

// A value of the stream's extraction operator.
template <class T>
auto hExtract() {
  return [](ReadBlockStream& irStream) {
    T lValue;
    irStream >> lValue;
    return lValue;
  };
}

// Reading or peeking a block header: 0 (and S_FALSE) when there is none.
template <class Fetch>
HRESULT hHeader(std::mutex& irLock, ReadBlockStream& irStream, USHORT* opHeader, Fetch&& iFetch) {
  if (!opHeader) return E_POINTER;
  *opHeader = 0;
  return hGuard(irLock, [&] {
    *opHeader = iFetch(irStream);
    return *opHeader != 0 ? S_OK : S_FALSE;
  });
}

inline VARIANT_BOOL hBool(bool iValue) { return iValue ? VARIANT_TRUE : VARIANT_FALSE; }

template <class Stream>
HRESULT hGetVersion(std::mutex& irLock, Stream& irStream, LONG* opVersion) {
  return hFetch(irLock, irStream, opVersion, [](Stream& irS) { return irS.GetVersion(); });
}

template <class Stream>
HRESULT hSetVersion(std::mutex& irLock, Stream& irStream, LONG iVersion) {
  return hRun(irLock, irStream, [&](Stream& irS) { irS.SetVersion(iVersion); });
}

// The stream objects each answer one interface; they are made as
// CComObjectNoLock (this library has no module object).
class hReadStream : public ReadBlockStreamFace, public CComObjectRootEx<CComSingleThreadModel> {
 public:
  BEGIN_COM_MAP(hReadStream)
  COM_INTERFACE_ENTRY_IID(IID_ICQRVReadBlockStream, ICQRVReadBlockStream)
  END_COM_MAP()

  explicit hReadStream(std::vector<uint8_t>&& iorBytes) : ReadBlockStreamFace(std::move(iorBytes)) {}
};

class hWriteStream : public ICQRVWriteBlockStream, public CComObjectRootEx<CComSingleThreadModel> {
 public:
  BEGIN_COM_MAP(hWriteStream)
  COM_INTERFACE_ENTRY_IID(IID_ICQRVWriteBlockStream, ICQRVWriteBlockStream)
  END_COM_MAP()

  HRESULT Write(const void* ipData, ULONG iSize) override {
    if (!ipData && iSize > 0) return E_POINTER;
    return hRun(mLock, mStream, [&](WriteBlockStream& irS) { irS.WriteRaw(ipData, iSize); });
  }
  HRESULT WriteBlockHeader(USHORT iHeader) override {
    if (iHeader == 0) return E_INVALIDARG;
    return hRun(mLock, mStream, [&](WriteBlockStream& irS) { irS.WriteBlockHeader(iHeader); });
  }
  HRESULT FinishWriteBlock(USHORT iHeader) override {
    return hRun(mLock, mStream, [&](WriteBlockStream& irS) {
      if (iHeader == 0) {
        irS.FinishWriteBlock();
      } else {
        irS.FinishWriteBlock(iHeader);
      }
    });
  }
  HRESULT WriteLong(LONG iValue) override { return hPut(static_cast<int>(iValue)); }
  HRESULT WriteDouble(double iValue) override { return hPut(iValue); }
  HRESULT WriteGUID(const GUID* ipValue) override {
    if (!ipValue) return E_POINTER;
    return hPut(*ipValue);
  }
  HRESULT WriteWString(const wchar_t* ipText) override { return hPut(ipText); }
  HRESULT GetSize(ULONG* opSize) override {
    return hFetch(mLock, mStream, opSize, [](WriteBlockStream& irS) { return static_cast<ULONG>(irS.GetSize()); });
  }
  HRESULT GetVersion(LONG* opVersion) override { return hGetVersion(mLock, mStream, opVersion); }
  HRESULT SetVersion(LONG iVersion) override { return hSetVersion(mLock, mStream, iVersion); }
  HRESULT GetStream(WriteBlockStream** oppStream) override {
    if (!oppStream) return E_POINTER;
    *oppStream = &mStream;
    return S_OK;
  }
  HRESULT ToReadStream(ICQRVReadBlockStream** oppStream) override {
    if (!oppStream) return E_POINTER;
    *oppStream = nullptr;
    std::vector<uint8_t> lBytes;
    LONG lVersion = 0;
    const HRESULT lResult = hGuard(mLock, [&] {
      if (mStream.GetDepth() != 0) return E_UNEXPECTED;
      lBytes.assign(mStream.GetData(), mStream.GetData() + mStream.GetSize());
      lVersion = mStream.GetVersion();
      return S_OK;
    });
    if (FAILED(lResult)) return lResult;
    ICQRVReadBlockStream* lpStream = nullptr;
    const HRESULT lCreated = CreateReadBlockStream(std::move(lBytes), &lpStream);
    if (FAILED(lCreated)) return lCreated;
    lpStream->SetVersion(lVersion);
    *oppStream = lpStream;
    return S_OK;
  }

 private:
  template <class T>
  HRESULT hPut(const T& irValue) {
    return hRun(mLock, mStream, [&](WriteBlockStream& irS) { irS << irValue; });
  }

  std::mutex mLock;
  WriteBlockStream mStream;
};

}  // namespace

HRESULT ReadBlockStreamFace::Read(void* opBuffer, ULONG iSize, ULONG* opRead) {
  if (opRead) *opRead = 0;
  if (!opBuffer && iSize > 0) return E_POINTER;
  return hGuard(mLock, [&] {
    const std::size_t lCount = mStream.ReadRaw(opBuffer, iSize);
    if (opRead) *opRead = static_cast<ULONG>(lCount);
    return lCount == iSize ? S_OK : S_FALSE;
  });
}

HRESULT ReadBlockStreamFace::GetPosition(ULONG* opPosition) {
  return hFetch(mLock, mStream, opPosition,
                [](ReadBlockStream& irS) { return static_cast<ULONG>(irS.GetPosition()); });
}

HRESULT ReadBlockStreamFace::IsEnd(VARIANT_BOOL* opEnd) {
  return hFetch(mLock, mStream, opEnd, [](ReadBlockStream& irS) { return hBool(irS.IsEnd()); });
}

HRESULT ReadBlockStreamFace::ReadBlockHeader(USHORT* opHeader) {
  return hHeader(mLock, mStream, opHeader, [](ReadBlockStream& irS) { return irS.ReadBlockHeader(); });
}

HRESULT ReadBlockStreamFace::PeekBlockHeader(USHORT* opHeader) {
  return hHeader(mLock, mStream, opHeader, [](ReadBlockStream& irS) { return irS.PeekBlockHeader(); });
}

HRESULT ReadBlockStreamFace::FinishReadBlock() {
  return hRun(mLock, mStream, [](ReadBlockStream& irS) { irS.FinishReadBlock(); });
}

HRESULT ReadBlockStreamFace::MoreDataInBlock(VARIANT_BOOL* opMore) {
  return hFetch(mLock, mStream, opMore, [](ReadBlockStream& irS) { return hBool(irS.MoreDataInBlock()); });
}

HRESULT ReadBlockStreamFace::ReadLong(LONG* opValue) { return hFetch(mLock, mStream, opValue, hExtract<int>()); }

HRESULT ReadBlockStreamFace::ReadDouble(double* opValue) {
  return hFetch(mLock, mStream, opValue, hExtract<double>());
}

HRESULT ReadBlockStreamFace::ReadGUID(GUID* opValue) { return hFetch(mLock, mStream, opValue, hExtract<GUID>()); }

HRESULT ReadBlockStreamFace::ReadWString(BSTR* opText) {
  if (!opText) return E_POINTER;
  *opText = nullptr;
  return hGuard(mLock, [&] {
    const std::wstring lText = mStream.ReadWString();
    if (lText.size() > 0x7FFFFFFF / sizeof(wchar_t)) return E_OUTOFMEMORY;
    *opText = SysAllocStringLen(lText.data(), static_cast<UINT>(lText.size()));
    return *opText ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT ReadBlockStreamFace::GetVersion(LONG* opVersion) { return hGetVersion(mLock, mStream, opVersion); }

HRESULT ReadBlockStreamFace::SetVersion(LONG iVersion) { return hSetVersion(mLock, mStream, iVersion); }

HRESULT ReadBlockStreamFace::GetStream(ReadBlockStream** oppStream) {
  if (!oppStream) return E_POINTER;
  *oppStream = &mStream;
  return S_OK;
}

HRESULT CreateWriteBlockStream(ICQRVWriteBlockStream** oppStream) {
  if (!oppStream) return E_POINTER;
  *oppStream = new (std::nothrow) CComObjectNoLock<hWriteStream>();
  if (!*oppStream) return E_OUTOFMEMORY;
  (*oppStream)->AddRef();
  return S_OK;
}

HRESULT CreateReadBlockStream(std::vector<uint8_t>&& iorBytes, ICQRVReadBlockStream** oppStream) {
  if (!oppStream) return E_POINTER;
  *oppStream = nullptr;
  if (iorBytes.size() > kMaxStreamBytes) return E_INVALIDARG;
  ICQRVReadBlockStream* lpStream = new (std::nothrow) CComObjectNoLock<hReadStream>(std::in_place, std::move(iorBytes));
  if (!lpStream) return E_OUTOFMEMORY;
  lpStream->AddRef();
  *oppStream = lpStream;
  return S_OK;
}

HRESULT CreateReadBlockStream(const void* ipData, std::size_t iSize, ICQRVReadBlockStream** oppStream) {
  if (!oppStream) return E_POINTER;
  *oppStream = nullptr;
  if (!ipData && iSize > 0) return E_POINTER;
  if (iSize > kMaxStreamBytes) return E_INVALIDARG;
  try {
    const uint8_t* lpBytes = static_cast<const uint8_t*>(ipData);
    return CreateReadBlockStream(std::vector<uint8_t>(lpBytes, lpBytes + iSize), oppStream);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace KSerialization
