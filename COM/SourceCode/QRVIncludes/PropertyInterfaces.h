// The interfaces of the property family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
// ICQRVPropertyGroup is declared beside its users, in QRVProperty/PropertyGroupValue.h.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/PropertyIds.h"

class IQRVPropertyGroup : public IDispatch {};
QRV_DECLARE_IID(IQRVPropertyGroup, IID_IQRVPropertyGroup);
class IQRVPropertyGroup2 : public IQRVPropertyGroup {};
QRV_DECLARE_IID(IQRVPropertyGroup2, IID_IQRVPropertyGroup2);

class IQRVPropertySet : public IDispatch {};
QRV_DECLARE_IID(IQRVPropertySet, IID_IQRVPropertySet);

class ICQRVPropertySet : public IUnknown {};
QRV_DECLARE_IID(ICQRVPropertySet, IID_ICQRVPropertySet);
