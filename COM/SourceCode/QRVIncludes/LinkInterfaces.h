// The interfaces of the link family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/LinkIds.h"

class IQRVCacheAdmin : public IDispatch {};
QRV_DECLARE_IID(IQRVCacheAdmin, IID_IQRVCacheAdmin);

class IQRVLayer : public IDispatch {};
QRV_DECLARE_IID(IQRVLayer, IID_IQRVLayer);

class IQRVLink : public IDispatch {};
QRV_DECLARE_IID(IQRVLink, IID_IQRVLink);
class IQRVLink2 : public IQRVLink {};
QRV_DECLARE_IID(IQRVLink2, IID_IQRVLink2);

class ICQRVCacheAdmin : public IUnknown {};
QRV_DECLARE_IID(ICQRVCacheAdmin, IID_ICQRVCacheAdmin);

class ICQRVLayer : public IUnknown {};
QRV_DECLARE_IID(ICQRVLayer, IID_ICQRVLayer);

class ICQRVLink : public IUnknown {};
QRV_DECLARE_IID(ICQRVLink, IID_ICQRVLink);
