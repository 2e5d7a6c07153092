// The interfaces of the function family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/FunctionIds.h"

class IQRVFunction : public IDispatch {};
QRV_DECLARE_IID(IQRVFunction, IID_IQRVFunction);
class IQRVFunction2 : public IQRVFunction {};
QRV_DECLARE_IID(IQRVFunction2, IID_IQRVFunction2);
class IQRVFunction3 : public IQRVFunction2 {};
QRV_DECLARE_IID(IQRVFunction3, IID_IQRVFunction3);
class IQRVFunction4 : public IQRVFunction3 {};
QRV_DECLARE_IID(IQRVFunction4, IID_IQRVFunction4);

class IQRVFunctionPackageDefinition : public IDispatch {};
QRV_DECLARE_IID(IQRVFunctionPackageDefinition, IID_IQRVFunctionPackageDefinition);

class IQRVFunctionParameters : public IDispatch {};
QRV_DECLARE_IID(IQRVFunctionParameters, IID_IQRVFunctionParameters);

class IQRVFunctions : public IDispatch {};
QRV_DECLARE_IID(IQRVFunctions, IID_IQRVFunctions);

class ICQRVFunction : public IUnknown {};
QRV_DECLARE_IID(ICQRVFunction, IID_ICQRVFunction);

class ICQRVFunctions : public IUnknown {};
QRV_DECLARE_IID(ICQRVFunctions, IID_ICQRVFunctions);
