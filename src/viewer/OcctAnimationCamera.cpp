#include "viewer/OcctAnimationCamera.h"

#include <Graphic3d_Camera.hxx>
#include <V3d_View.hxx>

#include <cmath>
#include <istream>
#include <ostream>

IMPLEMENT_STANDARD_RTTIEXT(OcctAnimationCamera, AIS_AnimationCamera)

namespace
{
  const char* const THE_TYPE_NAME = "OcctAnimationCamera";

  //! Bytes of the payload: the flat form.
  const std::int64_t THE_PAYLOAD_SIZE = 8 * OcctAnimationCamera::NbFlatValues;

  gp_XYZ xyzAt(const NCollection_Array1<double>& theValues, int theIndex)
  {
    return gp_XYZ(theValues(theIndex), theValues(theIndex + 1), theValues(theIndex + 2));
  }

  void putXyz(NCollection_Array1<double>& theValues, int theIndex, const gp_XYZ& theXyz)
  {
    theValues(theIndex) = theXyz.X();
    theValues(theIndex + 1) = theXyz.Y();
    theValues(theIndex + 2) = theXyz.Z();
  }

  void putCamera(NCollection_Array1<double>& theValues, int theIndex, const Handle(Graphic3d_Camera)& theCamera)
  {
    putXyz(theValues, theIndex, theCamera->Center().XYZ());
    putXyz(theValues, theIndex + 3, theCamera->Eye().XYZ());
    putXyz(theValues, theIndex + 6, theCamera->Up().XYZ());
  }

  //! Centre, eye and up at theIndex make a camera: eye apart from the centre, up not zero.
  bool isCameraValid(const NCollection_Array1<double>& theValues, int theIndex)
  {
    const gp_XYZ aCenter = xyzAt(theValues, theIndex);
    const gp_XYZ anEye = xyzAt(theValues, theIndex + 3);
    const gp_XYZ anUp = xyzAt(theValues, theIndex + 6);
    return (anEye - aCenter).Modulus() > gp::Resolution() && anUp.Modulus() > gp::Resolution();
  }

  void takeCamera(const Handle(Graphic3d_Camera)& theCamera, const NCollection_Array1<double>& theValues, int theIndex)
  {
    // 7.6: SetCenter keeps the eye and SetEye the centre: set both at once.
    theCamera->SetEyeAndCenter(gp_Pnt(xyzAt(theValues, theIndex + 3)), gp_Pnt(xyzAt(theValues, theIndex)));
    theCamera->SetUp(gp_Dir(xyzAt(theValues, theIndex + 6)));
    theCamera->InvalidateOrientation();
  }
}

OcctAnimationCamera::OcctAnimationCamera(const TCollection_AsciiString& theName, const Handle(V3d_View)& theView)
: AIS_AnimationCamera(theName, theView)
{
  // The base leaves both cameras null.
  myCamStart = new Graphic3d_Camera();
  myCamEnd = new Graphic3d_Camera();
}

void OcctAnimationCamera::Store(NCollection_Array1<double>& theValues) const
{
  theValues.Resize(1, NbFlatValues, false);
  theValues(1) = FormatVersion;
  theValues(2) = StartPts();
  theValues(3) = OwnDuration();
  theValues(4) = extraParam1;
  theValues(5) = extraParam2;
  const Handle(Graphic3d_Camera) aDefault = new Graphic3d_Camera();
  putCamera(theValues, 6, myCamStart.IsNull() ? aDefault : myCamStart);
  putCamera(theValues, 15, myCamEnd.IsNull() ? aDefault : myCamEnd);
}

bool OcctAnimationCamera::Restore(const NCollection_Array1<double>& theValues)
{
  if (theValues.Length() != NbFlatValues)
  {
    return false;
  }
  // Check everything first: a refusal leaves the animation as it was.
  for (int anIndex = theValues.Lower(); anIndex <= theValues.Upper(); ++anIndex)
  {
    if (!std::isfinite(theValues(anIndex)))
    {
      return false;
    }
  }
  const NCollection_Array1<double> aValues(theValues.First(), 1, NbFlatValues);
  if (std::trunc(aValues(1)) != FormatVersion || !isCameraValid(aValues, 6) || !isCameraValid(aValues, 15))
  {
    return false;
  }

  SetStartPts(aValues(2));
  SetOwnDuration(aValues(3));
  extraParam1 = aValues(4);
  extraParam2 = aValues(5);
  if (myCamStart.IsNull())
  {
    myCamStart = new Graphic3d_Camera();
  }
  if (myCamEnd.IsNull())
  {
    myCamEnd = new Graphic3d_Camera();
  }
  takeCamera(myCamStart, aValues, 6);
  takeCamera(myCamEnd, aValues, 15);
  return true;
}

