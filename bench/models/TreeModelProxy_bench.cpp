// Tree filter and selection on 100 000 items, 12 deep: under one top
// assembly, 5 000 chains of 10 assemblies, the last of each holding 10 parts
// (wide and deep at once); every 97th name holds "bolt".
// Timed, best of 3 rounds:
// - setPattern("bolt") with every row of the proxy mapped (a fully expanded
//   view), against its peer in the same run: one walk of the source model
//   reading every name and testing it (what any filter has to do at least);
// - setSelectedObjects with 20 000 parts,
//   4 in each of 5 000 assemblies, against its peer: select() of a prebuilt
//   selection of the same rows, one range per row.
// Fails (exit code 1) when setPattern takes more than 4 times its peer, or
// setSelectedObjects more than 3 times its peer.

#include "models/TreeModel.h"
#include "models/TreeModelProxy.h"
#include "models/TreeSelectionModel.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
  const int THE_NB_ROUNDS = 3;
  const int THE_NB_CHAINS = 5000;
  const int THE_CHAIN_LENGTH = 10;
  const int THE_NB_PARTS = 10;
  const int THE_NB_PICKED_PER_CHAIN = 4;
  const double THE_MAX_PATTERN_RATIO = 4.0;
  const double THE_MAX_SELECT_RATIO = 3.0;

  double seconds(const std::function<void()>& theWork)
  {
    const auto aStart = std::chrono::steady_clock::now();
    theWork();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count();
  }

  TreeItem* addItem(TreeItem* theParent, int& theEntry)
  {
    ++theEntry;
    const QString aName = theEntry % 97 == 0 ? QString("Bolt M%1").arg(theEntry) : QString("Part %1").arg(theEntry);
    TreeItem* anItem =
      new TreeItem(aName, QString("0:1:1:%1").arg(theEntry), new TCollection_HAsciiString(theEntry), theParent);
    theParent->appendChild(anItem);
    return anItem;
  }

  //! thePicked receives the first parts of every chain's last assembly.
  TreeItem* buildTree(std::vector<TreeItem*>& thePicked)
  {
    TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
    int anEntry = 0;
    TreeItem* aTop = addItem(aRoot, anEntry);
    for (int aChain = 0; aChain < THE_NB_CHAINS; ++aChain)
    {
      TreeItem* anItem = aTop;
      for (int aLevel = 0; aLevel < THE_CHAIN_LENGTH; ++aLevel)
      {
        anItem = addItem(anItem, anEntry);
      }
      for (int aPart = 0; aPart < THE_NB_PARTS; ++aPart)
      {
        TreeItem* aLeaf = addItem(anItem, anEntry);
        if (aPart < THE_NB_PICKED_PER_CHAIN)
        {
          thePicked.push_back(aLeaf);
        }
      }
    }
    return aRoot;
  }

  //! Maps every row of the model, as a fully expanded view does; a checksum.
  long expandAll(const QAbstractItemModel& theModel)
  {
    long aSum = 0;
    std::vector<QModelIndex> aStack{QModelIndex()};
    while (!aStack.empty())
    {
      const QModelIndex aParent = aStack.back();
      aStack.pop_back();
      for (int aRow = 0; aRow < theModel.rowCount(aParent); ++aRow)
      {
        aStack.push_back(theModel.index(aRow, 0, aParent));
        ++aSum;
      }
    }
    return aSum;
  }

  //! Every name of the source read and tested once; the number of matches.
  long walkNames(const QAbstractItemModel& theModel, const QString& thePattern)
  {
    long aSum = 0;
    std::vector<QModelIndex> aStack{QModelIndex()};
    while (!aStack.empty())
    {
      const QModelIndex aParent = aStack.back();
      aStack.pop_back();
      for (int aRow = 0; aRow < theModel.rowCount(aParent); ++aRow)
      {
        const QModelIndex anIndex = theModel.index(aRow, 0, aParent);
        aSum += anIndex.data(TreeModel::Role_Name).toString().toLower().contains(thePattern) ? 1 : 0;
        aStack.push_back(anIndex);
      }
    }
    return aSum;
  }

  bool report(const char* theWhat, double theTime, double thePeer, double theLimit)
  {
    const double aRatio = theTime / std::max(thePeer, 1.0e-9);
    const bool isOk = aRatio <= theLimit;
    std::printf("  %-20s %.4f s, peer %.4f s: ratio %5.2f (limit %.1f)%s\n", theWhat, theTime, thePeer, aRatio,
                theLimit, isOk ? "" : "  FAILED");
    return isOk;
  }
}

int main(int theArgc, char** theArgv)
{
  QCoreApplication anApp(theArgc, theArgv);
  double aPattern = 1.0e100, aPatternPeer = 1.0e100, aSelect = 1.0e100, aSelectPeer = 1.0e100;
  long aChecksum = 0;
  for (int aRound = 0; aRound < THE_NB_ROUNDS; ++aRound)
  {
    TreeModel aModel;
    std::vector<TreeItem*> aLeaves;
    aModel.setRootItem(buildTree(aLeaves));
    TreeModelProxy aProxy;
    aProxy.setSourceModel(&aModel);
    aChecksum += expandAll(aProxy);

    aPatternPeer = std::min(aPatternPeer, seconds([&] { aChecksum += walkNames(aModel, "bolt"); }));
    aPattern = std::min(aPattern, seconds([&] { aProxy.setPattern("bolt"); }));
    aChecksum += expandAll(aProxy);
    aProxy.setPattern(QString());
    aChecksum += expandAll(aProxy);

    TreeSelectionModel aSelection(&aProxy);
    QModelIndexList aPicked;
    QItemSelection aPrebuilt;
    for (const TreeItem* aLeaf : aLeaves)
    {
      const QModelIndex aSource = aModel.indexForItem(aLeaf);
      aPicked.append(aSource);
      aPrebuilt.append(QItemSelectionRange(aProxy.mapFromSource(aSource)));
    }
    aSelectPeer =
      std::min(aSelectPeer, seconds([&] { aSelection.select(aPrebuilt, QItemSelectionModel::ClearAndSelect); }));
    aSelection.clear();
    aSelect = std::min(aSelect, seconds([&] { aSelection.setSelectedObjects(aPicked); }));
    aChecksum += aSelection.selectedIndexes().size();
  }

  std::printf("TreeModelProxy_bench: %d items, %d picked (checksum %ld)\n",
              1 + THE_NB_CHAINS * (THE_CHAIN_LENGTH + THE_NB_PARTS), THE_NB_CHAINS * THE_NB_PICKED_PER_CHAIN,
              aChecksum);
  bool isOk = report("setPattern", aPattern, aPatternPeer, THE_MAX_PATTERN_RATIO);
  isOk = report("setSelectedObjects", aSelect, aSelectPeer, THE_MAX_SELECT_RATIO) && isOk;
  return isOk ? 0 : 1;
}
