// Commands picked on the 3D mouse: the answer on the library's thread, the
// action on the GUI thread.

#include "product/KisoViewer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QThread>

#include <cstdint>

namespace
{
  const KisoViewer::KlResult THE_UNKNOWN_COMMAND = static_cast<KisoViewer::KlResult>(0xFFFFFFFFu);

  bool hasPart(const std::string& theId, const char* thePart) { return theId.find(thePart) != std::string::npos; }

  struct StyleRow
  {
    const char* Id;
    Corvisto::DisplayMode Mode;
  };

  const StyleRow THE_STYLES[] = {
    {"ID_STYLE_SHADED", Corvisto::DisplayMode_SmoothShading},
    {"ID_STYLE_SHADED_EDGES", Corvisto::DisplayMode_EdgeShading},
    {"ID_STYLE_WIREFRAME", Corvisto::DisplayMode_Wireframe},
    {"ID_STYLE_WIREFRAME_HIDDEN_LINES", Corvisto::DisplayMode_WireframeHLR},
  };

  struct OrientationRow
  {
    const char* Id;
    Corvisto::CmdId Command;
  };

  const OrientationRow THE_ORIENTATIONS[] = {
    {"ID_ORIENTATION_TOP", Corvisto::CmdId_CmdNavigationAction_Top},
    {"ID_ORIENTATION_LEFT", Corvisto::CmdId_CmdNavigationAction_Left},
    {"ID_ORIENTATION_RIGHT", Corvisto::CmdId_CmdNavigationAction_Right},
    {"ID_ORIENTATION_BOTTOM", Corvisto::CmdId_CmdNavigationAction_Bottom},
    {"ID_ORIENTATION_FRONT", Corvisto::CmdId_CmdNavigationAction_Front},
    {"ID_ORIENTATION_BACK", Corvisto::CmdId_CmdNavigationAction_Back},
    {"ID_ORIENTATION_ISO1", Corvisto::CmdId_CmdNavigationAction_Isometric1},
    {"ID_ORIENTATION_ISO2", Corvisto::CmdId_CmdNavigationAction_Isometric2},
  };

  //! Plane name of a section command; empty for an id that names none.
  QString sectionPlaneOf(const std::string& theId)
  {
    if (theId == "ID_SECTION_NO")
      return QStringLiteral("OFF");
    if (theId == "ID_SECTION_X")
      return QStringLiteral("DX");
    if (theId == "ID_SECTION_Y")
      return QStringLiteral("DY");
    if (theId == "ID_SECTION_Z")
      return QStringLiteral("DZ");
    return QString();
  }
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
  if (hasPart(theId, "ID_MENU"))
  {
    qDebug() << QString::fromStdString(theId) << "menu";
    if (theId == "ID_MENU_OPEN")
      theAction = [this] { showImportDialog(); };
    else if (theId == "ID_MENU_CLOSE")
      theAction = [this] { closeStudy(); };
    else if (theId == "ID_MENU_SCREENSHOT")
      theAction = [this] { makeScreenShot(); };
    else if (theId == "ID_MENU_PRINT")
      theAction = [this] { printViewer(); };
    else if (theId == "ID_MENU_OPTIONS")
      theAction = [this] { emit activateOptions(); };
    else if (theId == "ID_MENU_ABOUT")
      theAction = [this] { emit activateAbout(); };
    else if (theId == "ID_MENU_QUIT")
      theAction = [] { QCoreApplication::quit(); };
    return 0;
  }
  if (!theIsModelLoaded)
  {
    return THE_UNKNOWN_COMMAND;
  }
  if (hasPart(theId, "ID_STYLE"))
  {
    int aMode = -1;
    for (const StyleRow& aRow : THE_STYLES)
    {
      if (theId == aRow.Id)
        aMode = aRow.Mode;
    }
    theAction = [this, aMode] {
      if (aMode >= 0)
        UpdateDisplayModes(aMode);
      emit activateStyle();
    };
    return 0;
  }
  if (hasPart(theId, "ID_ORIENTATION"))
  {
    int aCommand = -1;
    for (const OrientationRow& aRow : THE_ORIENTATIONS)
    {
      if (theId == aRow.Id)
        aCommand = aRow.Command;
    }
    theAction = [this, aCommand] {
      if (aCommand >= 0)
        cadRunCommand(Corvisto::CmdId(aCommand));
      emit activateOrientation();
    };
    return 0;
  }
  if (hasPart(theId, "ID_SECTION"))
  {
    if (theId == "ID_SECTION_CMD")
    {
      theAction = [this] { emit activateSection(); };
      return 0;
    }
    const QString aPlane = sectionPlaneOf(theId);
    theAction = [this, aPlane] {
      setClipPlaneNormal(aPlane, -1, false);
      setClipPlanePosition(0.0);
      emit activateSection();
    };
    return 0;
  }
  if (theId == "ID_EXPLODE_CMD")
    theAction = [this] { emit activateExplode(); };
  else if (theId == "ID_MATERIALS_CMD")
    theAction = [this] { emit activateMaterials(); };
  else if (hasPart(theId, "ID_MEASURE"))
    theAction = [this] { emit activateMeasure(); };
  else if (theId == "ID_MASS_PROPERTIES")
    theAction = [this] { emit activateMassProps(); };
  else
    return THE_UNKNOWN_COMMAND;
  return 0;
}
