// The controller itself: its enumerations as QML reads them, value texts,
// render settings, background tasks, key bindings and the render thread's
// input buffers (the start and the window: Corvisto_Startup_test.cpp).

#include "app/Corvisto.h"
#include "import/FileFormat.h"

#include "common/QmlEnums.h"
#include "common/TaskTestSupport.h"
#include "support/AppTestEnvironment.h"
#include "support/CorvistoFixture.h"

#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_Version.hxx>
#include <TCollection_HAsciiString.hxx>

#include <QApplication>
#include <QDate>
#include <QMetaEnum>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
  using TaskTestSupport::Latch;
  using TaskTestSupport::ScopedPrinter;

  //! A controller whose document the test may swap.
  class ProbeController : public Corvisto
  {
  public:
    void ReplaceDocument(const opencascade::handle<CadDocument>& theDocument) { myDocument = theDocument; }
  };

  //! Sends theEvent as a trace message, so that a recording printer keeps
  //! the order of events from several threads.
  void logEvent(const char* theEvent) { Message::DefaultMessenger()->Send(theEvent, Message_Trace); }

  //! A document that notes its destruction.
  class LoggedDocument : public CadDocument
  {
  public:
    LoggedDocument()
    : CadDocument(CadDocument::CreateXCAFApp())
    {
    }
    ~LoggedDocument() override { logEvent("document destroyed"); }
  };

  //! Runs until its indicator reports a break, as a reader polls.
  class PollingTask : public BackgroundTask
  {
  public:
    explicit PollingTask(const opencascade::handle<ProgressIndicator>& theIndicator)
    : BackgroundTask(theIndicator)
    {
      myName = "Polling task";
    }

    Latch Started;

    TaskStatus Perform() override
    {
      Started.Open();
      TaskTestSupport::WaitUntil([this] { return Indicator()->UserBreak() == Standard_True; }, 10000);
      // A task being stopped still works on the controller's document.
      QThread::msleep(50);
      logEvent("task stopped");
      return TaskStatus_Aborted;
    }
  };

  //! Never runs in these tests: it waits behind a PollingTask.
  class QueuedTask : public BackgroundTask
  {
  public:
    QueuedTask()
    : BackgroundTask(opencascade::handle<ProgressIndicator>())
    {
      myName = "Queued task";
    }
    TaskStatus Perform() override { return TaskStatus_Done; }
  };
}

// ---------------------------------------------------------------------------
// Enumerations as QML sees them

TEST(CorvistoEnums, NamesAndValuesThroughTheMetaObject)
{
  struct Case
  {
    const QMetaObject* Scope; //!< where the enumeration is declared
    const char* Enum;
    int Count;
    const char* Key;
    int Value;
  };
  const Case THE_CASES[] = {
    {&Corvisto::staticMetaObject, "CmdId", 22, "CmdId_UNKNOWN", -1},
    {&Corvisto::staticMetaObject, "CmdId", 22, "CmdId_CmdDelete", 5},
    {&Corvisto::staticMetaObject, "CmdId", 22, "CmdId_CmdShapeProperties_Materials", 19},
    {&Corvisto::staticMetaObject, "CmdId", 22, "CmdId_NB", 20},
    {&OcctDisplayModes::staticMetaObject, "OcctDisplayMode", 8, "DisplayMode_Wireframe", 0},
    {&OcctDisplayModes::staticMetaObject, "OcctDisplayMode", 8, "DisplayMode_WireframeHLR", 6},
    {&OcctDisplayModes::staticMetaObject, "OcctDisplayMode", 8, "DisplayMode_NB", 7},
    {&PointerInput::staticMetaObject, "MouseSource", 2, "MouseSource_PreciseDevice", 1},
    {&PointerInput::staticMetaObject, "MouseGesture", 9, "MouseGesture_RotateRawInput", 3},
    {&PointerInput::staticMetaObject, "MouseGesture", 9, "MouseGesture_Selection_Polygon", 8},
    {&PointerInput::staticMetaObject, "UiNavigateMode", 3, "UiNavigateMode_FirstPersonWalk", 2},
    {&Corvisto::staticMetaObject, "ShapeProperties", 4, "ShapeProperties_Materials", 3},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Key);
    const int anIndex = aCase.Scope->indexOfEnumerator(aCase.Enum);
    ASSERT_GE(anIndex, 0);
    const QMetaEnum anEnum = aCase.Scope->enumerator(anIndex);
    EXPECT_EQ(anEnum.keyCount(), aCase.Count);
    bool isFound = false;
    EXPECT_EQ(anEnum.keyToValue(aCase.Key, &isFound), aCase.Value);
    EXPECT_TRUE(isFound);
    EXPECT_STREQ(anEnum.valueToKey(aCase.Value), aCase.Key);
  }
}

