// The object factory by type, over the class table that the families fill.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "QRVContentServer/ContentServer.h"
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVObject/QRVObjectInfo.h"

namespace {

// By type code; filled during static initialisation, read-only afterwards.
std::vector<CQRVShellTable::ShellClass>& hShellClasses() {
  static std::vector<CQRVShellTable::ShellClass> sClasses;
  return sClasses;
}

}  // namespace

const CQRVShellTable::ShellClass* CQRVShellTable::Find(EnumQRVObjectType iType) {
  const std::vector<ShellClass>& lrClasses = hShellClasses();
  if (iType <= 0 || static_cast<size_t>(iType) >= lrClasses.size()) return nullptr;
  const ShellClass& lrClass = lrClasses[static_cast<size_t>(iType)];
  return lrClass.mCreate != nullptr ? &lrClass : nullptr;
}

CQRVShellTable::CRegistration::CRegistration(EnumQRVObjectType iType, Creator iCreate, bool iCheckFinalConstruct,
                                             bool iRetype) {
  std::vector<ShellClass>& lrClasses = hShellClasses();
  if (iType <= 0 || iCreate == nullptr ||
      (static_cast<size_t>(iType) < lrClasses.size() && lrClasses[static_cast<size_t>(iType)].mCreate != nullptr)) {
    std::fprintf(stderr, "object type %d: no class, or a second class entered for it\n", static_cast<int>(iType));
    std::abort();
  }
  if (static_cast<size_t>(iType) >= lrClasses.size()) lrClasses.resize(static_cast<size_t>(iType) + 1);
  lrClasses[static_cast<size_t>(iType)] = {iCreate, iCheckFinalConstruct, iRetype};
}

HRESULT CQRVContentServer::hCreateObjectShell(EnumQRVObjectType iType, int, CQRVObjectBase* ipBase,
                                              CQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  if (iType <= 0 || ipBase == nullptr) return E_INVALIDARG;

  // The types without a class of their own get the generic class, keeping
  // their code.
  const CQRVShellTable::ShellClass* lpClass = CQRVShellTable::Find(iType);
  const bool lHasClass = lpClass != nullptr;
  if (!lHasClass) lpClass = CQRVShellTable::Find(QrvTypeGeneric);
  if (lpClass == nullptr) return CLASS_E_CLASSNOTAVAILABLE;

  CQRVObjectInfo* lpObject = nullptr;
  const HRESULT hr = lpClass->mCreate(ipBase, &lpObject);
  if (FAILED(hr) && lpClass->mCheckFinalConstruct) return hr;
  if (lpObject == nullptr) return E_OUTOFMEMORY;
  if (!lHasClass || lpClass->mRetype) lpObject->SetType(iType);
  *oppObject = lpObject;
  return S_OK;
}
