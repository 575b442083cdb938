#include "app/CmdPrintViewerStats.h"

#include "app/Corvisto.h"
#include "viewer/CafShapePrsWalk.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_MemInfo.hxx>

#include <algorithm>
#include <string>

IMPLEMENT_STANDARD_RTTIEXT(CmdPrintViewerStats, CmdBase)

CmdPrintViewerStats::CmdPrintViewerStats(Corvisto* theController)
: CmdBase(theController, nullptr)
{
}

int CmdPrintViewerStats::Median(std::vector<int> theCounts)
{
  const size_t aNb = theCounts.size();
  if (aNb < 2)
  {
    return 0;
  }
  std::sort(theCounts.begin(), theCounts.end());
  if (aNb % 2 == 1)
  {
    return theCounts[aNb / 2];
  }
  // In 64 bits: two large counts must not overflow their sum.
  return static_cast<int>((static_cast<long long>(theCounts[aNb / 2 - 1]) + theCounts[aNb / 2]) / 2);
}

TCollection_AsciiString CmdPrintViewerStats::SceneText() const
{
  if (myController == nullptr || myController->context.IsNull())
  {
    return TCollection_AsciiString();
  }
  long long aNbGroups = 0, aNbParts = 0, aNbFaces = 0, aNbTriangles = 0;
  std::vector<int> aPartCounts, aGroupCounts;
  ForEachShapePrsObject(
    AllObjects(*myController->context),
    [&](const opencascade::handle<AIS_InteractiveObject>&, const opencascade::handle<CafShapePrs>& aPrs)
    {
      ++aNbGroups;
      aNbParts += aPrs->Owners().Length();
      int aGroupSum = 0;
      for (const opencascade::handle<CafShapeOwner>& anOwner : aPrs->Owners())
      {
        if (anOwner.IsNull())
        {
          continue;
        }
        CafShapeStats aStats;
        anOwner->Statistics(aStats);
        aNbFaces += aStats.NbFaces;
        aGroupSum += aStats.NbTriangles;
        if (aStats.NbTriangles != 0)
        {
          aPartCounts.push_back(aStats.NbTriangles);
        }
      }
      aNbTriangles += aGroupSum;
      if (aGroupSum != 0)
      {
        aGroupCounts.push_back(aGroupSum);
      }
    });

  auto aNum = [](long long theValue) { return std::to_string(theValue); };
  std::string aText = "[" + aNum(aNbGroups) + " groups] [" + aNum(aNbParts) + " parts]";
  if (aNbFaces > 0)
  {
    aText += " [" + aNum(aNbFaces) + " faces]";
  }
  if (aNbTriangles > 0)
  {
    aText += "\n[" + aNum(aNbTriangles) + " triangles]";
    if (const int aPartMedian = Median(aPartCounts))
    {
      aText += " [average per part: " + aNum(aPartMedian) + "]";
    }
    if (const int aGroupMedian = Median(aGroupCounts))
    {
      aText += " [average per group: " + aNum(aGroupMedian) + "]";
    }
  }
  return TCollection_AsciiString(aText.c_str());
}

CmdResult CmdPrintViewerStats::perform()
{
  const double aMs = myController != nullptr ? myController->frameTimer.ElapsedTime() * 1000.0 : 0.0;
  TCollection_AsciiString aText = TCollection_AsciiString("Frame is redrawn in ") + TCollection_AsciiString(aMs)
                                  + " ms\n" + SceneText() + "\n" + OSD_MemInfo::PrintInfo();
  Message::DefaultMessenger()->Send(aText, Message_Trace);
  return CmdResult_Done;
}
