#ifndef VMX_TESTS_PRODUCT_FRAMELESSWINDOWFIXTURE_H
#define VMX_TESTS_PRODUCT_FRAMELESSWINDOWFIXTURE_H

// The frameless main window's edges, snap zones and title bar, driven by
// mouse events delivered through the application object to a fixture window
// that carries the real title bar.

#include "product/KisoApplicationQt.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace FramelessWindowKit
{
  //! Window placement of every in-process case unless a case says otherwise.
  const QRect THE_START(200, 150, 1000, 600);

  //! Expected screen of the in-process cases: xvfb-run -s '-screen 0 1280x800x24'.
  const QRect THE_SCREEN(0, 0, 1280, 800);

  //! The main window as the application object expects it (the properties
  //! and functions it and the title bar use) with the real title bar, plus
  //! a 1 x 1 snap-preview window. Calls of the geometry functions are logged.
  extern const char* const THE_FIXTURE;

  //! Records the mouse events that reach the window past the application
  //! object (filters run only for events passed on).
  class PassedEvents : public QObject
  {
  public:
    int count = 0;
    int lastType = 0;

  protected:
    bool eventFilter(QObject*, QEvent* theEvent) override
    {
      switch (theEvent->type())
      {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        ++count;
        lastType = theEvent->type();
        break;
      default:
        break;
      }
      return false;
    }
  };

  //! Opens a connection to the test's X server that stays open until the
  //! process ends, retrying while the server is busy; false when none opens.
  //! An X server resets when its last client goes and refuses connections
  //! for a moment then: with this one open, the application objects made and
  //! destroyed one after the other always find the server ready.
  bool holdDisplay();

  inline bool waitFor(const std::function<bool()>& theCondition, int theTimeoutMs = 3000)
  {
    return QTest::qWaitFor(theCondition, theTimeoutMs);
  }

  class FramelessWindowTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      static int THE_ARGC = 1;
      static char THE_ARG0[] = "product_gl_tests";
      static char* THE_ARGV[] = {THE_ARG0, nullptr};
      ASSERT_TRUE(holdDisplay()) << "no X server: run under xvfb-run -s '-screen 0 1280x800x24'";
      myApp = std::make_unique<KisoApplicationQt>(THE_ARGC, THE_ARGV);
      myEngine = std::make_unique<QQmlEngine>();
      // A resource URL lets the fixture import the compiled title bar.
      QQmlComponent aComponent(myEngine.get());
      aComponent.setData(THE_FIXTURE, QUrl("qrc:/frameless_fixture.qml"));
      myRoot.reset(aComponent.create());
      ASSERT_NE(myRoot, nullptr) << aComponent.errorString().toStdString();
      myMain = myRoot->findChild<QQuickWindow*>("rootWindow");
      myPreview = myRoot->findChild<QQuickWindow*>("aeroWindow");
      ASSERT_NE(myMain, nullptr);
      ASSERT_NE(myPreview, nullptr);
      myPreview->show();
      myMain->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(myMain));
      myApp->setWindows(myMain, myPreview);
      myMain->installEventFilter(&myPassed);
    }

    void TearDown() override
    {
      // Qt keeps the override-cursor stack beyond the application object.
      while (QGuiApplication::overrideCursor() != nullptr)
      {
        QGuiApplication::restoreOverrideCursor();
      }
      myRoot.reset();
      myEngine.reset();
      myApp.reset();
    }

    //! Sends a mouse event at a global position to the main window, as the
    //! platform does; true when it was passed on to the window.
    bool mouse(QEvent::Type theType, const QPoint& theGlobal, Qt::MouseButton theButton = Qt::NoButton)
    {
      return mouseTo(myMain, theType, theGlobal, theButton);
    }

    bool mouseTo(QWindow* theWindow, QEvent::Type theType, const QPoint& theGlobal,
                 Qt::MouseButton theButton = Qt::NoButton)
    {
      if (theType == QEvent::MouseButtonPress || theType == QEvent::MouseButtonDblClick)
      {
        myButtons |= theButton;
      }
      else if (theType == QEvent::MouseButtonRelease)
      {
        myButtons &= ~Qt::MouseButtons(theButton);
      }
      const QPointF aLocal = theGlobal - theWindow->position();
      QMouseEvent anEvent(theType, aLocal, aLocal, QPointF(theGlobal), theButton, myButtons, Qt::NoModifier);
      const int aBefore = myPassed.count;
      QCoreApplication::sendEvent(theWindow, &anEvent);
      return myPassed.count > aBefore;
    }

    //! A point of the main window in global coordinates.
    QPoint at(int theX, int theY) const { return myMain->position() + QPoint(theX, theY); }

    bool hover(const QPoint& theGlobal) { return mouse(QEvent::MouseMove, theGlobal); }
    bool press(const QPoint& theGlobal) { return mouse(QEvent::MouseButtonPress, theGlobal, Qt::LeftButton); }
    bool release(const QPoint& theGlobal) { return mouse(QEvent::MouseButtonRelease, theGlobal, Qt::LeftButton); }
    bool drag(const QPoint& theGlobal) { return mouse(QEvent::MouseMove, theGlobal); }

    //! Press, release, press, double click, release: what a double click is.
    void doubleClick(const QPoint& theGlobal)
    {
      press(theGlobal);
      release(theGlobal);
      press(theGlobal);
      mouse(QEvent::MouseButtonDblClick, theGlobal, Qt::LeftButton);
      release(theGlobal);
    }

    //! The geometry functions the window ran, in order.
    QStringList calls() const { return myMain->property("calls").toStringList(); }

    //! Lets X confirm the geometry written last; true when it is the expected one.
    bool settlesAt(const QRect& theExpected)
    {
      return waitFor([&]() { return myMain->geometry() == theExpected; });
    }

    //! Keeps the window's geometry and lets pending X confirmations arrive.
    void settle()
    {
      const QRect aGeometry = myMain->geometry();
      waitFor([&]() { return myMain->geometry() == aGeometry; }, 200);
      QTest::qWait(50);
    }

    Qt::CursorShape overrideShape() const
    {
      const QCursor* aCursor = QGuiApplication::overrideCursor();
      return aCursor != nullptr ? aCursor->shape() : Qt::BitmapCursor;
    }

    std::unique_ptr<KisoApplicationQt> myApp;
    std::unique_ptr<QQmlEngine> myEngine;
    std::unique_ptr<QObject> myRoot;
    QQuickWindow* myMain = nullptr;
    QQuickWindow* myPreview = nullptr;
    PassedEvents myPassed;
    Qt::MouseButtons myButtons = Qt::NoButton;
  };
} // namespace FramelessWindowKit

#endif
