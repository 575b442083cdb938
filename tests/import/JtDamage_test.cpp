// Damaged JT files made from the sample file's bytes, read through the whole
// reader: what is intact is shown, and every loss is told.

#include "import/CadImport.h"
#include "import/jt/JtCodec.h"
#include "import/jt/JtModelReader.h"
#include "import/jt/JtReader.h"
#include "import/support/ImportTestSupport.h"
#include "import/support/JtCodecTestKit.h"
#include "import/support/JtFakes.h"
#include "mesh/MeshData_Data.h"

#include <BRep_Tool.hxx>
#include <STEPControl_Controller.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

namespace
{
  //! Triangles of the sample's nine meshes, and of its first shape segment.
  const int THE_CONROD_TRIANGLES = 17943;
  const int THE_FIRST_SHAPE_TRIANGLES = 847;

  bool hasConrod() { return !ImportTest::ReadFile(JtCodecTestKit::ConrodPath()).empty(); }

  uint32_t getU32(const std::string& theBytes, size_t thePos)
  {
    uint32_t aValue = 0;
    std::memcpy(&aValue, theBytes.data() + thePos, 4); // the sample is little-endian, as this machine
    return aValue;
  }

  void putU32(std::string& theBytes, size_t thePos, uint32_t theValue) { std::memcpy(&theBytes[thePos], &theValue, 4); }

  //! The sample with its first shape segment (in file order) edited: theEdit
  //! gets the element's bytes and where its coordinate quantizers start, and
  //! may change them in place or in length; the table of contents follows.
  std::string conrodWithFirstShape(const std::function<void(std::string&, size_t)>& theEdit)
  {
    std::string aFile = ImportTest::ReadFile(JtCodecTestKit::ConrodPath());
    const size_t aToc = getU32(aFile, 85);
    const size_t aNbEntries = getU32(aFile, aToc);
    size_t aFirst = aFile.size(), aFirstEntry = 0;
    for (size_t anEntry = 0; anEntry < aNbEntries; ++anEntry)
    {
      const size_t aPos = aToc + 4 + anEntry * 28;
      if ((getU32(aFile, aPos + 24) >> 24) == 7 && getU32(aFile, aPos + 16) < aFirst)
      {
        aFirst = getU32(aFile, aPos + 16);
        aFirstEntry = aPos;
      }
    }
    const size_t aLength = getU32(aFile, aFirstEntry + 20);
    std::string aBody = aFile.substr(aFirst + 24, aLength - 24);
    // Element header (21 bytes), vertex shape LOD data and version (12), rep
    // data's version, bindings and quantization (9), then the primitive list.
    const size_t aPrimitives = 42;
    JtByteCursor aCursor(reinterpret_cast<const uint8_t*>(aBody.data()), aBody.size(), false);
    aCursor.Seek(aPrimitives);
    std::vector<int32_t> aValues;
    std::string anError;
    EXPECT_TRUE(JtReadInt32Packet(aCursor, JtPredictor::Stride1, size_t(1) << 24, aValues, anError)) << anError;
    const std::string aBefore = aBody;
    theEdit(aBody, aCursor.Position());
    const uint32_t aDelta = uint32_t(aBody.size() - aBefore.size());
    putU32(aBody, 0, getU32(aBody, 0) + aDelta);
    aFile.replace(aFirst + 24, aLength - 24, aBody);
    putU32(aFile, aFirst + 20, uint32_t(aLength) + aDelta);
    putU32(aFile, aFirstEntry + 20, uint32_t(aLength) + aDelta);
    for (size_t anEntry = 0; anEntry < aNbEntries; ++anEntry)
    {
      const size_t aPos = aToc + 4 + anEntry * 28 + 16;
      if (getU32(aFile, aPos) > aFirst)
      {
        putU32(aFile, aPos, getU32(aFile, aPos) + aDelta);
      }
    }
    return aFile;
  }

  //! The primitive list replaced by a packet of theValues.
  std::string conrodWithPrimitives(const std::vector<int32_t>& theValues)
  {
    return conrodWithFirstShape(
      [&](std::string& theBody, size_t theEnd)
      {
        JtCodecTestKit::Bytes aPacket;
        JtCodecTestKit::BitlengthPacket(aPacket, JtCodecTestKit::Residuals(theValues, 2));
        theBody.replace(42, theEnd - 42,
                        std::string(reinterpret_cast<const char*>(aPacket.Data.data()), aPacket.Data.size()));
      });
  }

