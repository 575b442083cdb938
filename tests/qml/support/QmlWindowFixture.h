#pragma once

#include "RecordingViewer.h"

#include "common/MainWindowKit.h"

#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

//! The product's main window loaded from the compiled user interface with
//! everything start-up publishes, the viewer a RecordingViewer; any QML
//! warning fails the test.
class QmlWindowFixture : public ::testing::Test
{
protected:
  //! Loads the main window with everything start-up publishes, the
  //! placement starting at theStartRect, and shows it.
  void load(const QRect& theStartRect = QRect(0, 0, 1000, 600))
  {
    qmlTestApp();
    recordedCalls().clear();
    RecordingViewer::ToImport() = false;
    myKit.Scale().updateScale(144.0, 1.5);
    myKit.Placement().setStartRect(theStartRect);
    const QString anError = myKit.Load();
    ASSERT_TRUE(anError.isEmpty()) << anError.toStdString();
    myRoot = myKit.Root();
    myWindow = myKit.Window();
    myViewer = myKit.ViewerItem<RecordingViewer>();
    ASSERT_NE(myViewer, nullptr);
    myWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(myWindow));
    eval("root_item.forceActiveFocus()");
    recordedCalls().clear();
  }

  //! Evaluates a JavaScript expression in the main window's scope.
  QVariant eval(const QString& theExpression) { return myKit.Eval(theExpression); }

  //! A point of the viewer area in window coordinates.
  QPoint viewerPoint(int theX, int theY) const { return QPoint(theX + 1, theY + 1); }

  //! Drags the mime data onto the window and drops it; true when the drag
  //! was accepted on entry.
  bool dragAndDrop(const QMimeData& theMime)
  {
    const QPoint aPos = viewerPoint(500, 300);
    QDragEnterEvent anEnter(aPos, Qt::CopyAction | Qt::MoveAction, &theMime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(myWindow, &anEnter);
    QDragMoveEvent aMove(aPos, Qt::CopyAction | Qt::MoveAction, &theMime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(myWindow, &aMove);
    QDropEvent aDrop(aPos, Qt::CopyAction | Qt::MoveAction, &theMime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(myWindow, &aDrop);
    QCoreApplication::processEvents();
    return anEnter.isAccepted();
  }

  //! Sends a key press and release; whether the press was accepted.
  bool pressKey(int theKey, Qt::KeyboardModifiers theModifiers = Qt::NoModifier)
  {
    QKeyEvent aPress(QEvent::KeyPress, theKey, theModifiers);
    QCoreApplication::sendEvent(myWindow, &aPress);
    QKeyEvent aRelease(QEvent::KeyRelease, theKey, theModifiers);
    QCoreApplication::sendEvent(myWindow, &aRelease);
    return aPress.isAccepted();
  }

  void startImport()
  {
    emit myViewer->importExportProcessStarted(true, "Import", "/d/a.step");
    QCoreApplication::processEvents();
  }

  //! The application exists before the engine below.
  struct AppFirst
  {
    AppFirst() { qmlTestApp(); }
  } myAppFirst;
  //! Any QML warning, from loading to the end of the scene, fails the test.
  MainWindowKit myKit;
  QQuickItem* myRoot = nullptr;
  QQuickWindow* myWindow = nullptr;
  RecordingViewer* myViewer = nullptr;
};
