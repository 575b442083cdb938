#include "product/CmdApplyOption_vmx.h"

#include "app/Corvisto.h"
#include "services/QmlContextNames.h"

#include <QQmlContext>
#include <QQmlEngine>

#include <algorithm>

namespace
{
  //! Options of the page that the general applier handles.
  const char* const THE_GENERAL_IDS[] = {"toWriteLogFile", "toShowOsdPerf", "osdPerfFps", "osdPerfCpu"};

  //! One preset: values in the order they are set.
  struct QualityPreset
  {
    int Supersampling;
    int Antialiasing;
    bool IsHighLightQuality;
    int Anisotropy;
    int MeshQuality;
  };

  const QualityPreset THE_PRESETS[] = {
    {1, 0, false, 0, 0}, // Minimum
    {2, 1, false, 1, 2}, // Medium
    {3, 2, true, 2, 3},  // Good
    {3, 3, true, 3, 4},  // Best
  };
}

CmdApplyOption_vmx::CmdApplyOption_vmx(Corvisto* theController, const QString& theId, const QVariant& theValue)
: CmdApplyOption(theController, theId, theValue, OptionGroup_Visualization)
{
}

OptionListModel* CmdApplyOption_vmx::contextOptionModel(const Corvisto* theController, const char* theName)
{
  const QQmlEngine* anEngine = theController != nullptr ? qmlEngine(theController) : nullptr;
  if (anEngine == nullptr)
  {
    return nullptr;
  }
  return qobject_cast<OptionListModel*>(anEngine->rootContext()->contextProperty(theName).value<QObject*>());
}

void CmdApplyOption_vmx::setGraphicalQuality(Corvisto* theController, OptionListModel_vmx::GraphicalQuality theQuality)
{
  const int aPreset = int(theQuality) - int(OptionListModel_vmx::GraphicalQuality_Minimum);
  if (theController == nullptr || aPreset < 0 || aPreset >= int(sizeof(THE_PRESETS) / sizeof(THE_PRESETS[0])))
  {
    return;
  }
  OptionListModel* aVis = theController->visOptionsModel();
  if (aVis == nullptr)
  {
    aVis = contextOptionModel(theController, QmlContextNames::VisOptions);
  }
  if (aVis == nullptr)
  {
    return;
  }
  const QualityPreset& aValues = THE_PRESETS[aPreset];
  // Before the GL context's limits are known (the stored preset is applied
  // when the window comes) the choice waits for them: an index beyond them
  // would be reset, and the user's stored anti-aliasing lost.
  OptionState& aSwitches = theController->OptionSwitches();
  const int aNbChoices = aSwitches.msaaChoices.load();
  aVis->setOptionValue(QStringLiteral("supersamplingMode"), aValues.Supersampling);
  if (aNbChoices > 0)
  {
    aVis->setOptionValue(QStringLiteral("antialiasingMode"), std::min(aValues.Antialiasing, aNbChoices - 1));
  }
  else
  {
    aSwitches.presetAntialiasing.store(aValues.Antialiasing);
  }
  aVis->setOptionValue(QStringLiteral("isHighLightQuality2"), aValues.IsHighLightQuality);
  aVis->setOptionValue(QStringLiteral("textureAnisoFilter"), aValues.Anisotropy);
  aVis->setOptionValue(QStringLiteral("meshQuality"), aValues.MeshQuality);
}

CmdResult CmdApplyOption_vmx::perform()
{
  if (myOptionId.isEmpty())
  {
    return CmdResult_Done;
  }
  if (myOptionId.startsWith(QLatin1String("group")))
  {
    return CmdResult_Fail;
  }
  for (const char* anId : THE_GENERAL_IDS)
  {
    if (myOptionId == QLatin1String(anId))
    {
      applyGeneralOption();
      return CmdResult_Done;
    }
  }
  if (myOptionId == QLatin1String("QualityOptions"))
  {
    // Values come from the settings file and from QML: only a choice of the
    // option becomes an enumeration value (any other would be undefined).
    const int aQuality = myValue.toInt();
    if (aQuality >= OptionListModel_vmx::GraphicalQuality_Auto && aQuality <= OptionListModel_vmx::GraphicalQuality_Best)
    {
      setGraphicalQuality(myController, OptionListModel_vmx::GraphicalQuality(aQuality));
    }
  }
  else if (myOptionId == QLatin1String("stereoMode"))
  {
    const int aMode = myValue.toInt();
    // Under the lock as a whole: the perspective change below runs as its own
    // command, synchronously, when the page is connected to the viewer.
    performLocked(
      [&]()
      {
        if (aMode != 0)
        {
          if (OptionListModel* aPage = contextOptionModel(myController, QmlContextNames::ProductOptions))
          {
            aPage->setOptionValue(QStringLiteral("isPerspective"), true);
          }
        }
        setStereoMode(aMode);
        myController->invalidateView();
        return CmdResult_Done;
      });
  }
  else
  {
    applyVisualizationOption();
  }
  return CmdResult_Done;
}
