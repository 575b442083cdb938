#include "ImportToolFixture.h"

#include <algorithm>
#include <cstdio>

namespace ImportToolFixture
{
  std::string gText(double theValue)
  {
    char aBuffer[64];
    std::snprintf(aBuffer, sizeof(aBuffer), "%g", theValue);
    return aBuffer;
  }

  bool contains(const std::vector<std::string>& theTexts, const std::string& thePart)
  {
    return std::any_of(theTexts.begin(), theTexts.end(),
                       [&thePart](const std::string& theText) { return theText.find(thePart) != std::string::npos; });
  }

  const std::string THE_SCREW = OcctData("step/screw.step");
  const std::string THE_LINKRODS = OcctData("step/linkrods.step");

  QString screwCopy(const QString& theName)
  {
    const QString aPath = TempPath(theName);
    EXPECT_TRUE(CopyFile(THE_SCREW, aPath));
    return aPath;
  }

  void expectConsistentScene(const Scene& theScene)
  {
    EXPECT_EQ(0, theScene.Context->NbPendingUpdates());
    for (const Handle(CafShapeOwner)& anOwner : theScene.DisplayedOwners())
    {
      EXPECT_EQ(theScene.Doc->Document()->GetData(), anOwner->label->Label.Data());
    }
  }
} // namespace ImportToolFixture
