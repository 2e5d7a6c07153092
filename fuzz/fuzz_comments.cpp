// Arbitrary bytes read by the block-stream readers of the comment lists and
// the keyed set of translated strings: the first byte picks the reader, the
// rest is the stream. Only the stream's exception (or running out of memory)
// may come out, and everything read must be released.
#include <cstddef>
#include <cstdint>
#include <new>

#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanMultilingualStringSet.h"
#include "QRVComments/QRVComments.h"
#include "QRVMultilingualComments/QRVMultilingualComments.h"
#include "QRVObject/ComSubjectObject.h"

namespace {

// Twice: the second read, over what the first left, must release it.
template <class Read>
void hTwice(const uint8_t* ipData, size_t iSize, Read iRead) {
  for (int lPass = 0; lPass < 2; ++lPass) {
    KSerialization::ReadBlockStream lStream(ipData, iSize);
    try {
      iRead(lStream);
    } catch (const KSerialization::ReadStreamException&) {
    } catch (const std::bad_alloc&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  if (iSize == 0) return 0;
  const uint8_t lChoice = ipData[0] % 3;
  ++ipData;
  --iSize;
  if (lChoice == 0) {
    CComSubjectObject<CQRVComments> lList(nullptr);
    hTwice(ipData, iSize, [&](KSerialization::ReadBlockStream& irStream) { lList.Read(irStream, 0); });
  } else if (lChoice == 1) {
    CComSubjectObject<CQRVMultilingualComments> lList(nullptr);
    hTwice(ipData, iSize, [&](KSerialization::ReadBlockStream& irStream) { lList.Read(irStream, 0); });
  } else {
    LeanMultilingualStringSet lSet;
    hTwice(ipData, iSize, [&](KSerialization::ReadBlockStream& irStream) { lSet.Read(nullptr, irStream, 0); });
  }
  return 0;
}