// Enumerations declared below the controller (the viewer's display modes,
// the pointer input's) read under its name in QML as its own do.
TEST(CorvistoEnums, QmlReadsEveryKeyUnderTheControllersName)
{
  AppTest::App();
  static const int THE_TYPE = qmlRegisterType<Corvisto>("VmxEnumProbe", 1, 0, "Corvisto");
  ASSERT_GE(THE_TYPE, 0);
  const QmlEnums::KeyValues aKeys = QmlEnums::Declared(
    {&Corvisto::staticMetaObject, &OcctDisplayModes::staticMetaObject, &PointerInput::staticMetaObject});
  ASSERT_EQ(aKeys.size(), 22 + 8 + 2 + 9 + 3 + 4);
  EXPECT_EQ(QmlEnums::Mismatches("VmxEnumProbe 1.0", "Corvisto", aKeys).join(", ").toStdString(), "");
}

// ---------------------------------------------------------------------------
// Value texts

TEST_F(CorvistoTest, LengthsAreaAndVolumeInTheDisplayUnit)
{
  Corvisto aController;
  struct Case
  {
    const char* DocUnit;
    const char* ShownUnit;
    double Length, Area, Volume;
    const char* LengthText;
    const char* AreaText;
    const char* VolumeText;
  };
  const Case THE_CASES[] = {
    {"MM", "MM", 25.4, 100.0, 1000.0, "25.4 mm", "100 mm²", "1000 mm³"},
    {"MM", "CM", 25.4, 100.0, 1000.0, "2.54 cm", "1 cm²", "1 cm³"},
    {"M", "MM", 1.5, 2.0, 1.0, "1500 mm", "2e+06 mm²", "1e+09 mm³"},
    // no display unit: the document's unit is shown
    {"CM", "??", 1.0 / 3.0, 4.0, 8.0, "0.333333 cm", "4 cm²", "8 cm³"},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(std::string(aCase.DocUnit) + " shown in " + aCase.ShownUnit);
    ASSERT_TRUE(Interface_Static::SetCVal("xstep.cascade.unit", aCase.DocUnit));
    ASSERT_TRUE(Interface_Static::SetCVal("xstep.gui.unit", aCase.ShownUnit));
    EXPECT_EQ(aController.FormatLength(aCase.Length), QString::fromUtf8(aCase.LengthText));
    EXPECT_EQ(aController.FormatArea(aCase.Area), QString::fromUtf8(aCase.AreaText));
    EXPECT_EQ(aController.FormatVolume(aCase.Volume), QString::fromUtf8(aCase.VolumeText));
  }
  Interface_Static::SetCVal("xstep.cascade.unit", "MM");
  Interface_Static::SetCVal("xstep.gui.unit", "MM");
}

TEST(CorvistoFormatColor, SrgbChannelsAlphaAndNearestName)
{
  AppTest::App();
  struct Case
  {
    Quantity_ColorRGBA Color;
    const char* Text;
  };
  const Case THE_CASES[] = {
    {Quantity_ColorRGBA(Quantity_Color(Quantity_NOC_RED)), "RGB(255, 0, 0) [red]"},
    {Quantity_ColorRGBA(Quantity_Color(Quantity_NOC_WHITE)), "RGB(255, 255, 255) [white]"},
    {Quantity_ColorRGBA(Quantity_Color(Quantity_NOC_RED), 128.0f / 255.0f), "RGBA(255, 0, 0, 128) [red]"},
    {Quantity_ColorRGBA(Quantity_Color(128.0 / 255.0, 64.0 / 255.0, 1.0, Quantity_TOC_sRGB), 0.0f),
     "RGBA(128, 64, 255, 0) [purple2]"},
    {Quantity_ColorRGBA(Quantity_Color(0.0, 0.0, 0.0, Quantity_TOC_sRGB)), "RGB(0, 0, 0) [black]"},
    {Quantity_ColorRGBA(Quantity_Color(0.0, 0.0, 1.0, Quantity_TOC_sRGB)), "RGB(0, 0, 255) [blue1]"},
  };
  for (const Case& aCase : THE_CASES)
  {
    EXPECT_EQ(Corvisto::formatColor(aCase.Color), QString::fromLatin1(aCase.Text));
  }
}

