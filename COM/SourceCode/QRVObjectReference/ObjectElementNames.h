// The object aspect table: one row per object type code, from 0 up. It
// belongs with the shared COM helpers; it lives here until they carry it.
#pragma once

#include <cstddef>

namespace KCOMShared {

struct ObjectAspect {
  int mType;
  // The element name of a reference to an object of the type; empty when the
  // type has none.
  const wchar_t* mXMLType;
};

extern const ObjectAspect gObjectAspectMap[];
extern const std::size_t gObjectAspectCount;

// The row of the type; row 0 for a code outside the table, so that a stored
// type never reads past its end.
const ObjectAspect& ObjectAspectOf(int iType);

}  // namespace KCOMShared
