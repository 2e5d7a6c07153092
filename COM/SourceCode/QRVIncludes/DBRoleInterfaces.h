// The interfaces of the database role family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/DBRoleIds.h"

class IQRVDBConnection : public IDispatch {};
QRV_DECLARE_IID(IQRVDBConnection, IID_IQRVDBConnection);
class IQRVDBConnection2 : public IQRVDBConnection {};
QRV_DECLARE_IID(IQRVDBConnection2, IID_IQRVDBConnection2);
class IQRVDBConnection3 : public IQRVDBConnection2 {};
QRV_DECLARE_IID(IQRVDBConnection3, IID_IQRVDBConnection3);
class IQRVDBConnection4 : public IQRVDBConnection3 {};
QRV_DECLARE_IID(IQRVDBConnection4, IID_IQRVDBConnection4);

class IQRVDBLogin : public IDispatch {};
QRV_DECLARE_IID(IQRVDBLogin, IID_IQRVDBLogin);

class IQRVDBMS : public IDispatch {};
QRV_DECLARE_IID(IQRVDBMS, IID_IQRVDBMS);

class IQRVDBRole : public IDispatch {};
QRV_DECLARE_IID(IQRVDBRole, IID_IQRVDBRole);
class IQRVDBRole2 : public IQRVDBRole {};
QRV_DECLARE_IID(IQRVDBRole2, IID_IQRVDBRole2);
class IQRVDBRole3 : public IQRVDBRole2 {};
QRV_DECLARE_IID(IQRVDBRole3, IID_IQRVDBRole3);
class IQRVDBRole4 : public IQRVDBRole3 {};
QRV_DECLARE_IID(IQRVDBRole4, IID_IQRVDBRole4);

class IQRVDatamart : public IDispatch {};
QRV_DECLARE_IID(IQRVDatamart, IID_IQRVDatamart);

class IQRVDatamartReport : public IDispatch {};
QRV_DECLARE_IID(IQRVDatamartReport, IID_IQRVDatamartReport);

class ICQRVDBConnection : public IUnknown {};
QRV_DECLARE_IID(ICQRVDBConnection, IID_ICQRVDBConnection);

class ICQRVDBLogin : public IUnknown {};
QRV_DECLARE_IID(ICQRVDBLogin, IID_ICQRVDBLogin);

class ICQRVDBMS : public IUnknown {};
QRV_DECLARE_IID(ICQRVDBMS, IID_ICQRVDBMS);

class ICQRVDBRole : public IUnknown {};
QRV_DECLARE_IID(ICQRVDBRole, IID_ICQRVDBRole);

class ICQRVDatamart : public IUnknown {};
QRV_DECLARE_IID(ICQRVDatamart, IID_ICQRVDatamart);

class ICQRVDatamartReport : public IUnknown {};
QRV_DECLARE_IID(ICQRVDatamartReport, IID_ICQRVDatamartReport);
