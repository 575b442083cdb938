#include "app/Corvisto.h"
#include "common/ViewImage.h"
#include "import/ModelReaders.h"
#include "import/jt/JtInterface.h"
#include "models/TreeModel.h"

#include "support/AppTestEnvironment.h"
#include "support/ViewerScene.h"

#include <QImage>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <fstream>

// A real JT file opened through the import task, as the program opens it.
namespace
{
  const char* const THE_CONROD = "/usr/share/assimp/models/JT/conrod.jt";

  class JtImportGl : public AppTest::ViewerSceneTest
  {
  protected:
    void SetUp() override { ModelReaders::Register(); }
    void TearDown() override
    {
      AppTest::ViewerSceneTest::TearDown();
      JtModelSource::SetDefault(Handle(JtModelSource)());
    }
  };
} // namespace

TEST_F(JtImportGl, ConrodIsDrawnWithItsAssemblyNames)
{
  if (!std::ifstream(THE_CONROD).good())
  {
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  ASSERT_NO_FATAL_FAILURE(LoadScene(AppTest::ViewerOnlyScene().constData()));
  const QImage anEmpty = myWindow->grabWindow();
  ASSERT_NO_FATAL_FAILURE(AppTest::OpenAndWait(myWindow, myViewer, THE_CONROD));
  const QImage aModel = myWindow->grabWindow();
  const QRect aMiddle(anEmpty.width() * 3 / 10, anEmpty.height() * 3 / 10, anEmpty.width() * 4 / 10,
                      anEmpty.height() * 4 / 10);
  EXPECT_GT(TestKit::DifferingFraction(anEmpty, aModel, aMiddle, 30), 0.1) << "the model is not drawn";
  EXPECT_EQ(myTree->getRootItemName(), QString("conrod.asm"));
}
