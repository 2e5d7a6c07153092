// Arbitrary bytes read as the mobile form of a stand-alone object that can
// hold embedded members: once with the identity block choosing the parts,
// once without it (every part, as a container reads its members). The entry
// point answers a code, never throws, and every member ends with the object.
#include <cstddef>
#include <cstdint>

#include "FuzzObjects.h"
#include "KSerialization/BlockStreamFaces.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVObject/QRVObjectNormal.h"

using FuzzObjects::Object;

// The library's module (error routers) lives for the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ObjectServer::gModuleMainPtr.Attach();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  CQRVContentServer lContent;
  QRVObjectTesting::LocalObjectServer lServer;
  lServer.SetContentSource(&lContent);
  lServer.mMetadataLocale = 1036;

  for (int lFlags : {0, 0x10007F}) {
    Object* lpObject = FuzzObjects::MakeContainer(&lServer);
    ICQRVReadBlockStream* lpStream = nullptr;
    if (SUCCEEDED(KSerialization::CreateReadBlockStream(ipData, iSize, &lpStream)) && lpStream != nullptr) {
      static_cast<ICQRVObjectInfo*>(lpObject)->LoadFromMobileStream(lpStream, lFlags, nullptr);
      lpStream->Release();
    }
    lpObject->Release();
  }
  return 0;
}
