// Arbitrary bytes read by the block-stream readers of the map and set holders:
// the first byte picks the holder and whether it allocates from a memory
// buffer, the rest is the stream. Only the stream's exception (or running out
// of memory) may come out, and everything read must be released.
#include <cstddef>
#include <cstdint>
#include <new>

#include "KBase/Buffer.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanMapSetHolders.h"

namespace {

template <class Holder>
void hRead(KBase::Buffer* ipBuffer, const uint8_t* ipData, size_t iSize) {
  Holder lHolder(ipBuffer);
  // The second read, over what the first left, must release it.
  for (int lPass = 0; lPass < 2; ++lPass) {
    KSerialization::ReadBlockStream lStream(ipData, iSize);
    try {
      lHolder.Read(nullptr, lStream, 0);
    } catch (const KSerialization::ReadStreamException&) {
    } catch (const std::bad_alloc&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  if (iSize == 0) return 0;
  KBase::Buffer* lpBuffer = (ipData[0] & 4) ? KBase::CreateBuffer(1, 1, 0, false) : nullptr;
  switch (ipData[0] % 4) {
    case 0: hRead<LeanIntegerMap>(lpBuffer, ipData + 1, iSize - 1); break;
    case 1: hRead<LeanStrIntMap>(lpBuffer, ipData + 1, iSize - 1); break;
    case 2: hRead<LeanStringSet>(lpBuffer, ipData + 1, iSize - 1); break;
    default: hRead<LeanIntegerSet>(lpBuffer, ipData + 1, iSize - 1); break;
  }
  if (lpBuffer != nullptr) lpBuffer->Delete();
  return 0;
}
