#include "KDataType/Binary.h"

namespace KDataType {

Binary::Binary(const unsigned char* ipData, size_t iSize) { Assign(ipData, iSize); }

void Binary::Assign(const unsigned char* ipData, size_t iSize) {
  if (ipData == nullptr) iSize = 0;
  mBytes.assign(ipData, ipData + iSize);
}

}  // namespace KDataType
