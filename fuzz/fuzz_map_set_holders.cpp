// Arbitrary bytes read by the block-stream readers of the map and set holders,
// the map key and value structs and the map holders: the first byte picks the
// reader and whether it allocates from a memory buffer, the rest is the
// stream. Only the stream's exception (or running out of memory) may come
// out, and everything read must be released.
#include <cstddef>
#include <cstdint>
#include <new>

#include "KBase/Buffer.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanMapHolder.h"
#include "LeanHolders/LeanMapSetHolders.h"
#include "LeanHolders/LeanMapStructs.h"
#include "LeanHolders/LeanTypedReferences.h"
#include "LeanHolders/tests/Fakes.h"
#include "QRVObject/QRVGovernor.h"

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

// The map structs and the maps take the buffer through a governor; without
// one they allocate on the heap. The holder tests' governor answers it.
CQRVGovernor* hGovernor(KBase::Buffer* ipBuffer) {
  static Fakes::FakeGovernor sGovernor;
  sGovernor.mpBuffer = ipBuffer;
  return ipBuffer != nullptr ? &sGovernor : nullptr;
}

template <class Struct>
void hReadStruct(KBase::Buffer* ipBuffer, const uint8_t* ipData, size_t iSize, bool iMobile) {
  CQRVGovernor* lpGovernor = hGovernor(ipBuffer);
  Struct lStruct(lpGovernor);
  for (int lPass = 0; lPass < 2; ++lPass) {
    KSerialization::ReadBlockStream lStream(ipData, iSize);
    try {
      if (iMobile)
        lStruct.ReadMobile(lpGovernor, lStream, nullptr, 0);
      else
        lStruct.Read(lpGovernor, lStream, 0);
    } catch (const KSerialization::ReadStreamException&) {
    } catch (const std::bad_alloc&) {
    }
  }
  lStruct.LeanClear(lpGovernor);
}

template <class Map>
void hReadMap(KBase::Buffer* ipBuffer, const uint8_t* ipData, size_t iSize) {
  CQRVGovernor* lpGovernor = hGovernor(ipBuffer);
  Map lMap(ipBuffer);
  for (int lPass = 0; lPass < 2; ++lPass) {
    KSerialization::ReadBlockStream lStream(ipData, iSize);
    try {
      lMap.Read(lpGovernor, lStream, 0);
    } catch (const KSerialization::ReadStreamException&) {
    } catch (const std::bad_alloc&) {
    }
  }
  lMap.Clear(lpGovernor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  if (iSize == 0) return 0;
  KBase::Buffer* lpBuffer = (ipData[0] & 4) ? KBase::CreateBuffer(1, 1, 0, false) : nullptr;
  // The low two bits and the bits above the buffer bit pick the reader.
  const uint8_t* lpData = ipData + 1;
  const size_t lSize = iSize - 1;
  switch ((ipData[0] & 3) | ((ipData[0] >> 3) << 2)) {
    case 0: hRead<LeanIntegerMap>(lpBuffer, lpData, lSize); break;
    case 1: hRead<LeanStrIntMap>(lpBuffer, lpData, lSize); break;
    case 2: hRead<LeanStringSet>(lpBuffer, lpData, lSize); break;
    case 3: hRead<LeanIntegerSet>(lpBuffer, lpData, lSize); break;
    case 4: hReadStruct<StringPairKey>(lpBuffer, lpData, lSize, false); break;
    case 5: hReadStruct<StringIntegerKey>(lpBuffer, lpData, lSize, false); break;
    case 6: hReadStruct<IntergerSetStruct>(lpBuffer, lpData, lSize, false); break;
    case 7: hReadStruct<VariantMapStruct>(lpBuffer, lpData, lSize, false); break;
    case 8: hReadStruct<StringPairKey>(lpBuffer, lpData, lSize, true); break;
    case 9: hReadStruct<StringIntegerKey>(lpBuffer, lpData, lSize, true); break;
    case 10: hReadStruct<VariantMapStruct>(lpBuffer, lpData, lSize, true); break;
    case 11:
      hReadMap<LeanMap<LeanNoGovernorPtr<LeanString>, LeanNoGovernorPtr<TableReference>, LeanStringPredicate>>(
          lpBuffer, lpData, lSize);
      break;
    case 12:
      hReadMap<LeanMap<LeanNoGovernorPtr<StringPairKey>, LeanNoGovernorPtr<MetricReference>,
                       StringPairKey::Predicate>>(lpBuffer, lpData, lSize);
      break;
    case 13:
      hReadMap<LeanMap<LeanNoGovernorPtr<StringIntegerKey>, LeanNoGovernorPtr<VariantMapStruct>,
                       StringIntegerKey::Predicate>>(lpBuffer, lpData, lSize);
      break;
    case 14:
      hReadMap<LeanMap<LeanNoGovernorPtr<StringIntegerKey>, LeanNoGovernorPtr<LeanString>,
                       StringIntegerKey::Predicate>>(lpBuffer, lpData, lSize);
      break;
    case 15:
      hReadMap<LeanMap<LeanNoGovernorPtr<LeanString>, LeanNoGovernorPtr<IntergerSetStruct>, LeanStringPredicate>>(
          lpBuffer, lpData, lSize);
      break;
    default: break;
  }
  if (lpBuffer != nullptr) lpBuffer->Delete();
  return 0;
}
