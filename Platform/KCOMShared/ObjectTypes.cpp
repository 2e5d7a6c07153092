#include "KCOMShared/ObjectTypes.h"

namespace KCOMShared {

bool SupportsEmbedded(int iObjectType) {
  switch (iObjectType) {
    case 1:   // filter
    case 2:   // template
    case 3:   // report definition
    case 4:   // metric
    case 6:   // style
    case 10:  // prompt
    case 19:  // resolution
    case 23:  // format
    case 48:  // consolidation element
    case 55:  // document definition
    case 61:  // graph style
    case 64:  // dashboard template
      return true;
    default:
      return false;
  }
}

bool SupportsPrompts(int iObjectType) {
  switch (iObjectType) {
    case 1:   // filter
    case 2:   // template
    case 3:   // report definition
    case 4:   // metric
    case 7:   // aggregate metric
    case 10:  // prompt
    case 15:  // table: its prompt instances travel inside the embedded folder block
    case 53:  // database table: likewise
    case 55:  // document definition
    case 58:  // security filter
    case 64:  // dashboard template
      return true;
    default:
      return false;
  }
}

}  // namespace KCOMShared
