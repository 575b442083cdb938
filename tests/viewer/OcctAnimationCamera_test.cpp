#include "viewer/OcctAnimationCamera.h"

#include "support/ViewerTestKit.h"

#include <Graphic3d_Camera.hxx>
#include <V3d_View.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

namespace
{
  //! Exposes the protected name, which the stream restore sets.
  class TestAnimation : public OcctAnimationCamera
  {
  public:
    using OcctAnimationCamera::OcctAnimationCamera;
  };

  Handle(Graphic3d_Camera) newCamera(const gp_Pnt& theEye, const gp_Pnt& theCenter, const gp_Dir& theUp,
                                     double theScale)
  {
    Handle(Graphic3d_Camera) aCam = new Graphic3d_Camera();
    aCam->SetEyeAndCenter(theEye, theCenter);
    aCam->SetUp(theUp);
    aCam->OrthogonalizeUp();
    aCam->SetScale(theScale);
    return aCam;
  }

  //! An animation with every stored value distinct.
  Handle(OcctAnimationCamera) filledAnimation(const Handle(V3d_View)& theView = Handle(V3d_View)())
  {
    Handle(OcctAnimationCamera) anAnim = new OcctAnimationCamera("CAM", theView);
    anAnim->SetStartPts(0.25);
    anAnim->SetOwnDuration(1.5);
    anAnim->extraParam1 = 3.0;
    anAnim->extraParam2 = -4.0;
    anAnim->SetCameraStart(newCamera(gp_Pnt(10, 20, 30), gp_Pnt(1, 2, 3), gp_Dir(0, 0, 1), 50.0));
    anAnim->SetCameraEnd(newCamera(gp_Pnt(-5, 7, 9), gp_Pnt(0, 1, 0), gp_Dir(1, 0, 0), 20.0));
    return anAnim;
  }

  std::vector<double> flatOf(const OcctAnimationCamera& theAnim)
  {
    NCollection_Array1<double> aValues(1, 1);
    theAnim.Store(aValues);
    return std::vector<double>(aValues.begin(), aValues.end());
  }

  std::string recordOf(const OcctAnimationCamera& theAnim)
  {
    std::ostringstream aStream;
    CadWriterContext aWriter;
    EXPECT_TRUE(theAnim.Store(aStream, aWriter));
    return aStream.str();
  }

  //! A record of type OcctAnimationCamera with the given length field and payload.
  std::string handMadeRecord(const std::string& theName, const std::vector<double>& thePayload, int theLengthDelta = 0)
  {
    std::string aPayload;
    for (double aValue : thePayload)
    {
      CadWriterContext::AppendDouble(aPayload, aValue);
    }
    std::ostringstream aStream;
    CadWriterContext::WriteRecord(aStream, "OcctAnimationCamera", theName.c_str(), aPayload);
    std::string aRecord = aStream.str();
    std::string aLength;
    CadWriterContext::AppendInt32(aLength, std::int32_t(aRecord.size()) + theLengthDelta);
    aRecord.replace(0, 4, aLength);
    return aRecord;
  }

  void expectSamePosition(const Handle(Graphic3d_Camera)& theExpected, const Handle(Graphic3d_Camera)& theActual)
  {
    EXPECT_NEAR(0.0, theExpected->Eye().Distance(theActual->Eye()), 1e-9);
    EXPECT_NEAR(0.0, theExpected->Center().Distance(theActual->Center()), 1e-9);
    EXPECT_NEAR(0.0, theExpected->Up().XYZ().Subtracted(theActual->Up().XYZ()).Modulus(), 1e-9);
  }
}

TEST(OcctAnimationCamera, ConstructionMakesBothCameras)
{
  Handle(OcctAnimationCamera) anAnim = new OcctAnimationCamera("CAM", Handle(V3d_View)());
  EXPECT_STREQ("CAM", anAnim->Name().ToCString());
  EXPECT_FALSE(anAnim->CameraStart().IsNull());
  EXPECT_FALSE(anAnim->CameraEnd().IsNull());
  EXPECT_EQ(0.0, anAnim->extraParam1);
  EXPECT_EQ(0.0, anAnim->extraParam2);
  EXPECT_STREQ("OcctAnimationCamera", anAnim->DynamicType()->Name());
  EXPECT_TRUE(anAnim->IsKind(STANDARD_TYPE(AIS_AnimationCamera)));
  // Without a view a step does nothing (and does not crash).
  anAnim->SetOwnDuration(1.0);
  anAnim->Start(false);
  EXPECT_NO_THROW(anAnim->Update(0.5));
}

