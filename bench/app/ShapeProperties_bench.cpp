// Shape-properties reports (Statistics and Materials) of 2 000 selected
// parts, each a box with a colour of its own and one coloured face. The
// reports run on the GUI thread while the user waits. Peer in the same run:
// counting every part's faces, edges and vertices with TopExp_Explorer and
// reading one colour per part, the least any such report must do.
// Fails (exit code 1) when a report takes more than 5 times the peer's time
// (best of 3 rounds each).

#include "app/CmdShapeProperties.h"
#include "app/Corvisto.h"
#include "models/TreeModel.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <TDF_Tool.hxx>
#include <TopExp_Explorer.hxx>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
  const int THE_NB_PARTS = 2000;
  const int THE_NB_ROUNDS = 3;
  const double THE_MAX_PEER_RATIO = 5.0;

  class TreeController : public Corvisto
  {
  public:
    void SetTreeModel(TreeModel* theModel) { myTreeModel = theModel; }
  };

  double bestSeconds(const std::function<void()>& theWork)
  {
    double aBest = 1e100;
    for (int aRound = 0; aRound < THE_NB_ROUNDS; ++aRound)
    {
      const auto aStart = std::chrono::steady_clock::now();
      theWork();
      aBest = std::min(aBest, std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count());
    }
    return aBest;
  }
}

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication anApp(argc, argv);
  TreeModel aTree;
  TreeController aCtrl;
  aCtrl.SetTreeModel(&aTree);

  const opencascade::handle<XCAFDoc_ShapeTool> aShapes = aCtrl.Document()->ShapeTool();
  const opencascade::handle<XCAFDoc_ColorTool> aColors = aCtrl.Document()->ColorTool();
  std::vector<TDF_Label> aLabels;
  TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
  for (int aPart = 0; aPart < THE_NB_PARTS; ++aPart)
  {
    const TopoDS_Shape aBox = BRepPrimAPI_MakeBox(gp_Pnt(aPart * 2.0, 0, 0), 1.0, 1.0 + aPart % 7, 1.0).Shape();
    const TDF_Label aLabel = aShapes->AddShape(aBox, false);
    const double aShade = double(aPart % 100) / 100.0;
    aColors->SetColor(aLabel, Quantity_Color(aShade, 0.2, 0.4, Quantity_TOC_RGB), XCAFDoc_ColorGen);
    aColors->SetColor(aShapes->AddSubShape(aLabel, TopExp_Explorer(aBox, TopAbs_FACE).Current()),
                      Quantity_Color(0.1, aShade, 0.3, Quantity_TOC_RGB), XCAFDoc_ColorSurf);
    aLabels.push_back(aLabel);
    TCollection_AsciiString anEntry;
    TDF_Tool::Entry(aLabel, anEntry);
    aRoot->appendChild(new TreeItem(QString::number(aPart), QString::fromLatin1(anEntry.ToCString()),
                                    new TCollection_HAsciiString(anEntry + "."), aRoot));
  }
  aTree.setRootItem(aRoot);
  QModelIndexList aSelection;
  for (int aRow = 0; aRow < aTree.rowCount(); ++aRow)
  {
    aSelection << aTree.index(aRow, 0);
  }
  aTree.setSelectedTreeItems(aSelection, true);

  long aPeerCount = 0;
  const double aPeer = bestSeconds(
    [&]
    {
      aPeerCount = 0;
      for (const TDF_Label& aLabel : aLabels)
      {
        const TopoDS_Shape aShape = XCAFDoc_ShapeTool::GetShape(aLabel);
        for (TopAbs_ShapeEnum aType : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX})
        {
          for (TopExp_Explorer anExp(aShape, aType); anExp.More(); anExp.Next())
          {
            ++aPeerCount;
          }
        }
        Quantity_ColorRGBA aColor;
        aPeerCount += aColors->GetColor(aLabel, XCAFDoc_ColorGen, aColor) ? 1 : 0;
      }
    });
  std::printf("peer (face, edge, vertex count + one colour per part): %.2f ms (%ld)\n", aPeer * 1000.0, aPeerCount);

  bool isOk = true;
  const struct
  {
    const char* Name;
    int Section;
  } aReports[] = {
    {"Statistics", Corvisto::ShapeProperties_Statistics},
    {"Materials", Corvisto::ShapeProperties_Materials},
  };
  for (const auto& aReport : aReports)
  {
    const opencascade::handle<CmdShapeProperties> aCmd = opencascade::handle<CmdShapeProperties>::DownCast(
      aCtrl.Commands().Command(Corvisto::CmdId_CmdShapeProperties_BasicValidation + aReport.Section));
    int aNbRows = 0;
    const double aTime = bestSeconds(
      [&]
      {
        aCmd->Perform();
        aNbRows = aCmd->Result().size() / 2;
      });
    const double aRatio = aTime / aPeer;
    std::printf("%-10s %8.2f ms, %d rows, %.2f x peer (limit %.1f)\n", aReport.Name, aTime * 1000.0, aNbRows, aRatio,
                THE_MAX_PEER_RATIO);
    isOk = isOk && aNbRows > 0 && aRatio <= THE_MAX_PEER_RATIO;
  }
  std::printf("%s\n", isOk ? "OK" : "FAILED");
  return isOk ? 0 : 1;
}
