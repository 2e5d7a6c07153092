// The interfaces of the table family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/TableIds.h"

class IQRVAttributeInfos : public IDispatch {};
QRV_DECLARE_IID(IQRVAttributeInfos, IID_IQRVAttributeInfos);

class IQRVFact : public IDispatch {};
QRV_DECLARE_IID(IQRVFact, IID_IQRVFact);

class IQRVFactGroup : public IDispatch {};
QRV_DECLARE_IID(IQRVFactGroup, IID_IQRVFactGroup);

class IQRVTable : public IDispatch {};
QRV_DECLARE_IID(IQRVTable, IID_IQRVTable);
class IQRVTable2 : public IQRVTable {};
QRV_DECLARE_IID(IQRVTable2, IID_IQRVTable2);
class IQRVTable3 : public IQRVTable2 {};
QRV_DECLARE_IID(IQRVTable3, IID_IQRVTable3);
class IQRVTable4 : public IQRVTable3 {};
QRV_DECLARE_IID(IQRVTable4, IID_IQRVTable4);
class IQRVTable5 : public IQRVTable4 {};
QRV_DECLARE_IID(IQRVTable5, IID_IQRVTable5);
class IQRVTable6 : public IQRVTable5 {};
QRV_DECLARE_IID(IQRVTable6, IID_IQRVTable6);
class IQRVTable7 : public IQRVTable6 {};
QRV_DECLARE_IID(IQRVTable7, IID_IQRVTable7);
class IQRVTable8 : public IQRVTable7 {};
QRV_DECLARE_IID(IQRVTable8, IID_IQRVTable8);

class IQRVTables : public IDispatch {};
QRV_DECLARE_IID(IQRVTables, IID_IQRVTables);

class ICQRVAttributeInfos : public IUnknown {};
QRV_DECLARE_IID(ICQRVAttributeInfos, IID_ICQRVAttributeInfos);

class ICQRVFact : public IUnknown {};
QRV_DECLARE_IID(ICQRVFact, IID_ICQRVFact);

class ICQRVFactGroup : public IUnknown {};
QRV_DECLARE_IID(ICQRVFactGroup, IID_ICQRVFactGroup);

class ICQRVTable : public IUnknown {};
QRV_DECLARE_IID(ICQRVTable, IID_ICQRVTable);

class ICQRVTables : public IUnknown {};
QRV_DECLARE_IID(ICQRVTables, IID_ICQRVTables);
