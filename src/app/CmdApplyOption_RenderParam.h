#ifndef VMX_APP_CMDAPPLYOPTION_RENDERPARAM_H
#define VMX_APP_CMDAPPLYOPTION_RENDERPARAM_H

// The rendering-parameter setter shared by the general and visualization
// handlers; included by their files only.
#include "app/CmdApplyOption.h"
#include "app/Corvisto.h"

template <typename T>
void CmdApplyOption::setViewParam(T Graphic3d_RenderingParams::*theField, T theValue, bool theToCompare)
{
  editRenderSettings([&](OcctRenderSettings& theSettings) { theSettings.renderParams.*theField = theValue; });
  Corvisto& aCtrl = *myController;
  if (!aCtrl.view.IsNull() && (!theToCompare || !(aCtrl.view->RenderingParams().*theField == theValue)))
  {
    aCtrl.view->ChangeRenderingParams().*theField = theValue;
    aCtrl.invalidateView();
  }
}

#endif
