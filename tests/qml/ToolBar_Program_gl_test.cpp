// The tool bar of the program itself on a private display, clicked with
// xdotool as a user would: style, orientation, gold, dragging and closing.

#include "common/PrivateDisplay.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"
#include "support/ToolBarLayout.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace
{
  //! Runs xdotool against the program's private display; its output.
  QString xdotool(const PrivateDisplay& theDisplay, const QStringList& theArgs)
  {
    QString anOutput;
    theDisplay.RunTool("xdotool", theArgs, &anOutput);
    return anOutput;
  }

  //! The main window's top-left corner on the screen.
  QPoint windowOrigin(const PrivateDisplay& theDisplay)
  {
    const QString anId = xdotool(theDisplay, {"search", "--name", "^Velmora Viewer$"}).split('\n').first().trimmed();
    const QString aShell = xdotool(theDisplay, {"getwindowgeometry", "--shell", anId});
    QPoint anOrigin(-1, -1);
    for (const QString& aLine : aShell.split('\n'))
    {
      if (aLine.startsWith("X="))
      {
        anOrigin.setX(aLine.mid(2).toInt());
      }
      else if (aLine.startsWith("Y="))
      {
        anOrigin.setY(aLine.mid(2).toInt());
      }
    }
    return anOrigin;
  }

  void clickAt(const PrivateDisplay& theDisplay, const QPoint& theWindowPoint)
  {
    const QPoint aPoint = windowOrigin(theDisplay) + theWindowPoint;
    xdotool(theDisplay, {"mousemove", QString::number(aPoint.x()), QString::number(aPoint.y()), "click", "1"});
  }

  //! The share of the view below the pop-up that differs from the background.
  double filledFraction(const QImage& theImage)
  {
    if (theImage.isNull())
    {
      return 0.0;
    }
    const QRect anArea(ToolBarLayout::THE_TREE_WIDTH + 10, 170, theImage.width() - ToolBarLayout::THE_TREE_WIDTH - 200,
                       theImage.height() - 180);
    const QRgb aBackground = theImage.pixel(anArea.left(), anArea.bottom());
    long aCount = 0;
    for (int aY = anArea.top(); aY <= anArea.bottom(); ++aY)
    {
      for (int aX = anArea.left(); aX <= anArea.right(); ++aX)
      {
        const QRgb aPixel = theImage.pixel(aX, aY);
        if (std::abs(qGray(aPixel) - qGray(aBackground)) > 20)
        {
          ++aCount;
        }
      }
    }
    return double(aCount) / (double(anArea.width()) * anArea.height());
  }

  //! Grabs the main window until theCondition holds or theTimeoutMs passes (a
  //! loaded machine may take seconds for a pop-up or a new frame); keeps the
  //! last picture for whoever looks at a failure.
  QImage grabUntil(PrivateDisplay& theDisplay, const QString& theFolder, const QString& theName,
                   const std::function<bool(const QImage&)>& theCondition, int theTimeoutMs = 20000)
  {
    QElapsedTimer aTimer;
    aTimer.start();
    QImage anImage = theDisplay.GrabMainWindow();
    while ((anImage.isNull() || !theCondition(anImage)) && aTimer.elapsed() < TestWaits::LoadMs(theTimeoutMs))
    {
      QThread::msleep(150);
      anImage = theDisplay.GrabMainWindow();
    }
    anImage.save(theFolder + "/" + theName + ".png");
    return anImage;
  }

  //! Grabs until two grabs 300 ms apart are the same: pop-ups have finished
  //! fading and the view has drawn its last frame.
  QImage grabSettled(PrivateDisplay& theDisplay, const QString& theFolder, const QString& theName)
  {
    QImage aPrevious;
    return grabUntil(theDisplay, theFolder, theName,
                     [&](const QImage& theImage)
                     {
                       const bool isSame = theImage == aPrevious;
                       aPrevious = theImage;
                       if (!isSame)
                       {
                         QThread::msleep(150);
                       }
                       return isSame;
                     });
  }

  TEST(ToolBarProgram, StyleOrientationGoldDragAndClose)
  {
    PrivateDisplay aDisplay;
    QString anError;
    ASSERT_TRUE(aDisplay.Start(VMX_VIEWER_EXE, {"/usr/share/opencascade/data/step/screw.step"}, anError))
      << anError.toStdString();
    ASSERT_TRUE(aDisplay.WaitForMainWindow());
    const QString aShots = TestFolders::NewFolder("toolbar_program");
    grabUntil(
      aDisplay, aShots, "0_loading", [](const QImage& theImage) { return filledFraction(theImage) > 0.02; }, 30000);
    const QImage aShaded = grabSettled(aDisplay, aShots, "1_shaded");
    const int aWidth = aShaded.width();
    ASSERT_GT(filledFraction(aShaded), 0.02) << "the model never appeared: " << aShots.toStdString();

    // Style: the panel shows right of the tree; Wireframe leaves lines only.
    const QPoint aPanelPoint = ToolBarLayout::PanelEntryCentre(ToolBarLayout::StylePanel(), 3, aWidth) + QPoint(120, 0);
    EXPECT_LT(qGray(aShaded.pixel(aPanelPoint)), 245);
    clickAt(aDisplay, ToolBarLayout::ButtonCentre("styleBtn"));
    // The pop-up is white at 95 % over the view.
    const QImage aPanel = grabUntil(aDisplay, aShots, "2_style_panel",
                                    [&](const QImage& theImage) { return qGray(theImage.pixel(aPanelPoint)) >= 250; });
    EXPECT_GE(qGray(aPanel.pixel(aPanelPoint)), 250) << "no panel in " << aShots.toStdString();
    clickAt(aDisplay, ToolBarLayout::PanelEntryCentre(ToolBarLayout::StylePanel(), 2, aWidth));
    const double aPanelFill = filledFraction(aPanel);
    const QImage aWire = grabUntil(aDisplay, aShots, "3_wireframe",
                                   [&](const QImage& theImage) { return filledFraction(theImage) < aPanelFill / 3; });
    EXPECT_LT(filledFraction(aWire), aPanelFill / 3) << aShots.toStdString();
    clickAt(aDisplay, ToolBarLayout::PanelEntryCentre(ToolBarLayout::StylePanel(), 0, aWidth));
    grabUntil(aDisplay, aShots, "3_shaded_again",
              [&](const QImage& theImage) { return filledFraction(theImage) > aPanelFill * 0.8; });

    // Orientation: the top view shows another silhouette.
    clickAt(aDisplay, ToolBarLayout::ButtonCentre("orientationBtn"));
    const double aBefore = filledFraction(grabSettled(aDisplay, aShots, "4_orientation_panel"));
    clickAt(aDisplay, ToolBarLayout::PanelEntryCentre(ToolBarLayout::OrientationPanel(), 0, aWidth));
    const double anAfter = filledFraction(grabUntil(aDisplay, aShots, "5_top",
                                                    [&](const QImage& theImage)
                                                    { return std::abs(filledFraction(theImage) - aBefore) > 0.01; }));
    EXPECT_GT(std::abs(anAfter - aBefore), 0.01) << aBefore << " " << anAfter;
    clickAt(aDisplay, ToolBarLayout::PanelEntryCentre(ToolBarLayout::OrientationPanel(), 6, aWidth));
    grabSettled(aDisplay, aShots, "5_iso_again");
    clickAt(aDisplay, ToolBarLayout::ButtonCentre("orientationBtn"));

    // The screw selected, Gold turns it yellow.
    const QImage aPlain = grabSettled(aDisplay, aShots, "6_iso");
    QPoint aModelPoint(-1, -1);
    for (int aY = 200; aY < aPlain.height() - 20 && aModelPoint.x() < 0; aY += 4)
    {
      for (int aX = aPlain.width() / 2 - 100; aX < aPlain.width() / 2 + 100; aX += 4)
      {
        if (qGray(aPlain.pixel(aX, aY)) < 160 && qGray(aPlain.pixel(aX + 8, aY + 8)) < 160)
        {
          aModelPoint = QPoint(aX + 4, aY + 4);
          break;
        }
      }
    }
    ASSERT_GE(aModelPoint.x(), 0) << "no model in the middle of " << aShots.toStdString();
    clickAt(aDisplay, aModelPoint);
    grabSettled(aDisplay, aShots, "6_selected");
    clickAt(aDisplay, ToolBarLayout::ButtonCentre("materialsBtn"));
    grabSettled(aDisplay, aShots, "6_materials_panel");
    // Gold lies on a later row of the grid: the wheel brings it in.
    const int aGoldRow = ToolBarLayout::MaterialRow(8, aWidth);
    const QPoint aGridPoint = ToolBarLayout::MaterialCentre(0, aWidth);
    for (int aRow = 0; aRow < aGoldRow; ++aRow)
    {
      xdotool(aDisplay, {"mousemove", QString::number(windowOrigin(aDisplay).x() + aGridPoint.x()),
                         QString::number(windowOrigin(aDisplay).y() + aGridPoint.y()), "click", "5"});
    }
    grabSettled(aDisplay, aShots, "6_materials_gold_row");
    clickAt(aDisplay, ToolBarLayout::MaterialCentre(8, aWidth, aGoldRow));
    grabSettled(aDisplay, aShots, "6_gold_applied");
    clickAt(aDisplay, ToolBarLayout::ButtonCentre("materialsBtn"));
    // A click on the empty view drops the selection and its highlight.
    clickAt(aDisplay, QPoint(aWidth / 2 + 250, aPlain.height() - 40));
    const auto isGold = [&](const QImage& theImage)
    {
      const QRgb aPixel = theImage.pixel(aModelPoint);
      return qRed(aPixel) > qBlue(aPixel) + 40 && qGreen(aPixel) > qBlue(aPixel) + 20;
    };
    grabUntil(aDisplay, aShots, "7_gold_wait", isGold);
    const QImage aGold = grabSettled(aDisplay, aShots, "7_gold");
    const QRgb aPixel = aGold.pixel(aModelPoint);
    EXPECT_GT(qRed(aPixel), qBlue(aPixel) + 40) << "not yellow: " << aShots.toStdString();
    EXPECT_GT(qGreen(aPixel), qBlue(aPixel) + 20) << "not yellow: " << aShots.toStdString();

    // The logo drags the window.
    const QPoint anOrigin = windowOrigin(aDisplay);
    const QPoint aLogo = anOrigin + ToolBarLayout::LogoPoint();
    xdotool(aDisplay, {"mousemove", QString::number(aLogo.x()), QString::number(aLogo.y()), "mousedown", "1"});
    QThread::msleep(200);
    xdotool(aDisplay, {"mousemove", QString::number(aLogo.x() + 20), QString::number(aLogo.y() + 10)});
    QThread::msleep(200);
    xdotool(aDisplay, {"mousemove", QString::number(aLogo.x() + 50), QString::number(aLogo.y() + 30), "mouseup", "1"});
    QElapsedTimer aMoveTimer;
    aMoveTimer.start();
    while (windowOrigin(aDisplay) != anOrigin + QPoint(50, 30) && aMoveTimer.elapsed() < TestWaits::LoadMs(10000))
    {
      QThread::msleep(150);
    }
    EXPECT_EQ(windowOrigin(aDisplay), anOrigin + QPoint(50, 30));

    // Close quits cleanly.
    clickAt(aDisplay, ToolBarLayout::CloseCentre(aWidth));
    ASSERT_TRUE(aDisplay.WaitForExit());
    EXPECT_EQ(aDisplay.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aDisplay.Process().exitCode(), 0);
    const QString anErrors = QString::fromLocal8Bit(aDisplay.Process().readAllStandardError());
    EXPECT_FALSE(anErrors.contains("qrc:/")) << anErrors.toStdString();
  }
}
