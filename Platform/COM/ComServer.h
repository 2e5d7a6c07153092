// What a component server library and its host use together: the entry
// points, creation by class id and the standard interfaces.
#pragma once

#include "COM/DllEntry.h"
#include "COM/Registry.h"
#include "COM/Unknwn.h"
