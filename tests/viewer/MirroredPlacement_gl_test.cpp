// A body placed by a mirror (any placement whose determinant is negative) is
// drawn, picked and capped as the same body placed into the same space
// without the mirror. Each file is read as the program reads it.
#include "support/PlacedCubeFiles.h"
#include "support/SectionGlKit.h"
#include "support/ViewerTestKit.h"

#include "import/CadImportFactory.h"
#include "import/ModelReaders.h"
#include "import/jt/JtInterface.h"
#include "viewer/CafLabel.h"
#include "viewer/OcctDisplayMode.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <Message_ProgressIndicator.hxx>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
  //! One way of placing the cube: Write(path, true) writes a file placing it
  //! by a mirror, Write(path, false) one placing it by a translation into the
  //! same space.
  struct Placement
  {
    const char* Name;
    FileFormat Format;
    bool IsMesh;
    std::function<bool(const std::string&, bool)> Write; //!< (path, mirrored)
  };

  gp_Trsf translation(double theX, double theY, double theZ)
  {
    gp_Trsf aTrsf;
    aTrsf.SetTranslation(gp_Vec(theX, theY, theZ));
    return aTrsf;
  }

  //! The translation that takes the cube to the space whose lowest corner is theMin.
  gp_Trsf moveTo(double theX, double theY, double theZ)
  {
    const gp_Pnt aMin = PlacedCubeFiles::CubeMin();
    return translation(theX - aMin.X(), theY - aMin.Y(), theZ - aMin.Z());
  }

  Placement brep(const char* theName, const gp_Trsf& theMirror)
  {
    // The mirrored cube's lowest corner is where the moved one goes.
    Bnd_Box aBox;
    const gp_Pnt aMin = PlacedCubeFiles::CubeMin();
    for (int aCorner = 0; aCorner < 8; ++aCorner)
    {
      aBox.Add(gp_Pnt(aMin.X() + (aCorner & 1), aMin.Y() + ((aCorner >> 1) & 1), aMin.Z() + ((aCorner >> 2) & 1))
                 .Transformed(theMirror));
    }
    const gp_Pnt aSpace = aBox.CornerMin();
    const gp_Trsf aMoved = moveTo(aSpace.X(), aSpace.Y(), aSpace.Z());
    return {theName, FileFormat::BREP, false, [=](const std::string& thePath, bool theIsMirrored) {
              return PlacedCubeFiles::WriteBrep(thePath, theIsMirrored ? theMirror : aMoved);
            }};
  }

  std::string translationJson(const gp_Trsf& theTrsf)
  {
    const gp_XYZ& aT = theTrsf.TranslationPart();
    return "[" + std::to_string(aT.X()) + "," + std::to_string(aT.Y()) + "," + std::to_string(aT.Z()) + "]";
  }

  Placement gltf(const char* theName, const std::string& theMirror, const gp_Trsf& theMoved, bool theHasNormals)
  {
    const std::string aMoved = "\"translation\":" + translationJson(theMoved);
    return {theName, FileFormat::glTF, true, [=](const std::string& thePath, bool theIsMirrored) {
              return PlacedCubeFiles::WriteGltf(thePath, theIsMirrored ? theMirror : aMoved, theHasNormals);
            }};
  }

  //! theLinear (row-vector form, p' = p * A) and the translation of the mirror.
  Placement jt(const char* theName, const std::array<float, 9>& theLinear, const gp_XYZ& theT, const gp_Trsf& theMoved)
  {
    std::array<float, 16> aMirror = {
      theLinear[0], theLinear[1], theLinear[2], 0, theLinear[3],    theLinear[4],    theLinear[5],    0,
      theLinear[6], theLinear[7], theLinear[8], 0, float(theT.X()), float(theT.Y()), float(theT.Z()), 1};
    const gp_XYZ& aT = theMoved.TranslationPart();
    const std::array<float, 16> aMoved = {
      1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(aT.X()), float(aT.Y()), float(aT.Z()), 1};
    return {theName, FileFormat::JT, true, [=](const std::string& thePath, bool theIsMirrored) {
              return PlacedCubeFiles::WriteJt(thePath, theIsMirrored ? aMirror : aMoved);
            }};
  }

  std::vector<Placement> placements()
  {
    gp_Trsf aPlaneMirror;
    aPlaneMirror.SetMirror(gp_Ax2(gp::Origin(), gp::DX()));
    gp_Trsf aPointMirror;
    aPointMirror.SetScaleFactor(-1.0);
    // (x, y, z) -> (0.5 - y, 0.25 - x, z + 0.75): a mirror about the plane x = -y, then moved.
    gp_Trsf aMatrix;
    aMatrix.SetValues(0, -1, 0, 0.5, -1, 0, 0, 0.25, 0, 0, 1, 0.75);
    return {
      brep("BREP, plane mirror", aPlaneMirror),
      brep("BREP, scale -1", aPointMirror),
      brep("BREP, matrix", aMatrix),
      // x -> -x, then moved by (0.25, 0.5, 0): the cube spans x in [-1.75, -0.75].
      jt("JT, mirror matrix", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, gp_XYZ(0.25, 0.5, 0.0), moveTo(-1.75, 0.5, 0.0)),
      jt("JT, scale -1", {-1, 0, 0, 0, -1, 0, 0, 0, -1}, gp_XYZ(0, 0, 0), moveTo(-2, -1, -1)),
      // Columns: x -> (0, -1, 0), y -> (-1, 0, 0), z -> z; then moved by (1, 1, 1).
      gltf("glTF, matrix", R"("matrix":[0,-1,0,0,-1,0,0,0,0,0,1,0,1,1,1,1])", moveTo(0, -1, 1), true),
      // Scale -1 after a translation: a point mirror whose centre is not the origin.
      gltf("glTF, scale -1", R"("scale":[-1,-1,-1],"translation":[0,0,0.5])", moveTo(-2, -1, -0.5), true),
      gltf("glTF without normals, matrix", R"("matrix":[1,0,0,0,0,-1,0,0,0,0,1,0,0,0,0,1])", moveTo(1, -1, 0), false),
    };
  }

  //! A file read as the program reads it, its parts each in a presentation
  //! of their own (not yet shown).
  struct ReadFile
  {
    Handle(CadDocument) Doc;
    std::vector<Handle(CafShapeOwner)> Owners;
    std::vector<Handle(CafShapePrs)> Prs;

    bool Read(FileFormat theFormat, const std::string& thePath)
    {
      Doc = ViewerTestKit::NewDocument();
      const Handle(CadImport) aReader = CadImportFactory::CreateReader(Doc, -1, theFormat);
      if (aReader.IsNull() || !aReader->Perform(thePath.c_str(), Handle(Message_ProgressIndicator)()))
      {
        return false;
      }
      for (const CadDocumentNode& aNode : ViewerTestKit::Leaves(Doc))
      {
        Handle(CafLabel) aLabel = new CafLabel();
        const TopoDS_Shape aShape = aLabel->Fill(aNode, new TCollection_HAsciiString(aNode.Id), Doc->DefaultStyle());
        if (aShape.IsNull())
        {
          continue;
        }
        if (aLabel->DataSource == OcctPrsDataSource_Shape)
        {
          BRepMesh_IncrementalMesh(aShape, 0.01);
        }
        const Handle(CafShapeOwner) anOwner = CafShapeOwner::Create(aLabel, aShape);
        Handle(CafShapePrs) aPrs = new CafShapePrs(aLabel->Style, aLabel->DataSource, CafShapePrs::CafSelMode_Geometry);
        aPrs->AddEntity(anOwner);
        Owners.push_back(anOwner);
        Prs.push_back(aPrs);
      }
      return !Prs.empty();
    }

    void Show(SectionGlKit::Scene& theScene, int theMode) const
    {
      for (const Handle(CafShapePrs)& aPrs : Prs)
      {
        theScene.Ctx->Display(aPrs, theMode, CafShapePrs::CafSelMode_Geometry, false);
      }
    }

    void Hide(SectionGlKit::Scene& theScene) const
    {
      for (const Handle(CafShapePrs)& aPrs : Prs)
      {
        theScene.Ctx->Remove(aPrs, false);
      }
    }

    Bnd_Box Box() const
    {
      Bnd_Box aBox;
      for (const Handle(CafShapeOwner)& anOwner : Owners)
      {
        aBox.Add(anOwner->box);
      }
      return aBox;
    }
  };

  //! The two files of one placement, read.
  struct PlacedPair
  {
    ReadFile Mirrored;
    ReadFile Moved;
    std::vector<std::string> Paths;
    bool IsRead = true; //!< both files written and read

    explicit PlacedPair(const Placement& thePlacement)
    {
      const char* anExtension = thePlacement.Format == FileFormat::BREP ? ".brep"
                                : thePlacement.Format == FileFormat::JT ? ".jt"
                                                                        : ".gltf";
      for (const bool isMirrored : {true, false})
      {
        const std::string aPath = ViewerTestKit::TempPath(std::string(isMirrored ? "mirrored" : "moved") + anExtension);
        Paths.push_back(aPath);
        ReadFile& aFile = isMirrored ? Mirrored : Moved;
        IsRead = IsRead && thePlacement.Write(aPath, isMirrored) && aFile.Read(thePlacement.Format, aPath);
      }
    }

    ~PlacedPair()
    {
      for (const std::string& aPath : Paths)
      {
        std::remove(aPath.c_str());
        std::remove((aPath + ".bin").c_str());
      }
    }
  };

  //! Share of the pixels that differ by more than theTolerance in a channel
  //! (of 1): the default passes rounding alone.
  double differingShare(const Image_AlienPixMap& theA, const Image_AlienPixMap& theB, double theTolerance = 0.02)
  {
    if (theA.SizeX() != theB.SizeX() || theA.SizeY() != theB.SizeY() || theA.IsEmpty())
    {
      return 1.0;
    }
    long aCount = 0;
    for (int aRow = 0; aRow < int(theA.SizeY()); ++aRow)
    {
      for (int aCol = 0; aCol < int(theA.SizeX()); ++aCol)
      {
        const Quantity_Color aA = theA.PixelColor(aCol, aRow).GetRGB();
        const Quantity_Color aB = theB.PixelColor(aCol, aRow).GetRGB();
        const bool isSame = std::abs(aA.Red() - aB.Red()) <= theTolerance
                            && std::abs(aA.Green() - aB.Green()) <= theTolerance
                            && std::abs(aA.Blue() - aB.Blue()) <= theTolerance;
        aCount += isSame ? 0 : 1;
      }
    }
    return double(aCount) / double(theA.SizeX() * theA.SizeY());
  }

  //! Pixels that are not the white background.
  long nbDrawnPixels(const Image_AlienPixMap& theImage)
  {
    long aCount = 0;
    for (int aRow = 0; aRow < int(theImage.SizeY()); ++aRow)
    {
      for (int aCol = 0; aCol < int(theImage.SizeX()); ++aCol)
      {
        aCount += SectionGlKit::HueOf(theImage.PixelColor(aCol, aRow).GetRGB()) == SectionGlKit::Hue_White ? 0 : 1;
      }
    }
    return aCount;
  }

  //! Looks obliquely at the middle of theBox, three faces of the cube in view.
  void lookAtBox(SectionGlKit::Scene& theScene, const Bnd_Box& theBox)
  {
    const gp_Pnt aCentre((theBox.CornerMin().XYZ() + theBox.CornerMax().XYZ()) * 0.5);
    theScene.LookAt(aCentre, gp_Dir(-0.6, 0.8, -0.5), gp::DZ());
  }

  //! Renders theFile alone in theMode into theImage.
  void render(SectionGlKit::Scene& theScene, const ReadFile& theFile, const Bnd_Box& theView, int theMode,
              Image_AlienPixMap& theImage)
  {
    theFile.Show(theScene, theMode);
    lookAtBox(theScene, theView);
    theScene.Render();
    theFile.Hide(theScene);
    theImage.InitCopy(theScene.Image);
  }

  class MirroredPlacementGl : public testing::Test
  {
  protected:
    static void SetUpTestSuite()
    {
      CadImportFactory::StaticInit();
      ModelReaders::Register();
    }
    static void TearDownTestSuite() { JtModelSource::SetDefault(Handle(JtModelSource)()); }
  };
}

