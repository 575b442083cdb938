#include "app/CmdNavigationAction.h"
#include "app/Corvisto.h"

#include "common/TaskTestSupport.h"
#include "support/AppTestEnvironment.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTranslator>
#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// The navigation actions that need no view: speed, thrust, the options model,
// the held-key text, and what every action does without a view or a window.
namespace
{
  //! The performance-counters option as the general options model keeps it.
  class FakeOptions : public QObject
  {
    Q_OBJECT
  public:
    Q_INVOKABLE QVariant getOptionValue(QString theId) const
    {
      return theId == "toShowOsdPerf" ? QVariant(myShowsCounters) : QVariant();
    }
    Q_INVOKABLE bool setOptionValue(QString theId, QVariant theValue)
    {
      mySetIds.push_back(theId.toStdString());
      if (theId != "toShowOsdPerf")
      {
        return false;
      }
      myShowsCounters = theValue.toBool();
      return true;
    }

    bool myShowsCounters = false;
    std::vector<std::string> mySetIds;
  };

  CmdResult run(Corvisto* theController, OcctVKey theAction)
  {
    const opencascade::handle<CmdNavigationAction> aCommand = new CmdNavigationAction(theController, theAction);
    return aCommand->Perform();
  }

  class CmdNavigationActionTest : public ::testing::Test
  {
  protected:
    void SetUp() override { AppTest::SetArguments({"navigation"}); }
  };
}

TEST_F(CmdNavigationActionTest, ResultThrustSpeedAndKeyText)
{
  struct Case
  {
    int Code;
    bool IsOrthographic;
    float Thrust, Speed; // before
    int Result;
    float NewThrust, NewSpeed; // after
    bool IsExact;              // compared exactly (the snaps), else within 1e-6
  };
  const Case THE_CASES[] = {
    // thrust, perspective only, snapped to 0 near it, refused beyond 1000
    {98, false, 0.0f, 0.1f, 0, 0.1f, 0.1f, false},
    {99, false, 0.05f, 0.1f, 0, -0.05f, 0.1f, false},
    {99, false, -0.05f, 0.1f, 0, -0.15f, 0.1f, false},
    {99, false, 0.1f, 0.1f, 0, 0.0f, 0.1f, true},
    {99, false, 0.1005f, 0.1f, 0, 0.0f, 0.1f, true},
    {98, false, 999.95f, 0.1f, 0, 999.95f, 0.1f, true},
    {99, false, -999.95f, 0.1f, 0, -999.95f, 0.1f, true},
    {98, true, 0.5f, 0.1f, 0, 0.5f, 0.1f, true},
    {99, true, 0.5f, 0.1f, 0, 0.5f, 0.1f, true},
    {100, true, 5.0f, 0.1f, 0, 0.0f, 0.1f, true},
    {100, false, -3.0f, 0.1f, 0, 0.0f, 0.1f, true},
    // speed within [1e-5, 10], snapped to 0.1 near it
    {101, true, 0.0f, 8.0f, 0, 0.0f, 8.0f, true},
    {101, true, 0.0f, 5.0f, 0, 0.0f, 10.0f, true},
    {101, true, 0.0f, 0.4f, 0, 0.0f, 0.8f, false},
    {102, true, 0.0f, 0.2f, 0, 0.0f, 0.1f, true},
    {102, true, 0.0f, 0.2008f, 0, 0.0f, 0.1f, true},
    {101, true, 0.0f, 0.0502f, 0, 0.0f, 0.1f, true},
    {102, true, 0.0f, 2.0e-5f, 0, 0.0f, 1.0e-5f, false},
    {102, true, 0.0f, 1.5e-5f, 0, 0.0f, 1.5e-5f, true},
    // nothing to act on: no view, no window, no options model
    {70, false, 0.0f, 0.1f, 1, 0.0f, 0.1f, true},
    {71, false, 0.0f, 0.1f, 1, 0.0f, 0.1f, true},
    {72, false, 0.0f, 0.1f, 1, 0.0f, 0.1f, true},
    {73, false, 0.0f, 0.1f, 1, 0.0f, 0.1f, true},
    {76, false, 0.0f, 0.1f, 1, 0.0f, 0.1f, true},
    {83, false, 0.0f, 0.1f, 1, 0.0f, 0.1f, true},
    // not actions
    {0, false, 0.3f, 0.1f, 1, 0.3f, 0.1f, true},
    {69, false, 0.3f, 0.1f, 1, 0.3f, 0.1f, true},
    {74, false, 0.3f, 0.1f, 1, 0.3f, 0.1f, true},
    {75, false, 0.3f, 0.1f, 1, 0.3f, 0.1f, true},
    {84, false, 0.3f, 0.1f, 1, 0.3f, 0.1f, true},
    {97, false, 0.3f, 0.1f, 1, 0.3f, 0.1f, true},
    {103, false, 0.3f, 0.1f, 1, 0.3f, 0.1f, true},
    {-1, false, 0.3f, 0.1f, 1, 0.3f, 0.1f, true},
  };

  Corvisto aController;
  ASSERT_TRUE(aController.view.IsNull());
  QSignalSpy aTexts(&aController, &Corvisto::pressedKeysChanged);
  TaskTestSupport::ScopedPrinter aMessages;
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE("code " + std::to_string(aCase.Code) + " from thrust " + std::to_string(aCase.Thrust) + ", speed "
                 + std::to_string(aCase.Speed));
    aController.renderSettings.isOrthographic = aCase.IsOrthographic;
    aController.viewInput.thrust = aCase.Thrust;
    aController.viewInput.walkSpeed = aCase.Speed;
    aTexts.clear();

    EXPECT_EQ(int(run(&aController, OcctVKey(aCase.Code))), aCase.Result);
    const float aThrust = aController.viewInput.thrust;
    const float aSpeed = aController.viewInput.walkSpeed;
    if (aCase.IsExact)
    {
      EXPECT_EQ(aThrust, aCase.NewThrust);
      EXPECT_EQ(aSpeed, aCase.NewSpeed);
    }
    else
    {
      EXPECT_NEAR(aThrust, aCase.NewThrust, 1e-6);
      EXPECT_NEAR(aSpeed, aCase.NewSpeed, 1e-6 * aCase.NewSpeed);
    }
    EXPECT_TRUE(aController.currentAnimation.IsNull());

    // a success tells the held keys (here only the thrust); a failure says nothing
    if (aCase.Result == 0)
    {
      ASSERT_EQ(aTexts.count(), 1);
      const QString anExpected = aThrust != 0.0f ? QString("Thrust %1").arg(double(aThrust)) : QString();
      EXPECT_EQ(aTexts.first().at(0).toString(), anExpected);
    }
    else
    {
      EXPECT_EQ(aTexts.count(), 0);
    }
  }
  // Refusals are quiet: none of them is a fault caught on the way.
  EXPECT_TRUE(aMessages->Texts(Message_Fail).empty()) << aMessages->Texts(Message_Fail).front();
}

