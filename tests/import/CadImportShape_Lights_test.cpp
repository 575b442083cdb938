// The STEP, IGES and BREP reader on stored light records: valid lights of
// each type, their values, and labels without lights or with only bad ones.

#include "import/shape/CadImportShape.h"

#include "import/CadImportFactory.h"
#include "import/ReaderStack.h"
#include "support/CadImportShapeFixture.h"
#include "support/ImportTestSupport.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TDataStd_RealArray.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using CadImportShapeKit::CadImportShapeTest;
using ImportTest::NewDocument;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

namespace
{
  //! A stored light record; the defaults make a valid light of each type.
  struct LightValues
  {
    double Type = 0, Head = 0, R = 1, G = 1, B = 1;
    double Px = 0, Py = 0, Pz = 0, Dx = 0, Dy = 0, Dz = -1;
    double ConstAtt = 1, LinAtt = 0, Angle = 0.5, Conc = 0.5, Intensity = 1, Smooth = 0.1;
    int Size = 17;

    std::vector<double> Values() const
    {
      std::vector<double> aValues = {Type, Head, R,        G,      B,     Px,   Py,        Pz,    Dx,
                                     Dy,   Dz,   ConstAtt, LinAtt, Angle, Conc, Intensity, Smooth};
      aValues.resize(size_t(Size), 0.0);
      return aValues;
    }
  };

  LightValues lightOf(double theType)
  {
    LightValues aValues;
    aValues.Type = theType;
    return aValues;
  }

  template <typename Edit> LightValues lightOf(double theType, Edit theEdit)
  {
    LightValues aValues = lightOf(theType);
    theEdit(aValues);
    return aValues;
  }

  //! A child of the light label that holds no light record.
  LightValues notALight()
  {
    LightValues aValues;
    aValues.Size = 0;
    return aValues;
  }

