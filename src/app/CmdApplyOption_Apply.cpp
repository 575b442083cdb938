// The setters of CmdApplyOption that its handlers and the product's applier share.
#include "app/CmdApplyOption.h"

#include "app/Corvisto.h"
#include "services/PixMapQt.h"
#include "viewer/CafShapePrsWalk.h"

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

  //! The shape presentations whose mesh edges come or go with the limit
  //! are recomputed when the shown style draws them (with their owners),
  //! else their other modes are marked for later. True when one was
  //! recomputed. Controller mutex held.
  bool updateMeshEdges(Corvisto& theCtrl, int theOldLimit, int theNewLimit)
  {
    const OcctDefaultStyle& aStyle = *theCtrl.defaultStyle;
    const bool isShown = aStyle.DisplayMode() != 0 && aStyle.DisplayMode() != 1;
    bool isRecomputed = false;
    ForEachShapePrsObject(
      AllObjects(*theCtrl.context),
      [&](const opencascade::handle<AIS_InteractiveObject>& anObj, const opencascade::handle<CafShapePrs>& aPrs)
      {
        if (aStyle.toDrawMeshEdges(aPrs->NbTriangles(), theOldLimit)
            == aStyle.toDrawMeshEdges(aPrs->NbTriangles(), theNewLimit))
        {
          return;
        }
        if (isShown)
        {
          anObj->SetToUpdate();
          theCtrl.context->PendingUpdateAdd(anObj, 6);
          isRecomputed = true;
          return;
        }
        for (PrsMgr_Presentations::Iterator aPrsIt(anObj->Presentations()); aPrsIt.More(); aPrsIt.Next())
        {
          const int aMode = aPrsIt.Value()->Mode();
          if (aMode != 0 && aMode != 1)
          {
            anObj->SetToUpdate(aMode);
          }
        }
      });
    return isRecomputed;
  }
}

void CmdApplyOption::setPerspective(bool theValue)
{
  editRenderSettings([&](OcctRenderSettings& theSettings) { theSettings.isOrthographic = !theValue; });
}

void CmdApplyOption::setStereoMode(int theMode)
{
  Corvisto& aCtrl = *myController;
  locked(
    [&]()
    {
      if (theMode == aCtrl.renderSettings.stereoMode)
      {
        return;
      }
      if (theMode == 9)
      {
        checkQuadBufferStereo(aCtrl.window());
      }
      editRenderSettings(
        [&](OcctRenderSettings& theSettings)
        {
          if (theSettings.stereoMode == 0)
          {
            theSettings.isOrthographic = false;
          }
          theSettings.stereoMode = theMode;
        });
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
  editRenderSettings([&](OcctRenderSettings& theSettings) { theSettings.stereoIOD = theValue / 100.0 * 0.29 + 0.01; });
}

void CmdApplyOption::setStereoZFocus(int theValue)
{
  editRenderSettings([&](OcctRenderSettings& theSettings) { theSettings.stereoZFocus = theValue * 0.01 * 2.0 + 0.5; });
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
      bool isUpdated = false;
      ForEachShapePrsObject(
        ShownObjects(*aCtrl.context),
        [&](const opencascade::handle<AIS_InteractiveObject>& anObj, const opencascade::handle<CafShapePrs>&)
        {
          anObj->SetToUpdate(0);
          aCtrl.context->Update(anObj, false);
          isUpdated = true;
        });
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
