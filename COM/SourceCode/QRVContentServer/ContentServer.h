// The content server: the process's door to the repository. What the object
// model asks of it is here: the process mode, refreshing an object's parts
// and putting an object into the object cache.
#pragma once

#include <string>

#include "COM/ComBase.h"
#include "COM/Unknwn.h"

class CQRVObjectBase;
class CQRVObjectInfo;
class CTable;
class ICQRVObjectInfo;
class ICQRVSource;
class IQRVUserRuntime;
enum EnumQRVObjectType : int;
struct StructQRVObjectReference;

// The content source's face as objects hand it out (get_ContentSource).
class ICQRVContentSource : public IUnknown {};

// Stand-in for the repository services' content server: refresh, cache and factory hooks; lacks the repository connection.
class CQRVContentServer {
 public:
  CQRVContentServer() = default;
  virtual ~CQRVContentServer() = default;
  CQRVContentServer(const CQRVContentServer&) = delete;
  CQRVContentServer& operator=(const CQRVContentServer&) = delete;

  // Loads again the named parts of the object from the repository; negative
  // answers are failures.
  virtual HRESULT RefreshObjectC(CQRVObjectInfo* ipObject, int iParts, IQRVUserRuntime* ipRuntime, int iCookie,
                                 int iUserData, bool iChangedID);
  virtual HRESULT AddToCache(ICQRVObjectInfo* ipObject);
  // Loads the named parts (definition 1 ... security 0x40) of the listed
  // objects. Stand-in: E_NOTIMPL; lacks the repository's object-list read.
  virtual HRESULT LoadObjectsDependents(const StructQRVObjectReference* ipObjects, int iCount, int iParts,
                                        IQRVUserRuntime* ipRuntime, int iCookie, int iUserData);

  // The object of the type's class, built on the state object (already in
  // its buffer), with no reference taken: the caller initialises it and takes
  // the first one. Types without a class of their own get the generic class
  // retyped to the requested code.
  static HRESULT hCreateObjectShell(EnumQRVObjectType iType, int iFlags, CQRVObjectBase* ipBase,
                                    CQRVObjectInfo** oppObject);

  // The object server registered for the project (or the configuration) with
  // one reference, and its cache table when asked for;
  // CNTSVR_E_PROJECT_NOT_REGISTERED when there is none.
  virtual HRESULT FindObjectSource(const GUID& irProjectID, ICQRVSource** oppSource, CTable** oppTable,
                                   bool iReport);
  // The content source's face, not counted; null when it offers none.
  virtual ICQRVContentSource* GetContentSourceFace() { return nullptr; }

  // The repository metadata schema version; below 1 the repository holds no
  // translated metadata.
  int GetMetadataSchemaVersion() const { return mMetadataSchemaVersion; }

  // Whether the content server runs inside the server process (connection
  // mode 5), decided at its first initialisation.
  bool mIsServerComponent = false;
  // The user runtime of the session that opened the source (client only).
  IQRVUserRuntime* mUserRuntime = nullptr;
  std::wstring mSeparator = L"\\";
  int mMetadataSchemaVersion = 1;
  // The repository's maximum object-name length; 0 or less: no limit.
  int mMaxNameLength = 0;
};
