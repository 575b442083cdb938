#include "app/MassProperties.h"
#include "app/OptionWiring.h"
#include "models/TreeItem.h"
#include "models/TreeModel.h"
#include "services/MassPropertiesTool.h"
#include "viewer/CafShapeOwner.h"
#include "viewer/CafShapePrs.h"

#include "support/AppTestEnvironment.h"

#include <Aspect_DisplayConnection.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <vector>

// The mass properties with a host of their own, on a viewer without a
// display: what the task measures, what reaches QML and the clipboard.
namespace
{
  //! A viewer without display whose context shows steel boxes.
  class HeadlessViewer : public OcctViewer
  {
  public:
    HeadlessViewer()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
    }

    //! Shows a steel box of side theSide for the tree id theId.
    void AddBox(const char* theId, double theSide)
    {
      opencascade::handle<CafLabel> aLabel = new CafLabel();
      aLabel->Id = new TCollection_HAsciiString(theId);
      opencascade::handle<CafShapeOwner> anOwner =
        new CafShapeOwner(aLabel, BRepPrimAPI_MakeBox(theSide, theSide, theSide).Shape(), 4);
      context->EntityDisplay(anOwner);
      opencascade::handle<CafShapePrs>::DownCast(anOwner->Selectable())->SetMaterial(Graphic3d_NameOfMaterial_Steel);
    }
  };

  class FakeHost : public MassPropertiesHost
  {
  public:
    TreeModel* HostTree() const override { return Tree; }
    opencascade::handle<ProgressIndicator> NewProgressIndicator(int) override
    {
      return opencascade::handle<ProgressIndicator>();
    }
    void RunMassPropertiesTask(const BackgroundTaskPtr& theTask) override { Tasks.push_back(theTask); }
    void FlushExchangeOptions() override { ++NbFlushes; }
    void MassPropertiesComputed(const QStringList& theValues) override { Values.push_back(theValues); }
    QString SelectionVolumeText() const override { return QString(); }

    TreeModel* Tree = nullptr;
    std::vector<BackgroundTaskPtr> Tasks;
    std::vector<QStringList> Values;
    int NbFlushes = 0;
  };

  //! A task whose result is given.
  class GivenResult : public MassPropertiesTool
  {
  public:
    explicit GivenResult(const QMap<QString, QString>& theResult)
    : MassPropertiesTool(MassPropertiesToolHost(), opencascade::handle<ProgressIndicator>())
    {
      myResult = theResult;
    }
  };

  const QString THE_CUBED = QString(QChar(0x00B3));

  class MassPropertiesTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      // The document and display units the task reads.
      OptionWiring::InitStatic();
      TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
      aRoot->appendChild(new TreeItem("Small", "0:1:1:1", new TCollection_HAsciiString("0:1:1"), aRoot));
      aRoot->appendChild(new TreeItem("Large", "0:1:1:2", new TCollection_HAsciiString("0:1:2"), aRoot));
      myTree.setRootItem(aRoot);
      myViewer.AddBox("0:1:1", 10.0);
      myViewer.AddBox("0:1:2", 20.0);
      myHost.Tree = &myTree;
    }

    //! Starts the measure and runs the task it queued as the worker would.
    MassPropertiesTool* startAndRun()
    {
      const size_t aBefore = myHost.Tasks.size();
      myMass.Start();
      if (myHost.Tasks.size() != aBefore + 1)
      {
        return nullptr;
      }
      MassPropertiesTool* aTool = qobject_cast<MassPropertiesTool*>(myHost.Tasks.back().data());
      if (aTool != nullptr)
      {
        aTool->Perform();
        myMass.Finished(myHost.Tasks.back());
      }
      return aTool;
    }

    TreeModel myTree;
    HeadlessViewer myViewer;
    QRecursiveMutex myMutex;
    FakeHost myHost;
    MassProperties myMass{myViewer, myMutex, myHost};
  };
}

