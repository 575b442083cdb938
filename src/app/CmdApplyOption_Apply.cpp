// The general and visualization appliers of CmdApplyOption.
#include "app/CmdApplyOption.h"

#include "app/Corvisto.h"
#include "models/OptionListModel.h"
#include "services/LangController.h"
#include "services/MsgPrinter.h"
#include "services/PersistentSettings.h"
#include "services/PixMapQt.h"
#include "viewer/CafShapePrs.h"

#include <Graphic3d_Texture2Dmanual.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QOpenGLContext>
#include <QQuickWindow>

namespace
{
  void sendFail(const QString& theText)
  {
    Message::DefaultMessenger()->Send(TCollection_AsciiString(theText.toUtf8().constData()), Message_Fail);
  }

  //! Stores theValue in the requested rendering parameters and, when the
  //! view shows another value, on the view, with a redraw.
  template <typename T>
  void setRenderParam(Corvisto& theCtrl, T Graphic3d_RenderingParams::*theField, T theValue, bool theToCompare = true)
  {
    theCtrl.renderSettings.renderParams.*theField = theValue;
    if (!theCtrl.view.IsNull() && (!theToCompare || !(theCtrl.view->RenderingParams().*theField == theValue)))
    {
      theCtrl.view->ChangeRenderingParams().*theField = theValue;
      theCtrl.invalidateView();
    }
  }

  //! The shape presentations whose mesh edges come or go with the limit
  //! are recomputed when the shown style draws them (with their owners),
  //! else their other modes are marked for later. True when one was
  //! recomputed. Controller mutex held.
  bool updateMeshEdges(Corvisto& theCtrl, int theOldLimit, int theNewLimit)
  {
    const OcctDefaultStyle& aStyle = *theCtrl.defaultStyle;
    const bool isShown = aStyle.DisplayMode() != 0 && aStyle.DisplayMode() != 1;
    bool isRecomputed = false;
    AIS_ListOfInteractive anObjects;
    theCtrl.context->ObjectsInside(anObjects);
    for (const opencascade::handle<AIS_InteractiveObject>& anObj : anObjects)
    {
      const opencascade::handle<CafShapePrs> aPrs = OcctContext::getShapePrs(anObj);
      if (aPrs.IsNull()
          || aStyle.toDrawMeshEdges(aPrs->NbTriangles(), theOldLimit)
               == aStyle.toDrawMeshEdges(aPrs->NbTriangles(), theNewLimit))
      {
        continue;
      }
      if (isShown)
      {
        anObj->SetToUpdate();
        theCtrl.context->PendingUpdateAdd(anObj, 6);
        isRecomputed = true;
        continue;
      }
      for (PrsMgr_Presentations::Iterator aPrsIt(anObj->Presentations()); aPrsIt.More(); aPrsIt.Next())
      {
        const int aMode = aPrsIt.Value()->Mode();
        if (aMode != 0 && aMode != 1)
        {
          anObj->SetToUpdate(aMode);
        }
      }
    }
    return isRecomputed;
  }

  //! Bits of the statistics switches, in the order of their ids.
  struct PerfBit
  {
    const char* Id;
    Graphic3d_RenderingParams::PerfCounters Bit;
  };
  const PerfBit THE_PERF_BITS[] = {
    {"osdPerfFps", Graphic3d_RenderingParams::PerfCounters_FrameRate},
    {"osdPerfCpu", Graphic3d_RenderingParams::PerfCounters_CPU},
    {"osdPerfLayers", Graphic3d_RenderingParams::PerfCounters_Layers},
    {"osdPerfStructs", Graphic3d_RenderingParams::PerfCounters_Structures},
    {"osdPerfGroups", Graphic3d_RenderingParams::PerfCounters_Groups},
    {"osdPerfArrays", Graphic3d_RenderingParams::PerfCounters_GroupArrays},
    {"osdPerfTris", Graphic3d_RenderingParams::PerfCounters_Triangles},
    {"osdPerfPnts", Graphic3d_RenderingParams::PerfCounters_Points},
    {"osdPerfMem", Graphic3d_RenderingParams::PerfCounters_EstimMem},
  };
}

