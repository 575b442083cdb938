// The controller's side of the option pages: hand-over, slots, start-up
// application and the adaptation to the GL context's capabilities.
#include "app/OptionWiring.h"

#include "app/CmdApplyOption.h"
#include "app/Corvisto.h"
#include "models/OptionIds.h"
#include "services/MsgPrinter.h"
#include "services/PersistentSettings.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OpenGl_Context.hxx>
#include <OpenGl_GraphicDriver.hxx>

#include <QMutexLocker>
#include <QQuickWindow>

#include <algorithm>

void OptionWiring::InitStatic() { CmdApplyOption::InitStatic(); }

void OptionWiring::applyToNewContext()
{
  // The GUI thread waits while the render thread synchronises.
  CmdApplyOption::setMeshQuality(&myCtrl);
  if (const OptionListModel* aVis = visModel())
  {
    CmdApplyOption::SetSelectionColor(&myCtrl, aVis->getOptionValue(QLatin1String(OptionIds::FaceColor)), true);
    CmdApplyOption::SetSelectionColor(&myCtrl, aVis->getOptionValue(QLatin1String(OptionIds::EdgeColor)), false);
  }
}

namespace
{
  //! Applies every option row (group rows excluded) of theModel in its order.
  void applyAll(Corvisto* theCtrl, const OptionListModel* theModel, CmdApplyOption::OptionGroup theGroup)
  {
    for (OptionListModel::OptionMap::Iterator anIter(theModel->options()); anIter.More(); anIter.Next())
    {
      const OptionItem& anItem = anIter.Value();
      if (anItem.myCtrl == QLatin1String("group"))
      {
        continue;
      }
      opencascade::handle<CmdApplyOption>(new CmdApplyOption(theCtrl, anItem.myId, anItem.myValue, theGroup))
        ->Perform();
    }
  }

  //! Blended order-independent transparency in the viewer's shared context;
  //! the driver answers from the capabilities it read (no GL call).
  bool hasBlendedOit(Corvisto& theCtrl)
  {
    QMutexLocker aLocker(&theCtrl.Mutex());
    const Handle(OpenGl_GraphicDriver) aDriver = theCtrl.viewer.IsNull()
                                                   ? Handle(OpenGl_GraphicDriver)()
                                                   : Handle(OpenGl_GraphicDriver)::DownCast(theCtrl.viewer->Driver());
    return !aDriver.IsNull() && !aDriver->GetSharedContext().IsNull()
           && aDriver->InquireLimit(Graphic3d_TypeOfLimit_HasBlendedOit) != 0;
  }

  //! A stored choice the context cannot give is reset: said once, when it is.
  void tellUser(const char* theText) { Message::DefaultMessenger()->Send(theText, MsgPrinter::PopupGravity()); }

  //! Trims the anti-aliasing choices to the context's limit. A preset made
  //! before the limit was known gets the best the context has; a stored
  //! choice beyond the limit (another machine, another driver) is reset.
  void adaptAntialiasing(Corvisto& theCtrl, OptionListModel& theVis, int theMaxMsaa)
  {
    OptionItem* anAa = theVis.findOption(QLatin1String(OptionIds::AntialiasingMode));
    if (anAa == nullptr)
    {
      return;
    }
    int aNbChoices = 1;
    for (int aSamples = 2; aSamples <= 8 && aSamples <= theMaxMsaa; aSamples *= 2)
    {
      ++aNbChoices;
    }
    if (!anAa->myValueTitles.IsNull() && anAa->myValueTitles->Length() > aNbChoices)
    {
      opencascade::handle<OptionValueTitles> aTitles = new OptionValueTitles(0, aNbChoices - 1);
      for (int aChoice = 0; aChoice < aNbChoices; ++aChoice)
      {
        aTitles->SetValue(aChoice, anAa->myValueTitles->Value(anAa->myValueTitles->Lower() + aChoice));
      }
      anAa->myValueTitles = aTitles;
    }
    anAa->myIsEnabled = anAa->myIsEnabled && aNbChoices > 1;
    theCtrl.OptionSwitches().msaaChoices.store(aNbChoices);
    const int aPreset = theCtrl.OptionSwitches().presetAntialiasing.exchange(-1);
    if (aPreset >= 0)
    {
      theVis.setOptionValue(QLatin1String(OptionIds::AntialiasingMode), std::min(aPreset, aNbChoices - 1));
    }
    else if (anAa->myValue.toInt() >= aNbChoices)
    {
      theVis.setOptionValue(QLatin1String(OptionIds::AntialiasingMode), 0);
      tellUser("The stored anti-aliasing method is not supported by this OpenGL context: anti-aliasing "
               "has been switched off.");
    }
  }

