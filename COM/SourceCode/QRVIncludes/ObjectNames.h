// Name rules of objects and parts, the extended-type XML writer and the
// argument of the delete-by-merging-user command.
#pragma once

#include "COM/ComTypes.h"
#include "KBase/String.h"

class ICQRVXMLContext;
class ICQRVExtendedType;
class IDispatch;
class CComBSTR;

namespace KCOMShared {
// Characters no object name may hold.
extern const wchar_t* const gStr_InvalidChars;
}  // namespace KCOMShared

// Validates ipName and stores it without surrounding white space in orName.
// A negative maximum places no limit. Errors are reported with the given ids.
HRESULT CheckName(const GUID& irCLSID, const GUID& irIID, const wchar_t* ipName, KBase::String& orName,
                  int iMaxLength, bool iCheckEmptyStr);

// Whether a name must be delimited inside a rendered expression text.
bool NeedsNameDelimiters(const wchar_t* ipName);

// Mode 1 always delimits, mode 2 when NeedsNameDelimiters says so, other modes never.
void DelimitNameIfNeeded(BSTR iName, bool iAppend, CComBSTR& orOut, bool iSquareBrackets, int iMode,
                         const wchar_t* ipLeft, const wchar_t* ipRight);

HRESULT SaveExtendedType2XML(ICQRVXMLContext* ipContext, ICQRVExtendedType* ipExtendedType, IDispatch* ipParent);

// "into:from" (or one id for both) into the two user ids.
HRESULT CrackDeleteMergeUserCommand(const VARIANT* ipArgument, GUID* opMergedInto, GUID* opMergedFrom);