// The tree's selection is measured; with nothing selected the whole model
// counts, every top-level item and not the first alone.
TEST_F(MassPropertiesTest, MeasuresTheSelectionElseEveryTopLevelItem)
{
  struct Case
  {
    std::vector<int> Rows;
    const char* Volume;
  };
  const Case THE_CASES[] = {{{0}, "1000 mm"}, {{1}, "8000 mm"}, {{0, 1}, "9000 mm"}, {{}, "9000 mm"}};
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Volume);
    QModelIndexList aSelection;
    for (int aRow : aCase.Rows)
    {
      aSelection << myTree.index(aRow, 0);
    }
    myTree.setSelectedTreeItems(aSelection, !aSelection.isEmpty());
    myHost.Values.clear();
    ASSERT_NE(startAndRun(), nullptr);
    ASSERT_EQ(myHost.Values.size(), 1u);
    ASSERT_EQ(myHost.Values.front().size(), 7);
    EXPECT_EQ(myHost.Values.front().at(0), QString(aCase.Volume) + THE_CUBED);
  }
}

// The task collects the parts when the worker runs it: a part that went in
// the meantime (deleted, a new model read) is not measured.
TEST_F(MassPropertiesTest, PartsAreTakenWhenTheWorkerRuns)
{
  myTree.setSelectedTreeItems({myTree.index(0, 0)}, true);
  myMass.Start();
  ASSERT_EQ(myHost.Tasks.size(), 1u);
  MassPropertiesTool* aTool = qobject_cast<MassPropertiesTool*>(myHost.Tasks.front().data());
  ASSERT_NE(aTool, nullptr);
  EXPECT_TRUE(aTool->Result().isEmpty()) << "measured on the GUI thread";

  myViewer.context->RemoveAll(false);
  aTool->Perform();
  EXPECT_EQ(aTool->NbIntegratedShapes(), 0);
}

// Without a tree (before start-up hands it over) the measure still runs and
// answers, over nothing.
TEST_F(MassPropertiesTest, WithoutATreeNothingIsMeasured)
{
  myHost.Tree = nullptr;
  MassPropertiesTool* aTool = startAndRun();
  ASSERT_NE(aTool, nullptr);
  EXPECT_EQ(aTool->NbIntegratedShapes(), 0);
  EXPECT_EQ(myHost.Values.size(), 1u);
}

// The end of the task: the seven values in report order ("None" where
// missing) go to QML, the held-back import/export options are written, and
// the copied text is plain text line by line, then the last result with
// its matrix lines indented.
TEST_F(MassPropertiesTest, ResultGoesToTheHostAndTheClipboard)
{
  QMap<QString, QString> aResult;
  aResult["Volume"] = "1 cm3";
  aResult["Mass"] = "2 kg";
  aResult["Inertia"] = "[ 1 ]\n[ 2 ]";
  myMass.Finished(BackgroundTaskPtr(new GivenResult(aResult)));
  ASSERT_EQ(myHost.Values.size(), 1u);
  EXPECT_EQ(myHost.Values.front(), QStringList({"1 cm3", "None", "None", "2 kg", "None", "[ 1 ]\n[ 2 ]", "None"}));
  EXPECT_EQ(myHost.NbFlushes, 1);
  const QString aText = "Volume\t1 cm3\n"
                        "Surface area\tNone\n"
                        "Density\tNone\n"
                        "Mass\t2 kg\n"
                        "Centre of gravity\tNone\n"
                        "Inertia tensor\t[ 1 ]\n\t[ 2 ]\n"
                        "Rotation matrix\tNone\n";
  EXPECT_EQ(myMass.Text(), aText);

  struct Case
  {
    const char* Shown;
    const char* Copied;
  };
  const Case THE_CASES[] = {
    {"<b>Part</b> &amp; <i>body</i>", "Part & body\n"},
    {"a\n\nb", "a\n\nb\n"},
    {"&lt;raw&gt;", "<raw>\n"},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Shown);
    myMass.CopyToClipboard(QString::fromUtf8(aCase.Shown));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(aCase.Copied) + aText);
  }

  // A failed task leaves nothing: every value reads "None".
  myMass.Finished(BackgroundTaskPtr(new GivenResult(QMap<QString, QString>())));
  ASSERT_EQ(myHost.Values.size(), 2u);
  EXPECT_EQ(myHost.Values.back(), QStringList(QVector<QString>(7, "None").toList()));
}
