// COM objects over the block streams, and the factories that make them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "KSerialization/BlockStream.h"
#include "QRVIncludes/ICQRVBlockStream.h"

namespace KSerialization {

// A new empty write stream with one reference for the caller.
HRESULT CreateWriteBlockStream(ICQRVWriteBlockStream** oppStream);
// A new read stream with one reference for the caller: over a copy of the
// bytes (null with a size of 0 is an empty stream), or over owned bytes.
HRESULT CreateReadBlockStream(const void* ipData, std::size_t iSize, ICQRVReadBlockStream** oppStream);
HRESULT CreateReadBlockStream(std::vector<uint8_t>&& iorBytes, ICQRVReadBlockStream** oppStream);

// The ICQRVReadBlockStream operations over an owned ReadBlockStream, for COM
// objects that are read streams among other things (a read message): they
// add the IUnknown methods. Calls are serialised; exceptions of the stream
// become HRESULTs.
class ReadBlockStreamFace : public ICQRVReadBlockStream {
 public:
  HRESULT Read(void* opBuffer, ULONG iSize, ULONG* opRead) override;
  HRESULT GetPosition(ULONG* opPosition) override;
  HRESULT IsEnd(VARIANT_BOOL* opEnd) override;
  HRESULT ReadBlockHeader(USHORT* opHeader) override;
  HRESULT PeekBlockHeader(USHORT* opHeader) override;
  HRESULT FinishReadBlock() override;
  HRESULT MoreDataInBlock(VARIANT_BOOL* opMore) override;
  HRESULT ReadLong(LONG* opValue) override;
  HRESULT ReadDouble(double* opValue) override;
  HRESULT ReadGUID(GUID* opValue) override;
  HRESULT ReadWString(BSTR* opText) override;
  HRESULT GetVersion(LONG* opVersion) override;
  HRESULT SetVersion(LONG iVersion) override;
  HRESULT GetStream(ReadBlockStream** oppStream) override;

 protected:
  explicit ReadBlockStreamFace(std::vector<uint8_t>&& iorBytes) : mStream(std::move(iorBytes)) {}
  virtual ~ReadBlockStreamFace() = default;

 private:
  std::mutex mLock;
  ReadBlockStream mStream;
};

}  // namespace KSerialization
