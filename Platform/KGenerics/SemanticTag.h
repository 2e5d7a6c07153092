// Names of the structures of the generic property tree and of universal visits.
// A tag is a plain number; each family adds its own constants.
#pragma once

namespace KGenerics {

typedef int SemanticTag;

const SemanticTag TAG_RESERVED = 0;
const SemanticTag TAG_NONE = 1;
const SemanticTag TAG_REFERENCE = 100;
const SemanticTag TAG_COLLECTION = 101;
const SemanticTag TAG_OBJECT_WITH_PROMPTS = 103;
const SemanticTag TAG_MULTILINGUAL_STRING = 106;
const SemanticTag TAG_TRANSLATIONS = 107;
const SemanticTag TAG_CANCELED_PROMPTS = 109;
const SemanticTag TAG_MULTILINGUAL_STRING_SET = 114;
const SemanticTag TAG_STRUCTURE_OBJECT_REFERENCES = 4344;
const SemanticTag TAG_STRUCTURE_TRANSACTION_SOURCES = 4346;
const SemanticTag TAG_STRUCTURE_EXTENDED_TYPES = 4350;
const SemanticTag TAG_STRUCTURE_TYPE_ID_PAIR = 4452;
const SemanticTag TAG_STRUCTURE_UNIT_ID_COLLECTION = 4453;
const SemanticTag TAG_STRUCTURE_STRING_INTEGER_KEY = 4472;
const SemanticTag TAG_STRUCTURE_STRINGPAIR_KEY = 4473;
const SemanticTag TAG_STRUCTURE_COLUMNREFERENCE_VALUE = 4474;
const SemanticTag TAG_STRUCTURE_DBTABLEREFERENCE_VALUE = 4475;
const SemanticTag TAG_STRUCTURE_TABLEREFERENCE_VALUE = 4476;
const SemanticTag TAG_STRUCTURE_DIMENSIONREFERENCE_VALUE = 4477;
const SemanticTag TAG_STRUCTURE_ATTRIBUTEREFERENCE_VALUE = 4478;
const SemanticTag TAG_STRUCTURE_METRICREFERENCE_VALUE = 4479;
const SemanticTag TAG_STRUCTURE_PROMPTREFERENCE_VALUE = 4480;
const SemanticTag TAG_STRUCTURE_ORDEREDMDXMEMBER_PARENT_INDICES = 5120;
const SemanticTag TAG_STRUCTURE_BROWSER = 24576;
const SemanticTag TAG_STRUCTURE_DEFINITION = 24832;
const SemanticTag TAG_STRUCTURE_MULTILINGUAL_COMMENTS = 25088;
const SemanticTag TAG_STRUCTURE_COMMENTS = 25344;
const SemanticTag TAG_STRUCTURE_INTEGER_SET_STRUCT_VALUE = 25616;
const SemanticTag TAG_STRUCTURE_VARIANT_MAP_STRUCT_VALUE = 25617;

}  // namespace KGenerics