TEST_F(CorvistoTest, VersionAndBuildDate)
{
  Corvisto aController;
  EXPECT_EQ(aController.GetOcctVersion(), QString(OCC_VERSION_STRING_EXT));
  const QDate aDate = QDate::fromString(aController.GetBuildDate(), "yyyy-MM-dd");
  EXPECT_TRUE(aDate.isValid()) << aController.GetBuildDate().toStdString();
  EXPECT_LE(aDate, QDate::currentDate());
  EXPECT_FALSE(aController.GetArchString().isEmpty());
  EXPECT_TRUE(aController.getOpenGLInfo().isEmpty());
}

// ---------------------------------------------------------------------------
// Scene and document

TEST(CorvistoColorScale, RangeIsCheckedMirroredAndAppliedAboveATexel)
{
  struct Case
  {
    double From, To;
    bool Inversed;
    bool Changed;
    double Lower, Upper;
  };
  const double aNan = std::nan("");
  // each case starts from the mapping [0, 1], not inverted
  const Case THE_CASES[] = {
    {0.2, 0.6, false, true, 0.2, 0.6},        {0.2, 0.6, true, true, 0.4, 0.8},
    {0.0, 1.0, true, true, 0.0, 1.0},                                             // only the inversion changes
    {0.0005, 0.9995, false, false, 0.0, 1.0},                                     // below a texel
    {0.5, 0.5, false, true, 0.5, 0.5},        {0.6, 0.2, false, false, 0.0, 1.0}, // from above to
    {-0.1, 0.5, false, false, 0.0, 1.0},      {0.5, 1.1, false, false, 0.0, 1.0},
    {aNan, 0.5, false, false, 0.0, 1.0},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(std::to_string(aCase.From) + " " + std::to_string(aCase.To) + (aCase.Inversed ? " inversed" : ""));
    OcctDefaultStyle aStyle;
    EXPECT_FALSE(aStyle.SetColorScaleRange(aCase.From, aCase.To, aCase.Inversed)); // no mapping
    aStyle.colorScaleProperty = new MeshData_Property("temperature", MeshData_Property::Kind_Node);
    EXPECT_EQ(aStyle.SetColorScaleRange(aCase.From, aCase.To, aCase.Inversed), aCase.Changed);
    EXPECT_DOUBLE_EQ(aStyle.colorScaleProperty->ColorRangeLower, aCase.Lower);
    EXPECT_DOUBLE_EQ(aStyle.colorScaleProperty->ColorRangeUpper, aCase.Upper);
    EXPECT_EQ(aStyle.colorScaleProperty->IsInverted, aCase.Changed && aCase.Inversed);
  }
}