bool OcctAnimationCamera::Store(std::ostream& theStream, CadWriterContext& theContext) const
{
  NCollection_Array1<double> aValues(1, NbFlatValues);
  Store(aValues);
  std::string aPayload;
  aPayload.reserve(size_t(THE_PAYLOAD_SIZE));
  for (int anIndex = 1; anIndex <= NbFlatValues; ++anIndex)
  {
    CadWriterContext::AppendDouble(aPayload, aValues(anIndex));
  }
  return theContext.WriteRecord(theStream, THE_TYPE_NAME, myName, aPayload);
}

bool OcctAnimationCamera::Restore(std::istream& theStream, CadReaderContext& theContext)
{
  const std::int64_t aRemaining = theContext.RecordLength() - theContext.ConsumedBytes();
  double aVersion = 0.0;
  if (aRemaining < 8 || !CadReaderContext::ReadDouble(theStream, aVersion))
  {
    return false;
  }

  // Bytes of the record after the version; the count comes from the file.
  const std::int64_t aRest = aRemaining - 8;
  const auto skipRest = [&](std::int64_t theCount)
  {
    if (theCount < 0)
    {
      return false;
    }
    const std::streampos aPos = theStream.tellg();
    if (aPos == std::streampos(-1))
    {
      theStream.ignore(theCount);
      return theStream.gcount() == theCount && theStream.good();
    }
    theStream.seekg(0, std::ios::end);
    const std::streampos anEnd = theStream.tellg();
    theStream.seekg(aPos);
    if (anEnd == std::streampos(-1) || std::int64_t(anEnd - aPos) < theCount)
    {
      return false;
    }
    theStream.seekg(theCount, std::ios::cur);
    return theStream.good();
  };

  if (!std::isfinite(aVersion) || std::trunc(aVersion) != FormatVersion)
  {
    return skipRest(aRest);
  }
  if (aRest < THE_PAYLOAD_SIZE - 8)
  {
    return false;
  }

  NCollection_Array1<double> aValues(1, NbFlatValues);
  aValues(1) = aVersion;
  for (int anIndex = 2; anIndex <= NbFlatValues; ++anIndex)
  {
    if (!CadReaderContext::ReadDouble(theStream, aValues(anIndex)))
    {
      return false;
    }
  }
  // A longer record of this version: its tail is not ours, step over it.
  if (aRest > THE_PAYLOAD_SIZE - 8 && !skipRest(aRest - (THE_PAYLOAD_SIZE - 8)))
  {
    return false;
  }
  if (!Restore(aValues))
  {
    return false;
  }
  myName = theContext.RecordName();
  return theStream.good();
}

void OcctAnimationCamera::normalizeCamera()
{
  if (myView.IsNull())
  {
    return;
  }
  const Handle(Graphic3d_Camera)& aViewCam = myView->Camera();
  if (!myCamStart.IsNull())
  {
    normalizeCamera(*myCamStart, aViewCam);
  }
  if (!myCamEnd.IsNull())
  {
    normalizeCamera(*myCamEnd, aViewCam);
  }
}

void OcctAnimationCamera::normalizeCamera(Graphic3d_Camera& theCamera, const Handle(Graphic3d_Camera)& theReference)
{
  if (theReference.IsNull())
  {
    return;
  }
  const double aScale = theCamera.Scale();
  const gp_Pnt aCenter = theCamera.Center();
  const gp_Pnt anEye = theCamera.Eye();
  const gp_Dir anUp = theCamera.Up();
  theCamera.Copy(theReference);
  theCamera.SetEyeAndCenter(anEye, aCenter);
  theCamera.SetUp(anUp);
  // In perspective the scale follows from distance and field of view.
  if (theReference->ProjectionType() == Graphic3d_Camera::Projection_Orthographic)
  {
    theCamera.SetScale(aScale);
  }
}

void OcctAnimationCamera::update(const AIS_AnimationProgress& theProgress)
{
  if (myView.IsNull() || myCamStart.IsNull() || myCamEnd.IsNull())
  {
    return;
  }
  normalizeCamera();
  AIS_AnimationCamera::update(theProgress);
}
