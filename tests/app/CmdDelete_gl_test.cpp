#include "app/CmdDelete.h"

#include "support/SceneFixture.h"

#include <TDF_ChildIterator.hxx>
#include <TDataStd_Name.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <QMutexLocker>
#include <QSignalSpy>

#include <gtest/gtest.h>

// Deleting the parts selected in the tree from the document, the view and
// the tree, on the table-and-bench scene (the bench shares the table's leg).
namespace
{
  using AppTest::SceneGl;

  typedef std::multiset<std::string> Names;

  class CmdDeleteGl : public SceneGl
  {
  protected:
    //! Every row as the names from the top ("Bench/Seat").
    Names RowNames() const
    {
      Names aNames;
      collect(QModelIndex(), std::string(), aNames);
      return aNames;
    }

    //! Names of the document's shape labels that remain.
    Names DocumentShapes()
    {
      Names aNames;
      QMutexLocker aLocker(&myViewer->Mutex());
      const opencascade::handle<XCAFDoc_ShapeTool> aTool = myViewer->Document()->ShapeTool();
      for (TDF_ChildIterator aChild(aTool->BaseLabel()); aChild.More(); aChild.Next())
      {
        opencascade::handle<TDataStd_Name> aName;
        if (XCAFDoc_ShapeTool::IsShape(aChild.Value()) && aChild.Value().FindAttribute(TDataStd_Name::GetID(), aName))
        {
          aNames.insert(TCollection_AsciiString(aName->Get()).ToCString());
        }
      }
      return aNames;
    }

    //! Names of the shown parts.
    Names ShownNames()
    {
      Names aNames;
      for (const std::string& aPath : ShownParts())
      {
        aNames.insert(aPath.substr(0, aPath.find('/')));
      }
      return aNames;
    }

  private:
    void collect(const QModelIndex& theParent, const std::string& thePrefix, Names& theNames) const
    {
      for (int aRow = 0; aRow < myTree->rowCount(theParent); ++aRow)
      {
        const QModelIndex anIndex = myTree->index(aRow, 0, theParent);
        const std::string aPath = thePrefix + anIndex.data(TreeModel::Role_Name).toString().toStdString();
        theNames.insert(aPath);
        collect(anIndex, aPath + "/", theNames);
      }
    }
  };
}

TEST_F(CmdDeleteGl, SelectedPartsLeaveDocumentViewAndTree)
{
  struct Case
  {
    const char* Name;
    std::vector<std::string> Selection;
    Names Rows;   //!< rows left
    Names Shapes; //!< document shapes left
    Names Shown;  //!< shown parts left, by top-level name
  };
  const Names ALL_ROWS = RowNames();
  const Names ALL_SHAPES = DocumentShapes();
  // clang-format off
  const Case THE_CASES[] = {
    // The leg goes from the document, with all its instances: the table is
    // left empty and goes too; the bench keeps its seat.
    { "one instance of a shared leg", { "Table/1" },
      { "Bench", "Bench/Seat", "Top" }, { "Bench", "Seat", "Top" }, { "Bench", "Top" } },
    { "the instance of the leg in the other assembly", { "Bench/0" },
      { "Bench", "Bench/Seat", "Top" }, { "Bench", "Seat", "Top" }, { "Bench", "Top" } },
    // The table's leaf is the leg: the bench loses its instance of it.
    { "an assembly whose leaf another shares", { "Table" },
      { "Bench", "Bench/Seat", "Top" }, { "Bench", "Seat", "Top" }, { "Bench", "Top" } },
    // The bench's leaves are the leg and the seat: the table loses its legs.
    { "an assembly sharing a leaf", { "Bench" }, { "Top" }, { "Top" }, { "Top" } },
    { "a part used once", { "Bench/1" },
      { "Bench", "Bench/Leg", "Table", "Table/Leg", "Table/Leg", "Table/Leg", "Top" },
      { "Bench", "Leg", "Table", "Top" }, { "Bench", "Table", "Table", "Table", "Top" } },
    { "a top-level part", { "Top" },
      { "Bench", "Bench/Leg", "Bench/Seat", "Table", "Table/Leg", "Table/Leg", "Table/Leg" },
      { "Bench", "Leg", "Seat", "Table" }, { "Bench", "Bench", "Table", "Table", "Table" } },
  };
  // clang-format on
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    TearDown(); // a fresh scene for each case
    SetUp();
    ASSERT_EQ(RowNames(), ALL_ROWS);
    SetTreeSelection(aCase.Selection);
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      myViewer->context->SetSelectedState(OwnersOf("Top").front(), true);
    }
    QSignalSpy aSelected(myViewer, &Corvisto::objectsSelected);

    EXPECT_TRUE(myViewer->cadRunCommand(Corvisto::CmdId_CmdDelete));
    EXPECT_EQ(RowNames(), aCase.Rows);
    EXPECT_EQ(DocumentShapes(), aCase.Shapes);
    EXPECT_EQ(ShownNames(), aCase.Shown);
    EXPECT_TRUE(SelectedParts().empty());
    ASSERT_FALSE(aSelected.isEmpty());
    EXPECT_TRUE(aSelected.last().first().value<QModelIndexList>().isEmpty());
    Grab(); // the scene still draws
  }
}

TEST_F(CmdDeleteGl, ItemWithoutLabelOrNoSelectionChangesNothing)
{
  const Names ALL_ROWS = RowNames();
  const Names ALL_SHAPES = DocumentShapes();
  ASSERT_TRUE(myTree->setData(Item("Top"), QString("0:1:1:99"), TreeModel::Role_Ocaf));
  SetTreeSelection({"Top"});
  EXPECT_TRUE(myViewer->cadRunCommand(Corvisto::CmdId_CmdDelete)) << "an entry without label is skipped";
  EXPECT_EQ(RowNames(), ALL_ROWS);
  EXPECT_EQ(DocumentShapes(), ALL_SHAPES);
  EXPECT_EQ(ShownParts(), Leaves());

  SetTreeSelection({});
  EXPECT_FALSE(myViewer->cadRunCommand(Corvisto::CmdId_CmdDelete));
  EXPECT_EQ(RowNames(), ALL_ROWS);
}