TEST_F(CmdNavigationActionTest, WithoutControllerEveryActionFails)
{
  for (OcctVKey anAction : {OcctVKey_NavFitAll, OcctVKey_NavFullScreen, OcctVKey_NavThrustStop,
                            OcctVKey_NavSpeedIncrease, OcctVKey_ViewTop})
  {
    EXPECT_EQ(run(nullptr, anAction), CmdResult_Fail) << int(anAction);
  }
  CmdNavigationAction::sendKeyNames(nullptr); // nothing to tell
}

// The animation moves the camera of the view it was made for: it goes with
// that view, and no fit starts another until a view exists again.
TEST_F(CmdNavigationActionTest, ReleaseDropsTheAnimation)
{
  Corvisto aController;
  aController.currentAnimation = new AIS_Animation("ROOT_ANIMATION");
  aController.release();
  EXPECT_TRUE(aController.currentAnimation.IsNull());
  EXPECT_EQ(run(&aController, OcctVKey_ViewIso2), CmdResult_Fail);
  EXPECT_TRUE(aController.currentAnimation.IsNull());
}

TEST_F(CmdNavigationActionTest, HeldKeysText)
{
  struct Case
  {
    std::initializer_list<int> Held;
    std::initializer_list<int> Released; // pressed, then let go
    float Thrust;
    float Speed;
    const char* Text;
  };
  const Case THE_CASES[] = {
    {{}, {}, 0.0f, 0.1f, ""},
    {{84, 86, 93}, {}, 0.0f, 0.1f, "Move ahead, left\nYaw clockwise"},
    {{87, 85}, {}, 0.0f, 0.1f, "Move back, right"},
    {{86}, {84}, 0.0f, 0.1f, "Move left"},
    {{}, {84, 93, 101}, 0.0f, 0.1f, ""},
    {{92}, {}, 0.0f, 0.1f, "Yaw counter-clockwise"},
    {{92, 93}, {}, 0.0f, 0.1f, "Yaw clockwise"},
    {{94}, {}, 0.0f, 0.1f, "Pitch clockwise"},
    {{95}, {}, 0.0f, 0.1f, "Pitch counter-clockwise"},
    {{94, 95}, {}, 0.0f, 0.1f, "Pitch counter-clockwise"},
    {{90, 91}, {}, 0.0f, 0.1f, "Roll counter-clockwise"},
    {{91}, {}, 0.0f, 0.1f, "Roll clockwise"},
    {{101}, {}, 0.0f, 0.1f, "Movement speed 0.1"},
    {{102}, {}, 0.0f, 6.4f, "Movement speed 6.4"},
    {{}, {}, -0.3f, 0.1f, "Thrust -0.3"},
    {{85, 92, 94, 91, 102},
     {},
     0.2f,
     0.025f,
     "Move back\nYaw counter-clockwise\nPitch clockwise\nRoll clockwise\nMovement speed 0.025\nThrust 0.2"},
    {{88, 89, 96, 97, 70}, {}, 0.0f, 0.1f, ""}, // keys without a text
  };

  Corvisto aController;
  QSignalSpy aTexts(&aController, &Corvisto::pressedKeysChanged);
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Text);
    OcctVKeySet& aKeys = aController.viewInput.keys;
    aKeys.Reset();
    for (int aKey : aCase.Held)
    {
      aKeys.KeyDown(OcctVKey(aKey), 1.0);
    }
    for (int aKey : aCase.Released)
    {
      aKeys.KeyDown(OcctVKey(aKey), 1.0);
      aKeys.KeyUp(OcctVKey(aKey), 2.0);
    }
    aController.viewInput.thrust = aCase.Thrust;
    aController.viewInput.walkSpeed = aCase.Speed;

    aTexts.clear();
    CmdNavigationAction::sendKeyNames(&aController);
    ASSERT_EQ(aTexts.count(), 1);
    EXPECT_EQ(aTexts.first().at(0).toString(), QString::fromLatin1(aCase.Text));
  }
}

