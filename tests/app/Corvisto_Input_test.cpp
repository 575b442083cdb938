#include "app/CmdApplyOption.h"
#include "app/Corvisto.h"

#include "support/AppTestEnvironment.h"

#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <thread>

// The controller's pointer entries on a viewer without a display, with the
// options and the controller mutex (the gestures themselves are
// PointerInput's, tested in PointerInput_*_test.cpp; the keys are KeyInput's).
namespace
{
  class InputController : public Corvisto
  {
  public:
    InputController()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
      view = new OcctView(viewer, V3d_ORTHOGRAPHIC);
    }

    //! One frame's hand-over with the frame's one-shot requests dropped first.
    OcctViewInputBuffer& Sync()
    {
      viewInput.frameBuffer.ResetRequests();
      myPointerInput.processTouchInput();
      return viewInput.frameBuffer;
    }
  };

  const PointerInput::MouseSource THE_PRECISE = PointerInput::MouseSource_PreciseDevice;

  class CorvistoInput : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      AppTest::SetArguments({"input"});
      myCtrl.reset(new InputController());
    }

    OcctViewInputBuffer& Gui() { return myCtrl->viewInput.guiBuffer; }

    std::unique_ptr<InputController> myCtrl;
  };
}

TEST(CorvistoInputKeys, QtKeysConvertToNavigationCodes)
{
  struct Case
  {
    int QtKey;
    OcctVKey Code;
  };
  const Case aCases[] = {
    {Qt::Key_A, OcctVKey_A},
    {Qt::Key_Z, OcctVKey_Z},
    {Qt::Key_0, OcctVKey_0},
    {Qt::Key_9, OcctVKey_9},
    {Qt::Key_F1, OcctVKey_F1},
    {Qt::Key_F12, OcctVKey_F12},
    {Qt::Key_F13, OcctVKey_UNKNOWN},
    {Qt::Key_Enter, OcctVKey_Enter},
    {Qt::Key_Return, OcctVKey_UNKNOWN},
    {Qt::Key_Tab, OcctVKey_UNKNOWN},
    {Qt::Key_Space, OcctVKey_Space},
    {Qt::Key_Delete, OcctVKey_Delete},
    {Qt::Key_Shift, OcctVKey_Shift},
    {Qt::Key_Meta, OcctVKey_Meta},
    {Qt::Key_PageDown, OcctVKey_PageDown},
    // Russian layout: the Latin key at the same place.
    {0x0424, OcctVKey_A},
    {0x0426, OcctVKey_W},
    {0x042F, OcctVKey_Z},
    {0x0414, OcctVKey_L},
    {0x0444, OcctVKey_UNKNOWN}, // small letters are not key values
  };
  for (const Case& aCase : aCases)
  {
    EXPECT_EQ(CommandTable::KeyFromQt(aCase.QtKey), aCase.Code) << std::hex << aCase.QtKey;
  }
}

TEST_F(CorvistoInput, HandlersReturnWhileAnotherThreadHoldsTheMutex)
{
  std::promise<void> aLocked, aDone;
  std::thread aHolder(
    [&]
    {
      QMutexLocker aLocker(&myCtrl->Mutex());
      aLocked.set_value();
      aDone.get_future().wait();
    });
  aLocked.get_future().wait();
  auto aCalls = std::async(std::launch::async,
                           [&]
                           {
                             myCtrl->mousePositionChanged(QPoint(5, 5), 0, 0, THE_PRECISE, QString(), nullptr);
                             myCtrl->UpdateZoom(5.0, 5.0, 10.0);
                             myCtrl->AddTouchPoint(0, 1.0, 1.0);
                           });
  const bool isReturned = aCalls.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  aDone.set_value();
  aHolder.join();
  aCalls.wait();
  EXPECT_TRUE(isReturned);
}

TEST_F(CorvistoInput, GeneralOptionsSetTheGainsAndTheTwist)
{
  auto anApply = [this](const char* theId, const QVariant& theValue)
  {
    opencascade::handle<CmdApplyOption>(
      new CmdApplyOption(myCtrl.get(), QString::fromLatin1(theId), theValue, CmdApplyOption::OptionGroup_General))
      ->Perform();
  };
  anApply("orbitAccel", 200);
  anApply("mouseAccel", 50);

  // Orbit: a mouse drag of (5, -10) turns twice as far.
  myCtrl->mouseButtonPressed(QPoint(100, 100), Qt::MiddleButton, 0, THE_PRECISE, QString());
  myCtrl->mousePositionChanged(QPoint(105, 90), Qt::MiddleButton, 0, THE_PRECISE, QString(), nullptr);
  EXPECT_EQ(Gui().rotationTarget, Graphic3d_Vec2d(110, 80));
  myCtrl->mouseButtonReleased(QPoint(105, 90), 0, 0, THE_PRECISE, QString());

  // Walk: a touch drag of 20 pixels turns half as far.
  myCtrl->navigation.navigationMode = PointerInput::UiNavigateMode_FirstPersonWalk;
  myCtrl->AddTouchPoint(0, 100.0, 100.0);
  myCtrl->Sync();
  myCtrl->UpdateTouchPoint(0, 120.0, 100.0);
  EXPECT_EQ(myCtrl->Sync().rotationTarget, Graphic3d_Vec2d(110.0, 100.0));
  myCtrl->RemoveTouchPoint(-1);

  // The twist follows "zRotation".
  for (const bool isOn : {true, false})
  {
    anApply("zRotation", isOn);
    myCtrl->AddTouchPoint(1, 100.0, 100.0);
    myCtrl->AddTouchPoint(2, 200.0, 100.0);
    myCtrl->Sync();
    const double anAngle = 3.0 * M_PI / 180.0;
    myCtrl->UpdateTouchPoint(1, 150.0 - 50.0 * std::cos(anAngle), 100.0 - 50.0 * std::sin(anAngle));
    myCtrl->UpdateTouchPoint(2, 150.0 + 50.0 * std::cos(anAngle), 100.0 + 50.0 * std::sin(anAngle));
    EXPECT_EQ(myCtrl->Sync().toRotateZ, isOn) << isOn;
    myCtrl->RemoveTouchPoint(-1);
  }
}
