// The report definition class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/ReportInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVReportDefinition : public CQRVObjectInfo,
                             public IDispatchImpl<IQRVReportDefinition10, &IID_IQRVReportDefinition10, &LIBID_QRVCOMMasterLib>,
                             public ICQRVReportDefinition {
 public:
  BEGIN_COM_MAP(CQRVReportDefinition)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVReportDefinition, IQRVReportDefinition, IQRVReportDefinition10)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVReportDefinition2, IQRVReportDefinition2, IQRVReportDefinition10)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVReportDefinition3, IQRVReportDefinition3, IQRVReportDefinition10)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVReportDefinition4, IQRVReportDefinition4, IQRVReportDefinition10)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVReportDefinition5, IQRVReportDefinition5, IQRVReportDefinition10)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVReportDefinition6, IQRVReportDefinition6, IQRVReportDefinition10)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVReportDefinition7, IQRVReportDefinition7, IQRVReportDefinition10)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVReportDefinition8, IQRVReportDefinition8, IQRVReportDefinition10)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVReportDefinition9, IQRVReportDefinition9, IQRVReportDefinition10)
    COM_INTERFACE_ENTRY(IQRVReportDefinition10)
    COM_INTERFACE_ENTRY(ICQRVReportDefinition)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVReportDefinition(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeReportDefinition, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVReportDefinition; }

  ULONG InternalAddRef() { return CQRVObjectInfo::InternalAddRef(); }
  ULONG InternalRelease() { return CQRVObjectInfo::InternalRelease(); }
};
