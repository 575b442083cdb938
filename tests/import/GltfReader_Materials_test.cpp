// glTF materials and textures, read through GltfReaderContext.

#include "import/gltf/GltfReaderContext.h"

#include "support/GltfSceneKit.h"
#include "support/GltfTestFiles.h"
#include "support/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <string>
#include <vector>

using namespace GltfSceneKit;
using GltfTest::ContextRun;
using GltfTest::errorPrefix;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

// ---------------------------------------------------------------------------
// Materials and textures

namespace
{
  struct MaterialCase
  {
    const char* Name;
    //! Root members after "buffers" (materials, textures, images...).
    std::string Members;
    const char* Id;
    bool InMap;
    const char* MaterialName;
    Quantity_Color Diffuse;
    float Transparency;
    float Shininess;
    //! Expected texture path relative to the file's folder; "-" for none.
    std::string Texture;
    std::string Message;
    Message_Gravity Gravity;
  };

  const Quantity_Color THE_DEFAULT_DIFFUSE(0.8, 0.8, 0.8, Quantity_TOC_sRGB);

  std::string materialFile(const std::string& theMembers)
  {
    return R"({"asset":{},"scene":0,"scenes":[{"nodes":[]}],"nodes":[],"meshes":[],"accessors":[],)"
           R"("bufferViews":[{"buffer":0}],"buffers":[{"uri":"b.bin"}],)"
           + theMembers + "}";
  }
} // namespace

