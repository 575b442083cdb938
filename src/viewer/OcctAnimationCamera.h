#ifndef VMX_VIEWER_OCCTANIMATIONCAMERA_H
#define VMX_VIEWER_OCCTANIMATIONCAMERA_H

#include "viewer/CadStorableObject.h"

#include <AIS_AnimationCamera.hxx>
#include <NCollection_Array1.hxx>

//! Animates the view's camera from a start camera to an end camera. Every
//! step first gives both cameras the view camera's current projection, field
//! of view, clipping and aspect (a resize or a projection option may have
//! changed them since the animation was built); positions and orientations
//! stay, and so do the scales in orthographic projection.
class OcctAnimationCamera : public AIS_AnimationCamera, public CadStorableObject
{
  DEFINE_STANDARD_RTTIEXT(OcctAnimationCamera, AIS_AnimationCamera)
public:
  //! Format version of the flat form and of the stream record.
  static constexpr double FormatVersion = 2.0;
  //! Number of values of the flat form.
  static constexpr int NbFlatValues = 23;

  //! An animation named theName on theView, with default start and end cameras.
  OcctAnimationCamera(const TCollection_AsciiString& theName, const opencascade::handle<V3d_View>& theView);

  //! Flat form, bounds 1 to 23: version, start time, own duration, the two
  //! extra values, then centre, eye and up of the start and of the end camera.
  void Store(NCollection_Array1<double>& theValues) const;

  //! Takes the flat form. False, with nothing changed, unless it holds 23
  //! finite values of version 2 with non-zero up vectors and eyes apart from
  //! their centres.
  bool Restore(const NCollection_Array1<double>& theValues);

  //! Writes the record: type name "OcctAnimationCamera", the animation's
  //! name, the 23 doubles.
  bool Store(std::ostream& theStream, CadWriterContext& theContext) const override;

  //! Reads the payload of a record whose header theContext has read. A
  //! record of another version is skipped whole (result: the stream state).
  //! False, with nothing changed, for a truncated record, a length that does
  //! not fit the stream or values that the flat form refuses.
  bool Restore(std::istream& theStream, CadReaderContext& theContext) override;

public:
  double extraParam1 = 0.0; //!< carried through Store and Restore only
  double extraParam2 = 0.0; //!< carried through Store and Restore only

protected:
  //! Both cameras take the view camera's projection (see the class).
  void normalizeCamera();

  //! theCamera takes every parameter of theReference but keeps its centre,
  //! eye and up, and its scale when theReference is orthographic.
  static void normalizeCamera(Graphic3d_Camera& theCamera, const opencascade::handle<Graphic3d_Camera>& theReference);

  //! Normalises the cameras, then interpolates; nothing without view or cameras.
  void update(const AIS_AnimationProgress& theProgress) override;
};

DEFINE_STANDARD_HANDLE(OcctAnimationCamera, AIS_AnimationCamera)

#endif
