// The interfaces of the server definition family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/ServerDefIds.h"

class IQRVConfiguration : public IDispatch {};
QRV_DECLARE_IID(IQRVConfiguration, IID_IQRVConfiguration);
class IQRVConfiguration2 : public IQRVConfiguration {};
QRV_DECLARE_IID(IQRVConfiguration2, IID_IQRVConfiguration2);
class IQRVConfiguration3 : public IQRVConfiguration2 {};
QRV_DECLARE_IID(IQRVConfiguration3, IID_IQRVConfiguration3);

class IQRVLocale : public IDispatch {};
QRV_DECLARE_IID(IQRVLocale, IID_IQRVLocale);

class IQRVServerDef : public IDispatch {};
QRV_DECLARE_IID(IQRVServerDef, IID_IQRVServerDef);
class IQRVServerDef2 : public IQRVServerDef {};
QRV_DECLARE_IID(IQRVServerDef2, IID_IQRVServerDef2);
class IQRVServerDef3 : public IQRVServerDef2 {};
QRV_DECLARE_IID(IQRVServerDef3, IID_IQRVServerDef3);
class IQRVServerDef4 : public IQRVServerDef3 {};
QRV_DECLARE_IID(IQRVServerDef4, IID_IQRVServerDef4);

class ICQRVConfiguration : public IUnknown {};
QRV_DECLARE_IID(ICQRVConfiguration, IID_ICQRVConfiguration);

class ICQRVLocale : public IUnknown {};
QRV_DECLARE_IID(ICQRVLocale, IID_ICQRVLocale);

class ICQRVServerDef : public IUnknown {};
QRV_DECLARE_IID(ICQRVServerDef, IID_ICQRVServerDef);
