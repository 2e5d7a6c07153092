// The interfaces of the user family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/UserIds.h"

class IQRVMDSecurityFilter : public IDispatch {};
QRV_DECLARE_IID(IQRVMDSecurityFilter, IID_IQRVMDSecurityFilter);

class IQRVSecurityRole : public IDispatch {};
QRV_DECLARE_IID(IQRVSecurityRole, IID_IQRVSecurityRole);

class IQRVUser : public IDispatch {};
QRV_DECLARE_IID(IQRVUser, IID_IQRVUser);

class IQRVUserAccount : public IDispatch {};
QRV_DECLARE_IID(IQRVUserAccount, IID_IQRVUserAccount);
class IQRVUserAccount2 : public IQRVUserAccount {};
QRV_DECLARE_IID(IQRVUserAccount2, IID_IQRVUserAccount2);
class IQRVUserAccount3 : public IQRVUserAccount2 {};
QRV_DECLARE_IID(IQRVUserAccount3, IID_IQRVUserAccount3);
class IQRVUserAccount4 : public IQRVUserAccount3 {};
QRV_DECLARE_IID(IQRVUserAccount4, IID_IQRVUserAccount4);
class IQRVUserAccount5 : public IQRVUserAccount4 {};
QRV_DECLARE_IID(IQRVUserAccount5, IID_IQRVUserAccount5);

class ICQRVMDSecurityFilter : public IUnknown {};
QRV_DECLARE_IID(ICQRVMDSecurityFilter, IID_ICQRVMDSecurityFilter);

class ICQRVSecurityRole : public IUnknown {};
QRV_DECLARE_IID(ICQRVSecurityRole, IID_ICQRVSecurityRole);

class ICQRVUser : public IUnknown {};
QRV_DECLARE_IID(ICQRVUser, IID_ICQRVUser);

class ICQRVUserAccount : public IUnknown {};
QRV_DECLARE_IID(ICQRVUserAccount, IID_ICQRVUserAccount);
