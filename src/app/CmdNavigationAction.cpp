#include "app/CmdNavigationAction.h"

#include "app/Corvisto.h"
#include "models/OptionIds.h"
#include "viewer/OcctAnimationCamera.h"

#include <Graphic3d_Camera.hxx>

#include <QMetaObject>
#include <QQuickWindow>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cmath>

IMPLEMENT_STANDARD_RTTIEXT(CmdNavigationAction, CmdBase)

namespace
{
  //! Repeated presses stop here instead of running away.
  const float THE_MAX_THRUST = 1000.0f;
  const float THE_MIN_SPEED = 1.0e-5f;
  const float THE_MAX_SPEED = 10.0f;
  //! Steps back to the start speed land on it exactly.
  const float THE_START_SPEED = 0.1f;
  //! The shortest animation: a duration of 0 still ends at the next frame.
  const double THE_MIN_DURATION = 1.0e-5;

  bool isViewPreset(OcctVKey theAction) { return theAction >= OcctVKey_ViewLeft && theAction <= OcctVKey_ViewIso2; }

  bool sameMatrix(const Graphic3d_Mat4d& theA, const Graphic3d_Mat4d& theB)
  {
    for (unsigned int aRow = 0; aRow < 4; ++aRow)
    {
      for (unsigned int aCol = 0; aCol < 4; ++aCol)
      {
        if (theA.GetValue(aRow, aCol) != theB.GetValue(aRow, aCol))
        {
          return false;
        }
      }
    }
    return true;
  }

  //! The projection counts too: a zoom about the view centre leaves the
  //! orientation as it was, and fitting after it must still move.
  bool sameView(const Graphic3d_Camera& theA, const Graphic3d_Camera& theB)
  {
    return sameMatrix(theA.OrientationMatrix(), theB.OrientationMatrix())
           && sameMatrix(theA.ProjectionMatrix(), theB.ProjectionMatrix());
  }
}

CmdNavigationAction::CmdNavigationAction(Corvisto* theController, OcctVKey theAction)
: CmdBase(theController, theController != nullptr ? &theController->Mutex() : nullptr),
  myAction(theAction)
{
}

CmdResult CmdNavigationAction::perform()
{
  if (myController == nullptr)
  {
    return CmdResult_Fail;
  }

  CmdResult aResult = CmdResult_Done;
  switch (myAction)
  {
  case OcctVKey_NavFitAll:
  case OcctVKey_NavFitSelected:
  case OcctVKey_ViewLeft:
  case OcctVKey_ViewRight:
  case OcctVKey_ViewTop:
  case OcctVKey_ViewBottom:
  case OcctVKey_ViewFront:
  case OcctVKey_ViewBack:
  case OcctVKey_ViewIso1:
  case OcctVKey_ViewIso2:
    aResult = animatedFit();
    break;
  case OcctVKey_NavFullScreen:
    // The window's own change is all the user sees: no key text.
    return toggleFullScreen();
  case OcctVKey_NavPerfCounters:
    aResult = togglePerformanceCounters();
    break;
  case OcctVKey_NavThrustForward:
    stepThrust(0.1f);
    break;
  case OcctVKey_NavThrustBackward:
    stepThrust(-0.1f);
    break;
  case OcctVKey_NavThrustStop:
    myController->viewInput.thrust.store(0.0f);
    break;
  case OcctVKey_NavSpeedIncrease:
    scaleSpeed(2.0f);
    break;
  case OcctVKey_NavSpeedDecrease:
    scaleSpeed(0.5f);
    break;
  default:
    return CmdResult_Fail;
  }

  if (aResult == CmdResult_Done)
  {
    sendKeyNames(myController);
  }
  return aResult;
}

CmdResult CmdNavigationAction::animatedFit()
{
  Corvisto* aController = myController;
  const OcctVKey anAction = myAction;
  return performLocked(
    [aController, anAction]()
    {
      // No view before the first frame and after a release: nothing to move.
      if (aController->view.IsNull() || aController->context.IsNull())
      {
        return CmdResult_Fail;
      }
      const opencascade::handle<OcctView>& aView = aController->view;

      // Fit a copy in the view's place; the view keeps its camera, which the
      // animation moves from there.
      const opencascade::handle<Graphic3d_Camera> aCurrent = aView->Camera();
      const opencascade::handle<Graphic3d_Camera> aTarget = new Graphic3d_Camera(aCurrent);
      aView->SetCamera(aTarget);
      if (isViewPreset(anAction))
      {
        OcctViewer::setViewOrientation(aTarget, anAction);
      }
      aController->context->FitAllAuto(aView, aController->navigation.fitTopMargin,
                                       anAction == OcctVKey_NavFitSelected);
      aView->SetCamera(aCurrent);

      const opencascade::handle<AIS_Animation> aRoot = new AIS_Animation("ROOT_ANIMATION");
      if (!sameView(*aCurrent, *aTarget))
      {
        const opencascade::handle<OcctAnimationCamera> aMove = new OcctAnimationCamera("CAM", aView);
        aMove->SetStartPts(0.0);
        aMove->SetOwnDuration(std::max(aController->animationDuration, THE_MIN_DURATION));
        aMove->SetCameraStart(new Graphic3d_Camera(aCurrent));
        aMove->SetCameraEnd(new Graphic3d_Camera(aTarget));
        aRoot->Add(aMove);
      }
      aController->currentAnimation = aRoot;
      aRoot->StartTimer(0.0, 1.0, false, false);
      aController->invalidateView();
      return CmdResult_Done;
    });
}

