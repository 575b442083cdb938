#ifndef VMX_TESTS_SERVICES_IMPORTTOOLFIXTURE_H
#define VMX_TESTS_SERVICES_IMPORTTOOLFIXTURE_H

#include "services/ImportTool.h"

#include "ImportToolTestKit.h"
#include "common/TaskTestSupport.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

//! An import task on a worker of the test's own, and the sample files it reads.
namespace ImportToolFixture
{
  using namespace ImportToolTestKit;

  //! The value as printf's "%g" writes it.
  std::string gText(double theValue);

  //! Whether some text holds thePart.
  bool contains(const std::vector<std::string>& theTexts, const std::string& thePart);

  //! Adds a hook printer to the default messenger for its lifetime.
  struct ScopedHook
  {
    Handle(HookPrinter) Printer = new HookPrinter();
    ScopedHook() { Message::DefaultMessenger()->AddPrinter(Printer); }
    ~ScopedHook() { Message::DefaultMessenger()->RemovePrinter(Printer); }
  };

  //! A worker of its own for each test, with the application object in place.
  class ImportToolTest : public ::testing::Test
  {
  protected:
    ImportToolTest()
    {
      TaskTestSupport::App();
      myManager.start();
    }

    //! Imports theFiles into theScene on the worker; the status, -1 on time-out.
    int import(const Scene& theScene, const QStringList& theFiles,
               const Handle(ProgressIndicator)& theIndicator = new ProgressIndicator(-1))
    {
      myTask = NewTask(theScene, theFiles, theIndicator);
      return RunOnWorker(myManager, myTask);
    }

    //! The tree of the last task, owned by the caller.
    std::unique_ptr<Item> takeTree() { return std::unique_ptr<Item>(myTask->TakeObjectTree<Item>()); }

    TaskManager myManager;
    QSharedPointer<ImportTool> myTask;
  };

  extern const std::string THE_SCREW;
  extern const std::string THE_LINKRODS;

  //! A copy of the screw sample under a temporary name.
  QString screwCopy(const QString& theName = "screw.step");

  //! Pending updates applied, every shown part from the document.
  void expectConsistentScene(const Scene& theScene);
} // namespace ImportToolFixture

#endif
