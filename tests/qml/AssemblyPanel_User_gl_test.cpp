// The assembly panel as a user sees it: the real program on a small STEP
// assembly, driven with xdotool and checked on captures from X.

#include "common/PrivateDisplay.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/ViewImage.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
  //! An assembly of a box at the left and a cylinder at the right, with names.
  bool writeAssembly(const QString& thePath)
  {
    Handle(TDocStd_Document) aDoc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", aDoc);
    Handle(XCAFDoc_ShapeTool) aTool = XCAFDoc_DocumentTool::ShapeTool(aDoc->Main());
    const TDF_Label anAsm = aTool->NewShape();
    TDataStd_Name::Set(anAsm, "Demo assembly");
    const TDF_Label aBox = aTool->AddShape(BRepPrimAPI_MakeBox(60, 60, 60).Shape(), false);
    TDataStd_Name::Set(aBox, "Box part");
    const TDF_Label aCyl = aTool->AddShape(BRepPrimAPI_MakeCylinder(25, 60).Shape(), false);
    TDataStd_Name::Set(aCyl, "Cylinder part");
    gp_Trsf aLeft, aRight;
    aLeft.SetTranslation(gp_Vec(-150, 0, 0));
    aRight.SetTranslation(gp_Vec(150, 0, 0));
    aTool->AddComponent(anAsm, aBox, TopLoc_Location(aLeft));
    aTool->AddComponent(anAsm, aCyl, TopLoc_Location(aRight));
    aTool->UpdateAssemblies();
    STEPCAFControl_Writer aWriter;
    aWriter.SetNameMode(true);
    return aWriter.Transfer(aDoc, STEPControl_AsIs)
           && aWriter.Write(thePath.toLocal8Bit().constData()) == IFSelect_RetDone;
  }

  bool near(QRgb thePixel, const QColor& theColor, int theTolerance)
  {
    return std::abs(qRed(thePixel) - theColor.red()) <= theTolerance
           && std::abs(qGreen(thePixel) - theColor.green()) <= theTolerance
           && std::abs(qBlue(thePixel) - theColor.blue()) <= theTolerance;
  }

  //! Pixels of theArea of the image within theTolerance of theColor.
  int countNear(const QImage& theImage, const QRect& theArea, const QColor& theColor, int theTolerance = 40)
  {
    int aCount = 0;
    const QRect anArea = theArea.intersected(theImage.rect());
    for (int aY = anArea.top(); aY <= anArea.bottom(); ++aY)
    {
      for (int aX = anArea.left(); aX <= anArea.right(); ++aX)
      {
        aCount += near(theImage.pixel(aX, aY), theColor, theTolerance) ? 1 : 0;
      }
    }
    return aCount;
  }

  //! Pixels of theArea that differ between two images.
  int countChanged(const QImage& theA, const QImage& theB, const QRect& theArea)
  {
    int aCount = 0;
    for (int aY = theArea.top(); aY <= theArea.bottom(); ++aY)
    {
      for (int aX = theArea.left(); aX <= theArea.right(); ++aX)
      {
        aCount += near(theA.pixel(aX, aY), QColor(theB.pixel(aX, aY)), 24) ? 0 : 1;
      }
    }
    return aCount;
  }

  //! The program on an X server of its own, driven with xdotool.
  class UserPanel
  {
  public:
    bool Start(const QString& theModel, QString& theError)
    {
      myFolder = TestFolders::NewFolder("panel_user");
      TestFolders::SeedProgramSettings(myFolder.toStdString());
      // Settings of its own: the shell sets them, then becomes the program.
      const QStringList anArgs{"-c", "export XDG_CONFIG_HOME='" + myFolder + "'; exec \"$0\" \"$@\"", VMX_VIEWER_EXE,
                               theModel};
      if (!myScreen.Start("sh", anArgs, theError) || !myScreen.WaitForMainWindow())
      {
        theError += " no main window";
        return false;
      }
      return true;
    }

    //! Runs xdotool on the main window: "%1" in the arguments is the window.
    bool Xdotool(const QStringList& theArgs)
    {
      const bool isDone = myScreen.RunTool("xdotool", QStringList{"search", "--name", "Velmora Viewer"} + theArgs);
      QThread::msleep(100);
      return isDone;
    }

    //! Waits until the import band has gone and the window stands still:
    //! while the band shows, it takes the clicks and keys over it.
    bool WaitSettled()
    {
      return TestKit::WaitUntilSettled([this]() { return myScreen.GrabMainWindow(); });
    }

    //! A click at a point of the main window.
    bool Click(const QPoint& thePoint, int theButton = 1)
    {
      return Xdotool({"mousemove", "--window", "%1", QString::number(thePoint.x()), QString::number(thePoint.y()),
                      "click", QString::number(theButton)});
    }

    //! Waits until the grabbed main window satisfies theCondition; the last grab.
    //! A slow machine may take long to start, read and draw while other tests run.
    QImage GrabUntil(const std::function<bool(const QImage&)>& theCondition, int theTimeoutMs = 30000)
    {
      QImage anImage;
      TaskTestSupport::WaitUntil(
        [&]()
        {
          anImage = myScreen.GrabMainWindow();
          return !anImage.isNull() && theCondition(anImage);
        },
        theTimeoutMs);
      return anImage;
    }

    //! Saves the image to look at: in VMX_TEST_PNG_DIR when that is set,
    //! else beside the program's settings (removed with the test's folder).
    QString Save(const QImage& theImage, const QString& theName)
    {
      const QString aKeep = qEnvironmentVariable("VMX_TEST_PNG_DIR");
      const QString aPath = (aKeep.isEmpty() ? myFolder : aKeep) + "/assembly_panel_" + theName;
      theImage.save(aPath);
      return aPath;
    }

    PrivateDisplay& Screen() { return myScreen; }

  private:
    PrivateDisplay myScreen;
    QString myFolder;
  };

  // Rows of the panel at scale 1, in window coordinates: the panel starts
  // 62 pixels down; the tree 15 + 23 + 15 below it; rows of 27 then 25.
  const QRect THE_SEARCH_BOX(25, 80, 120, 14);
  const QRect THE_ROW_0(20, 117, 190, 23);
  const QRect THE_ROW_1(40, 144, 170, 21);
  const QRect THE_ROW_2(40, 169, 170, 21);
  const QRect THE_LEAF_ICONS(28, 144, 20, 46);
  const QRect THE_VIEW(230, 70, 760, 520);
  const QColor THE_DARK_TEXT("#333333");
  const QColor THE_BLUE("#00aae6");

  TEST(AssemblyPanelUser, PanelListsSelectsAndFiltersTheAssembly)
  {
    const QString aModel = TestFolders::NewFolder("panel_model") + "/demo.step";
    ASSERT_TRUE(writeAssembly(aModel));
    UserPanel aUser;
    QString anError;
    ASSERT_TRUE(aUser.Start(aModel, anError)) << anError.toStdString();

    // The assembly opens expanded: dark names in the first three rows.
    const QImage aListed = aUser.GrabUntil(
      [](const QImage& theImage) {
        return countNear(theImage, THE_ROW_0, THE_DARK_TEXT) > 30 && countNear(theImage, THE_ROW_2, THE_DARK_TEXT) > 20;
      });
    const QString aListedPath = aUser.Save(aListed, "listed.png");
    EXPECT_GT(countNear(aListed, THE_SEARCH_BOX, Qt::white, 8),
              THE_SEARCH_BOX.width() * THE_SEARCH_BOX.height() * 9 / 10)
      << aListedPath.toStdString();
    EXPECT_GT(countNear(aListed, THE_ROW_1, THE_DARK_TEXT), 20) << aListedPath.toStdString();
    // The leaf icons beside the parts.
    EXPECT_GT(countNear(aListed, THE_LEAF_ICONS, QColor("#737373"), 30), 10) << aListedPath.toStdString();

    ASSERT_TRUE(aUser.WaitSettled()) << "the import band stayed";
    // A click on the box's row: blue text, the box highlighted in the view.
    ASSERT_TRUE(aUser.Click(THE_ROW_1.center() - QPoint(THE_ROW_1.width() / 2 - 40, 0)));
    const QImage aSelected =
      aUser.GrabUntil([](const QImage& theImage) { return countNear(theImage, THE_ROW_1, THE_BLUE, 30) > 20; });
    const QString aSelectedPath = aUser.Save(aSelected, "selected.png");
    EXPECT_GT(countNear(aSelected, THE_ROW_1, THE_BLUE, 30), 20) << aSelectedPath.toStdString();
    EXPECT_EQ(countNear(aSelected, THE_ROW_2, THE_BLUE, 30), 0) << aSelectedPath.toStdString();
    EXPECT_GT(countChanged(aListed, aSelected, THE_VIEW), 50) << aSelectedPath.toStdString();

    ASSERT_TRUE(aUser.WaitSettled());
    // "zzz" matches nothing: only the top row stays.
    ASSERT_TRUE(aUser.Click(THE_SEARCH_BOX.center()));
    ASSERT_TRUE(aUser.Xdotool({"windowfocus", "--sync", "%1", "type", "zzz"}));
    const QImage aFiltered = aUser.GrabUntil(
      [](const QImage& theImage)
      {
        return countNear(theImage, THE_ROW_1, THE_DARK_TEXT) == 0 && countNear(theImage, THE_ROW_1, THE_BLUE, 30) == 0
               && countNear(theImage, THE_ROW_2, THE_DARK_TEXT) == 0;
      });
    const QString aFilteredPath = aUser.Save(aFiltered, "filtered.png");
    EXPECT_GT(countNear(aFiltered, THE_ROW_0, THE_DARK_TEXT), 30) << aFilteredPath.toStdString();
    EXPECT_EQ(countNear(aFiltered, THE_ROW_1, THE_DARK_TEXT), 0) << aFilteredPath.toStdString();
    EXPECT_EQ(countNear(aFiltered, THE_ROW_2, THE_DARK_TEXT), 0) << aFilteredPath.toStdString();

    ASSERT_TRUE(aUser.Screen().CloseMainWindow());
    EXPECT_TRUE(aUser.Screen().WaitForExit());
    const QString anErrors = QString::fromLocal8Bit(aUser.Screen().Process().readAllStandardError());
    EXPECT_FALSE(anErrors.contains("qrc:/")) << anErrors.toStdString();
  }
} // namespace
