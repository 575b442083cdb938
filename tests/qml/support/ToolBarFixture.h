#pragma once

#include "QmlWindowFixture.h"

#include "app/Corvisto.h"

#include <QCoreApplication>
#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

//! The title and tool bar of the main window and its tool panels, driven by
//! mouse events; the viewer records what the panels ask of it.
namespace ToolBarFixture
{

  class ToolBarTest : public QmlWindowFixture
  {
  protected:
    void SetUp() override
    {
      RecordingViewer::DisplayMode() = DisplayMode_SmoothShading;
      RecordingViewer::ClipNormal() = "OFF";
      load();
    }

    QQuickItem* item(const QString& theName) const { return findItem(myWindow->contentItem(), theName); }

    QPoint centreOf(QQuickItem* theItem) const
    {
      return theItem->mapToScene(QPointF(theItem->width() / 2, theItem->height() / 2)).toPoint();
    }

    void click(const QString& theName)
    {
      QQuickItem* anItem = item(theName);
      ASSERT_NE(anItem, nullptr) << theName.toStdString();
      QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centreOf(anItem));
      QCoreApplication::processEvents();
    }

    QString barState() { return eval("tool_bar.state").toString(); }

    //! The panel in the pop-up once it is loaded and the pop-up has opened.
    QQuickItem* openPanel(const QString& theState)
    {
      eval(QString("tool_bar.state = '%1'").arg(theState));
      return placedPanel();
    }

    //! The panel the pop-up holds, once it is loaded and in place.
    QQuickItem* placedPanel()
    {
      QQuickItem* aLoader = item("panelLoader");
      if (aLoader == nullptr)
      {
        return nullptr;
      }
      spinUntil([aLoader]() { return aLoader->property("item").value<QQuickItem*>() != nullptr; });
      // The pop-up grows in over 200 ms: click once it is in place.
      spinUntil([aLoader]()
                { return aLoader->parentItem() != nullptr && qFuzzyCompare(aLoader->parentItem()->height(), 70.0); });
      QTest::qWait(50);
      return aLoader->property("item").value<QQuickItem*>();
    }

    //! One wheel turn of theDelta (120 a notch; negative: towards the user) at thePoint.
    void wheel(const QPoint& thePoint, int theDelta)
    {
      QWheelEvent anEvent(QPointF(thePoint), QPointF(myWindow->mapToGlobal(thePoint)), QPoint(), QPoint(0, theDelta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(myWindow, &anEvent);
      QCoreApplication::processEvents();
    }

    void clickIn(QQuickItem* thePanel, const QString& theName)
    {
      QQuickItem* anItem = findItem(thePanel, theName);
      ASSERT_NE(anItem, nullptr) << theName.toStdString();
      QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centreOf(anItem));
      QCoreApplication::processEvents();
    }
  };
}
