// Arbitrary bytes read by the block-stream and mobile readers of the
// type-code sets, the ordered member parent indices and the unit id
// collection: the first byte picks the collection, the form and whether it
// lives in a memory buffer; the rest is the stream. Only the stream's
// exception (or running out of memory) may come out, and everything read must
// be released.
#include <cstddef>
#include <cstdint>
#include <new>

#include "KBase/Buffer.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/tests/Fakes.h"
#include "QRVCollectionUtil/OrderedMDXMemberParentIndices.h"
#include "QRVCollectionUtil/TypeCodeCollections.h"
#include "QRVObject/ComSubjectObject.h"
#include "QRVUnitIDCollection/UnitIDCollection.h"

namespace {

template <class C>
void hReadForm(C& irPart, KSerialization::ReadBlockStream& irStream, bool iMobile) {
  if (iMobile)
    irPart.ReadMobile(irStream, nullptr, 0);
  else
    irPart.Read(irStream, 0);
}
// The unit ids have the mobile form alone.
void hReadForm(CQRVUnitIDCollection& irPart, KSerialization::ReadBlockStream& irStream, bool) {
  irPart.ReadMobile(irStream, nullptr, 0);
}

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
      hReadForm(static_cast<C&>(*lpPart), lStream, iMobile);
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
    case 0: hRead<CQRVChangeTypes>(lpBuffer, lMobile, ipData + 1, iSize - 1); break;
    case 1: hRead<CQRVExtendedTypes>(lpBuffer, lMobile, ipData + 1, iSize - 1); break;
    case 2: hRead<CQRVOrderedMDXMemberParentIndices>(lpBuffer, lMobile, ipData + 1, iSize - 1); break;
    default: hRead<CQRVUnitIDCollection>(lpBuffer, lMobile, ipData + 1, iSize - 1); break;
  }
  if (lpBuffer != nullptr) lpBuffer->Delete();
  return 0;
}
