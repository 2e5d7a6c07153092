// The interfaces of the dimension family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/DimensionIds.h"

class IQRVDimension : public IDispatch {};
QRV_DECLARE_IID(IQRVDimension, IID_IQRVDimension);
class IQRVDimension2 : public IQRVDimension {};
QRV_DECLARE_IID(IQRVDimension2, IID_IQRVDimension2);
class IQRVDimension3 : public IQRVDimension2 {};
QRV_DECLARE_IID(IQRVDimension3, IID_IQRVDimension3);
class IQRVDimension4 : public IQRVDimension3 {};
QRV_DECLARE_IID(IQRVDimension4, IID_IQRVDimension4);
class IQRVDimension5 : public IQRVDimension4 {};
QRV_DECLARE_IID(IQRVDimension5, IID_IQRVDimension5);

class ICQRVDimension : public IUnknown {};
QRV_DECLARE_IID(ICQRVDimension, IID_ICQRVDimension);
