// The security runtime's stateless helper: rights of a user on an object and
// the display names of a rights mask.
#pragma once

#include "COM/OleAuto.h"

class ICQRVObjectInfo;
class IQRVUserRuntime;

class CQRVSecuritySubsystem {
 public:
  // Both masks cleared first; opDenied may be null.
  HRESULT ComputeAccess(IQRVUserRuntime* ipRuntime, ICQRVObjectInfo* ipObject, int* opGranted, int* opDenied);
  // iFull: -1 long names, 0 short ones; iFlags 1 joins the last name with
  // "and", 2 with "or", 0 with a comma.
  HRESULT get_AccessRightNames(int iMask, VARIANT_BOOL iFull, int iFlags, BSTR* opNames);
};
