// What the holders need of the object server and its content server: the
// supported metadata locales, the schema version, the maximum name length,
// the disconnection signal and the making of stand-alone objects. The object
// server family replaces these.
#pragma once

#include <vector>

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "LeanHolders/ObjectModel.h"
#include "QRVIncludes/QRVIds.h"

class CQRVUserRuntime;
class IQRVUserRuntime;
class IQRVPropertyGroup;

// The public face of an object, as far as the holders use it.
class IQRVObjectInfo : public IDispatch {
 public:
  // The object's property values with a reference added.
  virtual HRESULT get_PropertySets(IQRVPropertyGroup** oppGroup) = 0;
};
QRV_DECLARE_IID(IQRVObjectInfo, IID_IQRVObjectInfo);

#ifndef RPC_E_DISCONNECTED
// The answer of an interface method whose object server lost its content source.
#define RPC_E_DISCONNECTED QRV_HR(0x80010108)
#endif

// Kind of the exception thrown when an object server has lost its content source.
struct ObjectServerDisconnectedException {};

// Throws KBase::ExceptionImpl<ObjectServerDisconnectedException>.
[[noreturn]] void ThrowObjectServerDisconnected();

namespace KCOMShared {

// The metadata locales a project supports, with one primary locale.
class Locales {
 public:
  bool Exists(int iLocale) const;
  int GetPrimary() const { return mPrimary; }
  // Moves ioCursor to the locale after it (127 stands before the first);
  // false at the end.
  bool Next(int& ioCursor) const;
  void Add(int iLocale);
  void SetPrimary(int iLocale) { mPrimary = iLocale; }

 private:
  std::vector<int> mLocales;
  int mPrimary = 0;
};

}  // namespace KCOMShared

class CQRVContentServer {
 public:
  int GetMetadataSchemaVersion() const { return mMetadataSchemaVersion; }

  int mMetadataSchemaVersion = 1;
  int mMaxNameLength = 0;
};

class CQRVObjectServer {
 public:
  virtual ~CQRVObjectServer() = default;
  // A new, unsaved stand-alone object of the type in the server's project,
  // with one reference. Only the object family can make objects: until it
  // replaces this, the answer is E_NOTIMPL and no object.
  virtual HRESULT NewObject(EnumQRVObjectType iType, int iSourceFlags, IQRVUserRuntime* ipUserRuntime,
                            IQRVObjectInfo** oppObject);
  // The content server; throws the disconnection exception when there is none.
  CQRVContentServer* GetContentSource() const;
  // The repository's maximum object-name length; 0 or less: no limit.
  int GetMaxNameLength() const;

  // Null once the object server has been disconnected from its content source.
  CQRVContentServer* mpContentSource = nullptr;
  bool mIsProjectSource = true;
  KCOMShared::Locales mMetadataLocales;
  // The metadata locale of the connection's user, which the default effective
  // locale of an object starts from.
  int mUserMetadataLocale = 0;
};

// The security runtime's face of a user runtime (null for null).
IQRVUserRuntime* GetUserRuntimeFace(CQRVUserRuntime* ipUserRuntime);
