#ifndef VMX_APP_OPTIONWIRING_H
#define VMX_APP_OPTIONWIRING_H

#include "app/OptionState.h"
#include "models/OptionListModel.h"
#include "services/LangController.h"

#include <OSD_Timer.hxx>

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

class Corvisto;

//! The controller's side of the option pages: it holds the pages, hands each
//! change to the option applier (CmdApplyOption), holds import/export changes
//! back while a task runs and adapts the visualization page to what the GL
//! context offers, and reveals the advanced options. Part of the controller,
//! which holds it by value and forwards its own option slots here. GUI
//! thread, except queueCapsAdaptation.
class OptionWiring
{
public:
  explicit OptionWiring(Corvisto& theController)
  : myCtrl(theController)
  {
  }

  OptionWiring(const OptionWiring&) = delete;
  OptionWiring& operator=(const OptionWiring&) = delete;

  //! Hands over the three option pages and the language service (not owned;
  //! they outlive the item), connects each page's optionChanged() to the
  //! controller's slot and applies every current option: import/export, then
  //! general, then visualization. A missing page is reported as
  //! "Internal Error. Global properties are not set!" and nothing is
  //! connected or applied. GUI thread, before the first frame.
  void setModels(OptionListModel* theMain, OptionListModel* theVis, OptionListModel* theImportExport,
                 LangController* theLang);

  OptionListModel* visModel() const { return myVisModel.data(); }
  LangController* langController() const { return myLangController.data(); }

  void onGeneralOptionChanged(const QString& theOptionId, const QVariant& theValue);
  void onVisOptionChanged(const QString& theOptionId, const QVariant& theValue);
  //! Written at once while no task runs, else when the running task ends.
  void onExchangeOptionChanged(const QString& theOptionId, const QVariant& theValue);

  //! Import/export option changes held while a task runs: the readers use
  //! OCCT's unsynchronised parameter store on the worker.
  int pendingExchangeOptions() const { return myPendingExchange.size(); }
  //! Writes the import/export changes held back during a task.
  void flushPendingExchangeOptions();

  //! Declares the display unit option and the data-exchange parameters the
  //! readers and the value texts read; once, before the first document.
  static void InitStatic();

  //! A new interactive context takes the page's values, stored or default,
  //! so that page and view agree: mesh quality and selection colours.
  void applyToNewContext();

  //! Render thread, once per new viewer: captures the capabilities and
  //! queues the controller's adaptOptionsToCaps(); options must not be set
  //! from here.
  void queueCapsAdaptation();
  //! Visualization options adapted to what the GL context offers: queued
  //! from the render thread, which captured the capabilities.
  void adaptToCaps(int theMaxMsaa, int theRaytraceCaps, bool theHasAdaptiveSampling, bool theIsGl33);

  //! One click on the hidden reveal: the fifth within 2 s of the first
  //! reveals the advanced options of every page of the settings store, once
  //! (the controller's showAdvancedChanged()).
  void revealClick();
  //! The advanced options have been revealed.
  bool isAdvancedShown() const { return myIsAdvancedShown; }
  //! The reveal clicks counted after one more click, given the count before
  //! and the seconds since the count restarted; 1 restarts the count.
  static int NextRevealCount(int theCount, double theSecondsSinceRestart);

private:
  Corvisto& myCtrl;                                  //!< the controller holding this part
  QPointer<OptionListModel> myVisModel;              //!< not owned; given by start-up (GUI thread)
  QPointer<LangController> myLangController;         //!< not owned; given by start-up (GUI thread)
  QList<QPair<QString, QVariant>> myPendingExchange; //!< GUI thread only
  int myRevealClicks = 0;                            //!< GUI thread only
  OSD_Timer myRevealTimer;                           //!< GUI thread only
  bool myIsAdvancedShown = false;                    //!< GUI thread only
};

#endif
