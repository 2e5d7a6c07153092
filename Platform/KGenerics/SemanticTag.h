// Names of the structures of the generic property tree and of universal visits.
// A tag is a plain number; each family adds its own constants.
#pragma once

namespace KGenerics {

typedef int SemanticTag;

const SemanticTag TAG_RESERVED = 0;
const SemanticTag TAG_REFERENCE = 100;
const SemanticTag TAG_MULTILINGUAL_STRING = 106;
const SemanticTag TAG_TRANSLATIONS = 107;
const SemanticTag TAG_STRUCTURE_OBJECT_REFERENCES = 4344;

}  // namespace KGenerics
