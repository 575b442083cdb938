// The general handlers of CmdApplyOption: language, background, log, input,
// viewer switches, performance counters, highlighting and OpenGL switches.
#include "app/CmdApplyOption.h"

#include "app/CmdApplyOption_RenderParam.h"
#include "app/Corvisto.h"
#include "models/OptionIds.h"
#include "models/OptionListModel.h"
#include "services/LangController.h"
#include "services/MsgPrinter.h"
#include "services/PersistentSettings.h"

namespace
{
  //! Bits of the statistics switches, by id.
  const QHash<QString, Graphic3d_RenderingParams::PerfCounters>& perfBits()
  {
    static const QHash<QString, Graphic3d_RenderingParams::PerfCounters> THE_BITS = {
      {OptionIds::OsdPerfFps, Graphic3d_RenderingParams::PerfCounters_FrameRate},
      {OptionIds::OsdPerfCpu, Graphic3d_RenderingParams::PerfCounters_CPU},
      {OptionIds::OsdPerfLayers, Graphic3d_RenderingParams::PerfCounters_Layers},
      {OptionIds::OsdPerfStructs, Graphic3d_RenderingParams::PerfCounters_Structures},
      {OptionIds::OsdPerfGroups, Graphic3d_RenderingParams::PerfCounters_Groups},
      {OptionIds::OsdPerfArrays, Graphic3d_RenderingParams::PerfCounters_GroupArrays},
      {OptionIds::OsdPerfTris, Graphic3d_RenderingParams::PerfCounters_Triangles},
      {OptionIds::OsdPerfPnts, Graphic3d_RenderingParams::PerfCounters_Points},
      {OptionIds::OsdPerfMem, Graphic3d_RenderingParams::PerfCounters_EstimMem},
    };
    return THE_BITS;
  }
}

struct CmdApplyOption::GeneralHandlers
{
  //! A row with nothing to apply here.
  static void nothing(CmdApplyOption&) {}

  static void language(CmdApplyOption& theCmd)
  {
    Corvisto& aCtrl = *theCmd.myController;
    if (LangController* aLang = aCtrl.langController())
    {
      aLang->setLanguage(theCmd.myValue.toInt(), true);
    }
    if (PersistentSettings* aSettings = aCtrl.persistentSettings())
    {
      for (OptionListModel* aModel : aSettings->findChildren<OptionListModel*>())
      {
        aModel->notifyValuesChanged();
      }
    }
    if (FilePropertiesModel* aProps = aCtrl.filePropertiesModel())
    {
      aProps->notifyAllRowsChanged();
    }
  }

  static void background(CmdApplyOption& theCmd)
  {
    const int aMode = theCmd.myValue.toInt();
    if (aMode == 0 || aMode == 1)
    {
      theCmd.editRenderSettings([&](OcctRenderSettings& theSettings)
                                { theSettings.backgroundMode = OcctBackgroundMode(aMode); });
    }
  }

  static void logFile(CmdApplyOption& theCmd)
  {
    const opencascade::handle<MsgPrinter> aPrinter = MsgPrinter::Find();
    if (!aPrinter.IsNull())
    {
      aPrinter->SetToWriteLogFile(theCmd.myValue.toBool());
    }
  }

  static void rawMouseInput(CmdApplyOption& theCmd)
  {
    theCmd.myController->OptionSwitches().toUseRawMouseInput = theCmd.myValue.toBool();
  }

  static void mouseAccel(CmdApplyOption& theCmd)
  {
    theCmd.myController->OptionSwitches().walkMouseFactor = theCmd.myValue.toInt() * 0.01;
  }

  static void orbitAccel(CmdApplyOption& theCmd)
  {
    theCmd.myController->OptionSwitches().orbitFactor = theCmd.myValue.toInt() * 0.01;
  }

  static void zRotation(CmdApplyOption& theCmd)
  {
    theCmd.myController->OptionSwitches().isZRotation = theCmd.myValue.toBool();
  }

  static void rotateMode(CmdApplyOption& theCmd)
  {
    Corvisto& aCtrl = *theCmd.myController;
    const int aMode = theCmd.myValue.toInt();
    if (aMode >= 0 && aMode <= 4 && aMode != aCtrl.navigation.rotationCenterMode)
    {
      theCmd.locked([&]() { aCtrl.navigation.rotationCenterMode = aMode; });
    }
  }

  static void trihedron(CmdApplyOption& theCmd)
  {
    Corvisto& aCtrl = *theCmd.myController;
    const bool toShow = theCmd.myValue.toBool();
    if (!aCtrl.trihedron.IsNull() && aCtrl.trihedron->isShown != toShow)
    {
      theCmd.locked(
        [&]()
        {
          aCtrl.trihedron->isShown = toShow;
          aCtrl.invalidateView();
        });
    }
  }

  static void showStatistics(CmdApplyOption& theCmd)
  {
    Corvisto& aCtrl = *theCmd.myController;
    const bool toShow = theCmd.myValue.toBool();
    if (aCtrl.renderSettings.renderParams.ToShowStats != toShow)
    {
      theCmd.locked([&]() { theCmd.setViewParam(&Graphic3d_RenderingParams::ToShowStats, Standard_Boolean(toShow)); });
    }
  }

