// The interfaces of the document definition family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/DocumentDefinitionIds.h"

class IQRVDocumentDefinition : public IDispatch {};
QRV_DECLARE_IID(IQRVDocumentDefinition, IID_IQRVDocumentDefinition);
class IQRVDocumentDefinition2 : public IQRVDocumentDefinition {};
QRV_DECLARE_IID(IQRVDocumentDefinition2, IID_IQRVDocumentDefinition2);
class IQRVDocumentDefinition3 : public IQRVDocumentDefinition2 {};
QRV_DECLARE_IID(IQRVDocumentDefinition3, IID_IQRVDocumentDefinition3);
class IQRVDocumentDefinition4 : public IQRVDocumentDefinition3 {};
QRV_DECLARE_IID(IQRVDocumentDefinition4, IID_IQRVDocumentDefinition4);
class IQRVDocumentDefinition5 : public IQRVDocumentDefinition4 {};
QRV_DECLARE_IID(IQRVDocumentDefinition5, IID_IQRVDocumentDefinition5);
class IQRVDocumentDefinition6 : public IQRVDocumentDefinition5 {};
QRV_DECLARE_IID(IQRVDocumentDefinition6, IID_IQRVDocumentDefinition6);
class IQRVDocumentDefinition7 : public IQRVDocumentDefinition6 {};
QRV_DECLARE_IID(IQRVDocumentDefinition7, IID_IQRVDocumentDefinition7);

class ICQRVDocumentDefinition : public IUnknown {};
QRV_DECLARE_IID(ICQRVDocumentDefinition, IID_ICQRVDocumentDefinition);
