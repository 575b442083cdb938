// The open dialog offers every file a reader takes, each format under an
// entry of its own, in either case of the extension, all of it from the
// format table.

#include "import/FileFormatTable.h"
#include "import/FileFormatTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace
{
  std::string upper(std::string theText)
  {
    std::transform(theText.begin(), theText.end(), theText.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return theText;
  }

  //! The patterns between the brackets of a filter text.
  std::vector<std::string> patternsOf(const std::string& theFilter)
  {
    std::vector<std::string> aPatterns;
    const size_t anOpen = theFilter.find(" (");
    const size_t aClose = theFilter.rfind(')');
    if (anOpen == std::string::npos || aClose != theFilter.size() - 1)
    {
      return aPatterns;
    }
    std::string aWord;
    for (size_t aPos = anOpen + 2; aPos <= aClose; ++aPos)
    {
      if (aPos == aClose || theFilter[aPos] == ' ')
      {
        aPatterns.push_back(aWord);
        aWord.clear();
      }
      else
      {
        aWord += theFilter[aPos];
      }
    }
    return aPatterns;
  }

  bool contains(const std::vector<std::string>& theList, const std::string& theItem)
  {
    return std::find(theList.begin(), theList.end(), theItem) != theList.end();
  }
} // namespace

TEST(OpenDialogFiltersTest, EveryReadExtensionIsOffered)
{
  const std::vector<std::string> aFilters = FileFormatTable::OpenDialogFilters("All supported formats");
  ASSERT_FALSE(aFilters.empty());
  ASSERT_EQ(0u, aFilters.front().rfind("All supported formats (", 0)) << aFilters.front();
  const std::vector<std::string> anAll = patternsOf(aFilters.front());

  // Compressed and XML STEP are named in the table for detection, but
  // OCCT's reader takes neither: offering them would promise a model.
  const std::set<std::string> aNotRead = {"stpz", "stpx", "stpxz"};
  for (const FileFormatRow& aRow : FileFormatTable::Rows())
  {
    if (aRow.CreateReader == nullptr)
    {
      continue;
    }
    for (const char* anExt : aRow.Extensions)
    {
      const std::string aLower = std::string("*.") + anExt;
      if (aNotRead.count(anExt) != 0)
      {
        EXPECT_FALSE(contains(anAll, aLower)) << aLower;
        continue;
      }
      EXPECT_TRUE(contains(anAll, aLower)) << aRow.Name << " " << aLower;
      EXPECT_TRUE(contains(anAll, upper(aLower))) << aRow.Name << " " << upper(aLower);
    }
  }

  // Everything offered is read: detection by name gives a format with a reader.
  for (const std::string& aPattern : anAll)
  {
    const FileFormat aFormat = FileFormatTools::DetectByExtension(("model" + aPattern.substr(1)).c_str());
    const FileFormatRow* aRow = FileFormatTable::Find(aFormat);
    ASSERT_NE(nullptr, aRow) << aPattern;
    EXPECT_NE(nullptr, aRow->CreateReader) << aPattern;
  }
  // and every pattern of an entry is in the first filter, with no repeats there
  EXPECT_EQ(anAll.size(), std::set<std::string>(anAll.begin(), anAll.end()).size());
  for (size_t anIndex = 1; anIndex < aFilters.size(); ++anIndex)
  {
    for (const std::string& aPattern : patternsOf(aFilters[anIndex]))
    {
      EXPECT_TRUE(contains(anAll, aPattern)) << aFilters[anIndex];
    }
  }
}

TEST(OpenDialogFiltersTest, OneEntryPerFormat)
{
  const std::vector<std::string> aFilters = FileFormatTable::OpenDialogFilters("All");
  const std::vector<std::string> anExpected = {
    "All (*.brep *.BREP *.rle *.RLE *.stp *.STP *.step *.STEP *.igs *.IGS *.iges *.IGES *.ply *.PLY *.stl *.STL "
    "*.stla *.STLA *.stlb *.STLB *.obj *.OBJ *.gltf *.GLTF *.glb *.GLB *.jt *.JT)",
    "BREP (*.brep *.BREP *.rle *.RLE)",
    "STEP (*.stp *.STP *.step *.STEP)",
    "IGES (*.igs *.IGS *.iges *.IGES)",
    "PLY (*.ply *.PLY)",
    "STL (*.stl *.STL *.stla *.STLA *.stlb *.STLB)",
    "OBJ (*.obj *.OBJ)",
    "glTF (*.gltf *.GLTF)",
    "GLB (*.glb *.GLB)",
    "JT (*.jt *.JT)",
  };
  EXPECT_EQ(anExpected, aFilters);
}
