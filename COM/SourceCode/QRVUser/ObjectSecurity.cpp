#include "QRVUser/ObjectSecurity.h"

// The list holds nothing yet: clearing and ending have nothing to give back.
void CQRVObjectSecurity::LeanClear() {}
void CQRVObjectSecurity::LeanDestruct() {}