  void setOptionEnabled(OptionListModel& theModel, const char* theId, bool theIsEnabled)
  {
    if (OptionItem* anItem = theModel.findOption(QLatin1String(theId)))
    {
      anItem->myIsEnabled = theIsEnabled;
    }
  }
}

void OptionWiring::setModels(OptionListModel* theMain, OptionListModel* theVis, OptionListModel* theImportExport,
                             LangController* theLang)
{
  myCtrl.setMainOptionsModel(theMain);
  myVisModel = theVis;
  myLangController = theLang;
  if (theMain == nullptr || theVis == nullptr || theImportExport == nullptr)
  {
    Message::DefaultMessenger()->Send("Internal Error. Global properties are not set!", Message_Fail);
    return;
  }
  // The pages talk to the controller's slots, which forward here.
  QObject::connect(theMain, &OptionListModel::optionChanged, &myCtrl, &Corvisto::onGeneralOptionChanged,
                   Qt::UniqueConnection);
  QObject::connect(theVis, &OptionListModel::optionChanged, &myCtrl, &Corvisto::onVisOptionChanged,
                   Qt::UniqueConnection);
  QObject::connect(theImportExport, &OptionListModel::optionChanged, &myCtrl, &Corvisto::onExchangeOptionChanged,
                   Qt::UniqueConnection);
  applyAll(&myCtrl, theImportExport, CmdApplyOption::OptionGroup_ImportExport);
  applyAll(&myCtrl, theMain, CmdApplyOption::OptionGroup_General);
  applyAll(&myCtrl, theVis, CmdApplyOption::OptionGroup_Visualization);
}

void OptionWiring::onGeneralOptionChanged(const QString& theOptionId, const QVariant& theValue)
{
  opencascade::handle<CmdApplyOption>(
    new CmdApplyOption(&myCtrl, theOptionId, theValue, CmdApplyOption::OptionGroup_General))
    ->Perform();
}

void OptionWiring::onVisOptionChanged(const QString& theOptionId, const QVariant& theValue)
{
  opencascade::handle<CmdApplyOption>(
    new CmdApplyOption(&myCtrl, theOptionId, theValue, CmdApplyOption::OptionGroup_Visualization))
    ->Perform();
}

void OptionWiring::onExchangeOptionChanged(const QString& theOptionId, const QVariant& theValue)
{
  if (!myCtrl.Tasks().IsIdle())
  {
    myPendingExchange.append(qMakePair(theOptionId, theValue));
    return;
  }
  // Changes held back during a task that ended without an import end go first.
  flushPendingExchangeOptions();
  opencascade::handle<CmdApplyOption>(
    new CmdApplyOption(&myCtrl, theOptionId, theValue, CmdApplyOption::OptionGroup_ImportExport))
    ->Perform();
}

void OptionWiring::flushPendingExchangeOptions()
{
  const QList<QPair<QString, QVariant>> aPending = std::move(myPendingExchange);
  myPendingExchange.clear();
  for (const QPair<QString, QVariant>& anOption : aPending)
  {
    onExchangeOptionChanged(anOption.first, anOption.second);
  }
}

void OptionWiring::queueCapsAdaptation()
{
  if (myCtrl.viewer.IsNull())
  {
    return;
  }
  const Handle(OpenGl_GraphicDriver) aDriver = Handle(OpenGl_GraphicDriver)::DownCast(myCtrl.viewer->Driver());
  const Handle(OpenGl_Context) aCtx = aDriver.IsNull() ? Handle(OpenGl_Context)() : aDriver->GetSharedContext();
  if (aCtx.IsNull())
  {
    return;
  }
  QMetaObject::invokeMethod(&myCtrl, "adaptOptionsToCaps", Qt::QueuedConnection,
                            Q_ARG(int, myCtrl.glCaps.maxMsaaSamples), Q_ARG(int, myCtrl.glCaps.raytraceCaps),
                            Q_ARG(bool, bool(aCtx->HasRayTracingAdaptiveSampling())),
                            Q_ARG(bool, bool(aCtx->IsGlGreaterEqual(3, 3))));
}

