#include "app/Corvisto.h"
#include "common/TaskTestSupport.h"
#include "models/FilePropertiesModel.h"
#include "support/AppTestEnvironment.h"

#include "viewer/OcctContext.h"

#include <OpenGl_GraphicDriver.hxx>
#include <V3d_Viewer.hxx>

#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
  //! A controller whose hand-over step the test runs without a window.
  class HandOverController : public Corvisto
  {
  public:
    void HandOver() { myImport.HandOver(); }

    //! A context without display, for the import's display phase.
    void MakeContext()
    {
      viewer = new V3d_Viewer(new OpenGl_GraphicDriver(Handle(Aspect_DisplayConnection)(), false));
      context = new OcctContext(viewer, defaultStyle);
    }
  };
}

// The worker clears and refills the document's metadata map while the import
// runs: the file page must not read it from the request to the end, and shows
// the new file's metadata afterwards.
TEST(CorvistoFileProperties, NoRowsFromTheRequestToTheEndThenTheNewFile)
{
  AppTest::SetArguments({"corvisto"});
  QTemporaryDir aDir;
  ASSERT_TRUE(aDir.isValid());
  const QString aPath = aDir.filePath("facet.stl");
  {
    QFile aFile(aPath);
    ASSERT_TRUE(aFile.open(QIODevice::WriteOnly));
    aFile.write("solid t\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n   vertex 0 1 0\n"
                "  endloop\n endfacet\nendsolid t\n");
  }

  HandOverController aController;
  aController.MakeContext();
  FilePropertiesModel aProps;
  aController.setFilePropertiesModel(&aProps);

  // What an earlier import left on the page.
  opencascade::handle<CadDocument::SharedMetadataMap> anOld = new CadDocument::SharedMetadataMap();
  anOld->Add("File path", new TCollection_HAsciiString("/old.step"));
  aProps.setPropertyMap(anOld);
  ASSERT_EQ(aProps.rowCount(), 1);

  ASSERT_TRUE(aController.OnFileImport(aPath));
  EXPECT_EQ(aProps.rowCount(), 0) << "the page still reads a map the worker is about to refill";
  aController.HandOver();
  ASSERT_TRUE(TaskTestSupport::SpinUntil([&aController] { return aController.IsSceneReady(); }, 20000));
  ASSERT_FALSE(aController.OpenedFiles().isEmpty()) << "the fixture was not imported";

  ASSERT_GT(aProps.rowCount(), 0);
  const QModelIndex aFirst = aProps.index(0, 0);
  EXPECT_EQ(aFirst.data(FilePropertiesModel::NameRole).toString(), QString("File path"));
  EXPECT_TRUE(aFirst.data(FilePropertiesModel::ReadOnlyRole).toBool());
  EXPECT_TRUE(aFirst.data(FilePropertiesModel::ValueRole).toString().endsWith("facet.stl"));

  // A failed import leaves the page empty.
  ASSERT_TRUE(aController.OnFileImport(aDir.filePath("missing.stl")));
  EXPECT_EQ(aProps.rowCount(), 0);
  aController.HandOver();
  ASSERT_TRUE(TaskTestSupport::SpinUntil([&aController] { return aController.IsSceneReady(); }, 20000));
  EXPECT_EQ(aProps.rowCount(), 0);
}
