#ifndef VMX_APP_CMDAPPLYOPTION_H
#define VMX_APP_CMDAPPLYOPTION_H

#include "app/CmdBase.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class Graphic3d_RenderingParams;
class QQuickWindow;
struct OcctRenderSettings;

//! Applies one option value, announced by an option page, to the controller,
//! the viewer, the default presentation style, the log printer, the language
//! or OCCT's data-exchange parameters. One-shot: made for one change.
//!
//! Each catalogue has a table of handlers, id to function, in a file of its
//! own subject: CmdApplyOption_General.cpp, CmdApplyOption_Vis.cpp and
//! CmdApplyOption_Exchange.cpp.
//!
//! Runs on the GUI thread. Changes of the context, the styles and the render
//! settings are made under the controller mutex (performLocked); single-word
//! switches are written without it. The render settings are never written in
//! place: a copy is edited and handed to Corvisto::applyRenderSettings
//! (editRenderSettings), as the render thread reads them under that mutex.
class CmdApplyOption : public CmdBase
{
  DEFINE_STANDARD_RTTIEXT(CmdApplyOption, CmdBase)
public:
  //! The catalogue an id belongs to. Fixed underlying type: a value from
  //! outside the list (a caller's int) is held as it is and refused.
  enum OptionGroup : int
  {
    OptionGroup_General = 0,
    OptionGroup_Visualization = 1,
    OptionGroup_ImportExport = 2
  };

  CmdApplyOption(Corvisto* theController, const QString& theId, const QVariant& theValue, OptionGroup theGroup);

  //! Declares the data-exchange parameters (units, STEP, IGES, the mesh
  //! readers) and sets the STEP/IGES reading defaults. Once, at start-up.
  static void InitStatic();

  //! Deflection of the default style by the controller's mesh quality
  //! level. Takes no lock: the caller holds the controller mutex.
  static void setMeshQuality(const Corvisto* theController);

  //! Selection highlight colour of faces (theIsFace) or edges; an invalid
  //! colour or a null controller does nothing. Without a context only the
  //! call is accepted: createAisContext() applies the stored colours.
  static void SetSelectionColor(Corvisto* theController, const QVariant& theColor, bool theIsFace);

  //! Writes n to the data-exchange parameter theId when the parameter takes
  //! it: OCCT itself accepts values outside an enumeration or an integer
  //! range, which then read as nothing. A refusal is logged as a warning
  //! "param <id> command returned false". True when written.
  static bool setStaticParameter(const QString& theId, int theValue);

  //! Quad-buffer stereo (mode 9) needs stereo buffers in the window's OpenGL
  //! context: without them, the failure is logged ("System does not support
  //! OpenGL QuadBuffer!" when the window asked for them, else "The program
  //! should be restarted to activate stereo"). False, with nothing logged,
  //! while the window has no context yet: the capability adaptation asks
  //! again once it has one. GUI thread.
  static bool checkQuadBufferStereo(const QQuickWindow* theWindow);

  //! The ids theGroup's table has a handler for (rows with nothing to apply
  //! included); empty for an unknown group.
  static QStringList HandledIds(OptionGroup theGroup);

protected:
  //! Applies the command's value of one option.
  using Handler = void (*)(CmdApplyOption& theCmd);
  using HandlerTable = QHash<QString, Handler>;

  //! The handler of myOptionId in theTable; null when it has none.
  Handler findHandler(const HandlerTable& theTable) const { return theTable.value(myOptionId, nullptr); }

  //! Edits a copy of the controller's render settings with theEdit and hands
  //! it to Corvisto::applyRenderSettings, the copy taken under the controller
  //! mutex. Returns the OcctRenderChange flags of what changed.
  int editRenderSettings(const std::function<void(OcctRenderSettings&)>& theEdit);

  //! Stores theValue in the render settings (editRenderSettings) and puts it
  //! on the view, with a redraw, when the view shows another value or when
  //! asked not to compare. Controller mutex held by the caller. Defined in
  //! CmdApplyOption_RenderParam.h.
  template <typename T> void setViewParam(T Graphic3d_RenderingParams::*theField, T theValue, bool theToCompare = true);

  //! 0, also for an unknown id (logged); 1 for a group row or an unknown group.
  CmdResult perform() override;

  void applyGeneralOption();
  void applyVisualizationOption();
  void applyExchangeOption();

  //! @name setters shared with the product's applier; each takes the lock itself
  //! Orthographic flag := !theValue; redraw when it changed.
  void setPerspective(bool theValue);
  //! Stores the mode (mode 9 checks the window's stereo buffers first);
  //! switching stereo on leaves the orthographic projection.
  void setStereoMode(int theMode);
  void setStereoIOD(int theValue);
  void setStereoZFocus(int theValue);
  //! The hatch texture on every clip plane's cap (on), or none (off).
  void updateCappingTexture(bool theIsOn);

private:
  //! The handlers of each catalogue, each in its subject's file.
  struct GeneralHandlers;
  struct VisualizationHandlers;
  struct ExchangeHandlers;
  //! Their tables, id to handler, made once.
  static const HandlerTable& generalTable();
  static const HandlerTable& visualizationTable();
  static const HandlerTable& exchangeTable();

  //! Mesher minimum size by the level, in the document unit.
  void updateMesherMinSize();
  void setIsoOnMesh(bool theValue);
  void setMeshEdgesLimit(int theLimit);
  void setCappingGlobalMaterial(bool theIsGlobal);
  //! Texture settings changed: re-evaluate texture maps and redraw.
  void updateTextures();
  //! Runs theWork under the controller mutex (performLocked).
  void locked(const std::function<void()>& theWork);

protected:
  QString myOptionId;  //!< set once at construction
  QVariant myValue;    //!< set once at construction
  OptionGroup myGroup; //!< set once at construction
};

DEFINE_STANDARD_HANDLE(CmdApplyOption, CmdBase)

#endif
