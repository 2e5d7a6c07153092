#include "KSerialization/BlockStreamFaces.h"

#include <atomic>
#include <new>

#include "COM/OleAuto.h"
#include "QRVIncludes/QRVIds.h"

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

class hReadStream final : public ReadBlockStreamFace {
 public:
  explicit hReadStream(std::vector<uint8_t>&& iorBytes) : ReadBlockStreamFace(std::move(iorBytes)) {}

  HRESULT QueryInterface(REFIID iIID, void** oppObject) override {
    if (!oppObject) return E_POINTER;
    if (InlineIsEqualGUID(iIID, IID_IUnknown) || InlineIsEqualGUID(iIID, IID_ICQRVReadBlockStream)) {
      *oppObject = static_cast<ICQRVReadBlockStream*>(this);
      AddRef();
      return S_OK;
    }
    *oppObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++mRefCount; }
  ULONG Release() override {
    const ULONG lCount = --mRefCount;
    if (lCount == 0) delete this;
    return lCount;
  }

 private:
  std::atomic<ULONG> mRefCount{0};
};

class hWriteStream final : public ICQRVWriteBlockStream {
 public:
  HRESULT QueryInterface(REFIID iIID, void** oppObject) override {
    if (!oppObject) return E_POINTER;
    if (InlineIsEqualGUID(iIID, IID_IUnknown) || InlineIsEqualGUID(iIID, IID_ICQRVWriteBlockStream)) {
      *oppObject = static_cast<ICQRVWriteBlockStream*>(this);
      AddRef();
      return S_OK;
    }
    *oppObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++mRefCount; }
  ULONG Release() override {
    const ULONG lCount = --mRefCount;
    if (lCount == 0) delete this;
    return lCount;
  }

  HRESULT Write(const void* ipData, ULONG iSize) override {
    if (!ipData && iSize > 0) return E_POINTER;
    return hGuard(mLock, [&] {
      mStream.WriteRaw(ipData, iSize);
      return S_OK;
    });
  }
  HRESULT WriteBlockHeader(USHORT iHeader) override {
    if (iHeader == 0) return E_INVALIDARG;
    return hGuard(mLock, [&] {
      mStream.WriteBlockHeader(iHeader);
      return S_OK;
    });
  }
  HRESULT FinishWriteBlock(USHORT iHeader) override {
    return hGuard(mLock, [&] {
      if (iHeader == 0) {
        mStream.FinishWriteBlock();
      } else {
        mStream.FinishWriteBlock(iHeader);
      }
      return S_OK;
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
    if (!opSize) return E_POINTER;
    return hGuard(mLock, [&] {
      *opSize = static_cast<ULONG>(mStream.GetSize());
      return S_OK;
    });
  }
  HRESULT GetVersion(LONG* opVersion) override {
    if (!opVersion) return E_POINTER;
    return hGuard(mLock, [&] {
      *opVersion = mStream.GetVersion();
      return S_OK;
    });
  }
  HRESULT SetVersion(LONG iVersion) override {
    return hGuard(mLock, [&] {
      mStream.SetVersion(iVersion);
      return S_OK;
    });
  }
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
    return hGuard(mLock, [&] {
      mStream << irValue;
      return S_OK;
    });
  }

  std::atomic<ULONG> mRefCount{0};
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
  if (!opPosition) return E_POINTER;
  return hGuard(mLock, [&] {
    *opPosition = static_cast<ULONG>(mStream.GetPosition());
    return S_OK;
  });
}

HRESULT ReadBlockStreamFace::IsEnd(VARIANT_BOOL* opEnd) {
  if (!opEnd) return E_POINTER;
  return hGuard(mLock, [&] {
    *opEnd = mStream.IsEnd() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
}

HRESULT ReadBlockStreamFace::ReadBlockHeader(USHORT* opHeader) {
  if (!opHeader) return E_POINTER;
  *opHeader = 0;
  return hGuard(mLock, [&] {
    *opHeader = mStream.ReadBlockHeader();
    return *opHeader != 0 ? S_OK : S_FALSE;
  });
}

HRESULT ReadBlockStreamFace::PeekBlockHeader(USHORT* opHeader) {
  if (!opHeader) return E_POINTER;
  *opHeader = 0;
  return hGuard(mLock, [&] {
    *opHeader = mStream.PeekBlockHeader();
    return *opHeader != 0 ? S_OK : S_FALSE;
  });
}

HRESULT ReadBlockStreamFace::FinishReadBlock() {
  return hGuard(mLock, [&] {
    mStream.FinishReadBlock();
    return S_OK;
  });
}

HRESULT ReadBlockStreamFace::MoreDataInBlock(VARIANT_BOOL* opMore) {
  if (!opMore) return E_POINTER;
  return hGuard(mLock, [&] {
    *opMore = mStream.MoreDataInBlock() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
}

HRESULT ReadBlockStreamFace::ReadLong(LONG* opValue) {
  if (!opValue) return E_POINTER;
  return hGuard(mLock, [&] {
    int lValue;
    mStream >> lValue;
    *opValue = lValue;
    return S_OK;
  });
}

HRESULT ReadBlockStreamFace::ReadDouble(double* opValue) {
  if (!opValue) return E_POINTER;
  return hGuard(mLock, [&] {
    double lValue;
    mStream >> lValue;
    *opValue = lValue;
    return S_OK;
  });
}

HRESULT ReadBlockStreamFace::ReadGUID(GUID* opValue) {
  if (!opValue) return E_POINTER;
  return hGuard(mLock, [&] {
    GUID lValue;
    mStream >> lValue;
    *opValue = lValue;
    return S_OK;
  });
}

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

HRESULT ReadBlockStreamFace::GetVersion(LONG* opVersion) {
  if (!opVersion) return E_POINTER;
  return hGuard(mLock, [&] {
    *opVersion = mStream.GetVersion();
    return S_OK;
  });
}

HRESULT ReadBlockStreamFace::SetVersion(LONG iVersion) {
  return hGuard(mLock, [&] {
    mStream.SetVersion(iVersion);
    return S_OK;
  });
}

HRESULT ReadBlockStreamFace::GetStream(ReadBlockStream** oppStream) {
  if (!oppStream) return E_POINTER;
  *oppStream = &mStream;
  return S_OK;
}

HRESULT CreateWriteBlockStream(ICQRVWriteBlockStream** oppStream) {
  if (!oppStream) return E_POINTER;
  *oppStream = new (std::nothrow) hWriteStream();
  if (!*oppStream) return E_OUTOFMEMORY;
  (*oppStream)->AddRef();
  return S_OK;
}

HRESULT CreateReadBlockStream(std::vector<uint8_t>&& iorBytes, ICQRVReadBlockStream** oppStream) {
  if (!oppStream) return E_POINTER;
  *oppStream = nullptr;
  if (iorBytes.size() > kMaxStreamBytes) return E_INVALIDARG;
  ICQRVReadBlockStream* lpStream = new (std::nothrow) hReadStream(std::move(iorBytes));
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
