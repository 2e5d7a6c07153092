// The strategist a public caller of populate supplies: one answer per
// reference, given as a public object reference.
#pragma once

#include "LeanHolders/IQRVObjectReference.h"
#include "LeanHolders/PopulationContext.h"

class IQRVPopulationStrategist : public IDispatch {
 public:
  // internal is VARIANT_TRUE for a reference to an embedded object.
  virtual HRESULT Ask(IQRVObjectReference* ipReference, VARIANT_BOOL iInternal,
                      EnumQRVPopulationStrategy* opStrategy) = 0;
};
QRV_DECLARE_IID(IQRVPopulationStrategist, IID_IQRVPopulationStrategist);