TEST_F(MirroredPlacementGl, DrawnAsTheSameBodyPlacedWithoutMirror)
{
  const int aModes[] = {DisplayMode_Shading, DisplayMode_SmoothShading, DisplayMode_EdgeShading,
                        DisplayMode_WireframeHLR};
  std::unique_ptr<SectionGlKit::Scene> aScene;
  ASSERT_NO_THROW(aScene.reset(new SectionGlKit::Scene()));
  for (const Placement& aPlacement : placements())
  {
    SCOPED_TRACE(aPlacement.Name);
    PlacedPair aPair(aPlacement);
    ASSERT_TRUE(aPair.IsRead);
    const Bnd_Box aBox = aPair.Mirrored.Box();
    ASSERT_LT(aBox.CornerMin().Distance(aPair.Moved.Box().CornerMin()), 1e-3) << "not placed into one space";
    ASSERT_LT(aBox.CornerMax().Distance(aPair.Moved.Box().CornerMax()), 1e-3) << "not placed into one space";
    // Closed surface meshes are drawn with back faces culled, open ones with both sides lit.
    for (const bool isClosedMesh : {false, true})
    {
      if (isClosedMesh && !aPlacement.IsMesh)
      {
        continue;
      }
      aScene->Viewer.defaultStyle->isClosed = isClosedMesh;
      for (const int aMode : aModes)
      {
        SCOPED_TRACE("mode " + std::to_string(aMode) + (isClosedMesh ? ", closed" : ""));
        Image_AlienPixMap aMirrored, aMoved;
        render(*aScene, aPair.Mirrored, aBox, aMode, aMirrored);
        render(*aScene, aPair.Moved, aBox, aMode, aMoved);
        // Hidden-line draws the edges alone.
        EXPECT_GT(nbDrawnPixels(aMoved), aMode == DisplayMode_WireframeHLR ? 300 : 2000);
        EXPECT_LT(differingShare(aMirrored, aMoved), 0.002);
      }
    }
  }
}

