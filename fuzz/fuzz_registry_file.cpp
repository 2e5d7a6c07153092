// Arbitrary text as the registry file: loaded, then a few keys and values
// looked up. The registry reads only its file, so each input is written to
// a file of this process first.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "KRegistry/KRegistry.h"

namespace {

const std::string& hFileName() {
  static const std::string lName = "/tmp/qrv_fuzz_registry_" + std::to_string(getpid()) + ".txt";
  return lName;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  const std::string& lName = hFileName();
  std::FILE* lpFile = std::fopen(lName.c_str(), "wb");
  if (!lpFile) return 0;
  const bool lWritten = std::fwrite(ipData, 1, iSize, lpFile) == iSize;
  std::fclose(lpFile);
  if (!lWritten) return 0;
  setenv("QRV_REGISTRY_FILE", lName.c_str(), 1);
  KRegistry::Reload();
  for (int lRoot = KRegistry::KEY_CLASSES_ROOT; lRoot <= KRegistry::KEY_USERS; ++lRoot) {
    try {
      KRegistry::Key* lpKey = KRegistry::OpenKeyFromRoot(lRoot, L"SOFTWARE\\Quorlandex", false);
      std::wstring lValue;
      lpKey->GetStringValue(nullptr, lValue);
      lpKey->GetStringValue(L"Name", lValue);
      lpKey->HasSubKey(L"Language");
      lpKey->Delete();
    } catch (const KRegistry::KeyException&) {
    }
  }
  return 0;
}