TEST(GltfReaderMaterials, BuildsMaterialRecords)
{
  const std::string aTex =
    R"("textures":[{"source":0},{"source":1,"target":3553},{"source":0,"target":34067},{"source":2},{"source":7},{"sampler":0}],)"
    R"("images":[{"uri":"tex/a b.png"},{"uri":"data:image/png;base64,AAAA"},{"bufferView":0,"mimeType":"image/png"}])";
  const Quantity_Color aRed(1, 0, 0, Quantity_TOC_sRGB);
  const std::vector<MaterialCase> aCases = {
    {"1.0 diffuse with alpha", R"("materials":{"m":{"values":{"diffuse":[1,0,0,0.5]}}})", "m", true, "m", aRed, 0.5f,
     -1.0f, "-", "", Message_Fail},
    {"1.0 diffuse above 1 ignored", R"("materials":{"m":{"values":{"diffuse":[1.2,0,0,1],"shininess":250}}})", "m",
     true, "m", THE_DEFAULT_DIFFUSE, 0.0f, 0.25f, "-", "", Message_Fail},
    {"1.0 shininess 5000", R"("materials":{"m":{"values":{"shininess":5000}}})", "m", true, "m", THE_DEFAULT_DIFFUSE,
     0.0f, 1.0f, "-", "", Message_Fail},
    {"1.0 common extension",
     R"("materials":{"m":{"extensions":{"KHR_materials_common":{"values":{"diffuse":[1,0,0,1]}}}}})", "m", true, "m",
     aRed, 0.0f, -1.0f, "-", "", Message_Fail},
    {"1.0 diffuse texture", R"("materials":{"m":{"values":{"diffuse":"0"}}},)" + aTex, "m", true, "m",
     THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "tex/a b.png", "", Message_Fail},
    {"1.0 ambient and diffuse textures", R"("materials":{"m":{"values":{"ambient":"1","diffuse":"0"}}},)" + aTex, "m",
     true, "m", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "tex/a b.png", "glTF reader - embedded image has been skipped",
     Message_Warning},
    {"no form: not in the map", R"("materials":{"m":{"technique":"t"}})", "m", false, "", THE_DEFAULT_DIFFUSE, 0.0f,
     -1.0f, "-", "", Message_Fail},
    {"2.0 metallic-roughness", R"("materials":[{"name":"shiny","pbrMetallicRoughness":{}}])", "0", true, "mat_0",
     THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "", Message_Fail},
    {"2.0 second material", R"("materials":[{},{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}])", "1", true,
     "mat_1", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "", Message_Fail},
    {"2.0 relative image", R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],)" + aTex, "0",
     true, "mat_0", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "tex/a b.png", "", Message_Fail},
    {"2.0 data image", R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":1}}}],)" + aTex, "0", true,
     "mat_0", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "glTF reader - embedded image has been skipped", Message_Warning},
    {"2.0 target other than 2D", R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":2}}}],)" + aTex,
     "0", true, "mat_0", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "", Message_Fail},
    {"2.0 image in a bufferView", R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":3}}}],)" + aTex,
     "0", true, "mat_0", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "", Message_Fail},
    {"texture not found", R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":-1}}}],)" + aTex, "0",
     true, "mat_0", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "Texture node '-1' is not found.", Message_Warning},
    {"image not found", R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":4}}}],)" + aTex, "0", true,
     "mat_0", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "Invalid texture node '4' points to non-existing image '7'.",
     Message_Warning},
    {"texture without source", R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":5}}}],)" + aTex,
     "0", true, "mat_0", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "Invalid texture node '5' without a 'source' property.",
     Message_Warning},
    {"base colour factor", R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0.5,0.25,1,0.75]}}])", "0", true,
     "mat_0", Quantity_Color(0.5, 0.25, 1, Quantity_TOC_RGB), 0.25f, -1.0f, "-", "", Message_Fail},
    {"base colour factor alpha 1.5 ignored",
     R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0.5,0.25,1,1.5]}}])", "0", true, "mat_0",
     THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "", Message_Fail},
  };

  TempDir aDir;
  for (const MaterialCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const std::string aPath = aDir.Write("mat.gltf", materialFile(aCase.Members));
    ScopedRecorder aLog;
    ContextRun aRun(aPath);
    ASSERT_TRUE(aRun.Parse()) << aLog->Dump();
    aRun.Context->parseMaterials();
    if (aCase.Message.empty())
    {
      EXPECT_EQ(0u, aLog->Records().size()) << aLog->Dump();
    }
    else
    {
      const std::string anExpected =
        aCase.Message.rfind("glTF reader", 0) == 0 ? aCase.Message : errorPrefix(aPath) + aCase.Message;
      EXPECT_TRUE(aLog->Has(aCase.Gravity, anExpected)) << aLog->Dump();
    }
    const MeshData_Material* aMat = aRun.Context->findMaterial(aCase.Id);
    ASSERT_EQ(aCase.InMap, aMat != nullptr);
    if (aMat == nullptr)
    {
      continue;
    }
    const Graphic3d_MaterialAspect& anAspect = aMat->MaterialAspect;
    EXPECT_EQ(Graphic3d_NameOfMaterial_UserDefined, anAspect.Name());
    EXPECT_STREQ(aCase.MaterialName, anAspect.StringName().ToCString());
    EXPECT_EQ(Graphic3d_MATERIAL_PHYSIC, anAspect.MaterialType());
    EXPECT_TRUE(anAspect.DiffuseColor().IsEqual(aCase.Diffuse))
      << anAspect.DiffuseColor().Red() << " " << anAspect.DiffuseColor().Green() << " "
      << anAspect.DiffuseColor().Blue();
    EXPECT_NEAR(aCase.Transparency, anAspect.Transparency(), 1e-6);
    if (aCase.Shininess >= 0.0f)
    {
      EXPECT_NEAR(aCase.Shininess, anAspect.Shininess(), 1e-6);
    }
    // A see-through material is transparent for the path tracer too.
    EXPECT_EQ(aCase.Transparency > 0.01f, anAspect.BSDF().Kt.maxComp() > 0.0f);
    const std::string aTexture = aMat->TexturePath.ToCString();
    EXPECT_EQ(aCase.Texture == "-" ? std::string() : aDir.Path() + "/" + aCase.Texture, aTexture);
  }
}

