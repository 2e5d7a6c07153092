#include "QRVObject/ProcessFlags.h"

short gIsServerProcess = -1;
short gIsOneTierProcess = -1;

const int QrvStatesDirty = 0x1F00000;
const int QrvStatesTransmitted = static_cast<int>(0xB0052100u);