TEST(OcctAnimationCamera, FlatFormRoundTrip)
{
  Handle(OcctAnimationCamera) anAnim = filledAnimation();
  const std::vector<double> aFlat = flatOf(*anAnim);
  ASSERT_EQ(23u, aFlat.size());
  EXPECT_EQ(2.0, aFlat[0]);
  EXPECT_EQ(0.25, aFlat[1]);
  EXPECT_EQ(1.5, aFlat[2]);
  EXPECT_EQ(3.0, aFlat[3]);
  EXPECT_EQ(-4.0, aFlat[4]);
  EXPECT_EQ(1.0, aFlat[5]);   // start centre x
  EXPECT_EQ(10.0, aFlat[8]);  // start eye x
  EXPECT_EQ(-5.0, aFlat[17]); // end eye x

  Handle(OcctAnimationCamera) aCopy = new OcctAnimationCamera("other", Handle(V3d_View)());
  NCollection_Array1<double> aValues(1, 23);
  anAnim->Store(aValues);
  ASSERT_TRUE(aCopy->Restore(aValues));
  EXPECT_EQ(aFlat, flatOf(*aCopy));
  EXPECT_EQ(0.25, aCopy->StartPts());
  EXPECT_EQ(1.5, aCopy->OwnDuration());
  expectSamePosition(anAnim->CameraStart(), aCopy->CameraStart());
  expectSamePosition(anAnim->CameraEnd(), aCopy->CameraEnd());

  // Bounds other than 1 to 23 are fine as long as there are 23 values.
  NCollection_Array1<double> aShifted(0, 22);
  for (int anIndex = 0; anIndex < 23; ++anIndex)
  {
    aShifted(anIndex) = aValues(anIndex + 1);
  }
  Handle(OcctAnimationCamera) aThird = new OcctAnimationCamera("third", Handle(V3d_View)());
  ASSERT_TRUE(aThird->Restore(aShifted));
  EXPECT_EQ(aFlat, flatOf(*aThird));
}

TEST(OcctAnimationCamera, FlatFormRefusalsChangeNothing)
{
  const double aNan = std::numeric_limits<double>::quiet_NaN();
  const double anInf = std::numeric_limits<double>::infinity();
  struct Case
  {
    const char* Name;
    int Index; //!< 1-based value to replace, 0 for none
    double Value;
    int Size;
  };
  const Case aCases[] = {
    {"22 values", 0, 0.0, 22},
    {"24 values", 0, 0.0, 24},
    {"version 1", 1, 1.0, 23},
    {"version 3", 1, 3.0, 23},
    {"NaN version", 1, aNan, 23},
    {"NaN duration", 3, aNan, 23},
    {"infinite start time", 2, anInf, 23},
    {"NaN extra value", 5, aNan, 23},
    {"NaN start eye", 10, aNan, 23},
    {"infinite end up", 23, -anInf, 23},
  };
  Handle(OcctAnimationCamera) aSource = filledAnimation();
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    NCollection_Array1<double> aValues(1, aCase.Size);
    aValues.Init(1.0);
    NCollection_Array1<double> aGood(1, 23);
    aSource->Store(aGood);
    for (int anIndex = 1; anIndex <= std::min(23, aCase.Size); ++anIndex)
    {
      aValues(anIndex) = aGood(anIndex);
    }
    if (aCase.Index > 0)
    {
      aValues(aCase.Index) = aCase.Value;
    }
    Handle(OcctAnimationCamera) anAnim = new OcctAnimationCamera("CAM", Handle(V3d_View)());
    const std::vector<double> aBefore = flatOf(*anAnim);
    EXPECT_FALSE(anAnim->Restore(aValues));
    EXPECT_EQ(aBefore, flatOf(*anAnim));
  }

  // Degenerate cameras: a zero up, or the eye on the centre (distance 0).
  struct Geometry
  {
    const char* Name;
    int Index; //!< first of three values
    gp_XYZ Value;
  };
  const Geometry aGeometries[] = {
    {"zero start up", 12, gp_XYZ(0, 0, 0)},
    {"zero end up", 21, gp_XYZ(0, 0, 0)},
    {"start eye on its centre", 9, gp_XYZ(1, 2, 3)},
    {"end eye on its centre", 18, gp_XYZ(0, 1, 0)},
  };
  for (const Geometry& aCase : aGeometries)
  {
    SCOPED_TRACE(aCase.Name);
    NCollection_Array1<double> aValues(1, 23);
    aSource->Store(aValues);
    aValues(aCase.Index) = aCase.Value.X();
    aValues(aCase.Index + 1) = aCase.Value.Y();
    aValues(aCase.Index + 2) = aCase.Value.Z();
    Handle(OcctAnimationCamera) anAnim = new OcctAnimationCamera("CAM", Handle(V3d_View)());
    const std::vector<double> aBefore = flatOf(*anAnim);
    EXPECT_FALSE(anAnim->Restore(aValues));
    EXPECT_EQ(aBefore, flatOf(*anAnim));
  }
}

