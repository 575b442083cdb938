#ifndef VMX_APP_MASSPROPERTIES_H
#define VMX_APP_MASSPROPERTIES_H

#include "services/BackgroundTask.h"
#include "services/ProgressIndicator.h"
#include "viewer/OcctViewer.h"

#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>

class TreeModel;

//! What the mass properties need of the controller that holds them. The
//! controller implements it; a test gives a fake, so that the task runs
//! without a window or GL. GUI thread.
class MassPropertiesHost
{
public:
  virtual ~MassPropertiesHost() = default;

  //! The assembly tree start-up gave; null before. Its selection is measured.
  virtual TreeModel* HostTree() const = 0;
  //! A progress indicator watching theMemoryLimitMiB (0 or less: no limit)
  //! whose percents reach QML.
  virtual opencascade::handle<ProgressIndicator> NewProgressIndicator(int theMemoryLimitMiB) = 0;
  //! Queues theTask on the worker; its end is to reach MassProperties::Finished().
  virtual void RunMassPropertiesTask(const BackgroundTaskPtr& theTask) = 0;
  //! Import/export option changes held back while the task ran are written.
  virtual void FlushExchangeOptions() = 0;
  //! The seven values in report order ("None" where missing) go to QML.
  virtual void MassPropertiesComputed(const QStringList& theValues) = 0;
  //! The volume of the selected shapes as text; null when none has one.
  virtual QString SelectionVolumeText() const = 0;
};

//! The mass properties of the controller: the task that computes them for
//! the tree's selection, their lines for the clipboard, and the volume box.
//! Part of the controller, which forwards its QML entries and its task slot
//! here.
//!
//! Threads: GUI thread; the task runs on the worker and collects the parts
//! under the controller mutex.
class MassProperties
{
public:
  //! The parts are collected from theViewer's context under theMutex (the
  //! controller mutex); neither is owned.
  MassProperties(OcctViewer& theViewer, QRecursiveMutex& theMutex, MassPropertiesHost& theHost);

  MassProperties(const MassProperties&) = delete;
  MassProperties& operator=(const MassProperties&) = delete;

  //! Keys and titles of the mass properties, in report order.
  static const std::array<std::pair<const char*, const char*>, 7>& Keys();

  //! Starts the mass-properties task on the tree's selection (else every
  //! top-level item); the host's MassPropertiesComputed() brings the result.
  void Start();

  //! The task's end: the values in report order ("None" where missing) go
  //! to the host, their lines are kept for the clipboard and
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
  OcctViewer& myViewer;       //!< the controller's viewer
  QRecursiveMutex& myMutex;   //!< the controller mutex
  MassPropertiesHost& myHost; //!< the controller
  QString myText;             //!< GUI thread only
};

#endif
