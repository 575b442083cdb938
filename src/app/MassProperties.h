#ifndef VMX_APP_MASSPROPERTIES_H
#define VMX_APP_MASSPROPERTIES_H

#include "services/BackgroundTask.h"

#include <QString>

#include <array>
#include <utility>

class Corvisto;

//! The mass properties of the controller: the task that computes them for
//! the tree's selection, their lines for the clipboard, and the volume box.
//! Part of the controller, which forwards its QML entries and its task slot
//! here and which it reaches back (tree, context, task manager, signals) as
//! OptionWiring does.
//!
//! Threads: GUI thread; the task runs on the worker and collects the parts
//! under the controller mutex.
class MassProperties
{
public:
  explicit MassProperties(Corvisto& theController)
  : myCtrl(theController)
  {
  }

  MassProperties(const MassProperties&) = delete;
  MassProperties& operator=(const MassProperties&) = delete;

  //! Keys and titles of the mass properties, in report order.
  static const std::array<std::pair<const char*, const char*>, 7>& Keys();

  //! Starts the mass-properties task on the tree's selection (else every
  //! top-level item); the controller's massPropertiesComputed() brings the result.
  void Start();

  //! The task's end: the values in report order ("None" where missing) go
  //! to massPropertiesComputed(), their lines are kept for the clipboard and
  //! import/export options held back during the task are written.
  void Finished(const BackgroundTaskPtr& theTask);

  //! Puts the text, each line's HTML made plain, followed by the last mass
  //! properties on the clipboard.
  void CopyToClipboard(const QString& theText) const;

  //! An information box with the volume of the selection.
  void ShowVolume() const;

  //! Lines of the last mass properties for the clipboard.
  const QString& Text() const { return myText; }

private:
  Corvisto& myCtrl; //!< the controller holding this part
  QString myText;   //!< GUI thread only
};

#endif