// One place applies a changed set of render settings: each kind of change is
// stored and reported by what it asks of the view, and an unchanged set asks
// for nothing.
TEST_F(CorvistoTest, RenderSettingsAreStoredAndTheirChangesReported)
{
  struct Case
  {
    const char* Name;
    std::function<void(OcctRenderSettings&)> Change;
    int Changes;
  };
  const Case THE_CASES[] = {
    {"nothing", [](OcctRenderSettings&) {}, OcctRenderChange_None},
    {"background", [](OcctRenderSettings& theSet) { theSet.backgroundMode = OcctBackgroundMode_Gradient; },
     OcctRenderChange_Background},
    {"shading", [](OcctRenderSettings& theSet) { theSet.toUseFragmentShading = true; }, OcctRenderChange_Shading},
    {"culling", [](OcctRenderSettings& theSet) { theSet.cullingSize = 4; }, OcctRenderChange_Culling},
    {"swap interval", [](OcctRenderSettings& theSet) { theSet.swapIntervalSetting = 0; }, OcctRenderChange_Driver},
    {"stereo", [](OcctRenderSettings& theSet) { theSet.stereoMode = 4; }, OcctRenderChange_Frame},
    {"ray tracing", [](OcctRenderSettings& theSet) { theSet.raytraceMode = 1; }, OcctRenderChange_Frame},
    {"samples", [](OcctRenderSettings& theSet) { theSet.renderParams.NbMsaaSamples = 4; }, OcctRenderChange_Frame},
    {"perspective and culling",
     [](OcctRenderSettings& theSet)
     {
       theSet.isOrthographic = false;
       theSet.cullingDistance = 0.5f;
     },
     OcctRenderChange_Frame | OcctRenderChange_Culling},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    Corvisto aController;
    OcctRenderSettings aSettings = aController.renderSettings;
    aCase.Change(aSettings);
    EXPECT_EQ(aController.applyRenderSettings(aSettings), aCase.Changes);
    const OcctRenderSettings& aStored = aController.renderSettings;
    EXPECT_EQ(aStored.backgroundMode, aSettings.backgroundMode);
    EXPECT_EQ(aStored.toUseFragmentShading, aSettings.toUseFragmentShading);
    EXPECT_EQ(aStored.cullingSize, aSettings.cullingSize);
    EXPECT_EQ(aStored.cullingDistance, aSettings.cullingDistance);
    EXPECT_EQ(aStored.swapIntervalSetting, aSettings.swapIntervalSetting);
    EXPECT_EQ(aStored.stereoMode, aSettings.stereoMode);
    EXPECT_EQ(aStored.raytraceMode, aSettings.raytraceMode);
    EXPECT_EQ(aStored.isOrthographic, aSettings.isOrthographic);
    EXPECT_EQ(aStored.renderParams.NbMsaaSamples, aSettings.renderParams.NbMsaaSamples);
    EXPECT_EQ(aController.applyRenderSettings(aSettings), int(OcctRenderChange_None)) << "applied twice";
  }
}

// ---------------------------------------------------------------------------
// Tasks

TEST_F(CorvistoTest, ProgressArrivesQueuedOnTheGuiThread)
{
  Corvisto aController;
  std::vector<int> aReceived;
  QObject::connect(&aController, &Corvisto::progressUpdated,
                   [&aReceived](int thePercent)
                   {
                     EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
                     aReceived.push_back(thePercent);
                   });

  opencascade::handle<ProgressIndicator> anIndicator = aController.createProgressIndicator();
  anIndicator->Show(true); // on this thread: still queued
  EXPECT_TRUE(aReceived.empty());

  std::thread aWorker(
    [&anIndicator]
    {
      Message_ProgressScope aScope(anIndicator->Start(), "Reading", 4);
      aScope.Next(2);
    });
  aWorker.join();
  EXPECT_TRUE(aReceived.empty());
  // the scope's end closes the range at 100
  ASSERT_TRUE(TaskTestSupport::SpinUntil([&aReceived] { return !aReceived.empty() && aReceived.back() == 100; }));
  EXPECT_EQ(aReceived.front(), 0);
  EXPECT_NE(std::find(aReceived.begin(), aReceived.end(), 50), aReceived.end());
}

TEST_F(CorvistoTest, DestroyedDuringATaskStopsTheWorkerBeforeTheDocumentGoes)
{
  ScopedPrinter aPrinter;
  std::atomic<bool> isNoticeDelivered(false);
  {
    ProbeController aController;
    aController.ReplaceDocument(new LoggedDocument());

    QSharedPointer<PollingTask> aTask(new PollingTask(aController.createProgressIndicator()));
    BackgroundTaskPtr aQueued(new QueuedTask());
    aController.connectTaskFinished(aTask,
                                    [&isNoticeDelivered](BackgroundTaskPtr, TaskStatus) { isNoticeDelivered = true; });
    aController.connectTaskFinished(aQueued,
                                    [&isNoticeDelivered](BackgroundTaskPtr, TaskStatus) { isNoticeDelivered = true; });
    aController.Tasks().AddTask(aTask);
    aController.Tasks().AddTask(aQueued);
    ASSERT_TRUE(aTask->Started.Wait());
  }
  std::vector<std::string> anEvents;
  for (const std::string& aText : aPrinter->Texts(Message_Trace))
  {
    if (aText == "task stopped" || aText == "document destroyed")
    {
      anEvents.push_back(aText);
    }
  }
  EXPECT_EQ(anEvents, std::vector<std::string>({"task stopped", "document destroyed"}));
  EXPECT_FALSE(isNoticeDelivered);
  QCoreApplication::processEvents();
  EXPECT_FALSE(isNoticeDelivered);
}

