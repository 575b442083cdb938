// The command images the library is handed are named by path under the
// program's folder: the build must have put every one of them there.

#include "navigation/KinelibImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace
{
  //! Folder of this test program, which the build shares with the viewer.
  std::string programFolder()
  {
    char aPath[PATH_MAX] = {};
    const ssize_t aLength = readlink("/proc/self/exe", aPath, sizeof(aPath) - 1);
    const std::string anExe(aPath, aLength > 0 ? size_t(aLength) : 0);
    return anExe.substr(0, anExe.rfind('/'));
  }
}

TEST(CommandImages, EveryImageRecordNamesAnSvgBesideTheProgram)
{
  const std::string aFolder = programFolder();
  ASSERT_FALSE(aFolder.empty());
  Vmr::KinelibImageList anImages;
  ASSERT_TRUE(Vmr::buildCommandImages(anImages, aFolder));
  ASSERT_FALSE(anImages.empty());
  for (const Vmr::KinelibImage& anImage : anImages)
  {
    const std::string aPath = anImage.Path();
    EXPECT_EQ(aPath.rfind(aFolder + "/", 0), 0u) << aPath;
    std::ifstream aFile(aPath);
    ASSERT_TRUE(aFile.good()) << "missing after the build: " << aPath;
    std::stringstream aText;
    aText << aFile.rdbuf();
    const std::string aContent = aText.str();
    EXPECT_NE(aContent.find("<svg"), std::string::npos) << aPath;
    EXPECT_NE(aContent.find("baseProfile=\"tiny\""), std::string::npos) << aPath;
  }
}
