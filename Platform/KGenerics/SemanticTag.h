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
const SemanticTag TAG_STRUCTURE_STRING_INTEGER_KEY = 4472;
const SemanticTag TAG_STRUCTURE_STRINGPAIR_KEY = 4473;
const SemanticTag TAG_STRUCTURE_COLUMNREFERENCE_VALUE = 4474;
const SemanticTag TAG_STRUCTURE_DBTABLEREFERENCE_VALUE = 4475;
const SemanticTag TAG_STRUCTURE_TABLEREFERENCE_VALUE = 4476;
const SemanticTag TAG_STRUCTURE_DIMENSIONREFERENCE_VALUE = 4477;
const SemanticTag TAG_STRUCTURE_ATTRIBUTEREFERENCE_VALUE = 4478;
const SemanticTag TAG_STRUCTURE_METRICREFERENCE_VALUE = 4479;
const SemanticTag TAG_STRUCTURE_PROMPTREFERENCE_VALUE = 4480;
const SemanticTag TAG_STRUCTURE_INTEGER_SET_STRUCT_VALUE = 25616;
const SemanticTag TAG_STRUCTURE_VARIANT_MAP_STRUCT_VALUE = 25617;

}  // namespace KGenerics
