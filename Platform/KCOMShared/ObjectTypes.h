// What the shared COM helpers answer about object types by their code.
#pragma once

#include "COM/ComBase.h"

namespace KCOMShared {

// Whether objects of the type carry objects embedded in their definition:
// filters, templates, reports, metrics, prompts, documents and dashboard
// templates.
QRV_EXPORT bool SupportsEmbedded(int iObjectType);
// Whether objects of the type can carry prompts in their definition: filters,
// templates, reports, metrics, prompts, documents, security filters and
// dashboard templates.
QRV_EXPORT bool SupportsPrompts(int iObjectType);

}  // namespace KCOMShared
