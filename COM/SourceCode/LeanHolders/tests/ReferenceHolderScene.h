// A small object world for the reference holder tests: an owner report with
// one embedded metric, another report with its own embedded metric, a
// stand-alone filter and a populate source. It keeps the object model's
// headers out of the tests that use it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "COM/ComTypes.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace KHolder {
class Context;
}
class CQRVGovernor;
class ICQRVObjectInfo;

namespace RefScene {

enum SceneID : uint32_t {
  kSource = 1,
  kOwner = 2,
  kOther = 3,
  kInOwner = 11,
  kInOther = 12,
  kInSource = 13,
  kStandAlone = 20,
};
inline constexpr EnumQRVObjectType kFilter = static_cast<EnumQRVObjectType>(1);
inline constexpr EnumQRVObjectType kReport = static_cast<EnumQRVObjectType>(3);
inline constexpr EnumQRVObjectType kMetric = static_cast<EnumQRVObjectType>(4);

GUID ID(uint32_t iValue);
GUID Project();

struct Dependent {
  GUID mID;
  EnumQRVObjectType mType;
  GUID mProjectID;
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The owner's holder context and governor.
  KHolder::Context* Context();
  CQRVGovernor* Governor();
  CQRVGovernor* SourceGovernor();
  // One of the scene's objects, without a reference added.
  ICQRVObjectInfo* Object(SceneID iID);
  // The owner becomes an object embedded in the other report.
  void EmbedOwnerInOther();
  void SetDefnLoaded(bool iLoaded);
  void SetChecksResult(HRESULT iResult);
  int DirtyBits() const;
  const std::vector<Dependent>& Dependents() const;
  // A populate context from the source report into the owner.
  PopulationContext* MakePopulation(EnumQRVPopulationStrategy iEmbedded, EnumQRVPopulationStrategy iExternal);

 private:
  struct Impl;
  std::unique_ptr<Impl> mpImpl;
};

}  // namespace RefScene