TEST(OcctAnimationCamera, StreamRecordLayout)
{
  Handle(OcctAnimationCamera) anAnim = filledAnimation();
  const std::string aRecord = recordOf(*anAnim);
  ASSERT_EQ(218u, aRecord.size());
  const unsigned char* aBytes = reinterpret_cast<const unsigned char*>(aRecord.data());
  EXPECT_EQ(218, aBytes[0] | (aBytes[1] << 8) | (aBytes[2] << 16) | (aBytes[3] << 24));
  EXPECT_EQ(19, aBytes[4]);
  EXPECT_EQ("OcctAnimationCamera", aRecord.substr(8, 19));
  EXPECT_EQ(3, aBytes[27]);
  EXPECT_EQ("CAM", aRecord.substr(31, 3));
  double aVersion = 0.0;
  std::memcpy(&aVersion, aRecord.data() + 34, 8); // little-endian host
  EXPECT_EQ(2.0, aVersion);
}

TEST(OcctAnimationCamera, StreamRoundTripAndNextRecord)
{
  Handle(OcctAnimationCamera) anAnim = filledAnimation();
  Handle(OcctAnimationCamera) aSecond = new OcctAnimationCamera("second", Handle(V3d_View)());
  std::istringstream aStream(recordOf(*anAnim) + recordOf(*aSecond));

  CadReaderContext aReader;
  ASSERT_TRUE(aReader.ReadRecordHeader(aStream));
  EXPECT_STREQ("OcctAnimationCamera", aReader.RecordType().ToCString());
  EXPECT_STREQ("CAM", aReader.RecordName().ToCString());
  EXPECT_EQ(218, aReader.RecordLength());
  EXPECT_EQ(34, aReader.ConsumedBytes());
  Handle(TestAnimation) aCopy = new TestAnimation("before", Handle(V3d_View)());
  ASSERT_TRUE(aCopy->Restore(aStream, aReader));
  EXPECT_STREQ("CAM", aCopy->Name().ToCString());
  EXPECT_EQ(flatOf(*anAnim), flatOf(*aCopy));

  // The stream stands at the next record.
  ASSERT_TRUE(aReader.ReadRecordHeader(aStream));
  EXPECT_STREQ("second", aReader.RecordName().ToCString());
  ASSERT_TRUE(aCopy->Restore(aStream, aReader));
  EXPECT_STREQ("second", aCopy->Name().ToCString());
  EXPECT_EQ(flatOf(*aSecond), flatOf(*aCopy));
}

TEST(OcctAnimationCamera, OtherVersionIsSkippedWhole)
{
  // Version 1 with a payload of another size, then a marker.
  const std::string aRecord = handMadeRecord("old", {1.0, 7.0, 8.0, 9.0});
  std::istringstream aStream(aRecord + "NEXT");
  CadReaderContext aReader;
  ASSERT_TRUE(aReader.ReadRecordHeader(aStream));
  Handle(TestAnimation) anAnim = new TestAnimation("CAM", Handle(V3d_View)());
  const std::vector<double> aBefore = flatOf(*anAnim);
  EXPECT_TRUE(anAnim->Restore(aStream, aReader));
  EXPECT_STREQ("CAM", anAnim->Name().ToCString());
  EXPECT_EQ(aBefore, flatOf(*anAnim));
  EXPECT_EQ(std::streampos(aRecord.size()), aStream.tellg());
  std::string aNext(4, ' ');
  aStream.read(&aNext[0], 4);
  EXPECT_EQ("NEXT", aNext);
}

TEST(OcctAnimationCamera, BadRecordsAreRefused)
{
  NCollection_Array1<double> aGoodValues(1, 23);
  filledAnimation()->Store(aGoodValues);
  std::vector<double> aGood(aGoodValues.begin(), aGoodValues.end());
  std::vector<double> aNanUp = aGood;
  aNanUp[11] = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> aZeroUp = aGood;
  aZeroUp[20] = aZeroUp[21] = aZeroUp[22] = 0.0;
  std::vector<double> aSameEye = aGood;
  aSameEye[8] = aGood[5];
  aSameEye[9] = aGood[6];
  aSameEye[10] = aGood[7];

  struct Case
  {
    const char* Name;
    std::string Bytes;
  };
  const Case aCases[] = {
    // The skip of an old record would run past the end of the stream.
    {"skip past the end", handMadeRecord("old", {1.0, 7.0}, 1000)},
    {"truncated record", handMadeRecord("CAM", std::vector<double>(aGood.begin(), aGood.begin() + 10))},
    {"stream ends inside the values", handMadeRecord("CAM", aGood).substr(0, 100)},
    {"record too short for its version", handMadeRecord("CAM", aGood, -16)},
    {"NaN up", handMadeRecord("CAM", aNanUp)},
    {"zero up", handMadeRecord("CAM", aZeroUp)},
    {"eye on the centre", handMadeRecord("CAM", aSameEye)},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    std::istringstream aStream(aCase.Bytes);
    CadReaderContext aReader;
    ASSERT_TRUE(aReader.ReadRecordHeader(aStream));
    const std::streampos aStart = aStream.tellg();
    Handle(TestAnimation) anAnim = new TestAnimation("kept", Handle(V3d_View)());
    const std::vector<double> aBefore = flatOf(*anAnim);
    EXPECT_FALSE(anAnim->Restore(aStream, aReader));
    EXPECT_STREQ("kept", anAnim->Name().ToCString());
    EXPECT_EQ(aBefore, flatOf(*anAnim));
    if (std::string(aCase.Name) == "skip past the end")
    {
      // Only the version was read: no seek beyond it.
      EXPECT_EQ(aStart + std::streamoff(8), aStream.tellg());
    }
  }
}

