// All component templates.
#pragma once

#include "COM/AtlBase.h"
#include "COM/AtlCom.h"
#include "COM/AtlEnum.h"
#include "COM/AtlModule.h"
