// Arbitrary bytes read into a stand-alone object that can hold embedded
// members: once as a whole object (LoadFromStream2: header, parts and the
// embedded folder), once as the folder's member list alone, so that the
// folder's framing is reached also when the header is refused. Only the
// stream's or the folder's exception may come out of the folder's reader,
// the object's entry point answers a code, and every member must end with
// the object.
#include <cstddef>
#include <cstdint>

#include "FuzzObjects.h"
#include "KBase/Message.h"
#include "KSerialization/BlockStream.h"
#include "KSerialization/BlockStreamFaces.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVObject/QRVEmbeddedFolder.h"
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
  lServer.mIsProjectSource = true;

  Object* lpWhole = FuzzObjects::MakeContainer(&lServer);
  ICQRVReadBlockStream* lpStream = nullptr;
  if (SUCCEEDED(KSerialization::CreateReadBlockStream(ipData, iSize, &lpStream)) && lpStream != nullptr) {
    static_cast<ICQRVObjectInfo*>(lpWhole)->LoadFromStream2(lpStream, QrvSourceTotalObject);
    lpStream->Release();
  }
  lpWhole->Release();

  Object* lpObject = FuzzObjects::MakeContainer(&lServer);
  CQRVEmbeddedFolder* lpFolder = static_cast<CQRVObjectNormal*>(lpObject->GetObjectBase())->mEmbeddedFolderPtr;
  // Two passes: the second reads over the members the first one left.
  for (int lPass = 0; lPass < 2 && lpFolder != nullptr; ++lPass) {
    try {
      KSerialization::ReadBlockStream lFolderStream(ipData, iSize);
      lpFolder->Read(lFolderStream, QrvSourceTotalObject);
    } catch (const KBase::Message&) {
    }
  }
  lpObject->Release();
  return 0;
}
