// Arbitrary bytes read as a block stream: every block is entered and every
// item read by the kind its tag announces, the way a tolerant reader walks a
// stream it does not know. Only ReadStreamException may come out.
#include <cstddef>
#include <cstdint>

#include "COM/ComBase.h"
#include "KSerialization/BlockStream.h"

namespace {

using KSerialization::ReadBlockStream;

template <class T>
void hRead(ReadBlockStream& irStream) {
  T lValue;
  irStream >> lValue;
}

// Reads one item by its tag; false when the next byte is no item tag.
bool hReadItem(ReadBlockStream& irStream, uint8_t iTag) {
  switch (iTag) {
    case KSerialization::kTagByte: irStream.ReadByte(); return true;
    case KSerialization::kTagBool: hRead<bool>(irStream); return true;
    case KSerialization::kTagShort: hRead<short>(irStream); return true;
    case KSerialization::kTagUShort: hRead<unsigned short>(irStream); return true;
    case KSerialization::kTagInt: hRead<int>(irStream); return true;
    case KSerialization::kTagUInt: hRead<unsigned int>(irStream); return true;
    case KSerialization::kTagLongLong: hRead<long long>(irStream); return true;
    case KSerialization::kTagFloat: hRead<float>(irStream); return true;
    case KSerialization::kTagDouble: hRead<double>(irStream); return true;
    case KSerialization::kTagGuid: hRead<GUID>(irStream); return true;
    case KSerialization::kTagWString: irStream.ReadWString(); return true;
    case KSerialization::kTagString: irStream.ReadString(); return true;
    default: return false;
  }
}

void hWalk(ReadBlockStream& irStream, const uint8_t* ipData) {
  while (true) {
    if (irStream.ReadBlockHeader() != 0) {
      irStream.MoreDataInBlock();
      continue;
    }
    if (!irStream.MoreDataInBlock()) {
      if (irStream.GetDepth() == 0) return;
      irStream.FinishReadBlock();
      continue;
    }
    const uint8_t lTag = ipData[irStream.GetPosition()];
    if (!hReadItem(irStream, lTag)) {
      // Unknown bytes: leave the block (or stop at the top level).
      if (irStream.GetDepth() == 0) return;
      irStream.FinishReadBlock();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  try {
    ReadBlockStream lStream(ipData, iSize);
    hWalk(lStream, ipData);
  } catch (const KSerialization::ReadStreamException&) {
  }
  // The same bytes once more with items read as the wrong kind on purpose.
  try {
    ReadBlockStream lStream(ipData, iSize);
    int lValue;
    while (true) {
      if (lStream.ReadBlockHeader() == 0) lStream >> lValue;
    }
  } catch (const KSerialization::ReadStreamException&) {
  }
  return 0;
}
