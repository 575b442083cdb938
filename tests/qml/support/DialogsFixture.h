#pragma once

#include "QmlWindowFixture.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

//! The main window with its dialogs: the items they are made of, and the
//! progress band's timer driven by hand.
namespace DialogsFixture
{
  //! A main window whose viewer offers no context actions and no update check.
  class DialogsTest : public QmlWindowFixture
  {
  protected:
    void SetUp() override
    {
      RecordingViewer::ContextActions().clear();
      RecordingViewer::CheckForUpdate() = false;
    }

    QObject* object(const char* theId) { return eval(theId).value<QObject*>(); }

    QQuickWindow* dialogWindow(const char* theId) { return qobject_cast<QQuickWindow*>(object(theId)); }

    //! Clicks the centre of the named item of theWindow.
    void clickItem(QQuickWindow* theWindow, const char* theName, Qt::MouseButton theButton = Qt::LeftButton)
    {
      // Positioners lay out at the next frame.
      QTest::qWait(50);
      QQuickItem* anItem = findItem(theWindow->contentItem(), theName);
      ASSERT_NE(anItem, nullptr) << theName;
      const QPointF aCentre = anItem->mapToScene(QPointF(anItem->width() / 2, anItem->height() / 2));
      QTest::mouseClick(theWindow, theButton, Qt::NoModifier, aCentre.toPoint());
    }

    QString itemText(QQuickWindow* theWindow, const char* theName)
    {
      QQuickItem* anItem = findItem(theWindow->contentItem(), theName);
      return anItem != nullptr ? anItem->property("text").toString() : QString("<no item>");
    }

    //! Starts an import whose line does not move by itself: the tests tick.
    void startHeldImport()
    {
      startImport();
      eval("progress_dialog.loadingTimer.stop()");
      eval("progress_dialog.setValue(0)");
      eval("progress_dialog.loadingTimer.interval = 10");
      eval("progress_dialog.ticksWithoutReference = 0");
    }

    //! Fires the band's timer by hand at the given wall times (ms after the
    //! last tick), with the timer running as it does during an import; all in
    //! one evaluation, so that the real timer cannot fire in between.
    void fireAt(int theInterval, const QList<int>& theTimes)
    {
      QString aScript = QString("progress_dialog.loadingTimer.interval = %1;"
                                "progress_dialog.loadingTimer.start();"
                                "progress_dialog.__tickedUntil = 0;")
                          .arg(theInterval);
      for (int aTime : theTimes)
      {
        aScript += QString("progress_dialog.runDueTicks(%1);").arg(aTime);
      }
      eval(aScript + "progress_dialog.loadingTimer.stop()");
    }

    int bar() { return eval("progress_dialog.barValue").toInt(); }
    int interval() { return eval("progress_dialog.loadingTimer.interval").toInt(); }
    QString bandLabel() { return findItem(myWindow->contentItem(), "progress_label")->property("text").toString(); }
  };
} // namespace DialogsFixture
