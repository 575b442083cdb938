// The installed sample STL files, read beside OCCT's own STL reader.

#include "import/mesh/StlReader.h"

#include "import/UnitsTools.h"
#include "mesh/MeshData_Data.h"
#include "support/ImportTestSupport.h"
#include "support/StlFixture.h"
#include "support/StlReaderFixture.h"

#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace StlReaderFixture;
using ImportTest::Metadata;
using ImportTest::ScopedRecorder;
using StlFixture::Triangle;

// Every STL file of the installed sample packages, beside OCCT's reader.
namespace
{
  const char* const THE_SAMPLE_FOLDERS[] = {"/usr/share/opencascade/data/stl", "/usr/share/assimp/models/STL"};

  bool isCi()
  {
    const char* aCi = std::getenv("CI");
    return aCi != nullptr && std::string(aCi) == "true";
  }

  //! Facets of the file: records of a binary file, "facet" lines of a text one.
  long long countFacets(const std::string& thePath, bool& theIsText)
  {
    const std::string aBytes = ImportTest::ReadFile(thePath);
    theIsText = aBytes.compare(0, 5, "solid") == 0
                && std::none_of(aBytes.begin() + std::min<size_t>(84, aBytes.size()),
                                aBytes.begin() + std::min<size_t>(212, aBytes.size()),
                                [](char theChar) { return static_cast<unsigned char>(theChar) > 126; });
    if (!theIsText)
    {
      return (long long)(aBytes.size() - 84) / 50;
    }
    long long aCount = 0;
    std::istringstream aStream(aBytes);
    for (std::string aLine; std::getline(aStream, aLine);)
    {
      const size_t aStart = aLine.find_first_not_of(" \t\r");
      aCount += aStart != std::string::npos && aLine.compare(aStart, 5, "facet") == 0 ? 1 : 0;
    }
    return aCount;
  }
}

TEST_F(StlReaderTest, SampleFilesMatchOcctReader)
{
  std::vector<std::string> aFiles;
  for (const char* aFolder : THE_SAMPLE_FOLDERS)
  {
    if (!std::filesystem::is_directory(aFolder))
    {
      if (isCi())
      {
        ADD_FAILURE() << "sample folder " << aFolder << " is missing";
      }
      continue;
    }
    for (const auto& anEntry : std::filesystem::directory_iterator(aFolder))
    {
      if (anEntry.is_regular_file())
      {
        aFiles.push_back(anEntry.path().string());
      }
    }
  }
  for (const char* aKnown : {"/usr/share/opencascade/data/stl/head.stl", "/usr/share/opencascade/data/stl/bearing.stl",
                             "/usr/share/assimp/models/STL/triangle_with_two_solids.stl",
                             "/usr/share/assimp/models/STL/Wuson.stl", "/usr/share/assimp/models/STL/formatDetection"})
  {
    if (std::find(aFiles.begin(), aFiles.end(), aKnown) == aFiles.end())
    {
      if (isCi())
      {
        ADD_FAILURE() << aKnown << " is missing";
      }
      else
      {
        GTEST_SKIP() << aKnown << " is missing: install occt-misc and assimp-testmodels";
      }
    }
  }
  std::sort(aFiles.begin(), aFiles.end());

  // Node totals known for two files.
  const std::map<std::string, int> aKnownNodes = {{"head.stl", 64215}, {"bearing.stl", 12405}};
  Interface_Static::SetCVal("read.stl.smoothangle2", "90");
  for (const std::string& aPath : aFiles)
  {
    SCOPED_TRACE(aPath);
    myLog->Clear();
    const std::string aName = std::filesystem::path(aPath).filename().string();
    const StlRead aRead = readPath(aPath);
    ASSERT_TRUE(aRead.Ok) << myLog->Dump();
    EXPECT_EQ(myLog->Count(Message_Fail), 0) << myLog->Dump();
    expectConsistent(aRead);
    const std::string aComments = Metadata(aRead.Doc, "Comments");
    EXPECT_TRUE(std::all_of(aComments.begin(), aComments.end(),
                            [](char theChar) { return static_cast<unsigned char>(theChar) <= 126; }))
      << "header bytes beyond its text: " << aComments;

    if (aName == "triangle_with_two_solids.stl")
    {
      EXPECT_EQ(aRead.ElementsPerFace(), (std::vector<int>{1, 1}));
      EXPECT_EQ(aRead.NbNodes(), 6);
      continue;
    }
    bool isText = false;
    const long long aNbFacets = countFacets(aPath, isText);
    int aNbElements = 0, aNbProper = 0;
    for (const Handle(MeshData_Data)& aMesh : aRead.Meshes)
    {
      for (int anIter = 0; anIter < aMesh->Elements.Length(); ++anIter)
      {
        const MeshData_Data::Vec4i& anElem = aMesh->Elements.Value(anIter);
        ++aNbElements;
        aNbProper += anElem[0] != anElem[1] && anElem[1] != anElem[2] && anElem[0] != anElem[2] ? 1 : 0;
      }
    }
    EXPECT_EQ(aNbElements, aNbFacets) << (isText ? "text" : "binary");
    EXPECT_EQ(aRead.Meshes.size(), 1u);

    const Handle(Poly_Triangulation) aPeer = RWStl::ReadFile(aPath.c_str());
    ASSERT_FALSE(aPeer.IsNull());
    EXPECT_EQ(aRead.NbNodes(), aPeer->NbNodes());
    EXPECT_EQ(aNbProper, aPeer->NbTriangles());
    const auto aKnown = aKnownNodes.find(aName);
    if (aKnown != aKnownNodes.end())
    {
      EXPECT_EQ(aRead.NbNodes(), aKnown->second);
    }
  }
}
