#include "product/CmdApplyOption_vmx.h"

#include "app/Corvisto.h"
#include "models/OptionIds.h"
#include "services/QmlContextNames.h"

#include <QQmlContext>
#include <QQmlEngine>

#include <algorithm>

namespace
{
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
  aVis->setOptionValue(QLatin1String(OptionIds::SupersamplingMode), aValues.Supersampling);
  if (aNbChoices > 0)
  {
    aVis->setOptionValue(QLatin1String(OptionIds::AntialiasingMode), std::min(aValues.Antialiasing, aNbChoices - 1));
  }
  else
  {
    aSwitches.presetAntialiasing.store(aValues.Antialiasing);
  }
  aVis->setOptionValue(QLatin1String(OptionIds::IsHighLightQuality2), aValues.IsHighLightQuality);
  aVis->setOptionValue(QLatin1String(OptionIds::TextureAnisoFilter), aValues.Anisotropy);
  aVis->setOptionValue(QLatin1String(OptionIds::MeshQuality), aValues.MeshQuality);
}

struct CmdApplyOption_vmx::Handlers
{
  //! The viewer hands the row to its file association before any applier.
  static void nothing(CmdApplyOption_vmx&) {}

  static void general(CmdApplyOption_vmx& theCmd) { theCmd.applyGeneralOption(); }

  static void visualization(CmdApplyOption_vmx& theCmd) { theCmd.applyVisualizationOption(); }

  static void quality(CmdApplyOption_vmx& theCmd)
  {
    // Values come from the settings file and from QML: only a choice of the
    // option becomes an enumeration value (any other would be undefined).
    const int aQuality = theCmd.myValue.toInt();
    if (aQuality >= OptionListModel_vmx::GraphicalQuality_Auto
        && aQuality <= OptionListModel_vmx::GraphicalQuality_Best)
    {
      setGraphicalQuality(theCmd.myController, OptionListModel_vmx::GraphicalQuality(aQuality));
    }
  }

  static void stereoMode(CmdApplyOption_vmx& theCmd)
  {
    const int aMode = theCmd.myValue.toInt();
    // Under the lock as a whole: the perspective change below runs as its own
    // command, synchronously, when the page is connected to the viewer.
    theCmd.performLocked(
      [&]()
      {
        if (aMode != 0)
        {
          if (OptionListModel* aPage = contextOptionModel(theCmd.myController, QmlContextNames::ProductOptions))
          {
            aPage->setOptionValue(QLatin1String(OptionIds::IsPerspective), true);
          }
        }
        theCmd.setStereoMode(aMode);
        theCmd.myController->invalidateView();
        return CmdResult_Done;
      });
  }
};

const QHash<QString, CmdApplyOption_vmx::ProductHandler>& CmdApplyOption_vmx::table()
{
  using H = Handlers;
  static const QHash<QString, ProductHandler> THE_TABLE = {
    {OptionIds::IsPerspective, &H::visualization},  {OptionIds::QualityOptions, &H::quality},
    {OptionIds::ToAssociateFileTypes, &H::nothing}, {OptionIds::ToWriteLogFile, &H::general},
    {OptionIds::ToShowCapping, &H::visualization},  {OptionIds::IsCappingWithTexture, &H::visualization},
    {OptionIds::StereoMode, &H::stereoMode},        {OptionIds::StereoOutRev, &H::visualization},
    {OptionIds::StereoCamIOD, &H::visualization},   {OptionIds::StereoCamZFocus, &H::visualization},
    {OptionIds::ToShowOsdPerf, &H::general},        {OptionIds::OsdPerfFps, &H::general},
    {OptionIds::OsdPerfCpu, &H::general},
  };
  return THE_TABLE;
}

QStringList CmdApplyOption_vmx::HandledIds() { return table().keys(); }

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
  const ProductHandler aHandler = table().value(myOptionId, nullptr);
  if (aHandler != nullptr)
  {
    aHandler(*this);
  }
  else
  {
    applyVisualizationOption();
  }
  return CmdResult_Done;
}
