#include "import/FileFormatTable.h"
#include "product/KisoViewer.h"

#include "common/QmlEnums.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"

#include <Aspect_DisplayConnection.hxx>
#include <Graphic3d_Camera.hxx>
#include <OpenGl_GraphicDriver.hxx>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextCodec>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The product viewer item without a display: its rules (frame rate, wheel,
// pointer), its dialog and its message format, on a view without a window.
namespace
{
  //! The item with an OCCT view that has no window, and the quality levels
  //! it applied.
  class TestViewer : public KisoViewer
  {
  public:
    explicit TestViewer(bool theWithView = true)
    {
      if (theWithView)
      {
        createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
        createAisContext();
        view = new OcctView(viewer, V3d_ORTHOGRAPHIC);
      }
    }

    std::vector<int> Applied;

    void SetModelLoaded(bool theIsLoaded) { myIsModelLoaded.store(theIsLoaded); }
    void SetOpenedFile(const QString& theUrl)
    {
      ImportFileInfo anInfo;
      anInfo.url = theUrl;
      myImport.openedFiles.append(anInfo);
    }
    OcctViewInputBuffer& Gui() { return viewInput.guiBuffer; }

  protected:
    void applyGraphicalQuality(int theLevel) override { Applied.push_back(theLevel); }
  };

  const PointerInput::MouseSource THE_PRECISE = PointerInput::MouseSource_PreciseDevice;

  //! A widget application on the offscreen platform for each test: the
  //! other tests of this program make and drop their own.
  class KisoViewerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      myApp.reset(new QApplication(myArgc, myArgv));
    }

    void TearDown() override
    {
      myViewer.reset();
      myApp.reset();
    }

    TestViewer& Viewer(bool theWithView = true)
    {
      if (!myViewer)
      {
        myViewer.reset(new TestViewer(theWithView));
      }
      return *myViewer;
    }

    int myArgc = 1;
    char myArg0[16] = "product_tests";
    char* myArgv[2] = {myArg0, nullptr};
    std::unique_ptr<QApplication> myApp;
    std::unique_ptr<TestViewer> myViewer;
  };

  //! Regular-expression text that matches theText literally.
  std::string literal(const std::string& theText)
  {
    std::string aResult;
    for (char aChar : theText)
    {
      if (std::string("\\^$.|?*+()[]{}").find(aChar) != std::string::npos)
      {
        aResult += '\\';
      }
      aResult += aChar;
    }
    return aResult;
  }
}

// QML reads the controller's enumerations under the product item's name
// ("KisoViewer.UiNavigateMode_Orbit"), those declared below the controller too.
TEST_F(KisoViewerTest, QmlReadsEveryControllerKeyUnderTheProductName)
{
  static const int THE_TYPE = qmlRegisterType<KisoViewer>("VmxEnumProbe", 1, 0, "KisoViewer");
  ASSERT_GE(THE_TYPE, 0);
  const QmlEnums::KeyValues aKeys = QmlEnums::Declared(
    {&Corvisto::staticMetaObject, &OcctDisplayModes::staticMetaObject, &PointerInput::staticMetaObject});
  ASSERT_FALSE(aKeys.isEmpty());
  EXPECT_EQ(QmlEnums::Mismatches("VmxEnumProbe 1.0", "KisoViewer", aKeys).join(", ").toStdString(), "");
}

TEST(KisoViewerRules, FrameRateSmoothsAndChoosesTheLevel)
{
  struct Case
  {
    uint32_t Frames;
    double Previous;
    double Average;
    int Level;
  };
  const Case aCases[] = {
    {20, 60.0, 50.0, 3},                      // exactly 50 is not above 50
    {30, 60.0, 60.0, 4}, {15, 30.0, 30.0, 2}, // exactly 30 is not above 30
    {16, 30.0, 31.0, 3}, {0, 30.0, 15.0, 1},  // exactly 15 is not above 15
    {8, 15.0, 15.5, 2},  {0, 0.0, 0.0, 1},
  };
  for (const Case& aCase : aCases)
  {
    const double anAverage = KisoViewer::NextAverageFrameRate(aCase.Frames, aCase.Previous);
    EXPECT_DOUBLE_EQ(anAverage, aCase.Average) << aCase.Frames << " frames after " << aCase.Previous;
    EXPECT_EQ(KisoViewer::QualityLevelOf(anAverage), aCase.Level) << anAverage;
  }
}

