// The interfaces of the drill map family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/DrillIds.h"

class IQRVDrillMap : public IDispatch {};
QRV_DECLARE_IID(IQRVDrillMap, IID_IQRVDrillMap);

class ICQRVDrillMap : public IUnknown {};
QRV_DECLARE_IID(ICQRVDrillMap, IID_ICQRVDrillMap);