CmdResult CmdNavigationAction::toggleFullScreen()
{
  QQuickWindow* aWindow = myController->window();
  if (aWindow == nullptr)
  {
    return CmdResult_Fail;
  }
  if (aWindow->visibility() == QWindow::FullScreen)
  {
    aWindow->showNormal();
  }
  else
  {
    aWindow->showFullScreen();
  }
  return CmdResult_Done;
}

CmdResult CmdNavigationAction::togglePerformanceCounters()
{
  // Through the meta-object: any options model with the option look-ups
  // serves, and a missing one fails instead of toggling nothing.
  QObject* aModel = myController->mainOptionsModel();
  if (aModel == nullptr || aModel->metaObject()->indexOfMethod("getOptionValue(QString)") < 0
      || aModel->metaObject()->indexOfMethod("setOptionValue(QString,QVariant)") < 0)
  {
    return CmdResult_Fail;
  }
  const QString anId = QLatin1String(OptionIds::ToShowOsdPerf);
  QVariant aValue;
  if (!QMetaObject::invokeMethod(aModel, "getOptionValue", Qt::DirectConnection, Q_RETURN_ARG(QVariant, aValue),
                                 Q_ARG(QString, anId)))
  {
    return CmdResult_Fail;
  }
  // The model stores the value and announces it: the option applier shows
  // or hides the counters.
  bool isStored = false;
  if (!QMetaObject::invokeMethod(aModel, "setOptionValue", Qt::DirectConnection, Q_RETURN_ARG(bool, isStored),
                                 Q_ARG(QString, anId), Q_ARG(QVariant, QVariant(!aValue.toBool()))))
  {
    return CmdResult_Fail;
  }
  return CmdResult_Done;
}

void CmdNavigationAction::stepThrust(float theStep)
{
  // Single floats read by the render thread's camera step: no lock.
  bool isOrthographic = true;
  Corvisto* aController = myController;
  performLocked(
    [aController, &isOrthographic]()
    {
      isOrthographic = aController->renderSettings.isOrthographic;
      return CmdResult_Done;
    });
  if (isOrthographic)
  {
    return;
  }
  std::atomic<float>& aThrust = myController->viewInput.thrust;
  float aNew = aThrust.load() + theStep;
  if (std::abs(aNew) > THE_MAX_THRUST)
  {
    return;
  }
  if (std::abs(aNew) < 0.001f)
  {
    aNew = 0.0f;
  }
  aThrust.store(aNew);
}

void CmdNavigationAction::scaleSpeed(float theFactor)
{
  std::atomic<float>& aSpeed = myController->viewInput.walkSpeed;
  float aNew = aSpeed.load() * theFactor;
  if (aNew < THE_MIN_SPEED || aNew > THE_MAX_SPEED)
  {
    return;
  }
  if (std::abs(aNew - THE_START_SPEED) < 0.001f)
  {
    aNew = THE_START_SPEED;
  }
  aSpeed.store(aNew);
}

QString CmdNavigationAction::keyNames(Corvisto* theController)
{
  if (theController == nullptr)
  {
    return QString();
  }
  const OcctVKeySet& aKeys = theController->viewInput.keys;
  const auto isHeld = [&aKeys](OcctVKey theKey) { return aKeys.IsHeld(theKey); };

  QString aText;
  const auto addLine = [&aText](const QString& theLine)
  {
    if (!aText.isEmpty())
    {
      aText += "\n";
    }
    aText += theLine;
  };

  const struct
  {
    OcctVKey Key;
    const char* Word;
  } THE_MOVES[] = {
    {OcctVKey_NavForward, QT_TR_NOOP("ahead")},
    {OcctVKey_NavBackward, QT_TR_NOOP("back")},
    {OcctVKey_NavSlideLeft, QT_TR_NOOP("left")},
    {OcctVKey_NavSlideRight, QT_TR_NOOP("right")},
  };
  for (const auto& aMove : THE_MOVES)
  {
    if (isHeld(aMove.Key))
    {
      aText += aText.isEmpty() ? tr("Move") + " " + tr(aMove.Word) : ", " + tr(aMove.Word);
    }
  }

  // Of two opposite keys held together, one line names the winner.
  if (isHeld(OcctVKey_NavYawRight))
  {
    addLine(tr("Yaw clockwise"));
  }
  else if (isHeld(OcctVKey_NavYawLeft))
  {
    addLine(tr("Yaw counter-clockwise"));
  }
  if (isHeld(OcctVKey_NavPitchDown))
  {
    addLine(tr("Pitch counter-clockwise"));
  }
  else if (isHeld(OcctVKey_NavPitchUp))
  {
    addLine(tr("Pitch clockwise"));
  }
  if (isHeld(OcctVKey_NavRollCCW))
  {
    addLine(tr("Roll counter-clockwise"));
  }
  else if (isHeld(OcctVKey_NavRollCW))
  {
    addLine(tr("Roll clockwise"));
  }

  if (isHeld(OcctVKey_NavSpeedIncrease) || isHeld(OcctVKey_NavSpeedDecrease))
  {
    addLine(tr("Movement speed %1").arg(double(theController->viewInput.walkSpeed.load())));
  }
  const float aThrust = theController->viewInput.thrust.load();
  if (aThrust != 0.0f)
  {
    addLine(tr("Thrust %1").arg(double(aThrust)));
  }
  return aText;
}

void CmdNavigationAction::sendKeyNames(Corvisto* theController)
{
  if (theController == nullptr)
  {
    return;
  }
  emit theController->pressedKeysChanged(keyNames(theController));
}
