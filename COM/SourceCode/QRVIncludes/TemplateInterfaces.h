// The interfaces of the template family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/TemplateIds.h"

class IQRVAxes : public IDispatch {};
QRV_DECLARE_IID(IQRVAxes, IID_IQRVAxes);

class IQRVStyle : public IDispatch {};
QRV_DECLARE_IID(IQRVStyle, IID_IQRVStyle);

class IQRVTemplate : public IDispatch {};
QRV_DECLARE_IID(IQRVTemplate, IID_IQRVTemplate);
class IQRVTemplate2 : public IQRVTemplate {};
QRV_DECLARE_IID(IQRVTemplate2, IID_IQRVTemplate2);
class IQRVTemplate3 : public IQRVTemplate2 {};
QRV_DECLARE_IID(IQRVTemplate3, IID_IQRVTemplate3);
class IQRVTemplate4 : public IQRVTemplate3 {};
QRV_DECLARE_IID(IQRVTemplate4, IID_IQRVTemplate4);
class IQRVTemplate5 : public IQRVTemplate4 {};
QRV_DECLARE_IID(IQRVTemplate5, IID_IQRVTemplate5);
class IQRVTemplate6 : public IQRVTemplate5 {};
QRV_DECLARE_IID(IQRVTemplate6, IID_IQRVTemplate6);

class ICQRVAxes : public IUnknown {};
QRV_DECLARE_IID(ICQRVAxes, IID_ICQRVAxes);

class ICQRVStyle : public IUnknown {};
QRV_DECLARE_IID(ICQRVStyle, IID_ICQRVStyle);

class ICQRVTemplate : public IUnknown {};
QRV_DECLARE_IID(ICQRVTemplate, IID_ICQRVTemplate);
