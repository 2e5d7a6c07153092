#include "QRVContentServer/ContentServer.h"

// Stand-in: refresh and cache answer E_NOTIMPL; they lack a repository to load from and the cache tables.
HRESULT CQRVContentServer::RefreshObjectC(CQRVObjectInfo* ipObject, int, IQRVUserRuntime*, int, int, bool) {
  return ipObject == nullptr ? E_INVALIDARG : E_NOTIMPL;
}
HRESULT CQRVContentServer::AddToCache(ICQRVObjectInfo* ipObject) {
  return ipObject == nullptr ? E_INVALIDARG : E_NOTIMPL;
}
HRESULT CQRVContentServer::LoadObjectsDependents(const StructQRVObjectReference* ipObjects, int iCount, int,
                                                 IQRVUserRuntime*, int, int) {
  if (iCount == 0) return S_OK;
  return ipObjects == nullptr || iCount < 0 ? E_INVALIDARG : E_NOTIMPL;
}

// Stand-in: no project is ever registered; lacks the repository to connect one from.
HRESULT CQRVContentServer::FindObjectSource(const GUID&, ICQRVSource** oppSource, CTable** oppTable, bool) {
  if (oppSource != nullptr) *oppSource = nullptr;
  if (oppTable != nullptr) *oppTable = nullptr;
  return QRV_HR(0x800411D3);
}