TEST(KisoViewerRules, PerspectiveWheelStepStaysWithinTheScaleLimits)
{
  struct Case
  {
    const char* Name;
    double Scale;
    double Delta;
    double Height;
    double Distance;
    bool IsDone;
    double NewScale;
  };
  const double aNan = std::numeric_limits<double>::quiet_NaN();
  const Case aCases[] = {
    {"zero delta shrinks", 10.0, 0.0, 20.0, 100.0, true, 7.0},
    {"negative shrinks", 10.0, -3.0, 20.0, 100.0, true, 7.0},
    {"positive grows", 10.0, 2.0, 20.0, 100.0, true, 13.0},
    {"near centre: small step", 10.0, 1.0, 20.0, 10.0, true, 10.25},
    {"at the upper limit still runs", 5000.0, 1.0, 9000.0, 1000.0, true, 5000.0},
    {"above the upper limit", 5000.5, 1.0, 9000.0, 1000.0, false, 0.0},
    {"above the limit, shrinking", 6000.0, -1.0, 1000.0, 1000.0, true, 4500.0},
    {"below the lower limit", 0.04, -1.0, 1.0, 1000.0, false, 0.0},
    {"at the lower limit, clamped", 0.05, -1.0, 1.0, 1000.0, true, 0.05},
    {"below the limit, growing", 0.04, 1.0, 1.04, 1000.0, true, 0.34},
    {"undefined height", 10.0, 1.0, aNan, 100.0, false, 0.0},
  };
  for (const Case& aCase : aCases)
  {
    double aScale = -1.0;
    EXPECT_EQ(KisoViewer::PerspectiveZoomScale(aCase.Scale, aCase.Delta, aCase.Height, aCase.Distance, aScale),
              aCase.IsDone)
      << aCase.Name;
    if (aCase.IsDone)
    {
      EXPECT_NEAR(aScale, aCase.NewScale, 1e-9) << aCase.Name;
    }
  }
}

TEST(KisoViewerRules, DialogUrlBecomesALocalPathOrStaysText)
{
  struct Case
  {
    QUrl Url;
    QString Path;
  };
  const Case aCases[] = {
    {QUrl("file:///home/u/a%C3%A9.step"), QString::fromUtf8("/home/u/a\u00e9.step")},
    {QUrl::fromLocalFile("/tmp/with space.stl"), "/tmp/with space.stl"},
    {QUrl("http://example.com/model.step"), "http://example.com/model.step"},
    {QUrl("smb://server/share/x.igs"), "smb://server/share/x.igs"},
  };
  for (const Case& aCase : aCases)
  {
    EXPECT_EQ(KisoViewer::ImportPathOfUrl(aCase.Url), aCase.Path) << aCase.Url.toString().toStdString();
  }
}

