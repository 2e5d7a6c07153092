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
    // Object model
    {0x80041003u, 1033, "The property %1 of %2 is not supported."},              // QRVCOM_E_PROPERTY_NOTSUPPORT
    {0x80041004u, 1033, "The method %1 of %2 is not supported."},                // QRVCOM_E_METHOD_NOTSUPPORT
    {0x8004100Du, 1033, "%1 of %2 is read-only."},                               // QRVCOM_E_READONLY
    {0x80041033u, 1033, "Objects of type %1 are shared and cannot be changed."},  // QRVCOM_E_PROHIBITED_WRITE
    {0x8004110Du, 1033, "A saved object cannot be moved to a temporary folder."},  // OBJSVR_E_MOVETOTEMP
    {0x8004115Bu, 1033, "The object has lost its object server."},               // OBJECTINFO_ERR_LOSTSERVER
    {0x8004115Cu, 1033, "The object has been deleted."},                         // OBJECTINFO_ERR_DELETED
    {0x8004143Cu, 1033, "The folder belongs to another project."},               // MDSVR_E_WRONG_PROJECT
    {0x80041FD7u, 1033, "Objects of type %1 cannot be managed."},                // QRVCOM_E_INVALID_MANAGED_OBJECT_TYPE
    {0x80042361u, 1033, "The icon path of '%1' (%2, type %3) is too long."},      // QRVCOM_E_ICONPATH_TOO_LONG
    {0x80042457u, 1033, "The %1 %2 is corrupt."},                                // OBJECTINFO_ERR_CORRUPTED_2P
    {0x800424F5u, 1033, "The %1 '%2' (%3) is read-only and cannot be changed."},  // QRVCOM_E_WRITE_READ_ONLY_OBJECT
    {0x80044B1Cu, 1033, "The thumbnail of %1 (%2) has %3 bytes; the limit is %4."},  // QRVCOM_E_THUMBNAIL_EXCEED_SIZELIMIT
    // Readable names of translated fields
    {24325u, 1033, "Comment"},
    {24328u, 1033, "Form name"},
    {24329u, 1033, "Form description"},
    {24345u, 1033, "Name"},
    {24346u, 1033, "Description"},
    {24362u, 1033, "Text %1"},
    {24865u, 1033, "Comment %1"},
    // Object type display names (the message id follows from the type code)
    {256u, 1033, "Unknown object type"},
    {258u, 1033, "Filter"},
    {259u, 1033, "Template"},
    {260u, 1033, "Report"},
    {261u, 1033, "Metric"},
    {262u, 1033, "Generic object"},
    {263u, 1033, "Style"},
    {264u, 1033, "Aggregate metric"},
    {265u, 1033, "Folder"},
    {266u, 1033, "Device"},
    {267u, 1033, "Prompt"},
    {268u, 1033, "Function"},
    {269u, 1033, "Attribute"},
    {270u, 1033, "Fact"},
    {271u, 1033, "Hierarchy"},
    {272u, 1033, "Table"},
    {273u, 1033, "Datamart report"},
    {274u, 1033, "Fact group"},
    {275u, 1033, "Shortcut"},
    {276u, 1033, "Resolution"},
    {277u, 1033, "Monitor"},
    {278u, 1033, "Attribute form"},
    {279u, 1033, "Schema"},
    {280u, 1033, "Format"},
    {281u, 1033, "Catalog"},
    {282u, 1033, "Catalog definition"},
    {283u, 1033, "Column"},
    {284u, 1033, "Property group"},
    {285u, 1033, "Property set"},
    {286u, 1033, "Database instance"},
    {287u, 1033, "Database login"},
    {288u, 1033, "Database connection"},
    {289u, 1033, "Project"},
    {290u, 1033, "Server definition"},
    {291u, 1033, "User"},
    {292u, 1033, "Transmitter"},
    {293u, 1033, "Configuration"},
    {294u, 1033, "Request"},
    {295u, 1033, "Script"},
    {296u, 1033, "Search"},
    {297u, 1033, "Search folder"},
    {298u, 1033, "Datamart"},
    {299u, 1033, "Function package"},
    {300u, 1033, "Transformation"},
    {301u, 1033, "Security role"},
    {302u, 1033, "Locale"},
    {303u, 1033, "Format"},
    {304u, 1033, "Consolidation"},
    {305u, 1033, "Consolidation element"},
    {306u, 1033, "Schedule event"},
    {307u, 1033, "Schedule"},
    {308u, 1033, "Schedule trigger"},
    {309u, 1033, "Link"},
    {310u, 1033, "Warehouse table"},
    {311u, 1033, "Table source"},
    {312u, 1033, "Document"},
    {313u, 1033, "Drill map"},
    {314u, 1033, "Database management system"},
    {315u, 1033, "Security filter"},
    {968u, 1033, "Prompt answer"},
    {969u, 1033, "Prompt answers"},
    {970u, 1033, "Graph style"},
    {971u, 1033, "Change journal search"},
    {973u, 1033, "Blob"},
    {974u, 1033, "Dashboard template"},
    {975u, 1033, "Flag"},
    {976u, 1033, "Change journal"},
    {977u, 1033, "External shortcut"},
    {978u, 1033, "External shortcut target"},
    {979u, 1033, "Reconciliation"},
    {980u, 1033, "Layer"},
    {981u, 1033, "Palette"},
    {982u, 1033, "Thresholds"},
    {983u, 1033, "Personal view"},
    {984u, 1033, "Feature flag"},
    {985u, 1033, "Bookmark"},
    // Access rights (the security runtime's right names): per right
    // bit b the long name at 528 + 3 x (b - 1), its short name one above and
    // its plain name two above (plus 347 for bits 7 and 8); the words that
    // join the last name; the texts of no and of full access.
    {349u, 1033, "and"},
    {350u, 1033, "or"},
    {528u, 1033, "Browse access"},
    {529u, 1033, "Browse"},
    {530u, 1033, "Browse"},
    {531u, 1033, "Use and execute access"},
    {532u, 1033, "Use/Execute"},
    {533u, 1033, "Use/Execute"},
    {534u, 1033, "Read access"},
    {535u, 1033, "Read"},
    {536u, 1033, "Read"},
    {537u, 1033, "Write access"},
    {538u, 1033, "Write"},
    {539u, 1033, "Write"},
    {540u, 1033, "Delete access"},
    {541u, 1033, "Delete"},
    {542u, 1033, "Delete"},
    {543u, 1033, "Control access"},
    {544u, 1033, "Control"},
    {545u, 1033, "Control"},
    {546u, 1033, "No access"},
    {547u, 1033, "Full control"},
    {893u, 1033, "Use access"},
    {894u, 1033, "Use"},
    {895u, 1033, "Use"},
    {896u, 1033, "Execute access"},
    {897u, 1033, "Execute"},
    {898u, 1033, "Execute"},
    // Object model reports (the object named by its display name)
    {0x800423FCu, 1033, "The visit of the references of the %1 '%2' (%3) was aborted."},  // OBJSVR_E_ITERATION_ABORTED
    // QRVCOM_E_INVALID_MULTILINGUAL_STRING_KEY
    {0x80041E6Eu, 1033, "The %1 '%2' (%3) has no translated string with the key '%4'."},
    {0x80041B0Du, 1033, "%1 to the %2 '%3' is denied."},  // SEC_E_ACCESS_DENIED
    {0x8004103Du, 1033, "No client version is required for %1."},  // QRVCOM_E_VERSION_CHECK_NOT_SUPPORTED
    // QRVCOM_E_INSUFFICIENT_VERSION_FOR_ACCESS
    {0x8004103Cu, 1033, "%1 to the %2 '%3' (%4) needs client version %6; this client has %5."},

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
