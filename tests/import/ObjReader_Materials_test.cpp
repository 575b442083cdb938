// MTL materials through ObjReader: the mesh's material and the labels' colours.

#include "import/mesh/ObjReader.h"

#include "import/UnitsTools.h"
#include "mesh/MeshData_Data.h"
#include "support/ImportTestSupport.h"
#include "support/ObjReaderFixture.h"

#include <Quantity_ColorRGBA.hxx>
#include <TDF_LabelSequence.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace ObjReaderFixture;

// MTL values reach the mesh's material: screen colours, shininess,
// transparency and the texture path, with the file's own warnings.
TEST_F(ObjReaderTest, MaterialFileValuesReachTheMesh)
{
  myDir.Write("tex.png", "x");
  myDir.Write("sub/tex.png", "x");
  myDir.Write("sub/only.png", "x");
  myDir.Write("abs/tex.png", "x");
  const std::string aLongName = std::string(300, 'n') + ".png";
  struct Case
  {
    const char* Name;
    std::string Mtl;
    bool IsUser;                //!< user-defined aspect named "m", else OCCT's default aspect
    std::vector<float> Diffuse; //!< sRGB; checked for user aspects
    float Transparency, Shininess;
    std::string Texture;
    std::vector<Msg> Messages;
  };
  const float aDefShine = Graphic3d_MaterialAspect().Shininess();
  const Case aCases[] = {
    {"colours are screen values",
     "newmtl m\nKa 0.2 0.2 0.2\nKd 0.5 0.25 1\nKs 0.5 0.5 0.5\nNs 500\n",
     true,
     {0.5f, 0.25f, 1},
     0,
     0.5f,
     "",
     {}},
    {"Tr in range", "newmtl m\nKd 1 0 0\nTr 0.25\n", true, {1, 0, 0}, 0.25f, aDefShine, "", {}},
    {"d in range", "newmtl m\nKd 1 0 0\nd 0.75\n", true, {1, 0, 0}, 0.25f, aDefShine, "", {}},
    {"Tr 1 and d 0 leave the transparency", "newmtl m\nKd 1 0 0\nTr 1\nd 0\n", true, {1, 0, 0}, 0, aDefShine, "", {}},
    {"Tr and d out of range are ignored",
     "newmtl m\nKd 1 0 0\nTr 1.5\nd -0.5\n",
     true,
     {1, 0, 0},
     0,
     aDefShine,
     "",
     {{Message_Warning, "Invalid scalar in OBJ material at line 3 in file {dir}/m.mtl"},
      {Message_Warning, "Invalid scalar in OBJ material at line 4 in file {dir}/m.mtl"}}},
    {"colour out of range is ignored",
     "newmtl m\nKd 0 0 0.5\nKd 1.2 0 0\nKa nan 0 0\n",
     true,
     {0, 0, 0.5f},
     0,
     aDefShine,
     "",
     {{Message_Warning, "Invalid color in OBJ material at line 3 in file {dir}/m.mtl"},
      {Message_Warning, "Invalid color in OBJ material at line 4 in file {dir}/m.mtl"}}},
    {"Ns capped, negative ignored", "newmtl m\nKd 1 1 1\nNs 2000\n", true, {1, 1, 1}, 0, 1.0f, "", {}},
    {"negative Ns ignored", "newmtl m\nKd 1 1 1\nNs -5\n", true, {1, 1, 1}, 0, aDefShine, "", {}},
    {"only Ks and map_Kd: default aspect with texture",
     "newmtl m\n  Ks 1 1 1\n\tmap_Kd tex.png\n",
     false,
     {},
     0,
     aDefShine,
     "{dir}/tex.png",
     {}},
    {"backslash texture path",
     "newmtl m\nKd 1 1 1\nmap_Kd .\\sub\\tex.png\n",
     true,
     {1, 1, 1},
     0,
     aDefShine,
     "{dir}/sub/tex.png",
     {}},
    {"absolute texture path present",
     "newmtl m\nKd 1 1 1\nmap_Kd {dir}/abs/tex.png\n",
     true,
     {1, 1, 1},
     0,
     aDefShine,
     "{dir}/abs/tex.png",
     {{Message_Warning, "OBJ file specifies absolute path to the texture image file which may be inaccessible on "
                        "another device\n{dir}/abs/tex.png"}}},
    {"absolute texture path missing",
     "newmtl m\nKd 1 1 1\nmap_Kd /nowhere/x/sub/only.png\n",
     true,
     {1, 1, 1},
     0,
     aDefShine,
     "{dir}/sub/only.png",
     {{Message_Warning, "OBJ file specifies absolute path to the texture image file which may be inaccessible on "
                        "another device\n/nowhere/x/sub/only.png"}}},
    {"Windows absolute texture path",
     "newmtl m\nKd 1 1 1\nmap_Kd C:\\models\\tex.png\n",
     true,
     {1, 1, 1},
     0,
     aDefShine,
     "{dir}/tex.png",
     {{Message_Warning, "OBJ file specifies absolute path to the texture image file which may be inaccessible on "
                        "another device\nC:\\models\\tex.png"}}},
    {"long texture name is one line",
     "newmtl m\nKd 1 1 1\nmap_Kd " + aLongName + "\n",
     true,
     {1, 1, 1},
     0,
     aDefShine,
     "{dir}/" + aLongName,
     {}},
    {"empty newmtl is never stored",
     "newmtl\nKd 1 0 0\nnewmtl m\nKd 0 1 0\n",
     true,
     {0, 1, 0},
     0,
     aDefShine,
     "",
     {{Message_Warning, "Empty OBJ material at line 1 in file {dir}/m.mtl"}}},
    {"later definition replaces", "newmtl m\nKd 1 0 0\nnewmtl m\nKd 0 0 1\n", true, {0, 0, 1}, 0, aDefShine, "", {}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const ObjRead aRead = readText("mtllib m.mtl\n" + THE_TRIANGLE + "usemtl m\nf 1 2 3\n",
                                   {{"m.mtl", replaceAll(aCase.Mtl, "{dir}", myDir.Path())}});
    EXPECT_TRUE(aRead.Ok);
    std::vector<Msg> anExpected = aCase.Messages;
    std::sort(anExpected.begin(), anExpected.end());
    EXPECT_EQ(aRead.Messages, anExpected);
    ASSERT_EQ(aRead.Meshes.size(), 1u);
    const MeshData_Material& aMat = aRead.Meshes[0]->Material;
    EXPECT_EQ(replaceAll(aMat.TexturePath.ToCString(), myDir.Path(), "{dir}"), aCase.Texture);
    if (!aCase.IsUser)
    {
      EXPECT_EQ(aMat.MaterialAspect.Name(), Graphic3d_NameOfMaterial_DEFAULT);
      EXPECT_EQ(aMat.MaterialAspect.MaterialType(), Graphic3d_MATERIAL_ASPECT);
      continue;
    }
    EXPECT_EQ(aMat.MaterialAspect.Name(), Graphic3d_NameOfMaterial_UserDefined);
    EXPECT_STREQ(aMat.MaterialAspect.MaterialName(), "m");
    double aRgb[3];
    aMat.MaterialAspect.DiffuseColor().Values(aRgb[0], aRgb[1], aRgb[2], Quantity_TOC_sRGB);
    for (int aComp = 0; aComp < 3; ++aComp)
    {
      EXPECT_NEAR(aRgb[aComp], aCase.Diffuse[size_t(aComp)], 1.0e-3) << aComp;
    }
    EXPECT_NEAR(aMat.MaterialAspect.Transparency(), aCase.Transparency, 1.0e-6);
    EXPECT_NEAR(aMat.MaterialAspect.Shininess(), aCase.Shininess, 1.0e-6);
  }
}

// The driver colours the labels from the materials: diffuse colour with
// alpha 1 - transparency.
TEST_F(ObjReaderTest, MaterialsColourTheLabels)
{
  const ObjRead aRead =
    readText("mtllib m.mtl\n" + THE_TRIANGLE + "g A\nusemtl m\nf 1 2 3\n", {{"m.mtl", "newmtl m\nKd 1 0 0\nd 0.75\n"}});
  ASSERT_TRUE(aRead.Ok);
  TDF_LabelSequence aLabels;
  aRead.Doc->ShapeTool()->GetFreeShapes(aLabels);
  ASSERT_EQ(aLabels.Length(), 1);
  Quantity_ColorRGBA aColor;
  ASSERT_TRUE(aRead.Doc->ColorTool()->GetColor(aLabels.First(), XCAFDoc_ColorGen, aColor));
  EXPECT_NEAR(aColor.Alpha(), 0.75f, 1.0e-6);
  EXPECT_NEAR(aColor.GetRGB().Red(), 1.0, 1.0e-6);
  EXPECT_NEAR(aColor.GetRGB().Blue(), 0.0, 1.0e-6);
}
