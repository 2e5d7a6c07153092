// The body that anchors the translated-object double's virtual table.
#include "LeanHolders/tests/MultilingualObjectFake.h"

namespace Fakes {

CQRVObjectServer* TranslatedObject::GetSource() { return &mServer; }

}  // namespace Fakes
