// Process-wide flags and state-bit groups that libmetacore exports.
#pragma once

#include "COM/ComBase.h"

// Written once by the first content server initialisation (server connection
// mode, one-tier mode) and read without synchronisation. Any value other than
// 0, the initial -1 included, counts as set.
extern "C" QRV_EXPORT short gIsServerProcess;
extern "C" QRV_EXPORT short gIsOneTierProcess;

// The template and filter dirty bits, which an embedded object keeps to itself.
extern "C" QRV_EXPORT const int QrvStatesDirty;
// The state bits that travel with an object in the block stream.
extern "C" QRV_EXPORT const int QrvStatesTransmitted;
