// The interfaces of the schema family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/SchemaIds.h"

class IQRVRole : public IDispatch {};
QRV_DECLARE_IID(IQRVRole, IID_IQRVRole);

class IQRVSchema : public IDispatch {};
QRV_DECLARE_IID(IQRVSchema, IID_IQRVSchema);
class IQRVSchema2 : public IQRVSchema {};
QRV_DECLARE_IID(IQRVSchema2, IID_IQRVSchema2);
class IQRVSchema3 : public IQRVSchema2 {};
QRV_DECLARE_IID(IQRVSchema3, IID_IQRVSchema3);
class IQRVSchema4 : public IQRVSchema3 {};
QRV_DECLARE_IID(IQRVSchema4, IID_IQRVSchema4);
class IQRVSchema5 : public IQRVSchema4 {};
QRV_DECLARE_IID(IQRVSchema5, IID_IQRVSchema5);

class ICQRVRole : public IUnknown {};
QRV_DECLARE_IID(ICQRVRole, IID_ICQRVRole);

class ICQRVSchema : public IUnknown {};
QRV_DECLARE_IID(ICQRVSchema, IID_ICQRVSchema);
