// Arbitrary bytes read as a text archive: after the op bytes, every 4 bytes
// are one character.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "QRVSerialize/QRVTextStream.h"
#include "fuzz_archive_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  if (iSize < kFuzzOpBytes) return 0;
  std::vector<wchar_t> lText((iSize - kFuzzOpBytes) / sizeof(wchar_t));
  if (!lText.empty()) std::memcpy(lText.data(), ipData + kFuzzOpBytes, lText.size() * sizeof(wchar_t));
  CQRVReadTextStream lReader(lText.data(), static_cast<int>(lText.size()));
  FuzzArchiveWalk(lReader, ipData);
  return 0;
}