  static void statisticsCounter(CmdApplyOption& theCmd)
  {
    const Graphic3d_RenderingParams::PerfCounters aBit = perfBits().value(theCmd.myOptionId);
    const Graphic3d_RenderingParams& aParams = theCmd.myController->renderSettings.renderParams;
    const int aMask = theCmd.myValue.toBool() ? (aParams.CollectedStats | aBit) : (aParams.CollectedStats & ~aBit);
    if (aMask == int(aParams.CollectedStats))
    {
      return;
    }
    const Graphic3d_RenderingParams::PerfCounters aCounters = Graphic3d_RenderingParams::PerfCounters(aMask);
    theCmd.locked(
      [&]()
      {
        theCmd.editRenderSettings([&](OcctRenderSettings& theSettings)
                                  { theSettings.renderParams.CollectedStats = aCounters; });
        if (theCmd.myController->renderSettings.renderParams.ToShowStats)
        {
          theCmd.setViewParam(&Graphic3d_RenderingParams::CollectedStats, aCounters);
        }
      });
  }

  static void highlightMode(CmdApplyOption& theCmd)
  {
    Corvisto& aCtrl = *theCmd.myController;
    const bool isDynamic = theCmd.myOptionId == QLatin1String(OptionIds::DynHighlightMode);
    const opencascade::handle<OcctHighlightStyle>& aStyle = isDynamic ? aCtrl.dynamicStyle : aCtrl.selectionStyle;
    const int aMode = theCmd.myValue.toInt() == 1 ? -1 : 0;
    if (aStyle.IsNull() || aStyle->DisplayMode() == aMode)
    {
      return;
    }
    if (!isDynamic && !aCtrl.context.IsNull())
    {
      aCtrl.clearSelection();
    }
    theCmd.locked(
      [&]()
      {
        if (!isDynamic && !aCtrl.context.IsNull())
        {
          aCtrl.context->PendingUpdatePerform();
        }
        aStyle->SetDisplayMode(aMode);
      });
  }

  static void highlightPopup(CmdApplyOption& theCmd)
  {
    Corvisto& aCtrl = *theCmd.myController;
    const Graphic3d_ZLayerId aLayer = theCmd.myValue.toBool() ? Graphic3d_ZLayerId_Topmost : Graphic3d_ZLayerId_Top;
    if (!aCtrl.dynamicStyle.IsNull() && aCtrl.dynamicStyle->ZLayer() != aLayer)
    {
      theCmd.locked([&]() { aCtrl.dynamicStyle->SetZLayer(aLayer); });
    }
  }

  static void verbose(CmdApplyOption& theCmd) { MsgPrinter::SetVerbose(theCmd.myValue.toBool()); }

  // The GL switches take effect with the next context: they are only ever
  // switched on here.
  static void fixedFunction(CmdApplyOption& theCmd)
  {
    if (theCmd.myValue.toBool())
    {
      theCmd.locked(
        [&]()
        {
          theCmd.myController->glCaps.toUseFfp = true;
          theCmd.myController->glCaps.isCoreProfile = false;
        });
    }
  }

  static void debugGl(CmdApplyOption& theCmd)
  {
    if (theCmd.myValue.toBool())
    {
      theCmd.locked([&]() { theCmd.myController->glCaps.toDebugGl = true; });
    }
  }

  static void debugGlsl(CmdApplyOption& theCmd)
  {
    if (theCmd.myValue.toBool())
    {
      theCmd.locked([&]() { theCmd.myController->setDebugGlsl(true); });
    }
  }

  static void continuousRedraw(CmdApplyOption& theCmd)
  {
    theCmd.myController->redraw.isContinuous = theCmd.myValue.toBool();
  }

  static void animationDelay(CmdApplyOption& theCmd)
  {
    static const double THE_DELAYS[] = {0.0, 0.05, 0.1, 0.2, 0.5, 1.0};
    const int anIndex = theCmd.myValue.toInt();
    theCmd.myController->animationDuration = (anIndex >= 1 && anIndex <= 5) ? THE_DELAYS[anIndex] : 0.0;
  }
};

const CmdApplyOption::HandlerTable& CmdApplyOption::generalTable()
{
  using H = GeneralHandlers;
  static const HandlerTable THE_TABLE = []()
  {
    HandlerTable aTable = {
      {OptionIds::LangEnum, &H::language},
      {OptionIds::BackgroundMode, &H::background},
      {OptionIds::ToWriteLogFile, &H::logFile},
      {OptionIds::ToShowTrihedron, &H::trihedron},
      // Read by the pages themselves.
      {OptionIds::IsAutoSync, &H::nothing},
      {OptionIds::ZRotation, &H::zRotation},
      {OptionIds::OrbitAccel, &H::orbitAccel},
      {OptionIds::MouseAccel, &H::mouseAccel},
      {OptionIds::ToUseRawMouseInput, &H::rawMouseInput},
      {OptionIds::RotateMode, &H::rotateMode},
      // Only enables the dynamic highlighting rows.
      {OptionIds::IsHighLight, &H::nothing},
      {OptionIds::IsDynHighlightPopup, &H::highlightPopup},
      // Kept by the page: the highlighting draws no diagnostics.
      {OptionIds::IsDynHighlightTrace, &H::nothing},
      {OptionIds::DynHighlightMode, &H::highlightMode},
      {OptionIds::SelHighlightMode, &H::highlightMode},
      {OptionIds::AnimDelay1, &H::animationDelay},
      {OptionIds::ToShowOsdPerf, &H::showStatistics},
      {OptionIds::IsVerboseOutput, &H::verbose},
      {OptionIds::ToUseFfp, &H::fixedFunction},
      {OptionIds::ToDebugGl, &H::debugGl},
      {OptionIds::ToDebugGlsl, &H::debugGlsl},
      {OptionIds::IsContinuousRedraw, &H::continuousRedraw},
    };
    for (const QString& aCounter : perfBits().keys())
    {
      aTable.insert(aCounter, &H::statisticsCounter);
    }
    return aTable;
  }();
  return THE_TABLE;
}

void CmdApplyOption::applyGeneralOption()
{
  // An id of no general row is ignored.
  if (const Handler aHandler = findHandler(generalTable()))
  {
    aHandler(*this);
  }
}