  //! One bound of the x quantizer (0 min, 1 max) set to theValue.
  std::string conrodWithBound(int theBound, float theValue)
  {
    return conrodWithFirstShape([&](std::string& theBody, size_t theQuantizers)
                                { std::memcpy(&theBody[theQuantizers + 4 * size_t(theBound)], &theValue, 4); });
  }

  //! What one read of a file through the whole JT reader left behind.
  struct Read
  {
    bool Ok = false;
    std::vector<std::string> DamageWarnings;
    int NbTriangles = 0; //!< over the meshes loaded, each counted once
    int NbPlaceholders = 0;
    //! Every loaded mesh spans a length on every axis: none was flattened.
    bool AllMeshesSolid = true;
  };

  Read readJt(const std::string& thePath)
  {
    STEPControl_Controller::Init();
    JtReader::StaticInit();
    const JtFakes::ScopedSource aSource(new JtModelReader());
    Read aRead;
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    const Handle(JtReader) aReader = new JtReader(aDoc, -1, FileFormat::JT);
    {
      CadImport::DamageWarnings aWarnings;
      aRead.Ok = aReader->Perform(thePath.c_str(), Message_ProgressRange());
      for (const TCollection_AsciiString& aText : aWarnings.Texts())
      {
        aRead.DamageWarnings.push_back(aText.ToCString());
      }
    }
    std::set<const Poly_Triangulation*> aSeen;
    for (NCollection_Sequence<TopoDS_Shape>::Iterator aShape(aReader->ResultShapes()); aShape.More(); aShape.Next())
    {
      if (aShape.Value().ShapeType() != TopAbs_FACE)
      {
        continue;
      }
      TopLoc_Location aLoc;
      const Handle(Poly_Triangulation) aTri = BRep_Tool::Triangulation(TopoDS::Face(aShape.Value()), aLoc);
      if (aTri.IsNull() || !aSeen.insert(aTri.get()).second)
      {
        continue;
      }
      const Handle(MeshData_Data) aMesh = Handle(MeshData_Data)::DownCast(aTri);
      if (aMesh.IsNull())
      {
        ++aRead.NbPlaceholders;
        continue;
      }
      aRead.NbTriangles += aMesh->Elements.Length();
      float aMin[3] = {1e30f, 1e30f, 1e30f}, aMax[3] = {-1e30f, -1e30f, -1e30f};
      for (int aNode = 0; aNode < aMesh->Nodes.Length(); ++aNode)
      {
        for (int anAxis = 0; anAxis < 3; ++anAxis)
        {
          aMin[anAxis] = std::min(aMin[anAxis], aMesh->Nodes.Value(aNode)[anAxis]);
          aMax[anAxis] = std::max(aMax[anAxis], aMesh->Nodes.Value(aNode)[anAxis]);
        }
      }
      for (int anAxis = 0; anAxis < 3; ++anAxis)
      {
        aRead.AllMeshesSolid = aRead.AllMeshesSolid && aMax[anAxis] - aMin[anAxis] > 0.5f;
      }
    }
    return aRead;
  }
} // namespace