// ---------------------------------------------------------------------------
// Section plane presentation, explode and key bindings

TEST_F(CorvistoTest, SectionPresentationIgnoresTheSectionAndExplodeWaitsForAView)
{
  Corvisto aController;
  ASSERT_FALSE(aController.SectionPlanePrs().IsNull());
  ASSERT_FALSE(aController.SectionPlanePrs()->ClipPlanes().IsNull());
  EXPECT_TRUE(aController.SectionPlanePrs()->ClipPlanes()->IsEmpty());
  EXPECT_FALSE(aController.SectionPlanePrs()->IsPlaneOn());

  aController.SetExplodePosition(0.5); // no view yet: remembered, nothing moved
  EXPECT_DOUBLE_EQ(aController.ExplodePosition(), 0.5);
  EXPECT_FALSE(aController.Explode().IsComputed());
  aController.SetExplodePosition(std::nan(""));
  EXPECT_DOUBLE_EQ(aController.ExplodePosition(), 0.5);
}

TEST_F(CorvistoTest, KeyBindings)
{
  Corvisto aController;
  const unsigned int aShift = OcctVKeyFlags_SHIFT;
  struct Case
  {
    unsigned int Key;
    OcctVKey Action;
  };
  const Case THE_CASES[] = {
    {OcctVKey_F, OcctVKey_NavFitAll},
    {OcctVKey_F11, OcctVKey_NavFullScreen},
    {OcctVKey_F12, OcctVKey_NavPerfCounters},
    {OcctVKey_W, OcctVKey_NavForward},
    {OcctVKey_W | aShift, OcctVKey_NavForward},
    {OcctVKey_W | OcctVKeyFlags_CTRL, OcctVKey_UNKNOWN},
    {OcctVKey_F | aShift, OcctVKey_UNKNOWN},
    {OcctVKey_Left, OcctVKey_NavYawLeft},
    {OcctVKey_Left | aShift, OcctVKey_NavSlideLeft},
    {OcctVKey_Right | aShift, OcctVKey_NavSlideRight},
    {OcctVKey_Up, OcctVKey(94)},
    {OcctVKey_Down, OcctVKey(95)},
    {OcctVKey_Up | aShift, OcctVKey_NavSlideUp},
    {OcctVKey_Down | aShift, OcctVKey_NavSlideDown},
    {OcctVKey_Q | aShift, OcctVKey_NavRollCCW},
    {OcctVKey_E, OcctVKey_NavRollCW},
    {OcctVKey_Z, OcctVKey_NavThrustForward},
    {OcctVKey_X | aShift, OcctVKey_NavThrustBackward},
    {OcctVKey_Back, OcctVKey_NavThrustStop},
    {OcctVKey_Escape, OcctVKey_NavThrustStop},
    {OcctVKey_Plus | aShift, OcctVKey_NavSpeedIncrease},
    {OcctVKey_Minus, OcctVKey_NavSpeedDecrease},
    {0x80000000u | OcctVKey_W, OcctVKey_UNKNOWN}, // same hash as W, another key
  };
  for (const Case& aCase : THE_CASES)
  {
    EXPECT_EQ(aController.KeyAction(aCase.Key), aCase.Action) << aCase.Key;
  }
  EXPECT_EQ(aController.KeyBindings().Extent(), 33);
  EXPECT_EQ(Corvisto::UnsignedIntHasher::HashCode(0x80000000u | 23u, 101), 24);
}

// ---------------------------------------------------------------------------
// Render-thread helpers

TEST(CorvistoRender, DeviceSizeRoundsEachSide)
{
  struct Case
  {
    QSize Size;
    double Ratio;
    int Width, Height;
  };
  const Case THE_CASES[] = {
    {QSize(801, 601), 1.5, 1202, 902},
    {QSize(800, 600), 1.0, 800, 600},
    {QSize(101, 33), 1.25, 126, 41},
    {QSize(0, 0), 2.0, 0, 0},
  };
  for (const Case& aCase : THE_CASES)
  {
    const NCollection_Vec2<int> aSize = FrameDriver::DeviceSize(aCase.Size, aCase.Ratio);
    EXPECT_EQ(aSize.x(), aCase.Width);
    EXPECT_EQ(aSize.y(), aCase.Height);
  }
}

