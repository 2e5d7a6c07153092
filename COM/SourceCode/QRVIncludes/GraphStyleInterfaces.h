// The interfaces of the graph style family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
// ICQRVFormat is declared beside its users, in LeanHolders/FormatServices.h.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/GraphStyleIds.h"

class IQRVFormat : public IDispatch {};
QRV_DECLARE_IID(IQRVFormat, IID_IQRVFormat);

class IQRVGraphStyle : public IDispatch {};
QRV_DECLARE_IID(IQRVGraphStyle, IID_IQRVGraphStyle);
class IQRVGraphStyle2 : public IQRVGraphStyle {};
QRV_DECLARE_IID(IQRVGraphStyle2, IID_IQRVGraphStyle2);
class IQRVGraphStyle3 : public IQRVGraphStyle2 {};
QRV_DECLARE_IID(IQRVGraphStyle3, IID_IQRVGraphStyle3);
class IQRVGraphStyle4 : public IQRVGraphStyle3 {};
QRV_DECLARE_IID(IQRVGraphStyle4, IID_IQRVGraphStyle4);
class IQRVGraphStyle5 : public IQRVGraphStyle4 {};
QRV_DECLARE_IID(IQRVGraphStyle5, IID_IQRVGraphStyle5);
class IQRVGraphStyle6 : public IQRVGraphStyle5 {};
QRV_DECLARE_IID(IQRVGraphStyle6, IID_IQRVGraphStyle6);
class IQRVGraphStyle7 : public IQRVGraphStyle6 {};
QRV_DECLARE_IID(IQRVGraphStyle7, IID_IQRVGraphStyle7);

class IQRVPalette : public IDispatch {};
QRV_DECLARE_IID(IQRVPalette, IID_IQRVPalette);

class ICQRVGraphStyle : public IUnknown {};
QRV_DECLARE_IID(ICQRVGraphStyle, IID_ICQRVGraphStyle);

class ICQRVPalette : public IUnknown {};
QRV_DECLARE_IID(ICQRVPalette, IID_ICQRVPalette);
