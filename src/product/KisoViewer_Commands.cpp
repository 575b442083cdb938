// Commands picked on the 3D mouse: the answer on the library's thread, the
// action on the GUI thread.

#include "product/KisoViewer.h"
#include "product/KisoViewerCommands.h"

#include "kinelib/KinelibCommands.h"

#include <QDebug>
#include <QMetaObject>
#include <QThread>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
  namespace Id = vmxkl::CommandId;

  const KisoViewer::KlResult THE_UNKNOWN_COMMAND = static_cast<KisoViewer::KlResult>(0xFFFFFFFFu);

  bool hasPart(const std::string& theId, const char* thePart) { return theId.find(thePart) != std::string::npos; }

  //! What a command does on the GUI thread.
  using BoundAction = void (*)(KisoViewer& theViewer);

  struct Binding
  {
    const char* Id;
    BoundAction Action; //!< null: answered, nothing to do
  };

  void showSectionPlane(KisoViewer& theViewer, const QString& thePlane)
  {
    theViewer.setClipPlaneNormal(thePlane, -1, false);
    theViewer.setClipPlanePosition(0.0);
    emit theViewer.activateSection();
  }

  template <OcctDisplayMode theMode> void showStyle(KisoViewer& theViewer)
  {
    theViewer.UpdateDisplayModes(theMode);
    emit theViewer.activateStyle();
  }

  template <Corvisto::CmdId theCommand> void showOrientation(KisoViewer& theViewer)
  {
    theViewer.cadRunCommand(theCommand);
    emit theViewer.activateOrientation();
  }

  //! One row per command of the 3D-mouse table.
  const Binding THE_BINDINGS[] = {
    {Id::MenuOpen, [](KisoViewer& theViewer) { theViewer.showImportDialog(); }},
    {Id::MenuClose, [](KisoViewer& theViewer) { theViewer.closeStudy(); }},
    {Id::MenuScreenshot, [](KisoViewer& theViewer) { theViewer.makeScreenShot(); }},
    {Id::MenuPrint, [](KisoViewer& theViewer) { theViewer.printViewer(); }},
    {Id::MenuModelInfo, nullptr},
    {Id::MenuOptions, [](KisoViewer& theViewer) { emit theViewer.activateOptions(); }},
    {Id::MenuAbout, [](KisoViewer& theViewer) { emit theViewer.activateAbout(); }},
    {Id::MenuQuit, [](KisoViewer& theViewer) { emit theViewer.activateQuit(); }},
    {Id::StyleShaded, &showStyle<DisplayMode_SmoothShading>},
    {Id::StyleShadedEdges, &showStyle<DisplayMode_EdgeShading>},
    {Id::StyleWireframe, &showStyle<DisplayMode_Wireframe>},
    {Id::StyleWireframeHiddenLines, &showStyle<DisplayMode_WireframeHLR>},
    {Id::OrientationTop, &showOrientation<Corvisto::CmdId_CmdNavigationAction_Top>},
    {Id::OrientationLeft, &showOrientation<Corvisto::CmdId_CmdNavigationAction_Left>},
    {Id::OrientationRight, &showOrientation<Corvisto::CmdId_CmdNavigationAction_Right>},
    {Id::OrientationBottom, &showOrientation<Corvisto::CmdId_CmdNavigationAction_Bottom>},
    {Id::OrientationFront, &showOrientation<Corvisto::CmdId_CmdNavigationAction_Front>},
    {Id::OrientationBack, &showOrientation<Corvisto::CmdId_CmdNavigationAction_Back>},
    {Id::OrientationIso1, &showOrientation<Corvisto::CmdId_CmdNavigationAction_Isometric1>},
    {Id::OrientationIso2, &showOrientation<Corvisto::CmdId_CmdNavigationAction_Isometric2>},
    {Id::SectionCmd, [](KisoViewer& theViewer) { emit theViewer.activateSection(); }},
    {Id::SectionNo, [](KisoViewer& theViewer) { showSectionPlane(theViewer, QStringLiteral("OFF")); }},
    {Id::SectionX, [](KisoViewer& theViewer) { showSectionPlane(theViewer, QStringLiteral("DX")); }},
    {Id::SectionY, [](KisoViewer& theViewer) { showSectionPlane(theViewer, QStringLiteral("DY")); }},
    {Id::SectionZ, [](KisoViewer& theViewer) { showSectionPlane(theViewer, QStringLiteral("DZ")); }},
    {Id::ExplodeCmd, [](KisoViewer& theViewer) { emit theViewer.activateExplode(); }},
    {Id::MaterialsCmd, [](KisoViewer& theViewer) { emit theViewer.activateMaterials(); }},
    {Id::MassProperties, [](KisoViewer& theViewer) { emit theViewer.activateMassProps(); }},
  };

  const Binding* bindingOf(const std::string& theId)
  {
    for (const Binding& aBinding : THE_BINDINGS)
    {
      if (theId == aBinding.Id)
        return &aBinding;
    }
    return nullptr;
  }

  //! What an id of a known group without a row of its own does; null for
  //! an id of no group.
  BoundAction groupAction(const std::string& theId)
  {
    if (hasPart(theId, "ID_STYLE"))
      return [](KisoViewer& theViewer) { emit theViewer.activateStyle(); };
    if (hasPart(theId, "ID_ORIENTATION"))
      return [](KisoViewer& theViewer) { emit theViewer.activateOrientation(); };
    if (hasPart(theId, "ID_SECTION"))
      return [](KisoViewer& theViewer) { showSectionPlane(theViewer, QString()); };
    if (hasPart(theId, "ID_MEASURE"))
      return [](KisoViewer& theViewer) { emit theViewer.activateMeasure(); };
    return nullptr;
  }
}

std::vector<std::string> KisoViewerCommands::BoundIds()
{
  std::vector<std::string> anIds;
  for (const Binding& aBinding : THE_BINDINGS)
  {
    anIds.emplace_back(aBinding.Id);
  }
  return anIds;
}

KisoViewer::KlResult KisoViewer::SetActiveCommand(std::string theCommandId)
{
  std::function<void()> anAction;
  const KlResult aResult = CommandAction(theCommandId, isModelLoaded(), anAction);
  if (anAction)
  {
    if (QThread::currentThread() == thread())
    {
      anAction();
    }
    else
    {
      // Posted events to one receiver keep their order.
      QMetaObject::invokeMethod(this, anAction, Qt::QueuedConnection);
    }
  }
  return aResult;
}

KisoViewer::KlResult KisoViewer::CommandAction(const std::string& theId, bool theIsModelLoaded,
                                               std::function<void()>& theAction)
{
  theAction = nullptr;
  if (theId.empty())
  {
    return THE_UNKNOWN_COMMAND;
  }
  const Binding* aBinding = bindingOf(theId);
  if (hasPart(theId, "ID_MENU"))
  {
    qDebug() << QString::fromStdString(theId) << "menu";
    if (aBinding != nullptr && aBinding->Action != nullptr)
    {
      const BoundAction aRun = aBinding->Action;
      theAction = [this, aRun] { aRun(*this); };
    }
    return 0;
  }
  if (!theIsModelLoaded)
  {
    return THE_UNKNOWN_COMMAND;
  }
  const BoundAction aRun = aBinding != nullptr ? aBinding->Action : groupAction(theId);
  if (aRun == nullptr)
  {
    return THE_UNKNOWN_COMMAND;
  }
  theAction = [this, aRun] { aRun(*this); };
  return 0;
}
