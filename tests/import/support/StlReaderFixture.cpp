#include "StlReaderFixture.h"

#include <cmath>

namespace StlReaderFixture
{
  void expectConsistent(const StlRead& theRead)
  {
    for (const Handle(MeshData_Data)& aMesh : theRead.Meshes)
    {
      for (int anIter = 0; anIter < aMesh->Elements.Length(); ++anIter)
      {
        const MeshData_Data::Vec4i& anElem = aMesh->Elements.Value(anIter);
        EXPECT_EQ(anElem[3], -1);
        for (int aCorner = 0; aCorner < 3; ++aCorner)
        {
          EXPECT_TRUE(anElem[aCorner] >= 0 && anElem[aCorner] < aMesh->Nodes.Length()) << "element " << anIter;
        }
      }
      for (int anIter = 0; anIter < aMesh->Nodes.Length(); ++anIter)
      {
        const MeshData_Data::Vec3f& aNode = aMesh->Nodes.Value(anIter);
        EXPECT_TRUE(std::isfinite(aNode.x()) && std::isfinite(aNode.y()) && std::isfinite(aNode.z()));
      }
    }
  }

  std::vector<Triangle> fold(double theDegrees)
  {
    const double anAngle = theDegrees * M_PI / 180.0;
    return {Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
            Triangle{{{1, 0, 0}, {0, 0, 0}, {0, float(-std::cos(anAngle)), float(std::sin(anAngle))}}}};
  }
} // namespace StlReaderFixture
