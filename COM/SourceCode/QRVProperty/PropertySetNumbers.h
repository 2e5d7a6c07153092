// The numbers under which property sets travel in the mobile form
// (KCOMShared::LookupSystemPropertySetByID and LookupSystemPropertySetID).
#pragma once

#include "COM/ComTypes.h"

namespace QRVPropertySetNumbers {

// Stand-in for the shared COM library's table of system property sets; it
// lacks the fixed table: a set gets the next number (from 1) the first time
// it is asked for in this process, so numbers agree only within one process.
// Thread-safe.
int LookupSystemPropertySetByID(const GUID& irSetID);
// The set of a number handed out above; false (and orSetID untouched) for
// any other number.
bool LookupSystemPropertySetID(int iNumber, GUID& orSetID);

}  // namespace QRVPropertySetNumbers