TEST_F(CmdNavigationActionTest, KeyTextIsTranslatedInTheCommandsContext)
{
  class Translator : public QTranslator
  {
  public:
    QString translate(const char* theContext, const char* theSource, const char*, int) const override
    {
      if (std::string(theContext) != "CmdNavigationAction")
      {
        return QString();
      }
      const std::string aSource(theSource);
      if (aSource == "Move")
        return "Gehe";
      if (aSource == "ahead")
        return "vor";
      if (aSource == "left")
        return "links";
      if (aSource == "Thrust %1")
        return "Schub %1";
      return QString();
    }
    bool isEmpty() const override { return false; }
  };

  Corvisto aController;
  aController.viewInput.keys.KeyDown(OcctVKey_NavForward, 1.0);
  aController.viewInput.keys.KeyDown(OcctVKey_NavSlideLeft, 1.0);
  aController.viewInput.thrust = 0.5f;
  Translator aTranslator;
  ASSERT_TRUE(QCoreApplication::installTranslator(&aTranslator));
  const QString aText = CmdNavigationAction::keyNames(&aController);
  QCoreApplication::removeTranslator(&aTranslator);
  EXPECT_EQ(aText, QString("Gehe vor, links\nSchub 0.5"));
}

TEST_F(CmdNavigationActionTest, PerformanceCountersToggleThroughTheOptionsModel)
{
  Corvisto aController;
  QSignalSpy aTexts(&aController, &Corvisto::pressedKeysChanged);

  // not given, or given as something else: nothing toggled
  EXPECT_EQ(run(&aController, OcctVKey_NavPerfCounters), CmdResult_Fail);
  QObject aPlain;
  aController.setMainOptionsModel(&aPlain);
  EXPECT_EQ(run(&aController, OcctVKey_NavPerfCounters), CmdResult_Fail);
  EXPECT_EQ(aTexts.count(), 0);

  FakeOptions anOptions;
  aController.setMainOptionsModel(&anOptions);
  for (bool anExpected : {true, false, true})
  {
    EXPECT_EQ(run(&aController, OcctVKey_NavPerfCounters), CmdResult_Done);
    EXPECT_EQ(anOptions.myShowsCounters, anExpected);
  }
  EXPECT_EQ(anOptions.mySetIds, std::vector<std::string>(3, "toShowOsdPerf"));
  EXPECT_EQ(aTexts.count(), 3);
}

#include "CmdNavigationAction_test.moc"
