// Arbitrary bytes read by the readers of the object reference part. The first
// byte picks the form: its block stream or its mobile form (the rest is the
// stream). Only the stream's exception may come out of a read.
#include <cstddef>
#include <cstdint>

#include "KSerialization/BlockStream.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVObject/ComSubjectObject.h"
#include "QRVObjectReference/QRVTreeObjectReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  if (iSize == 0) return 0;
  // Without a governor the part lives on the heap; the readers need none.
  auto* lpPart = new CComSubjectObject<CQRVTreeObjectReference>(nullptr);
  KSerialization::ReadBlockStream lStream(ipData + 1, iSize - 1);
  try {
    if (ipData[0] % 2 == 0)
      lpPart->Read(lStream, QrvSourceDefn);
    else
      lpPart->ReadMobile(lStream, nullptr, QrvSourceDefn);
  } catch (const KSerialization::ReadStreamException&) {
  }
  delete lpPart;
  return 0;
}