void OptionWiring::adaptToCaps(int theMaxMsaa, int theRaytraceCaps, bool theHasAdaptiveSampling, bool theIsGl33)
{
  // A stored quad-buffer mode was applied before the context existed. The
  // viewer has told already that a window asking for stereo buffers got none.
  const QQuickWindow* aWindow = myCtrl.window();
  if (myCtrl.renderSettings.stereoMode == 9 && aWindow != nullptr && !aWindow->requestedFormat().stereo())
  {
    CmdApplyOption::checkQuadBufferStereo(aWindow);
  }
  OptionListModel* aVis = myVisModel.data();
  if (aVis == nullptr)
  {
    return;
  }
  adaptAntialiasing(myCtrl, *aVis, theMaxMsaa);
  if (myCtrl.glCaps.maxAnisotropy < 4)
  {
    setOptionEnabled(*aVis, OptionIds::TextureAnisoFilter, false);
  }
  if (!hasBlendedOit(myCtrl))
  {
    setOptionEnabled(*aVis, OptionIds::ToEnableOit, false);
    setOptionEnabled(*aVis, OptionIds::WeightOitDepthFactor, false);
  }
  if ((theRaytraceCaps & 1) != 0)
  {
    if (!theHasAdaptiveSampling)
    {
      setOptionEnabled(*aVis, OptionIds::IsAdaptiveScreenSampling, false);
    }
  }
  else if (OptionItem* aRt = aVis->findOption(QLatin1String(OptionIds::RaytracingRender)))
  {
    static const char THE_UNSUPPORTED[] = " [unsupported by hardware]";
    if (aRt->myTitle.Search(THE_UNSUPPORTED) < 0)
    {
      aRt->myTitle += THE_UNSUPPORTED;
    }
    if (aRt->myValue.toInt() != 0)
    {
      aVis->setOptionValue(QLatin1String(OptionIds::RaytracingRender), 0);
      tellUser("Ray-tracing is not supported by this OpenGL context: the option has been switched off.");
    }
    aRt->myIsEnabled = false;
    for (const char* anId : {OptionIds::IsAdaptiveRayTraceAA, OptionIds::IsReflectionRender, OptionIds::IsShadowRender,
                             OptionIds::RaytracingDepth, OptionIds::PathTracingMin, OptionIds::PathTracingMax,
                             OptionIds::IsTwoSidedBsdf, OptionIds::IsAdaptiveScreenSampling})
    {
      setOptionEnabled(*aVis, anId, false);
    }
  }
  if (theIsGl33)
  {
    if (OptionItem* aHq = aVis->findOption(QLatin1String(OptionIds::IsHighLightQuality2)))
    {
      aHq->myDefaultValue = true;
      if (!aVis->hasStoredValue(*aHq))
      {
        aVis->setOptionValue(QLatin1String(OptionIds::IsHighLightQuality2), true);
      }
    }
  }
  if (aVis->rowCount() > 0)
  {
    emit aVis->dataChanged(aVis->index(0, 0), aVis->index(aVis->rowCount() - 1, 0));
  }
}

namespace
{
  //! Seconds within which five reveal clicks must come.
  const double THE_REVEAL_SECONDS = 2.0;
}

int OptionWiring::NextRevealCount(int theCount, double theSecondsSinceRestart)
{
  if (theCount <= 0 || theSecondsSinceRestart > THE_REVEAL_SECONDS)
  {
    return 1;
  }
  return theCount + 1;
}

void OptionWiring::revealClick()
{
  if (myIsAdvancedShown)
  {
    return;
  }
  myRevealClicks = NextRevealCount(myRevealClicks, myRevealTimer.ElapsedTime());
  if (myRevealClicks == 1)
  {
    myRevealTimer.Reset();
    myRevealTimer.Start();
    return;
  }
  if (myRevealClicks <= 4)
  {
    return;
  }
  myIsAdvancedShown = true;
  if (PersistentSettings* aSettings = myCtrl.persistentSettings())
  {
    for (QObject* aChild : aSettings->children())
    {
      if (OptionListModel* aModel = qobject_cast<OptionListModel*>(aChild))
      {
        aModel->revealAdvancedOptions();
      }
    }
  }
  Message::DefaultMessenger()->Send("Advanced options have been revealed.", Message_Info);
  const opencascade::handle<MsgPrinter> aPrinter = MsgPrinter::Find();
  if (!aPrinter.IsNull())
  {
    emit aPrinter->Connector()->infoMessagePushed(Corvisto::tr("Advanced options have been revealed") + ".\n"
                                                  + Corvisto::tr("Use at your own risk!"));
  }
  emit myCtrl.showAdvancedChanged();
}
