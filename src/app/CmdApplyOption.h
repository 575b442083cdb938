#ifndef VMX_APP_CMDAPPLYOPTION_H
#define VMX_APP_CMDAPPLYOPTION_H

#include "app/CmdBase.h"

#include <QString>
#include <QVariant>

#include <functional>

class QQuickWindow;

//! Applies one option value, announced by an option page, to the controller,
//! the viewer, the default presentation style, the log printer, the language
//! or OCCT's data-exchange parameters. One-shot: made for one change.
//!
//! Runs on the GUI thread. Changes of the context, the styles and the render
//! settings are made under the controller mutex (performLocked); single-word
//! switches are written without it.
class CmdApplyOption : public CmdBase
{
  DEFINE_STANDARD_RTTIEXT(CmdApplyOption, CmdBase)
public:
  //! The catalogue an id belongs to.
  enum OptionGroup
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

protected:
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
  //! The general options of language, background, log, input and viewer
  //! switches; false when the id is none of them.
  bool applyViewerSwitch();
  //! The visualization options of rendering, meshing and ray tracing; false
  //! when the id is none of them.
  bool applyRenderingOption();
  //! Mesher minimum size by the level, in the document unit.
  void updateMesherMinSize();
  void setIsoOnMesh(bool theValue);
  void setMeshEdgesLimit(int theLimit);
  void setCappingGlobalMaterial(bool theIsGlobal);
  //! Applies the view-relevant part of the requested rendering parameters
  //! to the view and redraws when the view's differ. Lock held by caller.
  void copyParamsToView(bool theToCompare = true);
  //! Texture settings changed: re-evaluate texture maps and redraw.
  void updateTextures();
  //! Runs theWork under the controller mutex (performLocked).
  void locked(const std::function<void()>& theWork);
  //! Parts of the appliers, by subject; each false when the id is none of its own.
  bool applyStatisticsOption();
  bool applyHighlightOption();
  bool applyMesherOption();
  bool applyRayTracingOption();
  bool applyStereoOption();

protected:
  QString myOptionId;  //!< set once at construction
  QVariant myValue;    //!< set once at construction
  OptionGroup myGroup; //!< set once at construction
};

DEFINE_STANDARD_HANDLE(CmdApplyOption, CmdBase)

#endif
