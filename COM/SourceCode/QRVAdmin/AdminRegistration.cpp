// The administration family's classes in the content server's class table.
#include "QRVAdmin/QRVDevice.h"
#include "QRVAdmin/QRVMonitor.h"
#include "QRVAdmin/QRVRequest.h"
#include "QRVAdmin/QRVScheduleEvent.h"
#include "QRVAdmin/QRVScheduleObject.h"
#include "QRVAdmin/QRVScheduleTrigger.h"
#include "QRVAdmin/QRVTransmitter.h"
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeDevice, &CQRVShellTable::CreateShell<CQRVDevice>, false},
    {QrvTypeMonitor, &CQRVShellTable::CreateShell<CQRVMonitor>, false},
    {QrvTypeTransmitter, &CQRVShellTable::CreateShell<CQRVTransmitter>, false},
    {QrvTypeRequest, &CQRVShellTable::CreateShell<CQRVRequest>, false},
    {QrvTypeScheduleEvent, &CQRVShellTable::CreateShell<CQRVScheduleEvent>, false},
    {QrvTypeScheduleObject, &CQRVShellTable::CreateShell<CQRVScheduleObject>, false},
    {QrvTypeScheduleTrigger, &CQRVShellTable::CreateShell<CQRVScheduleTrigger>, false},
};

}  // namespace