TEST(OcctAnimationCamera, BadRecordHeadersAreRefused)
{
  const std::string aGood = handMadeRecord("CAM", {2.0});
  const auto withInt32 = [&](size_t theOffset, std::int32_t theValue)
  {
    std::string aBytes = aGood;
    std::string aField;
    CadWriterContext::AppendInt32(aField, theValue);
    aBytes.replace(theOffset, 4, aField);
    return aBytes;
  };
  const struct
  {
    const char* Name;
    std::string Bytes;
  } aCases[] = {
    {"empty stream", ""},
    {"stream ends in the length", aGood.substr(0, 3)},
    {"negative record length", withInt32(0, -5)},
    {"record shorter than its header", withInt32(0, 30)},
    {"negative type length", withInt32(4, -1)},
    // A huge length from the file must not be allocated.
    {"type length beyond the record", withInt32(4, 0x7fffffff)},
    {"name length beyond the record", withInt32(27, 1000)},
    {"stream ends in the name", aGood.substr(0, 32)},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    std::istringstream aStream(aCase.Bytes);
    CadReaderContext aReader;
    EXPECT_FALSE(aReader.ReadRecordHeader(aStream));
  }
}

TEST(OcctAnimationCamera, StepsTakeTheViewProjection)
{
  ViewerTestKit::Scene<> aScene;
  Handle(V3d_View) aView = aScene.Viewer->CreateView();
  aView->SetImmediateUpdate(false);
  const Handle(Graphic3d_Camera)& aViewCam = aView->Camera();

  const struct
  {
    const char* Name;
    bool IsPerspective;
    double Aspect;
  } aCases[] = {
    {"orthographic, resized", false, 2.0},
    {"switched to perspective", true, 0.5},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    aViewCam->SetProjectionType(Graphic3d_Camera::Projection_Orthographic);
    Handle(OcctAnimationCamera) anAnim = filledAnimation(aView);
    // Changed after the animation was built.
    aViewCam->SetProjectionType(aCase.IsPerspective ? Graphic3d_Camera::Projection_Perspective
                                                    : Graphic3d_Camera::Projection_Orthographic);
    aViewCam->SetFOVy(40.0);
    aViewCam->SetAspect(aCase.Aspect);
    const Handle(Graphic3d_Camera) aStart = new Graphic3d_Camera(anAnim->CameraStart());
    const Handle(Graphic3d_Camera) anEnd = new Graphic3d_Camera(anAnim->CameraEnd());
    // A stopped animation ignores Update, and reaching the end stops it.
    const auto stepAt = [&](double thePts)
    {
      anAnim->Start(false);
      anAnim->Update(thePts);
    };

    for (double aPts : {0.25, 1.0, 1.75}) // start, middle, end of [0.25, 1.75]
    {
      stepAt(aPts);
      EXPECT_EQ(aCase.IsPerspective, aViewCam->IsOrthographic() == false) << aPts;
      EXPECT_DOUBLE_EQ(aCase.Aspect, aViewCam->Aspect()) << aPts;
      EXPECT_DOUBLE_EQ(40.0, aViewCam->FOVy()) << aPts;
    }
    stepAt(0.25);
    expectSamePosition(aStart, aViewCam);
    stepAt(1.75);
    expectSamePosition(anEnd, aViewCam);
    if (!aCase.IsPerspective)
    {
      // The zoom is interpolated to the end camera's scale.
      EXPECT_NEAR(20.0, aViewCam->Scale(), 1e-9);
    }
    stepAt(1.0);
    const gp_Pnt aMidEye = aViewCam->Eye();
    EXPECT_GT(aMidEye.Distance(aStart->Eye()), 1.0);
    EXPECT_GT(aMidEye.Distance(anEnd->Eye()), 1.0);
  }
  aView->Remove();
}
