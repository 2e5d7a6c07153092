// Arbitrary bytes read as an object's dependents list: only the stream's
// exception may come out, and nothing read may outlive the object.
#include <cstddef>
#include <cstdint>

#include "KSerialization/BlockStream.h"
#include "QRVObject/BufferParts.h"
#include "QRVObject/QRVDependents.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/tests/StateObjectDouble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  QRVObjectTesting::LocalObjectServer lServer;
  QRVObjectTesting::StandAloneObject lObject = QRVObjectTesting::MakeStandAlone(&lServer, QrvTypeProject);
  CQRVDependents* lpDependents = QRVObjectParts::hMakePart<CQRVDependents>(lObject.mpBuffer, lObject.mpObject);
  try {
    KSerialization::ReadBlockStream lStream(ipData, iSize);
    lpDependents->Read(lStream, QrvSourceDefn);
  } catch (const KSerialization::ReadStreamException&) {
  }
  lpDependents->LeanDestruct();
  lObject.mpObject->Release();
  return 0;
}
