#include "QRVCollectionUtil/Comments.h"

// No text is held yet: resetting and ending have nothing to give back.
void CQRVComments::LeanDestruct() {}
void CQRVMultilingualComments::LeanReset() {}
void CQRVMultilingualComments::LeanDestruct() {}
