#ifndef VMX_APP_TASKBARPROGRESS_H
#define VMX_APP_TASKBARPROGRESS_H

#include <QObject>
#include <QPointer>
#include <QWindow>

//! Progress shown on the main window's taskbar entry. Linux desktops offer no
//! common interface for it, so this keeps the state the controller sets
//! (visibility and a value from 0 to 100) and shows nothing.
class TaskbarProgress : public QObject
{
  Q_OBJECT
public:
  explicit TaskbarProgress(QObject* theParent = nullptr);
  ~TaskbarProgress() override;

  //! The window whose taskbar entry carries the progress; may be null.
  QWindow* window() const { return myWindow; }
  void setWindow(QWindow* theWindow) { myWindow = theWindow; }

  //! Whether the progress is shown; hidden initially.
  bool isVisible() const { return myIsVisible; }
  void setVisible(bool theToShow) { myIsVisible = theToShow; }

  //! Current value, 0 initially.
  int value() const { return myValue; }

  //! Stores theValue brought into 0 to 100.
  void setValue(int theValue);

private:
  QPointer<QWindow> myWindow;
  int myValue;
  bool myIsVisible;
};

#endif
