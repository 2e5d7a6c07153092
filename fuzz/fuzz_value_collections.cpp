// Arbitrary bytes read by the block-stream and mobile readers of the value
// collections (string list, string set, id set): the first byte picks the
// collection, the form and whether it lives in a memory buffer; the rest is
// the stream. Only the stream's exception (or running out of memory) may come
// out, and everything read must be released.
#include <cstddef>
#include <cstdint>
#include <new>

#include "KBase/Buffer.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/tests/Fakes.h"
#include "QRVCollectionUtil/QRVIdSet.h"
#include "QRVCollectionUtil/QRVStringSet.h"
#include "QRVCollectionUtil/QRVStrings.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVObject/ComSubjectObject.h"

namespace {

template <class C>
void hRead(KBase::Buffer* ipBuffer, bool iMobile, const uint8_t* ipData, size_t iSize) {
  Fakes::FakeGovernor lGovernor(nullptr, ipBuffer);
  CQRVGovernor* lpGovernor = ipBuffer != nullptr ? &lGovernor : nullptr;
  // Buffer-resident parts end with their buffer, as owners' parts do.
  auto* lpPart = ipBuffer != nullptr ? new (ipBuffer) CComSubjectObject<C>(lpGovernor)
                                     : new CComSubjectObject<C>(nullptr);
  // The second read, over what the first left, must release it.
  for (int lPass = 0; lPass < 2; ++lPass) {
    KSerialization::ReadBlockStream lStream(ipData, iSize);
    try {
      if (iMobile)
        lpPart->ReadMobile(lStream, nullptr, EnumQRVSourceFlags{});
      else
        lpPart->Read(lStream, EnumQRVSourceFlags{});
    } catch (const KSerialization::ReadStreamException&) {
    } catch (const std::bad_alloc&) {
    }
  }
  if (ipBuffer == nullptr) delete lpPart;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  if (iSize == 0) return 0;
  KBase::Buffer* lpBuffer = (ipData[0] & 4) ? KBase::CreateBuffer(1, 1, 0, false) : nullptr;
  const bool lMobile = (ipData[0] & 8) != 0;
  switch (ipData[0] & 3) {
    case 0: hRead<CQRVStrings>(lpBuffer, lMobile, ipData + 1, iSize - 1); break;
    case 1: hRead<CQRVStringSet>(lpBuffer, lMobile, ipData + 1, iSize - 1); break;
    case 2: hRead<CQRVIdSet>(lpBuffer, lMobile, ipData + 1, iSize - 1); break;
    default: break;
  }
  if (lpBuffer != nullptr) lpBuffer->Delete();
  return 0;
}