TEST_F(MirroredPlacementGl, PickedHighlightedAndCappedAsWithoutMirror)
{
  for (const Placement& aPlacement : placements())
  {
    SCOPED_TRACE(aPlacement.Name);
    std::unique_ptr<SectionGlKit::Scene> aScene;
    ASSERT_NO_THROW(aScene.reset(new SectionGlKit::Scene()));
    aScene->Viewer.defaultStyle->isClosed = true;
    PlacedPair aPair(aPlacement);
    ASSERT_TRUE(aPair.IsRead);
    ASSERT_EQ(aPair.Mirrored.Owners.size(), 1u);
    const Bnd_Box aBox = aPair.Mirrored.Box();
    const gp_Pnt aCentre((aBox.CornerMin().XYZ() + aBox.CornerMax().XYZ()) * 0.5);

    // The ray through the body's middle meets it, one beside it does not;
    // hovered and selected, it looks as the moved body does.
    int aX = 0, aY = 0;
    Image_AlienPixMap aPlain[2], aHovered[2], aSelected[2];
    for (const bool isMirrored : {true, false})
    {
      SCOPED_TRACE(isMirrored ? "mirrored" : "moved");
      const int aSide = isMirrored ? 0 : 1;
      const ReadFile& aFile = isMirrored ? aPair.Mirrored : aPair.Moved;
      const Handle(CafShapeOwner)& anOwner = aFile.Owners.front();
      aFile.Show(*aScene, DisplayMode_SmoothShading);
      lookAtBox(*aScene, aBox);
      aScene->Render();
      aPlain[aSide].InitCopy(aScene->Image);
      aScene->Project(aCentre, aX, aY);
      aScene->Ctx->MoveTo(aX, aY, aScene->Gl->View, false);
      EXPECT_TRUE(aScene->Ctx->HasDetected());
      if (aScene->Ctx->HasDetected())
      {
        EXPECT_EQ(aScene->Ctx->DetectedOwner(), anOwner);
      }
      aScene->Render();
      aHovered[aSide].InitCopy(aScene->Image);
      aScene->Ctx->MoveTo(3, 3, aScene->Gl->View, false);
      EXPECT_FALSE(aScene->Ctx->HasDetected());
      aScene->Ctx->SetSelectedState(anOwner, true);
      aScene->Ctx->PendingUpdatePerform();
      aScene->Render();
      aSelected[aSide].InitCopy(aScene->Image);
      aScene->Ctx->SetSelectedState(anOwner, false);
      aScene->Ctx->PendingUpdatePerform();
      aFile.Hide(*aScene);
    }
    // The highlights are drawn at all, and alike.
    EXPECT_GT(differingShare(aPlain[0], aHovered[0]), 0.005);
    EXPECT_GT(differingShare(aPlain[0], aSelected[0]), 0.005);
    EXPECT_LT(differingShare(aHovered[0], aHovered[1]), 0.002);
    EXPECT_LT(differingShare(aSelected[0], aSelected[1]), 0.002);

    // A section through the middle, seen from the side it cuts away: the cap
    // fills the cut, as it does for the moved body.
    aScene->Section->SetEquation(gp_Pln(aCentre, gp::DY()));
    aScene->Section->SetCappingColor(Quantity_NOC_GREEN);
    aScene->Section->SetCapping(true);
    aScene->Section->SetOn(true);
    Image_AlienPixMap aCut[2];
    for (const bool isMirrored : {true, false})
    {
      const ReadFile& aFile = isMirrored ? aPair.Mirrored : aPair.Moved;
      aFile.Show(*aScene, DisplayMode_SmoothShading);
      aScene->LookAt(aCentre, gp::DY(), gp::DZ());
      aScene->Render();
      EXPECT_EQ(SectionGlKit::HueOf(aScene->ColorAt(aCentre.Translated(gp_Vec(0.2, 0.0, 0.1)))),
                SectionGlKit::Hue_Green)
        << (isMirrored ? "mirrored" : "moved");
      aCut[isMirrored ? 0 : 1].InitCopy(aScene->Image);
      aFile.Hide(*aScene);
    }
    EXPECT_LT(differingShare(aCut[0], aCut[1]), 0.002);
    aScene->Section->SetOn(false);
  }
}