bool CmdApplyOption::applyViewerSwitch()
{
  Corvisto& aCtrl = *myController;
  const QString& anId = myOptionId;
  if (anId == QLatin1String("langEnum"))
  {
    if (LangController* aLang = aCtrl.langController())
    {
      aLang->setLanguage(myValue.toInt(), true);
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
  else if (anId == QLatin1String("backgroundMode"))
  {
    const int aMode = myValue.toInt();
    if (aMode == 0 || aMode == 1)
    {
      performLocked(
        [&]()
        {
          if (aCtrl.setBackgroundMode(OcctBackgroundMode(aMode)))
          {
            aCtrl.updateWindow();
          }
          return CmdResult_Done;
        });
    }
  }
  else if (anId == QLatin1String("toWriteLogFile"))
  {
    const opencascade::handle<MsgPrinter> aPrinter = MsgPrinter::Find();
    if (!aPrinter.IsNull())
    {
      aPrinter->SetToWriteLogFile(myValue.toBool());
    }
  }
  else if (anId == QLatin1String("toUseRawMouseInput"))
  {
    aCtrl.OptionSwitches().toUseRawMouseInput = myValue.toBool();
  }
  else if (anId == QLatin1String("mouseAccel"))
  {
    aCtrl.OptionSwitches().walkMouseFactor = myValue.toInt() * 0.01;
  }
  else if (anId == QLatin1String("orbitAccel"))
  {
    aCtrl.OptionSwitches().orbitFactor = myValue.toInt() * 0.01;
  }
  else if (anId == QLatin1String("zRotation"))
  {
    aCtrl.OptionSwitches().isZRotation = myValue.toBool();
  }
  else if (anId == QLatin1String("rotateMode"))
  {
    const int aMode = myValue.toInt();
    if (aMode >= 0 && aMode <= 4 && aMode != aCtrl.navigation.rotationCenterMode)
    {
      performLocked(
        [&]()
        {
          aCtrl.navigation.rotationCenterMode = aMode;
          return CmdResult_Done;
        });
    }
  }
  else if (anId == QLatin1String("toShowTrihedron"))
  {
    const bool toShow = myValue.toBool();
    if (!aCtrl.trihedron.IsNull() && aCtrl.trihedron->isShown != toShow)
    {
      performLocked(
        [&]()
        {
          aCtrl.trihedron->isShown = toShow;
          aCtrl.invalidateView();
          return CmdResult_Done;
        });
    }
  }
  else
  {
    return false;
  }
  return true;
}

bool CmdApplyOption::applyStatisticsOption()
{
  Corvisto& aCtrl = *myController;
  const QString& anId = myOptionId;
  if (anId == QLatin1String("toShowOsdPerf"))
  {
    const bool toShow = myValue.toBool();
    if (aCtrl.renderSettings.renderParams.ToShowStats != toShow)
    {
      performLocked(
        [&]()
        {
          setRenderParam(aCtrl, &Graphic3d_RenderingParams::ToShowStats, Standard_Boolean(toShow));
          return CmdResult_Done;
        });
    }
  }
  else if (anId.startsWith(QLatin1String("osdPerf")))
  {
    for (const PerfBit& aBit : THE_PERF_BITS)
    {
      if (anId != QLatin1String(aBit.Id))
      {
        continue;
      }
      Graphic3d_RenderingParams& aParams = aCtrl.renderSettings.renderParams;
      const int aMask = myValue.toBool() ? (aParams.CollectedStats | aBit.Bit) : (aParams.CollectedStats & ~aBit.Bit);
      if (aMask != int(aParams.CollectedStats))
      {
        performLocked(
          [&]()
          {
            aParams.CollectedStats = Graphic3d_RenderingParams::PerfCounters(aMask);
            if (aParams.ToShowStats)
            {
              setRenderParam(aCtrl, &Graphic3d_RenderingParams::CollectedStats, aParams.CollectedStats);
            }
            return CmdResult_Done;
          });
      }
    }
  }
  else
  {
    return false;
  }
  return true;
}

bool CmdApplyOption::applyHighlightOption()
{
  Corvisto& aCtrl = *myController;
  const QString& anId = myOptionId;
  if (anId == QLatin1String("dynHighlightMode") || anId == QLatin1String("selHighlightMode"))
  {
    const bool isDynamic = anId.startsWith(QLatin1String("dyn"));
    const opencascade::handle<OcctHighlightStyle>& aStyle = isDynamic ? aCtrl.dynamicStyle : aCtrl.selectionStyle;
    const int aMode = myValue.toInt() == 1 ? -1 : 0;
    if (!aStyle.IsNull() && aStyle->DisplayMode() != aMode)
    {
      if (!isDynamic && !aCtrl.context.IsNull())
      {
        aCtrl.clearSelection();
      }
      performLocked(
        [&]()
        {
          if (!isDynamic && !aCtrl.context.IsNull())
          {
            aCtrl.context->PendingUpdatePerform();
          }
          aStyle->SetDisplayMode(aMode);
          return CmdResult_Done;
        });
    }
  }
  else if (anId == QLatin1String("isDynHighlightPopup"))
  {
    const Graphic3d_ZLayerId aLayer = myValue.toBool() ? Graphic3d_ZLayerId_Topmost : Graphic3d_ZLayerId_Top;
    if (!aCtrl.dynamicStyle.IsNull() && aCtrl.dynamicStyle->ZLayer() != aLayer)
    {
      performLocked(
        [&]()
        {
          aCtrl.dynamicStyle->SetZLayer(aLayer);
          return CmdResult_Done;
        });
    }
  }
  else if (anId == QLatin1String("isDynHighlightTrace"))
  {
    if (!aCtrl.dynamicStyle.IsNull() && aCtrl.dynamicStyle->toTrace != myValue.toBool())
    {
      performLocked(
        [&]()
        {
          aCtrl.dynamicStyle->toTrace = myValue.toBool();
          return CmdResult_Done;
        });
    }
  }
  else
  {
    return false;
  }
  return true;
}

void CmdApplyOption::applyGeneralOption()
{
  if (applyViewerSwitch() || applyStatisticsOption() || applyHighlightOption())
  {
    return;
  }
  Corvisto& aCtrl = *myController;
  const QString& anId = myOptionId;
  if (anId == QLatin1String("isVerboseOutput"))
  {
    MsgPrinter::SetVerbose(myValue.toBool());
  }
  else if (anId == QLatin1String("toUseFfp"))
  {
    if (myValue.toBool())
    {
      performLocked(
        [&]()
        {
          aCtrl.glCaps.toUseFfp = true;
          aCtrl.glCaps.isCoreProfile = false;
          return CmdResult_Done;
        });
    }
  }
  else if (anId == QLatin1String("toDebugGl"))
  {
    if (myValue.toBool())
    {
      performLocked(
        [&]()
        {
          aCtrl.glCaps.toDebugGl = true;
          return CmdResult_Done;
        });
    }
  }
  else if (anId == QLatin1String("toDebugGlsl"))
  {
    if (myValue.toBool())
    {
      performLocked(
        [&]()
        {
          aCtrl.setDebugGlsl(true);
          return CmdResult_Done;
        });
    }
  }
  else if (anId == QLatin1String("isContinuousRedraw"))
  {
    aCtrl.redraw.isContinuous = myValue.toBool();
  }
  else if (anId == QLatin1String("animDelay1"))
  {
    static const double THE_DELAYS[] = {0.0, 0.05, 0.1, 0.2, 0.5, 1.0};
    const int anIndex = myValue.toInt();
    aCtrl.animationDuration = (anIndex >= 1 && anIndex <= 5) ? THE_DELAYS[anIndex] : 0.0;
  }
}

void CmdApplyOption::setPerspective(bool theValue)
{
  performLocked(
    [&]()
    {
      if (myController->renderSettings.isOrthographic == theValue)
      {
        myController->renderSettings.isOrthographic = !theValue;
        myController->invalidateView();
      }
      return CmdResult_Done;
    });
}

void CmdApplyOption::setStereoMode(int theMode)
{
  Corvisto& aCtrl = *myController;
  performLocked(
    [&]()
    {
      const int aPrevious = aCtrl.renderSettings.stereoMode;
      if (theMode == aPrevious)
      {
        return CmdResult_Done;
      }
      if (theMode == 9)
      {
        checkQuadBufferStereo(aCtrl.window());
      }
      aCtrl.renderSettings.stereoMode = theMode;
      if (aPrevious == 0 && aCtrl.renderSettings.isOrthographic)
      {
        aCtrl.renderSettings.isOrthographic = false;
      }
      aCtrl.invalidateView();
      return CmdResult_Done;
    });
}

bool CmdApplyOption::checkQuadBufferStereo(const QQuickWindow* theWindow)
{
  // The context's own format tells what OpenGL gave; GL_STEREO read here,
  // on the GUI thread, would see no current context at all. Stored options
  // are applied before the first frame made the context.
  const QOpenGLContext* aGlCtx = theWindow != nullptr ? theWindow->openglContext() : nullptr;
  if (aGlCtx == nullptr)
  {
    return false;
  }
  if (!aGlCtx->format().stereo())
  {
    const QSurfaceFormat aRequested = theWindow->requestedFormat();
    sendFail(aRequested.testOption(QSurfaceFormat::StereoBuffers) || aRequested.stereo()
               ? QStringLiteral("System does not support OpenGL QuadBuffer!")
               : QStringLiteral("The program should be restarted to activate stereo"));
  }
  return true;
}

void CmdApplyOption::setStereoIOD(int theValue)
{
  performLocked(
    [&]()
    {
      myController->renderSettings.stereoIOD = theValue / 100.0 * 0.29 + 0.01;
      if (myController->renderSettings.stereoMode != 0 && !myController->renderSettings.isOrthographic)
      {
        myController->invalidateView();
      }
      return CmdResult_Done;
    });
}

void CmdApplyOption::setStereoZFocus(int theValue)
{
  performLocked(
    [&]()
    {
      myController->renderSettings.stereoZFocus = theValue * 0.01 * 2.0 + 0.5;
      if (myController->renderSettings.stereoMode != 0 && !myController->renderSettings.isOrthographic)
      {
        myController->invalidateView();
      }
      return CmdResult_Done;
    });
}

void CmdApplyOption::setIsoOnMesh(bool theValue)
{
  Corvisto& aCtrl = *myController;
  performLocked(
    [&]()
    {
      if (aCtrl.defaultStyle->IsoOnTriangulation() == theValue)
      {
        return CmdResult_Done;
      }
      aCtrl.defaultStyle->SetIsoOnTriangulation(theValue);
      if (aCtrl.context.IsNull())
      {
        return CmdResult_Done;
      }
      AIS_ListOfInteractive anObjects;
      aCtrl.context->DisplayedObjects(anObjects);
      bool isUpdated = false;
      for (const opencascade::handle<AIS_InteractiveObject>& anObj : anObjects)
      {
        if (!OcctContext::getShapePrs(anObj).IsNull())
        {
          anObj->SetToUpdate(0);
          aCtrl.context->Update(anObj, false);
          isUpdated = true;
        }
      }
      if (isUpdated)
      {
        aCtrl.invalidateView();
      }
      return CmdResult_Done;
    });
}

void CmdApplyOption::setMeshEdgesLimit(int theLimit)
{
  Corvisto& aCtrl = *myController;
  if (aCtrl.defaultStyle->meshEdgesLimit == theLimit)
  {
    return;
  }
  performLocked(
    [&]()
    {
      const int anOldLimit = aCtrl.defaultStyle->meshEdgesLimit;
      aCtrl.defaultStyle->meshEdgesLimit = theLimit;
      // Only a nodal colour scale draws mesh edges.
      if (!aCtrl.context.IsNull() && !aCtrl.defaultStyle->colorScaleProperty.IsNull()
          && updateMeshEdges(aCtrl, anOldLimit, theLimit))
      {
        aCtrl.invalidateView();
      }
      return CmdResult_Done;
    });
}

void CmdApplyOption::updateCappingTexture(bool theIsOn)
{
  Corvisto& aCtrl = *myController;
  performLocked(
    [&]()
    {
      bool isChanged = false;
      opencascade::handle<Graphic3d_Texture2Dmanual> aTexture;
      for (Graphic3d_SequenceOfHClipPlane::Iterator aPlaneIt(*aCtrl.clipPlanes); aPlaneIt.More(); aPlaneIt.Next())
      {
        const opencascade::handle<Graphic3d_ClipPlane>& aPlane = aPlaneIt.Value();
        if (!theIsOn)
        {
          isChanged = isChanged || !aPlane->CappingTexture().IsNull();
          aPlane->SetCappingTexture(opencascade::handle<Graphic3d_TextureMap>());
          continue;
        }
        if (!aPlane->CappingTexture().IsNull())
        {
          continue;
        }
        if (aTexture.IsNull())
        {
          opencascade::handle<PixMapQt> anImage = new PixMapQt();
          if (!anImage->Load(QStringLiteral("qrc:///images/hatch.png")))
          {
            sendFail(QStringLiteral("Internal Error. hatch.png is not found!"));
            return CmdResult_Done;
          }
          PixMapQt::SwapToRgba(*anImage);
          if (anImage->IsTopDown())
          {
            PixMapQt::FlipY(*anImage);
            anImage->SetTopDown(false);
          }
          aTexture = new Graphic3d_Texture2Dmanual(anImage);
          aTexture->EnableModulate();
          aTexture->EnableRepeat();
        }
        aPlane->SetCappingTexture(aTexture);
        isChanged = true;
      }
      if (isChanged)
      {
        aCtrl.updateCappingTextureScale();
        aCtrl.invalidateView();
      }
      return CmdResult_Done;
    });
}

void CmdApplyOption::setCappingGlobalMaterial(bool theIsGlobal)
{
  performLocked(
    [&]()
    {
      bool isChanged = false;
      for (Graphic3d_SequenceOfHClipPlane::Iterator aPlaneIt(*myController->clipPlanes); aPlaneIt.More();
           aPlaneIt.Next())
      {
        if (aPlaneIt.Value()->ToUseObjectMaterial() == theIsGlobal)
        {
          aPlaneIt.Value()->SetUseObjectMaterial(!theIsGlobal);
          isChanged = true;
        }
      }
      if (isChanged)
      {
        myController->invalidateView();
      }
      return CmdResult_Done;
    });
}

void CmdApplyOption::updateTextures()
{
  Corvisto& aCtrl = *myController;
  if (aCtrl.context.IsNull())
  {
    return;
  }
  aCtrl.updateDisplayModeMask();
  if (aCtrl.context->UpdateTextureMaps())
  {
    aCtrl.invalidateView();
  }
}
