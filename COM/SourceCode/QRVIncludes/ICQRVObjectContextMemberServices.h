// What the object model asks of the object context that owns an object: the
// user runtime of its session, the registration of new members and the
// lookup of its members. The host
// supplies the object contexts.
#pragma once

#include "COM/Unknwn.h"

class ICQRVObjectInfo;
class IQRVUserRuntime;
namespace KCOMShared {
class CQRVReferenceKey;
}

// How FindMember matches: by the whole key, or by the key's id alone.
enum EnumQRVMemberLookup : int {
  QrvMemberLookupByKey = 1,
  QrvMemberLookupByID = 2,
};

class ICQRVObjectContextMemberServices : public IUnknown {
 public:
  // The runtime of the context's session with one reference, or null.
  virtual HRESULT GetUserRuntime(IQRVUserRuntime** oppRuntime) = 0;
  // Makes the object a member of the context; a positive answer is success.
  virtual HRESULT RegisterMember(ICQRVObjectInfo* ipObject) = 0;
  // The member the key names, with one reference: S_OK. An object that is not
  // a member: 0x80041FBF or another answer than S_OK, with null. iFlags passes the caller's search flags on (2: look in the owner).
  virtual HRESULT FindMember(const KCOMShared::CQRVReferenceKey& irKey, EnumQRVMemberLookup iLookup, int iFlags,
                             ICQRVObjectInfo** oppMember) = 0;
};