TEST(GltfReaderMaterials, ImagesInTheBinaryBodyAreCheckedAndSkipped)
{
  struct Case
  {
    const char* Extension;
    const char* Message;
    Message_Gravity Gravity;
  };
  const std::vector<Case> aCases = {
    {R"({"bufferView":"v"})", "glTF reader - embedded image has been skipped", Message_Warning},
    {R"({"bufferView":"none"})", "Invalid texture node 't' points to invalid buffer view 'none'.", Message_Warning},
    {R"({})", "Invalid texture node 't' points to invalid data source.", Message_Warning},
    {R"({"bufferView":"other"})", "BufferView 'other' does not define binary_glTF buffer.", Message_Fail},
    {R"({"bufferView":"long"})", "BufferView 'long' defines invalid byteLength.", Message_Fail},
    {R"({"bufferView":"far"})", "BufferView 'far' defines invalid byteOffset.", Message_Fail},
  };
  TempDir aDir;
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Extension);
    const std::string aJson =
      std::string(R"({"asset":{},"scene":"s","scenes":{},"nodes":{},"meshes":{},"accessors":{},"buffers":{},)")
      + R"("bufferViews":{"v":{"buffer":"binary_glTF","byteLength":4},"other":{"buffer":"b"},)"
        R"("long":{"buffer":"binary_glTF","byteLength":-4},"far":{"byteOffset":-1}},)"
        R"("materials":{"m":{"values":{"diffuse":"t"}}},"textures":{"t":{"source":"i"}},)"
        R"("images":{"i":{"uri":"data:,","extensions":{"KHR_binary_glTF":)"
      + aCase.Extension + "}}}}";
    const std::string aPath = aDir.Write("bin.glb", GltfTest::Gltf1Binary(aJson, "body"));
    ScopedRecorder aLog;
    ContextRun aRun(aPath);
    ASSERT_TRUE(aRun.Parse()) << aLog->Dump();
    aRun.Context->parseMaterials();
    const std::string aMessage = aCase.Message;
    EXPECT_TRUE(
      aLog->Has(aCase.Gravity, aMessage.rfind("glTF reader", 0) == 0 ? aMessage : errorPrefix(aPath) + aMessage))
      << aLog->Dump();
    EXPECT_EQ(1u, aLog->Records().size()) << aLog->Dump();
    const MeshData_Material* aMat = aRun.Context->findMaterial("m");
    ASSERT_NE(nullptr, aMat);
    EXPECT_TRUE(aMat->TexturePath.IsEmpty());
  }
}

TEST(GltfReaderMaterials, PrimitivesCopyTheirMaterial)
{
  TempDir aDir;
  std::string aJson = sceneFile(R"([{"mesh":2},{"mesh":3}])", "[0,1]",
                                R"({"primitives":[{"attributes":{"POSITION":0},"material":0}]},)"
                                R"({"primitives":[{"attributes":{"POSITION":1},"material":1}]})");
  aJson.insert(aJson.size() - 1, R"(,"materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0,1,0,1]}},{}])");
  const std::string aPath = aDir.Write("m.gltf", aJson);
  ContextRun aRun(aPath, 1000.0);
  ASSERT_TRUE(aRun.ReadAll());
  ASSERT_EQ(2, aRun.Shapes.Length());
  TopLoc_Location aLoc;
  const Handle(MeshData_Data) aGreen =
    Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aRun.Shapes.Value(1)), aLoc));
  const Handle(MeshData_Data) aPlain =
    Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aRun.Shapes.Value(2)), aLoc));
  ASSERT_FALSE(aGreen.IsNull());
  ASSERT_FALSE(aPlain.IsNull());
  EXPECT_STREQ("mat_0", aGreen->Material.MaterialAspect.StringName().ToCString());
  EXPECT_TRUE(aGreen->Material.MaterialAspect.DiffuseColor().IsEqual(Quantity_Color(0, 1, 0, Quantity_TOC_RGB)));
  EXPECT_STREQ("2", aGreen->Name.ToCString());
  // Material 1 has no known form: the mesh keeps its constructed material.
  EXPECT_EQ(Graphic3d_NameOfMaterial_DEFAULT, aPlain->Material.MaterialAspect.Name());
}
