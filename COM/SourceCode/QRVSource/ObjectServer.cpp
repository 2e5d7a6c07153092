#include "QRVSource/ObjectServer.h"

#include "KBase/Message.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ChangeJournalInterfaces.h"
#include "QRVIncludes/FolderInterfaces.h"

void ThrowObjectServerDisconnected() {
  throw KBase::ExceptionImpl<ObjectServerDisconnectedException>(
      L"Signal caller that the object server has been disconnected from it's content source", -1);
}

CQRVContentServer* CQRVObjectServer::GetContentSource() const {
  if (mpContentSource == nullptr) ThrowObjectServerDisconnected();
  return mpContentSource;
}

int CQRVObjectServer::GetMaxNameLength() const { return GetContentSource()->mMaxNameLength; }

HRESULT CQRVObjectServer::NewObject(EnumQRVObjectType, int, IQRVUserRuntime*, IQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  return E_NOTIMPL;
}

HRESULT CQRVObjectServer::SearchChangeJournalH(ICQRVChangeJournalSearch*, int, IQRVUserRuntime*, bool,
                                               ICQRVChangeJournalList** oppList) {
  if (oppList == nullptr) return E_POINTER;
  *oppList = nullptr;
  return E_NOTIMPL;
}

HRESULT CQRVObjectServer::FindObjectC(const GUID&, EnumQRVObjectType, int, CQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  return S_OK;
}

HRESULT CQRVObjectServer::CopyObject(ICQRVObjectInfo* ipObject, IUnknown*, BSTR, int, IQRVUserRuntime*, int, int,
                                     IQRVObjectInfo** oppCopy) {
  if (oppCopy == nullptr) return E_POINTER;
  *oppCopy = nullptr;
  return ipObject == nullptr ? E_INVALIDARG : E_NOTIMPL;
}

HRESULT CQRVObjectServer::GetFlags(GUID, EnumQRVObjectType, ICQRVFolder** oppFolder) {
  if (oppFolder == nullptr) return E_POINTER;
  *oppFolder = nullptr;
  return E_NOTIMPL;
}

HRESULT CQRVObjectServer::get_Separator(BSTR* opSeparator) {
  if (opSeparator == nullptr) return E_POINTER;
  *opSeparator = nullptr;
  if (mpContentSource == nullptr) return QRV_HR(0x8004100A);
  *opSeparator = SysAllocString(mpContentSource->mSeparator.c_str());
  return *opSeparator != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Stand-in: save, move, delete and find answer E_NOTIMPL; they lack the content server's repository.
HRESULT CQRVObjectServer::SaveObject(ICQRVObjectInfo*, ICQRVFolder*, int, IQRVUserRuntime*, int, int,
                                     ICQRVObjectInfo** oppObject) {
  if (oppObject != nullptr) *oppObject = nullptr;
  return E_NOTIMPL;
}
HRESULT CQRVObjectServer::MoveObject(ICQRVObjectInfo*, ICQRVFolder*, int, IQRVUserRuntime*, int, int) {
  return E_NOTIMPL;
}
HRESULT CQRVObjectServer::DeleteObject(ICQRVObjectInfo* ipObject, ICQRVFolder*, int, IQRVUserRuntime*, int, int) {
  return ipObject == nullptr ? E_INVALIDARG : E_NOTIMPL;
}
HRESULT CQRVObjectServer::FindObject(GUID* ipID, EnumQRVObjectType, int, IQRVUserRuntime*, int, int,
                                     ICQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  return ipID == nullptr ? E_INVALIDARG : E_NOTIMPL;
}

namespace {
// The newest client interface this build serves.
const int kPlatformVersion = QrvAPIVersion10100;
}  // namespace

HRESULT CQRVObjectServer::ExecuteCommand(EnumQRVSourceCommands iCommand, VARIANT*, int, IQRVUserRuntime*,
                                         VARIANT* opOut) {
  if (opOut == nullptr) return E_POINTER;
  switch (iCommand) {
    case QrvSrcCmdLocalVersion:
      opOut->vt = VT_I4;
      opOut->lVal = mRepositoryVersion < kPlatformVersion ? mRepositoryVersion : kPlatformVersion;
      return S_OK;
    case QrvSrcCmdRemoteVersion:
      opOut->vt = VT_I4;
      opOut->lVal = mRepositoryVersion;
      return S_OK;
    default:
      // Stand-in: the content source's commands; lacks the content server's.
      return E_NOTIMPL;
  }
}
