// Assembly tree model on wide trees: one assembly of N parts, and 100
// assemblies of N/100 parts, for N = 10 000 and 100 000. Timed: building the
// items and handing them to the model; expanding like a tree view (every
// index, rowCount, parent and data of role "comp"); setItemHidden on the top
// item; the first indexForId (which fills the model's id table) and 1 000
// lookups after it. Peer in the same run: QStandardItemModel
// with the same tree, built detached and attached, walked alike (reading its
// name role, as it has no "comp" map).
// Fails (exit code 1) when, at 100 000 items, build plus expansion takes more
// than 1.5 times the peer's, or when at 100 000 items the whole sequence, build
// plus expansion, or the lookups take more than 15 times their time at 10 000.
// The ratios of setItemHidden and of filling the id table are printed, not
// enforced: each touches every item once (linear), but at about 0.1 ms for
// 10 000 items in cache against 100 000 items that are not, these ratios
// measure memory latency rather than the algorithm. Both are in the whole
// sequence, which is enforced.

#include "models/TreeModel.h"

#include <QStandardItemModel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
  const int THE_NB_ROUNDS = 3;
  const double THE_MAX_PEER_RATIO = 1.5;
  const double THE_MAX_SCALE_RATIO = 15.0;
  const int THE_NB_LOOKUPS = 1000;

  struct Shape
  {
    const char* Name;
    int NbAssemblies; //!< 0: one assembly holding every part
  };

  struct Times
  {
    double Build = 1.0e100, Expand = 1.0e100, Hide = 1.0e100, FirstLookup = 1.0e100, Lookup = 1.0e100;
    double PeerBuild = 1.0e100, PeerExpand = 1.0e100;
  };

  double seconds(const std::function<void()>& theWork)
  {
    const auto aStart = std::chrono::steady_clock::now();
    theWork();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count();
  }

  opencascade::handle<TCollection_HAsciiString> childId(const TreeItem& theParent, int theEntry)
  {
    TCollection_AsciiString anId = theParent.myPathId->String();
    if (!anId.IsEmpty())
    {
      anId += "\n";
    }
    anId += "0:1:1:";
    anId += theEntry;
    anId += ".";
    return new TCollection_HAsciiString(anId);
  }

  TreeItem* addItem(TreeItem* theParent, int& theEntry)
  {
    ++theEntry;
    TreeItem* anItem = new TreeItem(QString("Part %1").arg(theEntry), QString("0:1:1:%1").arg(theEntry),
                                    childId(*theParent, theEntry), theParent);
    theParent->appendChild(anItem);
    return anItem;
  }

  //! The tree under an import-like root with an empty id; theLeaves receives the parts.
  TreeItem* buildTree(int theNbParts, const Shape& theShape, std::vector<TreeItem*>& theLeaves)
  {
    TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
    int anEntry = 0;
    TreeItem* aTop = addItem(aRoot, anEntry);
    const int aNbGroups = std::max(theShape.NbAssemblies, 1);
    for (int aGroup = 0; aGroup < aNbGroups; ++aGroup)
    {
      TreeItem* anAssembly = theShape.NbAssemblies == 0 ? aTop : addItem(aTop, anEntry);
      for (int aPart = 0; aPart < theNbParts / aNbGroups; ++aPart)
      {
        theLeaves.push_back(addItem(anAssembly, anEntry));
      }
    }
    return aRoot;
  }

  void addPeerItem(QStandardItem* theParent, QStandardItem*& theItem, int& theEntry)
  {
    ++theEntry;
    theItem = new QStandardItem();
    theItem->setData(QString("Part %1").arg(theEntry), TreeModel::Role_Name);
    theItem->setData(QString("0:1:1:%1").arg(theEntry), TreeModel::Role_Ocaf);
    if (theParent != nullptr)
    {
      theParent->appendRow(theItem);
    }
  }

  void buildPeer(QStandardItemModel& theModel, int theNbParts, const Shape& theShape)
  {
    int anEntry = 0;
    QStandardItem* aTop = nullptr;
    addPeerItem(nullptr, aTop, anEntry);
    const int aNbGroups = std::max(theShape.NbAssemblies, 1);
    for (int aGroup = 0; aGroup < aNbGroups; ++aGroup)
    {
      QStandardItem* anAssembly = aTop;
      if (theShape.NbAssemblies != 0)
      {
        addPeerItem(aTop, anAssembly, anEntry);
      }
      for (int aPart = 0; aPart < theNbParts / aNbGroups; ++aPart)
      {
        QStandardItem* aPartItem = nullptr;
        addPeerItem(anAssembly, aPartItem, anEntry);
      }
    }
    theModel.invisibleRootItem()->appendRow(aTop);
  }

  //! What a tree view does when everything is expanded; returns a checksum.
  long expandAll(const QAbstractItemModel& theModel, int theRole)
  {
    long aSum = 0;
    std::vector<QModelIndex> aStack{QModelIndex()};
    while (!aStack.empty())
    {
      const QModelIndex aParent = aStack.back();
      aStack.pop_back();
      const int aNbRows = theModel.rowCount(aParent);
      for (int aRow = 0; aRow < aNbRows; ++aRow)
      {
        const QModelIndex anIndex = theModel.index(aRow, 0, aParent);
        aSum += theModel.parent(anIndex) == aParent ? 1 : 0;
        aSum += theModel.data(anIndex, theRole).isValid() ? 1 : 0;
        aStack.push_back(anIndex);
      }
    }
    return aSum;
  }

  Times measure(int theNbParts, const Shape& theShape, long& theChecksum)
  {
    Times aTimes;
    for (int aRound = 0; aRound < THE_NB_ROUNDS; ++aRound)
    {
      TreeModel aModel;
      std::vector<TreeItem*> aLeaves;
      aTimes.Build =
        std::min(aTimes.Build, seconds([&] { aModel.setRootItem(buildTree(theNbParts, theShape, aLeaves)); }));
      aTimes.Expand = std::min(aTimes.Expand, seconds([&] { theChecksum += expandAll(aModel, TreeModel::Role_Comp); }));
      aTimes.Hide = std::min(aTimes.Hide, seconds([&] { aModel.setItemHidden(aModel.index(0, 0), true); }));

      std::mt19937 aRandom(7);
      std::vector<opencascade::handle<TCollection_HAsciiString>> anIds;
      for (int aLookup = 0; aLookup < THE_NB_LOOKUPS; ++aLookup)
      {
        anIds.push_back(aLeaves[aRandom() % aLeaves.size()]->myPathId);
      }
      aTimes.FirstLookup =
        std::min(aTimes.FirstLookup, seconds([&] { theChecksum += aModel.indexForId(anIds.back()).row(); }));
      aTimes.Lookup =
        std::min(aTimes.Lookup, seconds(
                                  [&]
                                  {
                                    for (const opencascade::handle<TCollection_HAsciiString>& anId : anIds)
                                    {
                                      theChecksum += aModel.indexForId(anId).row();
                                    }
                                  }));

      QStandardItemModel aPeer;
      aTimes.PeerBuild = std::min(aTimes.PeerBuild, seconds([&] { buildPeer(aPeer, theNbParts, theShape); }));
      aTimes.PeerExpand =
        std::min(aTimes.PeerExpand, seconds([&] { theChecksum += expandAll(aPeer, TreeModel::Role_Name); }));
    }
    return aTimes;
  }

  void print(int theNbParts, const Times& theTimes)
  {
    std::printf("  %6d parts: build %.4f s, expand %.4f s, hide top %.4f s, first lookup %.4f s, %d lookups %.4f s;"
                " peer build %.4f s, expand %.4f s\n",
                theNbParts, theTimes.Build, theTimes.Expand, theTimes.Hide, theTimes.FirstLookup, THE_NB_LOOKUPS,
                theTimes.Lookup, theTimes.PeerBuild, theTimes.PeerExpand);
  }

  //! Prints the ratio of the times at 100 000 and 10 000 items; false when
  //! an enforced limit is exceeded.
  bool checkScale(const char* theWhat, double theSmall, double theLarge, bool theIsEnforced = true)
  {
    const double aRatio = theLarge / std::max(theSmall, 1.0e-6);
    const bool isOk = !theIsEnforced || aRatio <= THE_MAX_SCALE_RATIO;
    std::printf("    %-16s 100 000 / 10 000 = %5.2f (%s %.0f)%s\n", theWhat, aRatio,
                theIsEnforced ? "limit" : "shown, not enforced;", THE_MAX_SCALE_RATIO, isOk ? "" : "  FAILED");
    return isOk;
  }

  double total(const Times& theTimes)
  {
    return theTimes.Build + theTimes.Expand + theTimes.Hide + theTimes.FirstLookup + theTimes.Lookup;
  }
}

