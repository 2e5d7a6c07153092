// The interfaces of the attribute family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/AttributeIds.h"

class IQRVAttribute : public IDispatch {};
QRV_DECLARE_IID(IQRVAttribute, IID_IQRVAttribute);
class IQRVAttribute2 : public IQRVAttribute {};
QRV_DECLARE_IID(IQRVAttribute2, IID_IQRVAttribute2);
class IQRVAttribute3 : public IQRVAttribute2 {};
QRV_DECLARE_IID(IQRVAttribute3, IID_IQRVAttribute3);
class IQRVAttribute4 : public IQRVAttribute3 {};
QRV_DECLARE_IID(IQRVAttribute4, IID_IQRVAttribute4);
class IQRVAttribute5 : public IQRVAttribute4 {};
QRV_DECLARE_IID(IQRVAttribute5, IID_IQRVAttribute5);

class IQRVAttributeDefn : public IDispatch {};
QRV_DECLARE_IID(IQRVAttributeDefn, IID_IQRVAttributeDefn);
class IQRVAttributeDefn2 : public IQRVAttributeDefn {};
QRV_DECLARE_IID(IQRVAttributeDefn2, IID_IQRVAttributeDefn2);
class IQRVAttributeDefn3 : public IQRVAttributeDefn2 {};
QRV_DECLARE_IID(IQRVAttributeDefn3, IID_IQRVAttributeDefn3);

class IQRVAttributeForm : public IDispatch {};
QRV_DECLARE_IID(IQRVAttributeForm, IID_IQRVAttributeForm);
class IQRVAttributeForm2 : public IQRVAttributeForm {};
QRV_DECLARE_IID(IQRVAttributeForm2, IID_IQRVAttributeForm2);
class IQRVAttributeForm3 : public IQRVAttributeForm2 {};
QRV_DECLARE_IID(IQRVAttributeForm3, IID_IQRVAttributeForm3);
class IQRVAttributeForm4 : public IQRVAttributeForm3 {};
QRV_DECLARE_IID(IQRVAttributeForm4, IID_IQRVAttributeForm4);

class IQRVAttributeForms : public IDispatch {};
QRV_DECLARE_IID(IQRVAttributeForms, IID_IQRVAttributeForms);

class ICQRVAttribute : public IUnknown {};
QRV_DECLARE_IID(ICQRVAttribute, IID_ICQRVAttribute);

class ICQRVAttributeDefn : public IUnknown {};
QRV_DECLARE_IID(ICQRVAttributeDefn, IID_ICQRVAttributeDefn);

class ICQRVAttributeForm : public IUnknown {};
QRV_DECLARE_IID(ICQRVAttributeForm, IID_ICQRVAttributeForm);

class ICQRVAttributeForms : public IUnknown {};
QRV_DECLARE_IID(ICQRVAttributeForms, IID_ICQRVAttributeForms);