// One line on standard error per message, in a child process: the format
// of each kind, texts that look like formats and texts beyond ASCII, with
// and without the place the message came from.
TEST(KisoViewerMessages, EachKindWritesOneLineToStandardError)
{
  struct Case
  {
    const char* Name;
    QtMsgType Type;
    const char* File;
    int Line;
    const char* Function;
    std::string Message; // UTF-8
    std::string Expected;
  };
  const std::string aText = "Gr\xc3\xb6\xc3\x9f"
                            "e 100%s %d \xe6\xa8\xa1";
  const Case aCases[] = {
    {"debug", QtDebugMsg, "a.cpp", 7, "f()", aText, aText + "\n"},
    {"warning", QtWarningMsg, "a.cpp", 7, "f()", aText, "Warning: " + aText + " (a.cpp:7, f())\n"},
    {"critical", QtCriticalMsg, "b.cpp", 12, "g(int)", "x", "Critical: x (b.cpp:12, g(int))\n"},
    {"info", QtInfoMsg, "c.cpp", 1, "h()", "y", "Info: y (c.cpp:1, h())\n"},
    {"no place", QtWarningMsg, nullptr, 0, nullptr, "z", "Warning: z (:0, )\n"},
    {"no function", QtCriticalMsg, "d.cpp", 3, nullptr, "%s", "Critical: %s (d.cpp:3, )\n"},
  };
  for (const Case& aCase : aCases)
  {
    EXPECT_EXIT(
      {
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        KisoViewer::InstallMessageHandler();
        const QMessageLogContext aContext(aCase.File, aCase.Line, aCase.Function, "default");
        qt_message_output(aCase.Type, aContext, QString::fromStdString(aCase.Message));
        std::fflush(stderr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "^" + literal(aCase.Expected) + "$")
      << aCase.Name;
  }
  // Nothing else of this program writes through the item's handler.
  qInstallMessageHandler(nullptr);
}

TEST(KisoViewerMessages, FatalIsWrittenThenQtEndsTheProcess)
{
  EXPECT_DEATH(
    {
      KisoViewer::InstallMessageHandler();
      QMessageLogger("e.cpp", 9, "fatal()").fatal("broken %s", "state");
    },
    "^" + literal("Fatal: broken state (e.cpp:9, fatal())\n"));
  qInstallMessageHandler(nullptr);
}

TEST(KisoViewerImages, MarkerImageIsBgraFromTheTopWhateverTheFileFormat)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int anArgc = 1;
  char anArg0[] = "product_tests";
  char* anArgv[] = {anArg0, nullptr};
  QApplication anApp(anArgc, anArgv);

  const QString aFolder = TestFolders::NewFolder("marker");
  // Indexed colours with a half-transparent entry: a wrapper of the file's
  // own pixels would read one byte per pixel as four.
  QImage anIndexed(3, 2, QImage::Format_Indexed8);
  anIndexed.setColorTable({qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 128), qRgba(0, 0, 255, 255)});
  const int aIndexes[2][3] = {{0, 1, 2}, {2, 2, 0}};
  for (int aRow = 0; aRow < 2; ++aRow)
  {
    for (int aCol = 0; aCol < 3; ++aCol)
    {
      anIndexed.setPixel(aCol, aRow, uint(aIndexes[aRow][aCol]));
    }
  }
  QImage aGrey(2, 2, QImage::Format_Grayscale8);
  aGrey.fill(0);
  aGrey.setPixel(1, 0, qRgb(200, 200, 200));

  struct Case
  {
    const char* Name;
    QImage Image;
  };
  const Case aCases[] = {{"indexed", anIndexed}, {"grey", aGrey}};
  for (const Case& aCase : aCases)
  {
    const QString aPath = aFolder + "/" + aCase.Name + ".png";
    ASSERT_TRUE(aCase.Image.save(aPath, "PNG")) << aCase.Name;
    const QImage aReference = QImage(aPath).convertToFormat(QImage::Format_ARGB32);
    const opencascade::handle<Image_PixMap> aPixMap = KisoViewer::LoadMarkerImage(aPath);
    ASSERT_FALSE(aPixMap.IsNull()) << aCase.Name;
    EXPECT_EQ(aPixMap->Format(), Image_Format_BGRA);
    ASSERT_EQ(int(aPixMap->SizeX()), aCase.Image.width());
    ASSERT_EQ(int(aPixMap->SizeY()), aCase.Image.height());
    for (int aRow = 0; aRow < aCase.Image.height(); ++aRow)
    {
      for (int aCol = 0; aCol < aCase.Image.width(); ++aCol)
      {
        const Standard_Byte* aPixel = aPixMap->Row(Standard_Size(aRow)) + aCol * 4;
        const QRgb anExpected = aReference.pixel(aCol, aRow);
        EXPECT_EQ(aPixel[0], qBlue(anExpected)) << aCase.Name << " " << aCol << "," << aRow;
        EXPECT_EQ(aPixel[1], qGreen(anExpected)) << aCase.Name << " " << aCol << "," << aRow;
        EXPECT_EQ(aPixel[2], qRed(anExpected)) << aCase.Name << " " << aCol << "," << aRow;
        EXPECT_EQ(aPixel[3], qAlpha(anExpected)) << aCase.Name << " " << aCol << "," << aRow;
      }
    }
  }
  // The indexed file's own colours, top row first.
  const opencascade::handle<Image_PixMap> anIndexedMap = KisoViewer::LoadMarkerImage(aFolder + "/indexed.png");
  ASSERT_FALSE(anIndexedMap.IsNull());
  const Standard_Byte* aTopRight = anIndexedMap->Row(0) + 2 * 4;
  EXPECT_EQ(aTopRight[0], 255); // blue
  EXPECT_EQ(aTopRight[2], 0);
  const Standard_Byte* aTopMiddle = anIndexedMap->Row(0) + 1 * 4;
  EXPECT_EQ(aTopMiddle[1], 255);
  EXPECT_EQ(aTopMiddle[3], 128);

  EXPECT_TRUE(KisoViewer::LoadMarkerImage(aFolder + "/missing.png").IsNull());
  QFile aText(aFolder + "/text.png");
  ASSERT_TRUE(aText.open(QIODevice::WriteOnly));
  aText.write("not an image");
  aText.close();
  EXPECT_TRUE(KisoViewer::LoadMarkerImage(aText.fileName()).IsNull());
}

