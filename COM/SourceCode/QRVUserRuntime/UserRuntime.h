// The runtime of one user session: the user, its groups and privileges, from
// which the rights on an object are computed.
#pragma once

#include <set>
#include <vector>

#include "COM/AtlCom.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVIncludes/ids/CoreIds.h"

class ICQRVObjectInfo;

// Stand-in for the full user runtime: user, groups, privileges; lacks the access token, locales and filters.
class CQRVUserRuntime : public IDispatchImpl<IQRVUserRuntime, &IID_IQRVUserRuntime>,
                        public CComObjectRootEx<CComMultiThreadModel> {
 public:
  BEGIN_COM_MAP(CQRVUserRuntime)
    COM_INTERFACE_ENTRY(IQRVUserRuntime)
  END_COM_MAP()

  // Privileges the rights computation reads.
  static constexpr int kBypassAccessChecks = 16;
  static constexpr int kBypassSchemaAccessChecks = 61;

  CQRVUserRuntime() = default;
  virtual ~CQRVUserRuntime() = default;

  HRESULT get_UserID(GUID* opID);
  bool HasPrivilege(int iPrivilege) const { return mPrivileges.count(iPrivilege) != 0; }
  // The granted and denied masks of this user on the object.
  HRESULT ComputeAccess(ICQRVObjectInfo* ipObject, int* opGranted, int* opDenied);

  GUID mUserID = GUID_NULL;
  std::vector<GUID> mGroupIDs;
  std::set<int> mPrivileges;
};
