// The object server: one per connected project (or the configuration), the
// source every stand-alone object holds. What the object model asks of it is
// here; its repository work comes with the content server.
#pragma once

#include "COM/AtlCom.h"
#include "COM/OleAuto.h"
#include "KCOMShared/Locales.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/CoreIds.h"

class CQRVContentServer;
class ICQRVChangeJournalList;
class ICQRVChangeJournalSearch;
class CQRVObjectInfo;
class ICQRVObjectInfo;
class ICQRVFolder;
class IQRVUserRuntime;

class IQRVObjectInfo;

// Commands an object server answers beside its source face.
enum EnumQRVSourceCommands : int {
  QrvSrcCmdLocalVersion = 6,
  QrvSrcCmdRemoteVersion = 7,
};

// The kind of the base library's exception (KBase::ExceptionImpl) thrown
// once an object server has lost its content server; the object model lets
// it pass to the caller.
struct ObjectServerDisconnectedException {};

// Throws KBase::ExceptionImpl<ObjectServerDisconnectedException> with id -1.
[[noreturn]] void ThrowObjectServerDisconnected();

// The public face of an object server.
class IQRVSource : public IDispatch {};
QRV_DECLARE_IID(IQRVSource, IID_IQRVSource);

// The internal face that objects hold as their source.
class ICQRVSource : public IUnknown {
 public:
  virtual HRESULT get_Separator(BSTR* opSeparator) = 0;
  virtual HRESULT SaveObject(ICQRVObjectInfo* ipObject, ICQRVFolder* ipFolder, int iFlags, IQRVUserRuntime* ipRuntime,
                             int iCookie, int iUserData, ICQRVObjectInfo** oppObject) = 0;
  virtual HRESULT MoveObject(ICQRVObjectInfo* ipObject, ICQRVFolder* ipFolder, int iFlags, IQRVUserRuntime* ipRuntime,
                             int iCookie, int iUserData) = 0;
  virtual HRESULT DeleteObject(ICQRVObjectInfo* ipObject, ICQRVFolder* ipFolder, int iFlags,
                               IQRVUserRuntime* ipRuntime, int iCookie, int iUserData) = 0;
  // The object of the id and type with its requested parts loaded, with one
  // reference.
  virtual HRESULT FindObject(GUID* ipID, EnumQRVObjectType iType, int iFlags, IQRVUserRuntime* ipRuntime,
                             int iCookie, int iUserData, ICQRVObjectInfo** oppObject) = 0;
};
QRV_DECLARE_IID(ICQRVSource, IID_ICQRVSource);

// Stand-in for the repository services' object server: locales, versions, the source face; lacks find, save, copy, search.
class CQRVObjectServer : public IDispatchImpl<IQRVSource, &IID_IQRVSource>,
                         public ICQRVSource,
                         public CComObjectRootEx<CComMultiThreadModel> {
 public:
  BEGIN_COM_MAP(CQRVObjectServer)
    COM_INTERFACE_ENTRY(IQRVSource)
    COM_INTERFACE_ENTRY(ICQRVSource)
  END_COM_MAP()

  CQRVObjectServer() = default;
  virtual ~CQRVObjectServer() = default;

  // The content server; throws the disconnection exception once it is gone.
  CQRVContentServer* GetContentSource() const;
  // Binds the object server to its content server (null disconnects).
  void SetContentSource(CQRVContentServer* ipContentSource) noexcept { mpContentSource = ipContentSource; }
  // The id objects of this server carry as their project.
  const GUID& GetProjectID() const noexcept { return mIsProjectSource ? mProjectID : mConfigurationID; }

  // The repository's maximum object-name length, from the content server;
  // 0 or less: no limit.
  virtual int GetMaxNameLength() const;
  virtual int GetThumbnailSizeLimit() { return mThumbnailSizeLimit; }
  // Versions answer a 32-bit integer (VT_I4) in opOut: the local one the
  // smaller of the platform's and the repository's, the remote one the
  // repository's. Stand-in for other commands: E_NOTIMPL (the content
  // source's).
  virtual HRESULT ExecuteCommand(EnumQRVSourceCommands iCommand, VARIANT* ipIn, int iFlags,
                                 IQRVUserRuntime* ipRuntime, VARIANT* opOut);
  // True when the project's security model lets the top level win. Stand-in:
  // always false; lacks the project's security model.
  virtual bool DoesTopLevelWin() { return false; }
  // A new, unsaved stand-alone object of the type in the server's project,
  // with one reference. Stand-in: E_NOTIMPL; lacks the road to the factory.
  virtual HRESULT NewObject(EnumQRVObjectType iType, int iSourceFlags, IQRVUserRuntime* ipUserRuntime,
                            IQRVObjectInfo** oppObject);
  // The object of the id and type in the server's object cache, with one
  // reference. Stand-in: always null; lacks the object cache.
  virtual HRESULT FindObjectC(const GUID& irID, EnumQRVObjectType iType, int iFlags, CQRVObjectInfo** oppObject);
  // A repository copy of the object under the folder and name, with one
  // reference. Stand-in: E_NOTIMPL; lacks the repository copy.
  virtual HRESULT CopyObject(ICQRVObjectInfo* ipObject, IUnknown* ipFolder, BSTR iName, int iFlags,
                             IQRVUserRuntime* ipRuntime, int iCookie, int iUserData, IQRVObjectInfo** oppCopy);
  // The folder of flags kept for the object of the id and type, with one
  // reference. Stand-in: E_NOTIMPL; lacks the project's tagging link object.
  virtual HRESULT GetFlags(GUID iID, EnumQRVObjectType iType, ICQRVFolder** oppFolder);

  // The entries of the change journal that the search selects, at most
  // iMaxEntries, with one reference. Stand-in: E_NOTIMPL; lacks the search.
  virtual HRESULT SearchChangeJournalH(ICQRVChangeJournalSearch* ipSearch, int iMaxEntries,
                                       IQRVUserRuntime* ipRuntime, bool iSwitch, ICQRVChangeJournalList** oppList);

  HRESULT get_Separator(BSTR* opSeparator) override;
  HRESULT SaveObject(ICQRVObjectInfo* ipObject, ICQRVFolder* ipFolder, int iFlags, IQRVUserRuntime* ipRuntime,
                     int iCookie, int iUserData, ICQRVObjectInfo** oppObject) override;
  HRESULT MoveObject(ICQRVObjectInfo* ipObject, ICQRVFolder* ipFolder, int iFlags, IQRVUserRuntime* ipRuntime,
                     int iCookie, int iUserData) override;
  HRESULT DeleteObject(ICQRVObjectInfo* ipObject, ICQRVFolder* ipFolder, int iFlags, IQRVUserRuntime* ipRuntime,
                       int iCookie, int iUserData) override;
  HRESULT FindObject(GUID* ipID, EnumQRVObjectType iType, int iFlags, IQRVUserRuntime* ipRuntime, int iCookie,
                     int iUserData, ICQRVObjectInfo** oppObject) override;

  bool mIsProjectSource = false;
  GUID mProjectID = GUID_NULL;
  GUID mConfigurationID = GUID_NULL;
  int mMetadataLocale = 127;
  // The primary metadata locale and the supported set.
  KCOMShared::Locales mMetadataLocales;
  // The metadata locale of the connection's user, which the default
  // effective locale of an object starts from.
  int mUserMetadataLocale = 0;
  int mThumbnailSizeLimit = 65536;
  // The interface version of the repository side.
  int mRepositoryVersion = QrvAPIVersion10100;
  // Null once the object server has been disconnected from its content server.
  CQRVContentServer* mpContentSource = nullptr;
};
