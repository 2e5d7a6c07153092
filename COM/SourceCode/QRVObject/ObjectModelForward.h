// Names the governor protocol mentions but does not look into. The first-class
// object and the collaborators are declared elsewhere; here they stay opaque so
// that every part header is cheap to include.
#pragma once

#include <set>

#include "COM/ComBase.h"

namespace KBase {
class Buffer;
}
namespace KCOMShared {
class CQRVReferenceKey;
}

class ICQRVObjectInfo;
class CQRVObjectInfo;
class ICQRVGenericsVisitor;
class ICQRVVisitReference;
class IQRVUserRuntime;
class CQRVObjectServer;
class CQRVPromptInstances;
class CQRVExtendedType;
class CQRVFormatCollection;
class CQRVReadArchive;
class CQRVWriteArchive;
class ICQRVXMLContext;
struct FormatIndexMaps;
struct FormatIDPointersMap;

// Opaque here: the values belong to the first-class object model.
enum EnumQRVObjectType : int;
enum EnumQRVReferenceQualities : int;
enum EnumChecksOperations : int;

class CQRVGovernor;

// The two faces of a first-class object that a part needs; the first-class
// object's own code supplies them, because only it knows its layout. The
// interface comes with a reference added; the governor face without one.
ICQRVObjectInfo* hObjectInfoInterface(CQRVObjectInfo* ipInfo);
CQRVGovernor* hObjectInfoGovernor(CQRVObjectInfo* ipInfo);
