#include "LeanHolders/ObjectServerServices.h"

#include <algorithm>

#include "KBase/Message.h"
#include "LeanHolders/ObjectModel.h"

IQRVUserRuntime* GetUserRuntimeFace(CQRVUserRuntime* ipUserRuntime) {
  // The user runtime is handed on as its public face; until the security
  // runtime supplies the class, both names denote the same object.
  return reinterpret_cast<IQRVUserRuntime*>(ipUserRuntime);
}

int hSourceEffectiveLocale(CQRVObjectServer* ipSource, IQRVUserRuntime*) {
  CQRVObjectServer* lpSource = ipSource;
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