  //! Reads a small BREP into a document that holds the given light records.
  Handle(CadDocument) readWithLights(const std::vector<LightValues>& theRecords, const TempDir& theDir, bool& theIsRead)
  {
    Handle(CadDocument) aDoc = NewDocument();
    TDF_Label aLights;
    TDF_Tool::Label(aDoc->Document()->GetData(), "0:1:6:1", aLights, true);
    for (const LightValues& aValues : theRecords)
    {
      const std::vector<double> aRecord = aValues.Values();
      const TDF_Label aChild = aLights.NewChild();
      if (aRecord.empty())
      {
        TDataStd_Name::Set(aChild, "not a light");
        continue;
      }
      Handle(TDataStd_RealArray) anArray = TDataStd_RealArray::Set(aChild, 5, 5 + int(aRecord.size()) - 1);
      for (size_t anIndex = 0; anIndex < aRecord.size(); ++anIndex)
      {
        anArray->SetValue(5 + int(anIndex), aRecord[anIndex]);
      }
    }
    const std::string aPath = theDir / "box.brep";
    if (!std::filesystem::exists(aPath))
    {
      BRepTools::Write(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), aPath.c_str());
    }
    Handle(CadImport) aReader = CadImportFactory::CreateReader(aDoc, -1, FileFormat::BREP);
    theIsRead = aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)());
    return aDoc;
  }

  TEST_F(CadImportShapeTest, StoredLights)
  {
    const double aNaN = std::numeric_limits<double>::quiet_NaN();
    const double anInf = std::numeric_limits<double>::infinity();
    const struct
    {
      const char* Label;
      LightValues Values;
      const char* Warning; // empty: accepted
    } aCases[] = {
      {"ambient", lightOf(0), ""},
      {"ambient marked as headlight", lightOf(0, [](LightValues& v) { v.Head = 1; }), ""},
      {"directional",
       lightOf(1,
               [](LightValues& v)
               {
                 v.Dx = 1;
                 v.Dy = 1;
                 v.Dz = 0;
                 v.Head = 1;
               }),
       ""},
      {"positional", lightOf(2), ""},
      {"spot", lightOf(3), ""},
      {"16 values", lightOf(1, [](LightValues& v) { v.Size = 16; }), "Warning - skipping light of unknown type"},
      {"type 7", lightOf(7), "Warning - skipping light of unknown type7"},
      {"type -1", lightOf(-1), "Warning - skipping light of unknown type-1"},
      {"type NaN", lightOf(aNaN), "Warning - skipping light of unknown type"},
      {"type huge", lightOf(1e300), "Warning - skipping light of unknown type"},
      {"type infinite", lightOf(anInf), "Warning - skipping light of unknown type"},
      {"directional zero direction", lightOf(1, [](LightValues& v) { v.Dz = 0; }),
       "Warning - skipping invalid light, wrong direction"},
      {"directional NaN direction", lightOf(1, [=](LightValues& v) { v.Dx = aNaN; }),
       "Warning - skipping invalid light, wrong direction"},
      {"directional infinite direction", lightOf(1, [=](LightValues& v) { v.Dx = anInf; }),
       "Warning - skipping invalid light, wrong direction"},
      {"directional smoothness 2", lightOf(1, [](LightValues& v) { v.Smooth = 2; }),
       "Warning - skipping invalid light, wrong smoothness angle"},
      {"directional smoothness NaN", lightOf(1, [=](LightValues& v) { v.Smooth = aNaN; }),
       "Warning - skipping invalid light, wrong smoothness angle"},
      {"positional no attenuation", lightOf(2, [](LightValues& v) { v.ConstAtt = 0; }),
       "Warning - skipping invalid light, wrong attenuation coefficients"},
      {"positional negative attenuation", lightOf(2, [](LightValues& v) { v.LinAtt = -1; }),
       "Warning - skipping invalid light, wrong attenuation coefficients"},
      {"positional NaN attenuation", lightOf(2, [=](LightValues& v) { v.ConstAtt = aNaN; }),
       "Warning - skipping invalid light, wrong attenuation coefficients"},
      {"positional negative radius", lightOf(2, [](LightValues& v) { v.Smooth = -1; }),
       "Warning - skipping invalid light, wrong smoothness radius"},
      {"spot zero direction", lightOf(3, [](LightValues& v) { v.Dz = 0; }),
       "Warning - skipping invalid light, wrong direction"},
      {"spot no attenuation", lightOf(3, [](LightValues& v) { v.ConstAtt = 0; }),
       "Warning - skipping invalid light, wrong attenuation coefficients"},
      {"spot angle 0", lightOf(3, [](LightValues& v) { v.Angle = 0; }),
       "Warning - skipping invalid light, wrong spot angle"},
      {"spot angle pi", lightOf(3, [](LightValues& v) { v.Angle = M_PI; }),
       "Warning - skipping invalid light, wrong spot angle"},
      {"spot angle NaN", lightOf(3, [=](LightValues& v) { v.Angle = aNaN; }),
       "Warning - skipping invalid light, wrong spot angle"},
      {"spot concentration 1.5", lightOf(3, [](LightValues& v) { v.Conc = 1.5; }),
       "Warning - skipping invalid light, wrong spot concentration"},
      {"spot negative radius", lightOf(3, [](LightValues& v) { v.Smooth = -1; }),
       "Warning - skipping invalid light, wrong smoothness radius"},
      {"NaN colour", lightOf(0, [=](LightValues& v) { v.G = aNaN; }), "Warning - skipping invalid light, wrong color"},
      {"NaN intensity", lightOf(0, [=](LightValues& v) { v.Intensity = aNaN; }),
       "Warning - skipping invalid light, wrong intensity"},
      {"negative colour", lightOf(0, [](LightValues& v) { v.R = -0.5; }), "Warning - skipping invalid light "},
      {"zero intensity", lightOf(0, [](LightValues& v) { v.Intensity = 0; }), "Warning - skipping invalid light "},
    };
    TempDir aDir;
    for (const auto& aCase : aCases)
    {
      ScopedRecorder aRecorder;
      bool isRead = false;
      Handle(CadDocument) aDoc = readWithLights({aCase.Values}, aDir, isRead);
      ASSERT_TRUE(isRead) << aCase.Label;
      const bool isAccepted = *aCase.Warning == '\0';
      ASSERT_EQ(isAccepted ? 1 : 0, aDoc->Lights().Length()) << aCase.Label << "\n" << aRecorder->Dump();
      EXPECT_EQ(isAccepted ? 0 : 1, aRecorder->Count(Message_Warning)) << aCase.Label << "\n" << aRecorder->Dump();
      if (isAccepted)
      {
        ASSERT_EQ(1, aDoc->Lights().First()->LightSet().Extent());
        const Handle(Graphic3d_CLight) aLight =
          Graphic3d_LightSet::Iterator(aDoc->Lights().First()->LightSet()).Value();
        EXPECT_EQ(Graphic3d_TypeOfLightSource(int(aCase.Values.Type)), aLight->Type()) << aCase.Label;
        EXPECT_TRUE(aRecorder->Has(Message_Trace, std::string("Imported light source ")
                                                    + CadLightsConfig::LightToString(*aLight).ToCString()))
          << aCase.Label << "\n"
          << aRecorder->Dump();
      }
      else
      {
        EXPECT_TRUE(aRecorder->HasSubstring(Message_Warning, aCase.Warning)) << aCase.Label << "\n"
                                                                             << aRecorder->Dump();
      }
    }
  }

  TEST_F(CadImportShapeTest, StoredLightValues)
  {
    TempDir aDir;
    ScopedRecorder aRecorder;
    bool isRead = false;
    Handle(CadDocument) aDoc = readWithLights({lightOf(0,
                                                       [](LightValues& v)
                                                       {
                                                         v.R = 2;
                                                         v.G = 0;
                                                         v.B = 0;
                                                       }),
                                               notALight(),
                                               lightOf(0,
                                                       [](LightValues& v)
                                                       {
                                                         v.R = 0.5;
                                                         v.G = 0.5;
                                                         v.B = 0.5;
                                                       }),
                                               lightOf(0,
                                                       [](LightValues& v)
                                                       {
                                                         v.R = 1;
                                                         v.G = 1;
                                                         v.B = 1;
                                                       }),
                                               lightOf(0,
                                                       [](LightValues& v)
                                                       {
                                                         v.R = 2;
                                                         v.G = 1;
                                                         v.B = 0;
                                                       }),
                                               lightOf(1,
                                                       [](LightValues& v)
                                                       {
                                                         v.Dx = 1;
                                                         v.Dy = 1;
                                                         v.Dz = 0;
                                                         v.Head = 1.7;
                                                         v.Intensity = 2.5;
                                                         v.Smooth = 0.25;
                                                       }),
                                               lightOf(3,
                                                       [](LightValues& v)
                                                       {
                                                         v.Px = 1;
                                                         v.Py = 2;
                                                         v.Pz = 3;
                                                         v.ConstAtt = 0.5;
                                                         v.LinAtt = 0.25;
                                                         v.Angle = 0.75;
                                                         v.Conc = 0.3;
                                                         v.Smooth = 4;
                                                       }),
                                               lightOf(9)},
                                              aDir, isRead);
    ASSERT_TRUE(isRead);
    ASSERT_EQ(1, aDoc->Lights().Length()) << aRecorder->Dump();
    std::vector<Handle(Graphic3d_CLight)> aLights;
    for (Graphic3d_LightSet::Iterator aLightIter(aDoc->Lights().First()->LightSet()); aLightIter.More();
         aLightIter.Next())
    {
      aLights.push_back(aLightIter.Value());
    }
    ASSERT_EQ(6u, aLights.size());
    auto aRgb = [](const Handle(Graphic3d_CLight)& theLight)
    {
      const Quantity_Color& aColor = theLight->Color();
      return std::vector<double>{aColor.Red(), aColor.Green(), aColor.Blue()};
    };
    auto aNear = [](const std::vector<double>& theA, const std::vector<double>& theB)
    {
      for (size_t anIndex = 0; anIndex < theA.size(); ++anIndex)
      {
        if (std::abs(theA[anIndex] - theB[anIndex]) > 1e-6)
        {
          return false;
        }
      }
      return true;
    };
    EXPECT_TRUE(aNear(std::vector<double>{1, 0, 0}, aRgb(aLights[0])));
    EXPECT_TRUE(aNear(std::vector<double>{0.5, 0.5, 0.5}, aRgb(aLights[1])));
    // White stays white: only a component above 1 scales the colour.
    EXPECT_TRUE(aNear(std::vector<double>{1, 1, 1}, aRgb(aLights[2])));
    EXPECT_TRUE(aNear(std::vector<double>{1, 0.5, 0}, aRgb(aLights[3])));

    const Handle(Graphic3d_CLight)& aDirectional = aLights[4];
    EXPECT_TRUE(aDirectional->Direction().IsEqual(gp_Dir(1, 1, 0), 1e-6));
    EXPECT_TRUE(aDirectional->IsHeadlight());
    EXPECT_FLOAT_EQ(2.5f, aDirectional->Intensity());
    EXPECT_FLOAT_EQ(0.25f, aDirectional->Smoothness());

    const Handle(Graphic3d_CLight)& aSpot = aLights[5];
    EXPECT_TRUE(aSpot->Position().IsEqual(gp_Pnt(1, 2, 3), 1e-9));
    EXPECT_FALSE(aSpot->IsHeadlight());
    EXPECT_FLOAT_EQ(0.5f, aSpot->ConstAttenuation());
    EXPECT_FLOAT_EQ(0.25f, aSpot->LinearAttenuation());
    EXPECT_FLOAT_EQ(0.75f, aSpot->Angle());
    EXPECT_FLOAT_EQ(0.3f, aSpot->Concentration());
    EXPECT_FLOAT_EQ(4.0f, aSpot->Smoothness());
    EXPECT_TRUE(aRecorder->Has(Message_Warning, "Warning - skipping light of unknown type9"));
  }

  TEST_F(CadImportShapeTest, NoLightLabelOrOnlyBadLightsAddNoConfiguration)
  {
    TempDir aDir;
    const std::string aPath = aDir / "box.brep";
    ASSERT_TRUE(BRepTools::Write(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), aPath.c_str()));
    Handle(CadDocument) aPlain = NewDocument();
    ASSERT_TRUE(read(aPlain, FileFormat::BREP, aPath));
    EXPECT_TRUE(aPlain->Lights().IsEmpty());
    TDF_Label aLabel;
    TDF_Tool::Label(aPlain->Document()->GetData(), "0:1:6:1", aLabel, false);
    EXPECT_TRUE(aLabel.IsNull()); // reading does not create it

    bool isRead = false;
    Handle(CadDocument) aBad =
      readWithLights({lightOf(7), notALight(), lightOf(1, [](LightValues& v) { v.Dz = 0; })}, aDir, isRead);
    ASSERT_TRUE(isRead);
    EXPECT_TRUE(aBad->Lights().IsEmpty());
  }
} // namespace
