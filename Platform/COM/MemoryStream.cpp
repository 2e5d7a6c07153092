// A stream over a growable memory buffer. Clones share the buffer.
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "COM/AtlCom.h"
#include "COM/Stream.h"
#include "COM/Unknwn.h"

namespace {

// Beyond this the stream reports a full medium rather than asking the
// allocator for an absurd block.
constexpr ULONGLONG kMaxSize = 1ull << 40;

struct hSharedBuffer {
  std::mutex mGuard;
  std::vector<BYTE> mData;
};

class hMemoryStream : public IStream, public CComObjectRootEx_NoLock<CComMultiThreadModel> {
 public:
  BEGIN_COM_MAP(hMemoryStream)
  COM_INTERFACE_ENTRY(IStream)
  COM_INTERFACE_ENTRY(ISequentialStream)
  END_COM_MAP()

  // A new stream over ipBuffer at iPosition, with one reference for the caller.
  static HRESULT Create(std::shared_ptr<hSharedBuffer> ipBuffer, ULONGLONG iPosition, IStream** oppStream) {
    *oppStream = nullptr;
    CComObject<hMemoryStream>* p = nullptr;
    HRESULT hr = CComObject<hMemoryStream>::CreateInstance(&p);
    if (FAILED(hr)) return hr;
    p->mpBuffer = static_cast<std::shared_ptr<hSharedBuffer>&&>(ipBuffer);
    p->mnPosition = iPosition;
    p->AddRef();
    *oppStream = p;
    return S_OK;
  }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead != nullptr) *pcbRead = 0;
    if (pv == nullptr && cb != 0) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::mutex> guard(mpBuffer->mGuard);
    const std::vector<BYTE>& rData = mpBuffer->mData;
    ULONG nRead = 0;
    if (mnPosition < rData.size()) {
      ULONGLONG nLeft = rData.size() - mnPosition;
      nRead = cb < nLeft ? cb : static_cast<ULONG>(nLeft);
      std::memcpy(pv, rData.data() + mnPosition, nRead);
      mnPosition += nRead;
    }
    if (pcbRead != nullptr) *pcbRead = nRead;
    return S_OK;
  }

  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten != nullptr) *pcbWritten = 0;
    if (pv == nullptr && cb != 0) return STG_E_INVALIDPOINTER;
    if (cb == 0) return S_OK;
    std::lock_guard<std::mutex> guard(mpBuffer->mGuard);
    std::vector<BYTE>& rData = mpBuffer->mData;
    if (mnPosition > kMaxSize || cb > kMaxSize - mnPosition) return STG_E_MEDIUMFULL;
    ULONGLONG nEnd = mnPosition + cb;
    if (nEnd > rData.size()) {
      // Writing past the end (after a seek) leaves zeros in the gap.
      HRESULT hr = hResize(rData, nEnd);
      if (FAILED(hr)) return hr;
    }
    std::memcpy(rData.data() + mnPosition, pv, cb);
    mnPosition = nEnd;
    if (pcbWritten != nullptr) *pcbWritten = cb;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override {
    std::lock_guard<std::mutex> guard(mpBuffer->mGuard);
    long long nBase = 0;
    switch (dwOrigin) {
      case STREAM_SEEK_SET:
        nBase = 0;
        break;
      case STREAM_SEEK_CUR:
        nBase = static_cast<long long>(mnPosition);
        break;
      case STREAM_SEEK_END:
        nBase = static_cast<long long>(mpBuffer->mData.size());
        break;
      default:
        return STG_E_INVALIDFUNCTION;
    }
    long long nNew = 0;
    if (__builtin_add_overflow(nBase, dlibMove.QuadPart, &nNew) || nNew < 0) return STG_E_INVALIDFUNCTION;
    mnPosition = static_cast<ULONGLONG>(nNew);
    if (plibNewPosition != nullptr) plibNewPosition->QuadPart = mnPosition;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER libNewSize) override {
    std::lock_guard<std::mutex> guard(mpBuffer->mGuard);
    return hResize(mpBuffer->mData, libNewSize.QuadPart);
  }

  HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override {
    if (pcbRead != nullptr) pcbRead->QuadPart = 0;
    if (pcbWritten != nullptr) pcbWritten->QuadPart = 0;
    if (pstm == nullptr) return STG_E_INVALIDPOINTER;
    ULONGLONG nLeft = cb.QuadPart;
    ULONGLONG nRead = 0, nWritten = 0;
    BYTE aChunk[8192];
    while (nLeft > 0) {
      ULONG nGot = 0;
      HRESULT hr = Read(aChunk, nLeft < sizeof(aChunk) ? static_cast<ULONG>(nLeft) : sizeof(aChunk), &nGot);
      if (FAILED(hr)) return hr;
      if (nGot == 0) break;
      nRead += nGot;
      nLeft -= nGot;
      ULONG nPut = 0;
      hr = pstm->Write(aChunk, nGot, &nPut);
      nWritten += nPut;
      if (pcbRead != nullptr) pcbRead->QuadPart = nRead;
      if (pcbWritten != nullptr) pcbWritten->QuadPart = nWritten;
      if (FAILED(hr)) return hr;
      if (nPut != nGot) return STG_E_MEDIUMFULL;
    }
    if (pcbRead != nullptr) pcbRead->QuadPart = nRead;
    if (pcbWritten != nullptr) pcbWritten->QuadPart = nWritten;
    return S_OK;
  }

  // Memory has no transactions: commit and revert have nothing to do.
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

  HRESULT Stat(STATSTG* pstatstg, DWORD) override {
    if (pstatstg == nullptr) return STG_E_INVALIDPOINTER;
    std::memset(static_cast<void*>(pstatstg), 0, sizeof(STATSTG));
    pstatstg->type = STGTY_STREAM;
    std::lock_guard<std::mutex> guard(mpBuffer->mGuard);
    pstatstg->cbSize.QuadPart = mpBuffer->mData.size();
    return S_OK;
  }

  HRESULT Clone(IStream** ppstm) override {
    if (ppstm == nullptr) return STG_E_INVALIDPOINTER;
    ULONGLONG nPosition = 0;
    {
      std::lock_guard<std::mutex> guard(mpBuffer->mGuard);
      nPosition = mnPosition;
    }
    return Create(mpBuffer, nPosition, ppstm);
  }

 protected:
  hMemoryStream() = default;
  ~hMemoryStream() = default;

 private:

  static HRESULT hResize(std::vector<BYTE>& irData, ULONGLONG iSize) {
    if (iSize > kMaxSize) return STG_E_MEDIUMFULL;
    try {
      irData.resize(static_cast<size_t>(iSize));
    } catch (const std::bad_alloc&) {
      return STG_E_MEDIUMFULL;
    }
    return S_OK;
  }

  std::shared_ptr<hSharedBuffer> mpBuffer;
  ULONGLONG mnPosition = 0;  // guarded by the buffer's lock
};

}  // namespace

HRESULT CreateStreamOnMemory(IStream** opStream) {
  if (opStream == nullptr) return E_POINTER;
  *opStream = nullptr;
  std::shared_ptr<hSharedBuffer> pBuffer;
  try {
    pBuffer = std::make_shared<hSharedBuffer>();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return hMemoryStream::Create(static_cast<std::shared_ptr<hSharedBuffer>&&>(pBuffer), 0, opStream);
}
