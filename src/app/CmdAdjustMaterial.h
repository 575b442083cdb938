#ifndef VMX_APP_CMDADJUSTMATERIAL_H
#define VMX_APP_CMDADJUSTMATERIAL_H

#include "app/CmdBase.h"

//! Rebuilds the default material of shaded presentations from the default
//! style's material number: 25 is a yellowish glass with a glass BSDF for the
//! ray tracer, 0 to 24 OCCT's materials, anything else OCCT's default one.
//! While a capped section hides the model the shading material is fully
//! transparent (the stored base material keeps its own transparency).
//! Takes no lock and draws nothing: its callers hold the controller mutex
//! and ask for the frame.
class CmdAdjustMaterial : public CmdBase
{
  DEFINE_STANDARD_RTTIEXT(CmdAdjustMaterial, CmdBase)
public:
  explicit CmdAdjustMaterial(Corvisto* theController);

protected:
  //! 1 without a controller; else 0.
  CmdResult perform() override;
};

DEFINE_STANDARD_HANDLE(CmdAdjustMaterial, CmdBase)

#endif
