// The interfaces of the project family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/ProjectIds.h"

class IQRVFeatureFlag : public IDispatch {};
QRV_DECLARE_IID(IQRVFeatureFlag, IID_IQRVFeatureFlag);
class IQRVFeatureFlag2 : public IQRVFeatureFlag {};
QRV_DECLARE_IID(IQRVFeatureFlag2, IID_IQRVFeatureFlag2);

class IQRVProject : public IDispatch {};
QRV_DECLARE_IID(IQRVProject, IID_IQRVProject);
class IQRVProject2 : public IQRVProject {};
QRV_DECLARE_IID(IQRVProject2, IID_IQRVProject2);
class IQRVProject3 : public IQRVProject2 {};
QRV_DECLARE_IID(IQRVProject3, IID_IQRVProject3);
class IQRVProject4 : public IQRVProject3 {};
QRV_DECLARE_IID(IQRVProject4, IID_IQRVProject4);
class IQRVProject5 : public IQRVProject4 {};
QRV_DECLARE_IID(IQRVProject5, IID_IQRVProject5);
class IQRVProject6 : public IQRVProject5 {};
QRV_DECLARE_IID(IQRVProject6, IID_IQRVProject6);
class IQRVProject7 : public IQRVProject6 {};
QRV_DECLARE_IID(IQRVProject7, IID_IQRVProject7);
class IQRVProject8 : public IQRVProject7 {};
QRV_DECLARE_IID(IQRVProject8, IID_IQRVProject8);

class ICQRVFeatureFlag : public IUnknown {};
QRV_DECLARE_IID(ICQRVFeatureFlag, IID_ICQRVFeatureFlag);

class ICQRVProject : public IUnknown {};
QRV_DECLARE_IID(ICQRVProject, IID_ICQRVProject);
