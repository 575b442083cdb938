#include "app/CmdUpdateViewerScale.h"

#include "app/Corvisto.h"
#include "services/QmlContextNames.h"
#include "services/ScaleController.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

IMPLEMENT_STANDARD_RTTIEXT(CmdUpdateViewerScale, CmdBase)

CmdUpdateViewerScale::CmdUpdateViewerScale(Corvisto* theController)
: CmdBase(theController, theController != nullptr ? &theController->Mutex() : nullptr)
{
}

CmdResult CmdUpdateViewerScale::perform()
{
  if (myController == nullptr)
  {
    return CmdResult_Fail;
  }
  QQuickWindow* aWindow = myController->window();
  ScaleController* aScale = myController->scaleController();
  const bool isChanged = aScale != nullptr && aWindow != nullptr && aScale->updateScale(aWindow->screen());
  const double aRatio = aScale != nullptr ? aScale->scaleRatio() : 1.0;
  const QString aName = aScale != nullptr ? aScale->scaleRatioName() : QStringLiteral("@100");
  // The render thread reads both under the mutex: it may create the
  // context or dump the view meanwhile.
  performLocked(
    [this, aRatio, &aName]()
    {
      myController->screenScale = aRatio;
      myController->setScreenScaleName(aName);
      return CmdResult_Done;
    });
  if (isChanged)
  {
    // Publishing the same object again makes every binding that calls it evaluate anew.
    if (QQmlEngine* anEngine = qmlEngine(myController))
    {
      anEngine->rootContext()->setContextProperty(QmlContextNames::ScaleController, aScale);
    }
  }

  // The pixel ratio of the window, not the one the last frame saw: the
  // window may have just moved to a screen of another ratio.
  const double aPixelRatio = aWindow != nullptr ? aWindow->effectiveDevicePixelRatio() : myController->displayScale;
  return performLocked(
    [this, aRatio, aPixelRatio, isChanged]()
    {
      if (myController->context.IsNull())
      {
        return CmdResult_Done;
      }
      const NCollection_Vec2<int> aValues = OcctViewer::ScaledPickAndResolution(aRatio, aPixelRatio);
      myController->context->SetPixelTolerance(aValues.x());
      const unsigned int aResolution = static_cast<unsigned int>(aValues.y());
      myController->editRenderSettings([aResolution](OcctRenderSettings& theSettings)
                                       { theSettings.renderParams.Resolution = aResolution; });
      if (!myController->viewer.IsNull())
      {
        Graphic3d_RenderingParams aDefaults = myController->viewer->DefaultRenderingParams();
        aDefaults.Resolution = aResolution;
        myController->viewer->SetDefaultRenderingParams(aDefaults);
      }
      if (!myController->view.IsNull())
      {
        myController->view->ChangeRenderingParams().Resolution = aResolution;
        if (isChanged)
        {
          // A new scale on the same screen brings no expose: ask for the frame.
          myController->invalidateView();
        }
      }
      return CmdResult_Done;
    });
}
