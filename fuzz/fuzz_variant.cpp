// Arbitrary bytes read by the variant readers: the first byte picks the
// reader (block form, mobile form, variant map in either form), the rest is
// the stream. Only the stream's exception (or running out of memory) may come
// out, and everything read must be released.
#include <cstddef>
#include <cstdint>
#include <new>

#include "COM/OleAuto.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanVariant.h"
#include "LeanHolders/LeanVariantMap.h"
#include "QRVIncludes/ObjectModelTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  if (iSize == 0) return 0;
  const EnumQRVSourceFlags lFlags{};
  KSerialization::ReadBlockStream lStream(ipData + 1, iSize - 1);
  LeanVariant lValue;
  LeanVariantMap lMap;
  try {
    switch (ipData[0] % 4) {
      case 0: lValue.Read(nullptr, lStream, lFlags); break;
      case 1: lValue.ReadMobile(lStream); break;
      case 2: lMap.Read(nullptr, lStream, lFlags); break;
      default: lMap.ReadMobile(nullptr, lStream); break;
    }
  } catch (const KSerialization::ReadStreamException&) {
  } catch (const std::bad_alloc&) {
  }
  lValue.Clear();
  lMap.Clear(nullptr);
  return 0;
}
