#include "LeanHolders/ObjectServerServices.h"

#include <algorithm>

#include "KBase/Message.h"
#include "LeanHolders/ObjectModel.h"

void ThrowObjectServerDisconnected() {
  throw KBase::ExceptionImpl<ObjectServerDisconnectedException>(
      L"Signal caller that the object server has been disconnected from it's content source", -1);
}

namespace KCOMShared {

bool Locales::Exists(int iLocale) const {
  return std::find(mLocales.begin(), mLocales.end(), iLocale) != mLocales.end();
}

bool Locales::Next(int& ioCursor) const {
  auto lNext = mLocales.begin();
  if (ioCursor != 127) {
    lNext = std::find(mLocales.begin(), mLocales.end(), ioCursor);
    if (lNext != mLocales.end()) ++lNext;
  }
  if (lNext == mLocales.end()) return false;
  ioCursor = *lNext;
  return true;
}

void Locales::Add(int iLocale) {
  // 127 is the cursor's start mark, never a locale.
  if (iLocale != 127 && !Exists(iLocale)) mLocales.push_back(iLocale);
}

}  // namespace KCOMShared

CQRVContentServer* CQRVObjectServer::GetContentSource() const {
  if (mpContentSource == nullptr) ThrowObjectServerDisconnected();
  return mpContentSource;
}

HRESULT CQRVObjectServer::NewObject(EnumQRVObjectType, int, IQRVUserRuntime*, IQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  return E_NOTIMPL;
}

int CQRVObjectServer::GetMaxNameLength() const { return GetContentSource()->mMaxNameLength; }

IQRVUserRuntime* GetUserRuntimeFace(CQRVUserRuntime* ipUserRuntime) {
  // The user runtime is handed on as its public face; until the security
  // runtime supplies the class, both names denote the same object.
  return reinterpret_cast<IQRVUserRuntime*>(ipUserRuntime);
}

int CQRVObjectInfo::GetEffectiveLocale(IQRVUserRuntime*) {
  CQRVObjectServer* lpSource = GetSource();
  if (lpSource == nullptr) ThrowObjectServerDisconnected();
  if (lpSource->GetContentSource()->GetMetadataSchemaVersion() < 1) return 0;
  const int lUser = lpSource->mUserMetadataLocale;
  const KCOMShared::Locales& lrLocales = lpSource->mMetadataLocales;
  if (!lpSource->mIsProjectSource) return lUser != 0 ? lUser : lrLocales.GetPrimary();
  if (lUser == lrLocales.GetPrimary() || lrLocales.Exists(lUser)) return lUser;
  for (int lMask : {0xFFFF, 0x3FF}) {
    int lCursor = 127;
    while (lrLocales.Next(lCursor))
      if ((lCursor & lMask) == (lUser & lMask)) return lCursor;
  }
  return lrLocales.GetPrimary();
}