TEST_F(KisoViewerTest, ConstructionMakesTheSampleImportPending)
{
  TestViewer& aViewer = Viewer();
  const QString aSample = KisoViewer::SampleModelPath();
  EXPECT_EQ(QFileInfo(aSample).fileName(), QString("Turbine4.obj"));
  EXPECT_EQ(QFileInfo(aSample).absolutePath(), QCoreApplication::applicationDirPath());
  EXPECT_TRUE(QFileInfo(aSample).isFile()) << "the build puts the sample next to the programs";
  EXPECT_FALSE(aViewer.PendingTask().isNull());
  EXPECT_FALSE(aViewer.isModelLoaded());
  EXPECT_EQ(aViewer.getKisoVersion(), QString("0.7.1"));
  EXPECT_EQ(aViewer.qualityOption(), 4);
  ASSERT_NE(aViewer.fpsTimer(), nullptr);
  EXPECT_EQ(aViewer.fpsTimer()->interval(), 500);
  EXPECT_FALSE(aViewer.fpsTimer()->isActive());
  EXPECT_EQ(aViewer.productSettings().format(), QSettings::IniFormat);
  EXPECT_EQ(QDir::cleanPath(aViewer.productSettings().fileName()),
            QDir::cleanPath(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Velmora/VmxViewer.ini"));
  ASSERT_FALSE(aViewer.pivotMarker().IsNull());
  EXPECT_EQ(aViewer.pivotMarker()->ZLayer(), Graphic3d_ZLayerId_Top);
  EXPECT_FALSE(aViewer.isPivotMarkerShown());
  EXPECT_FALSE(aViewer.context->IsDisplayed(aViewer.pivotMarker()));
}

TEST_F(KisoViewerTest, QualityOptionCopyTakesWholeLevelsOnly)
{
  TestViewer& aViewer = Viewer(false);
  struct Case
  {
    const char* Name;
    QString Id;
    QVariant Value;
    int Copy;
  };
  const Case aCases[] = {
    {"auto", "QualityOptions", QVariant(0), 0},
    {"stored text", "QualityOptions", QVariant("3"), 3},
    {"fraction", "QualityOptions", QVariant(2.5), 3},
    {"not a number", "QualityOptions", QVariant("fast"), 3},
    {"none", "QualityOptions", QVariant(), 3},
    {"above", "QualityOptions", QVariant(5), 3},
    {"below", "QualityOptions", QVariant(-1), 3},
    {"whole double", "QualityOptions", QVariant(2.0), 2},
    {"another option", "toAssociateFileTypes", QVariant(0), 2},
  };
  for (const Case& aCase : aCases)
  {
    aViewer.onOptionChanged(aCase.Id, aCase.Value);
    EXPECT_EQ(aViewer.qualityOption(), aCase.Copy) << aCase.Name;
  }
}

// Auto quality: navigation starts the timer at level 1 (applied at once),
// counted frames set the level at each tick, the end of navigation stops it.
TEST_F(KisoViewerTest, AutoQualityFollowsTheFrameRateWhileNavigating)
{
  TestViewer& aViewer = Viewer();
  aViewer.onOptionChanged("QualityOptions", 0);
  aViewer.SetModelLoaded(true);
  QSignalSpy aStarts(&aViewer, &KisoViewer::startFPSTimer);
  QSignalSpy aStops(&aViewer, &KisoViewer::stopFPSTimer);

  aViewer.viewerCameraActions();
  EXPECT_EQ(aStarts.count(), 0) << "no navigation, no timer";

  aViewer.set3dMouseMoving(true);
  for (int aFrame = 0; aFrame < 20; ++aFrame)
  {
    aViewer.viewerCameraActions();
  }
  EXPECT_EQ(aStarts.count(), 1);
  EXPECT_TRUE(aViewer.isFpsTimerActive());
  EXPECT_TRUE(aViewer.fpsTimer()->isActive());
  EXPECT_EQ(aViewer.Applied, std::vector<int>({1})) << "level 1 is applied although it was the level before";
  EXPECT_EQ(aViewer.frameCount(), 20u);

  aViewer.onFPSTimerUpdate(); // 20 frames in 0.5 s: (40 + 60) / 2 = 50
  EXPECT_DOUBLE_EQ(aViewer.averageFrameRate(), 50.0);
  EXPECT_EQ(aViewer.qualityLevel(), 3);
  EXPECT_EQ(aViewer.frameCount(), 0u);
  aViewer.onFPSTimerUpdate(); // no frame: 25
  EXPECT_EQ(aViewer.qualityLevel(), 2);
  for (int aFrame = 0; aFrame < 3; ++aFrame)
  {
    aViewer.viewerCameraActions();
  }
  aViewer.onFPSTimerUpdate(); // (6 + 25) / 2 = 15.5: still 2, nothing applied
  EXPECT_EQ(aViewer.Applied, std::vector<int>({1, 3, 2}));

  aViewer.set3dMouseMoving(false);
  aViewer.viewerCameraActions();
  EXPECT_EQ(aStops.count(), 1);
  EXPECT_FALSE(aViewer.isFpsTimerActive());
  EXPECT_FALSE(aViewer.fpsTimer()->isActive());
  EXPECT_EQ(aViewer.frameCount(), 0u) << "frames without navigation are not counted";
  EXPECT_EQ(aViewer.qualityLevel(), 2) << "the quality stays at the level last applied";
}

TEST_F(KisoViewerTest, TimerStartsOnlyForNavigationUnderAutoQualityWithAModel)
{
  struct Case
  {
    const char* Name;
    int Option;
    bool IsLoaded;
    bool Is3dMoving;
    bool IsMiddleDrag;
    bool IsStarted;
  };
  const Case aCases[] = {
    {"3D mouse", 0, true, true, false, true},      {"middle drag", 0, true, false, true, true},
    {"fixed quality", 2, true, true, true, false}, {"fixed best quality", 4, true, true, false, false},
    {"no model", 0, false, true, true, false},     {"no navigation", 0, true, false, false, false},
  };
  for (const Case& aCase : aCases)
  {
    myViewer.reset();
    TestViewer& aViewer = Viewer();
    aViewer.onOptionChanged("QualityOptions", aCase.Option);
    aViewer.SetModelLoaded(aCase.IsLoaded);
    aViewer.set3dMouseMoving(aCase.Is3dMoving);
    if (aCase.IsMiddleDrag)
    {
      aViewer.mouseButtonPressed(QPoint(10, 10), Qt::MiddleButton, 0, THE_PRECISE, QString());
      aViewer.mousePositionChanged(QPoint(12, 10), Qt::MiddleButton, 0, THE_PRECISE, QString(), nullptr);
    }
    QSignalSpy aStarts(&aViewer, &KisoViewer::startFPSTimer);
    aViewer.viewerCameraActions();
    EXPECT_EQ(aStarts.count(), aCase.IsStarted ? 1 : 0) << aCase.Name;
    EXPECT_EQ(aViewer.fpsTimer()->isActive(), aCase.IsStarted) << aCase.Name;
  }
}

// A middle drag counts one frame per move: the frame clears the move, and
// the next frame without a move stops the timer.
TEST_F(KisoViewerTest, MiddleDragCountsFramesThatFollowAMove)
{
  TestViewer& aViewer = Viewer();
  aViewer.onOptionChanged("QualityOptions", 0);
  aViewer.SetModelLoaded(true);
  aViewer.mouseButtonPressed(QPoint(10, 10), Qt::MiddleButton, 0, THE_PRECISE, QString());
  aViewer.mousePositionChanged(QPoint(14, 11), Qt::MiddleButton, 0, THE_PRECISE, QString(), nullptr);
  aViewer.viewerCameraActions();
  EXPECT_EQ(aViewer.frameCount(), 1u);
  EXPECT_FALSE(aViewer.isMovedWhileHeld());
  aViewer.mousePositionChanged(QPoint(18, 12), Qt::MiddleButton, 0, THE_PRECISE, QString(), nullptr);
  aViewer.viewerCameraActions();
  EXPECT_EQ(aViewer.frameCount(), 2u);
  EXPECT_TRUE(aViewer.isFpsTimerActive());
  aViewer.viewerCameraActions();
  EXPECT_FALSE(aViewer.isFpsTimerActive());
  EXPECT_EQ(aViewer.frameCount(), 2u);
}

TEST_F(KisoViewerTest, WheelOnAnOrthographicViewQueuesTheNegatedStep)
{
  TestViewer& aViewer = Viewer();
  aViewer.UpdateZoom(10.0, 20.0, 30.0);
  ASSERT_EQ(aViewer.Gui().zoomSteps.size(), 1u);
  EXPECT_EQ(aViewer.Gui().zoomSteps.front().x, 10);
  EXPECT_EQ(aViewer.Gui().zoomSteps.front().y, 20);
  EXPECT_DOUBLE_EQ(aViewer.Gui().zoomSteps.front().delta, -30.0);
  aViewer.UpdateZoom(-1.0, -1.0, -15.0);
  ASSERT_EQ(aViewer.Gui().zoomSteps.size(), 2u);
  EXPECT_DOUBLE_EQ(aViewer.Gui().zoomSteps.back().delta, 15.0);
}

TEST_F(KisoViewerTest, WheelDoesNothingWhileTheMouseMovesOrWithoutAView)
{
  const double aNan = std::numeric_limits<double>::quiet_NaN();
  const double anInf = std::numeric_limits<double>::infinity();
  struct Case
  {
    const char* Name;
    bool HasView;
    bool Is3dMoving;
    double X, Y, Delta;
  };
  const Case aCases[] = {
    {"3D mouse moving", true, true, 10.0, 20.0, 30.0},  {"no view", false, false, 10.0, 20.0, 30.0},
    {"undefined delta", true, false, 10.0, 20.0, aNan}, {"endless delta", true, false, 10.0, 20.0, -anInf},
    {"undefined point", true, false, aNan, 20.0, 30.0},
  };
  for (const Case& aCase : aCases)
  {
    myViewer.reset();
    TestViewer& aViewer = Viewer(aCase.HasView);
    aViewer.set3dMouseMoving(aCase.Is3dMoving);
    aViewer.UpdateZoom(aCase.X, aCase.Y, aCase.Delta);
    EXPECT_TRUE(aViewer.Gui().zoomSteps.empty()) << aCase.Name;
  }

  // Nor does a perspective camera move while the 3D mouse moves it.
  myViewer.reset();
  TestViewer& aViewer = Viewer();
  aViewer.view->Camera()->SetProjectionType(Graphic3d_Camera::Projection_Perspective);
  const gp_Pnt anEye = aViewer.view->Camera()->Eye();
  const double aScale = aViewer.view->Camera()->Scale();
  aViewer.set3dMouseMoving(true);
  aViewer.UpdateZoom(10.0, 20.0, -30.0);
  EXPECT_TRUE(aViewer.view->Camera()->Eye().IsEqual(anEye, 0.0));
  EXPECT_DOUBLE_EQ(aViewer.view->Camera()->Scale(), aScale);
}

TEST_F(KisoViewerTest, WheelOnAPerspectiveViewMovesTheCameraItself)
{
  TestViewer& aViewer = Viewer();
  const opencascade::handle<Graphic3d_Camera>& aCamera = aViewer.view->Camera();
  aCamera->SetProjectionType(Graphic3d_Camera::Projection_Perspective);
  aCamera->SetEye(gp_Pnt(0.0, 0.0, 100.0));
  aCamera->SetCenter(gp_Pnt(0.0, 0.0, 0.0));
  aCamera->SetZRange(1.0, 400.0);

  const gp_Pnt aCenter = aCamera->Center();
  const double aFarHeight = aCamera->ViewDimensions(aCamera->ZFar()).Y();
  aViewer.UpdateZoom(10.0, 20.0, 0.0);
  EXPECT_TRUE(aViewer.Gui().zoomSteps.empty()) << "not the controller's step";
  EXPECT_FALSE(aCamera->Center().IsEqual(aCenter, 1e-9)) << "a zero delta zooms as well";
  EXPECT_TRUE(aCamera->Direction().IsParallel(gp_Dir(0.0, 0.0, -1.0), 1e-9)) << "the view keeps its direction";
  EXPECT_NEAR(aCamera->Distance(), aFarHeight, 1e-6) << "the centre lies the far plane's height ahead of the eye";

  // Below the smallest scale a zoom in does nothing at all.
  aCamera->SetScale(0.04);
  const gp_Pnt aSmallEye = aCamera->Eye();
  const gp_Pnt aSmallCenter = aCamera->Center();
  aViewer.UpdateZoom(10.0, 20.0, -5.0);
  EXPECT_TRUE(aCamera->Eye().IsEqual(aSmallEye, 0.0));
  EXPECT_TRUE(aCamera->Center().IsEqual(aSmallCenter, 0.0));
}

// While the 3D mouse moves, presses, moves and double clicks stay out of
// the controller; the release always reaches it.
TEST_F(KisoViewerTest, PointerStandsAsideWhileThe3dMouseMoves)
{
  TestViewer& aViewer = Viewer();
  aViewer.set3dMouseMoving(true);
  aViewer.mouseButtonPressed(QPoint(40, 30), Qt::MiddleButton, 0, THE_PRECISE, QString());
  EXPECT_TRUE(aViewer.isMiddleButtonHeld());
  EXPECT_EQ(aViewer.ActiveGesture(), PointerInput::MouseGesture_None) << "the press reached the controller";
  aViewer.mouseButtonPressed(QPoint(40, 30), Qt::LeftButton, 0, THE_PRECISE, QString());
  EXPECT_EQ(aViewer.Gui().selectionKind, 0) << "a pick was queued";
  aViewer.mousePositionChanged(QPoint(-5, 70), Qt::MiddleButton, 0, THE_PRECISE, QString(), nullptr);
  EXPECT_EQ(aViewer.lastPointerPosition(), QPoint(-5, 70));
  EXPECT_TRUE(aViewer.isMovedWhileHeld());
  EXPECT_FALSE(aViewer.Gui().toMoveTo);
  EXPECT_FALSE(aViewer.Gui().toRotate);

  // Without the 3D mouse, the same press starts the controller's rotation;
  // the release while the 3D mouse moves still ends it.
  aViewer.set3dMouseMoving(false);
  aViewer.mouseButtonPressed(QPoint(40, 30), Qt::MiddleButton, 0, THE_PRECISE, QString());
  EXPECT_EQ(aViewer.ActiveGesture(), PointerInput::MouseGesture_Rotate);
  aViewer.set3dMouseMoving(true);
  aViewer.mouseButtonReleased(QPoint(40, 30), 0, 0, THE_PRECISE, QString());
  EXPECT_EQ(aViewer.ActiveGesture(), PointerInput::MouseGesture_None);
  EXPECT_FALSE(aViewer.isMiddleButtonHeld());
  aViewer.mousePositionChanged(QPoint(50, 30), 0, 0, THE_PRECISE, QString(), nullptr);
  EXPECT_FALSE(aViewer.isMovedWhileHeld());
}

// The release tells the controller whether the 3D mouse navigates: only
// without it does the controller re-detect under its mutex.
TEST_F(KisoViewerTest, ReleaseForwardsWhetherThe3dMouseNavigates)
{
  for (const bool is3dMoving : {true, false})
  {
    myViewer.reset();
    TestViewer& aViewer = Viewer();
    aViewer.set3dMouseMoving(is3dMoving);
    TaskTestSupport::Latch aLocked, aFree;
    std::thread aHolder(
      [&aViewer, &aLocked, &aFree]()
      {
        QMutexLocker aLocker(&aViewer.Mutex());
        aLocked.Open();
        aFree.Wait(TestWaits::Ms(10000));
      });
    ASSERT_TRUE(aLocked.Wait());
    std::future<void> aRelease = std::async(
      std::launch::async, [&aViewer]() { aViewer.mouseButtonReleased(QPoint(40, 30), 0, 0, THE_PRECISE, QString()); });
    const bool isPrompt =
      aRelease.wait_for(std::chrono::milliseconds(is3dMoving ? 5000 : 300)) == std::future_status::ready;
    aFree.Open();
    aHolder.join();
    aRelease.wait();
    EXPECT_EQ(isPrompt, is3dMoving) << (is3dMoving ? "the release waited for the controller mutex"
                                                   : "the release skipped the re-detection");
  }
}

TEST_F(KisoViewerTest, ImportEndSetsModelLoadedOrReportsTheAbort)
{
  TestViewer& aViewer = Viewer();
  QSignalSpy anAborts(&aViewer, &KisoViewer::importAborted);
  aViewer.SetModelLoaded(true);
  aViewer.onImportFinished();
  EXPECT_EQ(anAborts.count(), 1);
  EXPECT_FALSE(aViewer.isModelLoaded());

  aViewer.SetOpenedFile("/models/a.step");
  aViewer.onImportFinished();
  EXPECT_EQ(anAborts.count(), 1);
  EXPECT_TRUE(aViewer.isModelLoaded());

  // The controller's own end of an import reaches the slot.
  aViewer.SetModelLoaded(false);
  emit aViewer.importFinished();
  EXPECT_TRUE(aViewer.isModelLoaded());
}

// The device's Quit asks the window to close, which may wait for a settings
// file another program holds: the viewer ends no event loop itself.
TEST_F(KisoViewerTest, DeviceQuitAsksTheWindowToCloseAndEndsNoLoop)
{
  TestViewer& aViewer = Viewer();
  QSignalSpy aQuit(&aViewer, &KisoViewer::activateQuit);
  QEventLoop aLoop;
  constexpr int THE_LOOP_ENDED_BY_TEST = 7;
  QTimer::singleShot(0, &aLoop,
                     [&]()
                     {
                       EXPECT_EQ(aViewer.SetActiveCommand("ID_MENU_QUIT"), 0);
                       QTimer::singleShot(0, &aLoop, [&]() { aLoop.exit(THE_LOOP_ENDED_BY_TEST); });
                     });
  EXPECT_EQ(aLoop.exec(), THE_LOOP_ENDED_BY_TEST) << "the device's Quit ended the event loop";
  EXPECT_EQ(aQuit.count(), 1);
}

namespace
{
  //! Acts on the file dialog once it is shown: theAct gets the dialog.
  void whenDialogShown(const std::function<void(QFileDialog*)>& theAct)
  {
    QTimer* aPoll = new QTimer();
    QObject::connect(aPoll, &QTimer::timeout,
                     [aPoll, theAct]()
                     {
                       if (QFileDialog* aDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                       {
                         aPoll->stop();
                         aPoll->deleteLater();
                         theAct(aDialog);
                         // A dialog the act left open would hold the test for ever.
                         QTimer::singleShot(5000, aDialog,
                                            [aDialog]()
                                            {
                                              ADD_FAILURE() << "the dialog stayed open";
                                              aDialog->reject();
                                            });
                       }
                     });
    aPoll->start(20);
  }
}

TEST_F(KisoViewerTest, DialogOpensTheChosenFileAndCancelChangesNothing)
{
  TestViewer& aViewer = Viewer();
  const QString aFolder = TestFolders::NewFolder("dialog");
  const QString aModel = aFolder + "/part.obj";
  QFile aFile(aModel);
  ASSERT_TRUE(aFile.open(QIODevice::WriteOnly));
  aFile.write("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  aFile.close();

  QSignalSpy aStarts(&aViewer, &Corvisto::importExportProcessStarted);
  const BackgroundTaskPtr aSample = aViewer.PendingTask();
  aViewer.SetModelLoaded(true);

  QStringList aFilters;
  whenDialogShown(
    [&aFilters](QFileDialog* theDialog)
    {
      aFilters = theDialog->nameFilters();
      theDialog->reject();
    });
  aViewer.showImportDialog();
  EXPECT_EQ(aStarts.count(), 0);
  EXPECT_EQ(aViewer.PendingTask(), aSample);
  EXPECT_TRUE(aViewer.isModelLoaded());
  // The same list as the controller's dialog: the format table's.
  QStringList anExpected;
  for (const std::string& aFilter : FileFormatTable::OpenDialogFilters("All supported formats"))
  {
    anExpected.append(QString::fromStdString(aFilter));
  }
  EXPECT_EQ(aFilters, anExpected);
  EXPECT_TRUE(aFilters.contains("BREP (*.brep *.BREP *.rle *.RLE)"));

  whenDialogShown(
    [&aModel](QFileDialog* theDialog)
    {
      // As a user types it: the dialog's own list may not have read the folder yet.
      if (QLineEdit* anEdit = theDialog->findChild<QLineEdit*>("fileNameEdit"))
      {
        anEdit->setText(aModel);
      }
      QMetaObject::invokeMethod(theDialog, "accept");
    });
  aViewer.showImportDialog();
  ASSERT_EQ(aStarts.count(), 1);
  EXPECT_EQ(aStarts.first().at(2).toString(), aModel);
  EXPECT_NE(aViewer.PendingTask(), aSample);
  EXPECT_FALSE(aViewer.isModelLoaded());
}
