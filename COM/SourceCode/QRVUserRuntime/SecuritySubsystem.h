// The security runtime's stateless helper: rights of a user on an object and
// the display names of a rights mask.
#pragma once

#include <cstdint>
#include <string>

#include "COM/OleAuto.h"

class ICQRVObjectInfo;
class IQRVUserRuntime;

// Stand-in for the full security runtime: rights and their names; lacks owner rules and privilege 229.
class CQRVSecuritySubsystem {
 public:
  // Both masks cleared first; opDenied may be null.
  HRESULT ComputeAccess(IQRVUserRuntime* ipRuntime, ICQRVObjectInfo* ipObject, int* opGranted, int* opDenied);
  // iFull: -1 long names, 0 short ones; iFlags 1 joins the last name with
  // "and", 2 with "or", 0 with a comma. The texts are resource strings of
  // the process resource bundle in the thread's language: 546 no
  // access, 547 full access, the names of the set bits from
  // 530 + 3 x (bit - 1) (plus 347 for bits 7 and 8), less 1 for a short and
  // 2 for a long name, the joining words 349 (and) and 350 (or).
  HRESULT get_AccessRightNames(int iMask, VARIANT_BOOL iFull, int iFlags, BSTR* opNames);

  // The text of resource string iMessageID of the process resource bundle in
  // iLanguage (0: the process language); empty when there is none.
  static std::wstring ResourceString(uint32_t iMessageID, uint16_t iLanguage = 0);
  // The resource string of a right's long name, by its bit (1 to 8).
  static constexpr uint32_t RightNameID(int iBit, bool iFull) {
    return static_cast<uint32_t>(530 + 3 * (iBit - 1) + (iBit >= 7 ? 347 : 0) - (iFull ? 2 : 1));
  }
};
