#include "app/Corvisto.h"

#include "app/StartupSwitches.h"
#include "app/TaskbarProgress.h"
#include "import/LeakCheckPause.h"
#include "models/TreeModel.h"
#include "services/PersistentSettings.h"
#include "services/ScaleController.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <UnitsAPI.hxx>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QVariant>

namespace
{
  //! Sends "Error in creating application" with the exception's text at Fail.
  void reportCreationFailure(const Standard_Failure& theFailure)
  {
    TCollection_AsciiString aText("Error in creating application");
    aText += theFailure.GetMessageString();
    Message::DefaultMessenger()->Send(aText, Message_Fail);
  }

  //! OCCT's unit system of the model files; a fault inside is caught here,
  //! where nothing of ours lives.
  void setLocalUnits()
  {
    // The first call loads OCCT's unit dictionary, kept to the end of the
    // process: made out of the leak checker's sight, as the translators are
    // (its units and quantities refer to each other, and their allocation
    // stacks end inside OCCT, where no suppression can name them).
    const LeakCheckPause aPause;
    try
    {
      OCC_CATCH_SIGNALS
      UnitsAPI::SetLocalSystem(UnitsAPI_MDTV);
    }
    catch (const Standard_Failure& theFailure)
    {
      reportCreationFailure(theFailure);
    }
  }

  //! The OCAF application of the document; null when its creation failed.
  opencascade::handle<TDocStd_Application> createApplication()
  {
    opencascade::handle<TDocStd_Application> anApp;
    try
    {
      OCC_CATCH_SIGNALS
      anApp = CadDocument::CreateXCAFApp();
    }
    catch (const Standard_Failure& theFailure)
    {
      reportCreationFailure(theFailure);
    }
    return anApp;
  }
}

Corvisto::Corvisto()
: QQuickItem(nullptr),
  myTaskManager(new TaskManager())
{
  myArguments = QCoreApplication::arguments();
  StartupSwitches::SetConsoleOutput(StartupSwitches::Take(myArguments, *this));

  connect(this, &QQuickItem::windowChanged, this, &Corvisto::onWindowChanged);
  connect(&mySelection, &SceneSelection::objectsSelected, this, &Corvisto::objectsSelected);
  connect(&mySelection, &SceneSelection::isEmptySelectionChanged, this, &Corvisto::isEmptySelectionChanged);
  connect(&mySelection, &SceneSelection::isModelPartSelectionChanged, this, &Corvisto::isModelPartSelectionChanged);
  connect(&mySelection, &SceneSelection::shapePropertiesChanged, this, &Corvisto::shapePropertiesChanged);

  StartupSwitches::InitEnvironment(QCoreApplication::applicationDirPath(), *this);

  setLocalUnits();

  myMeasure = new MeasureController(this);

  // Display unit option and the data-exchange parameters the readers and the value texts read.
  OptionWiring::InitStatic();

  myDocument = new CadDocument(createApplication());

  myCommands.Fill(this);

  clearScene(true);

  myTaskManager->start(QThread::InheritPriority);

  myCapture.InitPrinting();
}

void Corvisto::initMeasure(int theMode) { myMeasure->initMeasure(MeasureController::TypeOf(theMode)); }

void Corvisto::stopMeasure() { myMeasure->stopMeasure(); }

QString Corvisto::selectToMeasure(int theMode)
{
  return myMeasure->selectToMeasure(MeasureController::TypeOf(theMode));
}

bool Corvisto::cadRunCommand(CmdId theCmdId) { return myCommands.RunQmlCommand(int(theCmdId)); }

Corvisto::~Corvisto()
{
  // ~QQuickItem still emits (windowChanged when it leaves its window): the
  // slots connected to this item's own signals must not run on what is
  // left of it.
  disconnect(this, nullptr, this, nullptr);

  // Running mail requests are left to themselves: their tools go on their
  // own threads without waiting for an open e-mail client.
  myMail.Release(this);

  // A threaded render loop may be inside a frame right now: no new frame
  // enters, and the running one (which holds the mutex) ends first.
  if (QQuickWindow* aWindow = myHookedWindow.data())
  {
    disconnect(aWindow, nullptr, this, nullptr);
  }
  myMutex.lock();
  myMutex.unlock();

  // Destroying the task manager ends the queued tasks as aborted and emits
  // their notices directly on this thread: they must not enter a controller
  // whose members are half gone. Cut them first, then stop and join the
  // worker while the document it may be filling still exists.
  myTaskLinks.CutAll();
  myImport.pendingTask.reset();
  myTaskManager.reset();
}

void Corvisto::sendEMail(QString theAttachedFile) { myMail.Send(theAttachedFile, this, &Corvisto::onMailToolFinished); }

void Corvisto::onMailToolFinished() { myMail.Finished(qobject_cast<MailTool*>(sender())); }

opencascade::handle<ProgressIndicator> Corvisto::createProgressIndicator(int theMemoryLimitMiB)
{
  return myTaskLinks.NewIndicator(this, &Corvisto::progressUpdated, theMemoryLimitMiB);
}

void Corvisto::invalidateView() { myWindow.InvalidateView(); }

int Corvisto::applyRenderSettings(const OcctRenderSettings& theSettings)
{
  return myDisplay.ApplyRenderSettings(theSettings);
}

int Corvisto::editRenderSettings(const std::function<void(OcctRenderSettings&)>& theEdit)
{
  return myDisplay.EditRenderSettings(theEdit);
}

void Corvisto::updateWindow() { myWindow.RequestFrame(); }

void Corvisto::initStartupTimer(double theSecondsBefore) { myFrame.InitStartupTimer(theSecondsBefore); }

void Corvisto::setGlobalObjects(ScaleController* theScale, TreeModel* theTree, PersistentSettings* theSettings)
{
  myScaleController = theScale;
  myTreeModel = theTree;
  myPersistentSettings = theSettings;
  if (theScale == nullptr || theTree == nullptr || theSettings == nullptr)
  {
    Message::DefaultMessenger()->Send("Internal Error. Global properties are not set!", Message_Fail);
    return;
  }
  // Start-up hands the store over after the window came, when the stored
  // style could not be read yet: it is read here, before the first frame.
  myDisplay.ReadStoredStyle(true);
}

void Corvisto::SetTaskBarProgress(int thePogress) { myWindow.SetTaskbarProgress(thePogress); }

void Corvisto::SetKeepScreenOn(bool)
{
  // The desktop's screen saver is not the viewer's business here.
}
