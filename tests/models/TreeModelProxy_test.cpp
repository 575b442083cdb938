#include "models/TreeModelProxy.h"

#include "support/ModelsTestSupport.h"

#include <gtest/gtest.h>

using ModelsTestSupport::CheckedModel;
using ModelsTestSupport::TreeBuilder;

namespace
{
  //! Rows of any tree model as "A(A1 A2) B", names of column 0.
  QString outline(const QAbstractItemModel& theModel, const QModelIndex& theParent = QModelIndex())
  {
    QStringList aRows;
    for (int aRow = 0; aRow < theModel.rowCount(theParent); ++aRow)
    {
      const QModelIndex anIndex = theModel.index(aRow, 0, theParent);
      QString aText = anIndex.data(TreeModel::Role_Name).toString();
      if (theModel.rowCount(anIndex) > 0)
      {
        aText += "(" + outline(theModel, anIndex) + ")";
      }
      aRows.append(aText);
    }
    return aRows.join(' ');
  }
}

TEST(TreeModelProxy, PatternKeepsMatchingPartsTheirAssembliesAndTheTopLevel)
{
  TreeBuilder aBuilder;
  aBuilder.Add("", "Top");
  aBuilder.Add("Top", "Sub");
  aBuilder.Add("Sub", "Bolt M6");
  aBuilder.Add("Sub", "Nut");
  aBuilder.Add("Top", "Plate");
  aBuilder.Add("Top", "Pin*2");
  aBuilder.Add("", "Frame");
  aBuilder.Add("Frame", "Beam[x]");
  aBuilder.Add("Beam[x]", "Deep");
  aBuilder.Add("Deep", "Deeper BOLT");
  TreeModel aModel;
  aModel.setRootItem(aBuilder.Release());

  TreeModelProxy aProxy;
  aProxy.setSourceModel(&aModel);
  CheckedModel aChecked(&aProxy);

  struct Case
  {
    const char* Pattern;
    const char* Expected;
  };
  const Case aCases[] = {
    {"", "Top(Sub(Bolt M6 Nut) Plate Pin*2) Frame(Beam[x](Deep(Deeper BOLT)))"},
    {"bolt", "Top(Sub(Bolt M6)) Frame(Beam[x](Deep(Deeper BOLT)))"},
    {"Bolt", "Top Frame"},       // the search text is taken as it is
    {"sub", "Top(Sub) Frame"},   // a matching assembly shows only its matching parts
    {"*", "Top(Pin*2) Frame"},   // plain text, not a wildcard
    {"[", "Top Frame(Beam[x])"}, // not a bracket expression
    {"n*", "Top(Pin*2) Frame"},
    {"zzz", "Top Frame"},
    {"", "Top(Sub(Bolt M6 Nut) Plate Pin*2) Frame(Beam[x](Deep(Deeper BOLT)))"},
  };
  for (const Case& aCase : aCases)
  {
    aProxy.setPattern(aCase.Pattern);
    EXPECT_EQ(aProxy.pattern(), QString(aCase.Pattern));
    EXPECT_EQ(outline(aProxy).toStdString(), aCase.Expected) << "pattern " << aCase.Pattern;
  }

  // The properties QML uses.
  EXPECT_TRUE(aProxy.setProperty("pattern", QString("nut")));
  EXPECT_EQ(outline(aProxy).toStdString(), "Top(Sub(Nut)) Frame");
  EXPECT_EQ(aProxy.property("model").value<QAbstractItemModel*>(), &aModel);
}

TEST(TreeModelProxy, DeepChainIsSearchedWithoutRecursion)
{
  // Deeper than a recursive search would survive.
  const int aDepth = 200000;
  TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
  TreeItem* aParent = new TreeItem("Top", "0:1:1:1", new TCollection_HAsciiString("0:1:1:1."), aRoot);
  aRoot->appendChild(aParent);
  for (int aLevel = 0; aLevel < aDepth; ++aLevel)
  {
    const QString aName = aLevel + 1 == aDepth ? QString("needle") : QString("link");
    TreeItem* aChild = new TreeItem(aName, "0:1:1:2", new TCollection_HAsciiString("x"), aParent);
    aParent->appendChild(aChild);
    aParent = aChild;
  }
  TreeModel aModel;
  aModel.setRootItem(aRoot);
  TreeModelProxy aProxy;
  aProxy.setSourceModel(&aModel);

  const QModelIndex aTop = aProxy.index(0, 0);
  aProxy.setPattern("needle");
  EXPECT_EQ(aProxy.rowCount(aTop), 1);
  aProxy.setPattern("thread");
  EXPECT_EQ(aProxy.rowCount(aProxy.index(0, 0)), 0);
}
