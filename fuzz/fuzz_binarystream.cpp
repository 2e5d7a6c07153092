// Arbitrary bytes read as a binary archive stream.
#include <cstddef>
#include <cstdint>

#include "COM/Stream.h"
#include "COM/Unknwn.h"
#include "QRVSerialize/QRVBinaryStream.h"
#include "fuzz_archive_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  if (iSize < kFuzzOpBytes) return 0;
  IStream* lpStream = nullptr;
  if (CreateStreamOnMemory(&lpStream) != S_OK) return 0;
  lpStream->Write(ipData + kFuzzOpBytes, static_cast<ULONG>(iSize - kFuzzOpBytes), nullptr);
  LARGE_INTEGER lZero;
  lZero.QuadPart = 0;
  lpStream->Seek(lZero, STREAM_SEEK_SET, nullptr);
  {
    CQRVReadBinaryStream lReader;
    lReader.NewStream(lpStream);
    FuzzArchiveWalk(lReader, ipData);
  }
  lpStream->Release();
  return 0;
}