TEST(CorvistoRender, FlushMovesGuiRequestsAndResetKeepsPositions)
{
  OcctViewInput anInput;
  OcctViewInputBuffer& aGui = anInput.guiBuffer;
  OcctViewInputBuffer& aFrame = anInput.frameBuffer;
  anInput.isCameraMoved = true;
  aFrame.zoomSteps.push_back(ZoomParameters(1, 1, 10.0)); // consumed long ago
  aGui.toMoveTo = true;
  aGui.moveToPoint = Graphic3d_Vec2i(5, 6);
  aGui.selectionKind = 2;
  aGui.selectionPoints = {Graphic3d_Vec2i(1, 2), Graphic3d_Vec2i(3, 4)};
  aGui.toCommitSelection = true;
  aGui.toFitAll = true;
  aGui.fitToSelection = true;
  aGui.toSetViewPreset = true;
  aGui.viewPresetKey = OcctVKey_ViewTop;
  aGui.zoomSteps = {ZoomParameters(10, 20, 50.0)};
  aGui.toPan = true;
  aGui.panDelta = Graphic3d_Vec2i(7, -3);
  aGui.toStartRotation = true;
  aGui.rotationStart = Graphic3d_Vec2d(1.0, 2.0);
  aGui.toRotate = true;
  aGui.rotationTarget = Graphic3d_Vec2d(3.0, 4.0);
  aGui.toRotateZ = true;
  aGui.zRotationPoint = Graphic3d_Vec2i(9, 9);
  aGui.zRotationAngle = 0.25;

  anInput.Flush();
  EXPECT_FALSE(anInput.isCameraMoved);
  EXPECT_TRUE(aFrame.toMoveTo && aFrame.moveToPoint == Graphic3d_Vec2i(5, 6));
  EXPECT_EQ(aFrame.selectionKind, 2);
  EXPECT_TRUE(aFrame.toCommitSelection);
  EXPECT_EQ(aFrame.selectionPoints.size(), 2u);
  EXPECT_TRUE(aFrame.toFitAll && aFrame.fitToSelection);
  EXPECT_TRUE(aFrame.toSetViewPreset);
  EXPECT_EQ(aFrame.viewPresetKey, int(OcctVKey_ViewTop));
  ASSERT_EQ(aFrame.zoomSteps.size(), 1u);
  EXPECT_EQ(aFrame.zoomSteps[0].x, 10);
  EXPECT_TRUE(aFrame.toPan && aFrame.panDelta == Graphic3d_Vec2i(7, -3));
  EXPECT_TRUE(aFrame.toStartRotation && aFrame.toRotate && aFrame.toRotateZ);
  EXPECT_EQ(aFrame.rotationTarget, Graphic3d_Vec2d(3.0, 4.0));
  EXPECT_DOUBLE_EQ(aFrame.zRotationAngle, 0.25);

  // every request left the GUI side
  EXPECT_FALSE(aGui.toMoveTo || aGui.toCommitSelection || aGui.toFitAll || aGui.toSetViewPreset || aGui.toPan
               || aGui.toStartRotation || aGui.toRotate || aGui.toRotateZ);
  EXPECT_EQ(aGui.selectionKind, 0);
  EXPECT_TRUE(aGui.selectionPoints.empty());
  EXPECT_TRUE(aGui.zoomSteps.empty());

  // a second flush with nothing new keeps the frame's requests
  anInput.Flush();
  EXPECT_TRUE(aFrame.toFitAll && aFrame.toPan);
  EXPECT_TRUE(aFrame.zoomSteps.empty()) << "zoom steps are replaced, not kept";

  aFrame.ResetRequests();
  EXPECT_FALSE(aFrame.toMoveTo || aFrame.toAddToSelection || aFrame.toCommitSelection || aFrame.toPan
               || aFrame.toStartRotation || aFrame.toRotate || aFrame.toRotateZ);
  EXPECT_EQ(aFrame.selectionKind, 0);
  // the camera step clears its own fit and preset; positions stay
  EXPECT_TRUE(aFrame.toFitAll && aFrame.toSetViewPreset);
  EXPECT_EQ(aFrame.panDelta, Graphic3d_Vec2i(7, -3));
  EXPECT_EQ(aFrame.moveToPoint, Graphic3d_Vec2i(5, 6));
}