// A shape whose data is no points, or whose primitive list covers none of its
// vertices, fails with the reader's per-face message; the other shapes are
// shown as they are, and no coordinate stands in for a bad one.
TEST(JtDamage, ShapeWithBadDataFailsAloneAndSaysWhy)
{
  if (!hasConrod())
  {
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  const float aNan = std::numeric_limits<float>::quiet_NaN();
  const float anInf = std::numeric_limits<float>::infinity();
  struct Case
  {
    const char* What;
    std::string Bytes;
    const char* Why;
  };
  const Case aCases[] = {
    {"NaN minimum", conrodWithBound(0, aNan), "has coordinates that are not numbers or exceed 1e+30]"},
    {"infinite maximum", conrodWithBound(1, anInf), "has coordinates that are not numbers or exceed 1e+30]"},
    {"minus infinite minimum", conrodWithBound(0, -anInf), "has coordinates that are not numbers or exceed 1e+30]"},
    {"no primitive", conrodWithPrimitives({}), "primitive list holds 0 values for 893 vertices]"},
    {"one value", conrodWithPrimitives({893}), "primitive list holds 1 value for 893 vertices]"},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.What);
    TempDir aDir;
    const std::string aPath = aDir.Write("conrod.jt", aCase.Bytes);
    ScopedRecorder aRecorder;
    const Read aRead = readJt(aPath);
    ASSERT_TRUE(aRead.Ok) << aRecorder->Dump();
    EXPECT_TRUE(aRecorder->HasSubstring(Message_Fail, "JT file '" + aPath
                                                        + "': the mesh of 'conn_rod_new_SOLIDS' cannot be loaded ["))
      << aRecorder->Dump();
    EXPECT_TRUE(aRecorder->HasSubstring(Message_Fail, aCase.Why)) << aRecorder->Dump();
    EXPECT_EQ(aRead.NbTriangles, THE_CONROD_TRIANGLES - THE_FIRST_SHAPE_TRIANGLES);
    EXPECT_EQ(aRead.NbPlaceholders, 1);
    EXPECT_TRUE(aRead.AllMeshesSolid);
  }
}

// A file cut short shows the shapes whose segments lie before the cut, with
// the damaged-file warning saying what lies past it; a cut before the end of
// the scene graph, or one that leaves no mesh, fails.
TEST(JtDamage, FileCutShortShowsWhatIsIntact)
{
  if (!hasConrod())
  {
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  const std::string aWhole = ImportTest::ReadFile(JtCodecTestKit::ConrodPath());
  ASSERT_EQ(aWhole.size(), 61578u);
  struct Case
  {
    const char* What;
    size_t Size;
    const char* Damage; //!< after "File '<path>' is damaged: "; null: the read fails
    int NbTriangles;
    const char* Failure; //!< part of a fail message
  };
  // Segments in the file: the scene graph up to 7905, nine shape segments up
  // to 61010 (the last one from 48810, 3900 triangles), eight PMI segments.
  const Case aCases[] = {
    {"one byte short", 61577, "1 of its 18 segments lies past its end, none of them with shape data",
     THE_CONROD_TRIANGLES, nullptr},
    {"inside the PMI", 61100, "7 of its 18 segments lie past its end, none of them with shape data",
     THE_CONROD_TRIANGLES, nullptr},
    {"after the last shape", 61010, "8 of its 18 segments lie past its end, none of them with shape data",
     THE_CONROD_TRIANGLES, nullptr},
    {"inside the last shape", 61009, "9 of its 18 segments lie past its end, 1 of them with shape data",
     THE_CONROD_TRIANGLES - 3900, "cannot be loaded [segment "},
    {"inside the fifth shape", 40000, "13 of its 18 segments lie past its end, 5 of them with shape data",
     847 + 5567 + 168 + 2278, "cannot be loaded [segment "},
    {"after the scene graph", 7905, nullptr, 0, "contains no readable geometry"},
    {"inside the scene graph", 5000, nullptr, 0, "lies outside the file (offset 613, length 7292, file size 5000)"},
    {"inside the header", 100, nullptr, 0, "the file header is cut short or damaged"},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.What);
    TempDir aDir;
    const std::string aPath = aDir.Write("conrod.jt", aWhole.substr(0, aCase.Size));
    ScopedRecorder aRecorder;
    const Read aRead = readJt(aPath);
    EXPECT_EQ(aRead.Ok, aCase.Damage != nullptr) << aRecorder->Dump();
    if (aCase.Failure != nullptr)
    {
      EXPECT_TRUE(aRecorder->HasSubstring(Message_Fail, aCase.Failure)) << aRecorder->Dump();
    }
    if (aCase.Damage == nullptr)
    {
      continue;
    }
    EXPECT_EQ(aRead.NbTriangles, aCase.NbTriangles);
    ASSERT_EQ(aRead.DamageWarnings.size(), 1u) << aRecorder->Dump();
    EXPECT_EQ(aRead.DamageWarnings.front(), "File '" + aPath + "' is damaged: " + aCase.Damage);
  }
}
