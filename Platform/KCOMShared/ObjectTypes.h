// What the shared COM helpers answer about object types by their code.
#pragma once

#include "COM/ComBase.h"

namespace KCOMShared {

// Whether objects of the type take part in embedding, as members or as
// containers: filters, templates, reports, metrics, styles, prompts,
// resolutions, formats, consolidation elements, documents, graph styles and
// dashboard templates. The embedded folder requires at least 2, 4, 6, 10, 19, 23, 48
// and 61 and the types that hold them.
QRV_EXPORT bool SupportsEmbedded(int iObjectType);
// Whether objects of the type can carry prompts in their definition: filters,
// templates, reports, metrics, aggregate metrics, prompts, tables, database
// tables, documents, security filters and dashboard templates. The archive form
// writes the instances of 15, 53 and 58 inside the embedded folder block.
QRV_EXPORT bool SupportsPrompts(int iObjectType);

}  // namespace KCOMShared
