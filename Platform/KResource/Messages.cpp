// The built-in message catalog. One row per (message id, language, text);
// later work appends rows. English (1033) is the default language, so every
// id should have an English row.
#include "Messages.h"

namespace KResource {

const BuiltInMessage kBuiltInMessages[] = {
    // English (1033)
    {0x80041001u, 1033, "Internal error in %1."},                            // QRVCOM_E_INTERNAL_ERROR
    {0x80041008u, 1033, "The %1 object has been deleted."},                  // QRVCOM_E_OBJECT_DELETED
    {0x8004100Au, 1033, "%1 is not initialized."},                           // QRVCOM_E_NOTINITIALIZED
    {0x80041013u, 1033, "The role %1 is not supported by this component."},  // QRVCOM_E_UNSUPPORTED_ROLE
    {0x80004001u, 1033, "The operation is not implemented."},                // E_NOTIMPL
    {0x80004003u, 1033, "A required pointer is null."},                      // E_POINTER
    {0x8007000Eu, 1033, "Not enough memory to complete the operation."},     // E_OUTOFMEMORY
    {0x80070057u, 1033, "One or more arguments are invalid."},               // E_INVALIDARG
    // QRVCOM_E_STRING_TOO_LONG, QRVCOM_E_STRING_INVALID_CHARS
    {0x80041E6Au, 1033, "The %1 of %2 '%3' (%4) is longer than %5 characters."},
    {0x80041E6Du, 1033, "The %1 of %2 '%3' (%4) may not contain any of the characters %5."},
    // Readable names of translated fields
    {24325u, 1033, "Comment"},
    {24328u, 1033, "Form name"},
    {24329u, 1033, "Form description"},
    {24345u, 1033, "Name"},
    {24346u, 1033, "Description"},
    {24362u, 1033, "Text %1"},
    {24865u, 1033, "Comment %1"},

    // German (1031)
    {0x80041001u, 1031, "Interner Fehler in %1."},
    {0x80041008u, 1031, "Das Objekt %1 wurde gelöscht."},
    {0x8004100Au, 1031, "%1 ist nicht initialisiert."},
    {0x80070057u, 1031, "Ein oder mehrere Argumente sind ungültig."},
    {24325u, 1031, "Kommentar"},
    {24865u, 1031, "Kommentar %1"},
};

const size_t kBuiltInMessageCount = sizeof(kBuiltInMessages) / sizeof(kBuiltInMessages[0]);

}  // namespace KResource