int main()
{
  const Shape THE_SHAPES[] = {{"one assembly of N parts", 0}, {"100 assemblies of N/100 parts", 100}};
  long aChecksum = 0;
  bool isOk = true;
  std::printf("Assembly tree model, best of %d rounds\n", THE_NB_ROUNDS);
  for (const Shape& aShape : THE_SHAPES)
  {
    std::printf("%s\n", aShape.Name);
    const Times aSmall = measure(10000, aShape, aChecksum);
    const Times aLarge = measure(100000, aShape, aChecksum);
    print(10000, aSmall);
    print(100000, aLarge);
    const double aPeerRatio = (aLarge.Build + aLarge.Expand) / (aLarge.PeerBuild + aLarge.PeerExpand);
    const bool isPeerOk = aPeerRatio <= THE_MAX_PEER_RATIO;
    std::printf("    build+expand / peer = %.2f (limit %.1f)%s\n", aPeerRatio, THE_MAX_PEER_RATIO,
                isPeerOk ? "" : "  FAILED");
    isOk = isPeerOk && isOk;
    isOk = checkScale("whole sequence", total(aSmall), total(aLarge)) && isOk;
    isOk = checkScale("build+expand", aSmall.Build + aSmall.Expand, aLarge.Build + aLarge.Expand) && isOk;
    isOk = checkScale("lookups", aSmall.Lookup, aLarge.Lookup) && isOk;
    checkScale("hide top item", aSmall.Hide, aLarge.Hide, false);
    checkScale("first lookup", aSmall.FirstLookup, aLarge.FirstLookup, false);
  }
  std::printf("checksum %ld\n", aChecksum);
  return isOk ? 0 : 1;
}
