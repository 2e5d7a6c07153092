// Streams over memory.
#pragma once

#include "COM/ComBase.h"

class IStream;

// A new empty stream over a growable buffer, with one reference for the caller.
// Clones share the buffer and keep their own seek position.
QRV_EXPORT HRESULT CreateStreamOnMemory(IStream** opStream);
