// What the holders need of the object server and its content server beside
// the classes themselves: the disconnection answer of interface methods and
// the user runtime's public face.
#pragma once

#include <vector>

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "LeanHolders/ObjectModel.h"
#include "QRVIncludes/IQRVObjectInfo.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVSource/ObjectServer.h"

class CQRVUserRuntime;
class IQRVUserRuntime;
class IQRVPropertyGroup;

#ifndef RPC_E_DISCONNECTED
// The answer of an interface method whose object server lost its content source.
#define RPC_E_DISCONNECTED QRV_HR(0x80010108)
#endif

// The security runtime's face of a user runtime (null for null).
IQRVUserRuntime* GetUserRuntimeFace(CQRVUserRuntime* ipUserRuntime);
