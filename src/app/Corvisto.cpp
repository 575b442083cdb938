#include "app/Corvisto.h"

#include "app/StartupSwitches.h"
#include "app/TaskbarProgress.h"
#include "import/LeakCheckPause.h"
#include "models/TreeModel.h"
#include "services/PersistentSettings.h"
#include "services/ScaleController.h"
#include "viewer/OcctClipPlane.h"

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
  myExplode(this),
  myTaskManager(new TaskManager()),
  myMaterials{
    Graphic3d_NameOfMaterial_Plastered, Graphic3d_NameOfMaterial_Plastified, Graphic3d_NameOfMaterial_ShinyPlastified,
    Graphic3d_NameOfMaterial_Satin,     Graphic3d_NameOfMaterial_Metalized,  Graphic3d_NameOfMaterial_Brass,
    Graphic3d_NameOfMaterial_Bronze,    Graphic3d_NameOfMaterial_Copper,     Graphic3d_NameOfMaterial_Gold,
    Graphic3d_NameOfMaterial_Pewter,    Graphic3d_NameOfMaterial_Silver,     Graphic3d_NameOfMaterial_Steel,
    Graphic3d_NameOfMaterial_Chrome,    Graphic3d_NameOfMaterial_Aluminum,   Graphic3d_NameOfMaterial_Stone,
    Graphic3d_NameOfMaterial_Obsidian,  Graphic3d_NameOfMaterial_Charcoal,   Graphic3d_NameOfMaterial_Neon,
    Graphic3d_NameOfMaterial_Jade,      Graphic3d_NameOfMaterial_Water,      Graphic3d_NameOfMaterial_Glass,
    Graphic3d_NameOfMaterial_Diamond}
{
  myArguments = QCoreApplication::arguments();
  StartupSwitches::SetConsoleOutput(StartupSwitches::Take(myArguments, *this));

  connect(this, &QQuickItem::windowChanged, this, &Corvisto::onWindowChanged);

  StartupSwitches::InitEnvironment(QCoreApplication::applicationDirPath(), *this);

  setLocalUnits();

  // The section plane is the first and only clip plane; the section-plane
  // operations move, orient and switch it, never remove it.
  clipPlanes->Clear();
  clipPlanes->Append(OcctCreateSectionPlane());

  myMeasure = new MeasureController(this);

  // Display unit option and the data-exchange parameters the readers and the value texts read.
  OptionWiring::InitStatic();

  myDocument = new CadDocument(createApplication());

  myCommands.Fill(this);

  clearScene(true);

  myTaskManager->start(QThread::InheritPriority);

  initPrinting();
}

void Corvisto::initMeasure(int theMode) { myMeasure->initMeasure(MeasureController::TypeOf(theMode)); }

void Corvisto::stopMeasure() { myMeasure->stopMeasure(); }

QString Corvisto::selectToMeasure(int theMode)
{
  return myMeasure->selectToMeasure(MeasureController::TypeOf(theMode));
}

bool Corvisto::cadRunCommand(CmdId theCmdId)
{
  const int anId = int(theCmdId);
  if (anId < 0 || anId >= CommandTable::THE_NB_COMMANDS)
  {
    // A caller's error; thrown as the program error it is, it would unwind
    // through the QML engine and end the program.
    Message::DefaultMessenger()->Send(TCollection_AsciiString("Internal error: Corvisto::cadRunCommand (") + anId
                                        + ") - command identifier is out of range!",
                                      Message_Fail);
    return false;
  }
  const opencascade::handle<CmdBase> aCmd = myCommands.Command(anId);
  if (aCmd.IsNull())
  {
    Message::DefaultMessenger()->Send(TCollection_AsciiString("Error: Corvisto::cadRunCommand (") + anId
                                        + ") - command identifier is not accessible!",
                                      Message_Trace);
    return false;
  }
  return aCmd->Perform() == CmdResult_Done;
}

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
  for (const QMetaObject::Connection& aConnection : qAsConst(myTaskConnections))
  {
    disconnect(aConnection);
  }
  myTaskConnections.clear();
  myImport.pendingTask.reset();
  myTaskManager.reset();
}

void Corvisto::sendEMail(QString theAttachedFile) { myMail.Send(theAttachedFile, this, &Corvisto::onMailToolFinished); }

void Corvisto::onMailToolFinished() { myMail.Finished(qobject_cast<MailTool*>(sender())); }

opencascade::handle<ProgressIndicator> Corvisto::createProgressIndicator()
{
  opencascade::handle<ProgressIndicator> anIndicator = new ProgressIndicator(myMemoryLimitMiB);
  // Queued in every case: the indicator emits under OCCT's progress mutex,
  // from the worker or from a display-progress thread.
  connect(anIndicator->Connector(), &ProgressQtConnector::updated, this, &Corvisto::progressUpdated,
          Qt::QueuedConnection);
  return anIndicator;
}

void Corvisto::invalidateView()
{
  if (view.IsNull())
  {
    return;
  }
  view->Invalidate();
  updateWindow();
}

int Corvisto::applyRenderSettings(const OcctRenderSettings& theSettings)
{
  int aChanges = OcctRenderChange_None;
  {
    QMutexLocker aLocker(&myMutex);
    aChanges = setRenderSettings(theSettings);
  }
  if (aChanges != OcctRenderChange_None)
  {
    updateWindow();
  }
  return aChanges;
}

int Corvisto::editRenderSettings(const std::function<void(OcctRenderSettings&)>& theEdit)
{
  QMutexLocker aLocker(&myMutex);
  OcctRenderSettings aSettings = renderSettings;
  theEdit(aSettings);
  return applyRenderSettings(aSettings);
}

void Corvisto::updateWindow()
{
  if (QQuickWindow* aWindow = window())
  {
    aWindow->update();
  }
}

void Corvisto::initStartupTimer(double theSecondsBefore)
{
  myFrame.startupSecondsBefore = theSecondsBefore;
  myFrame.startupTimer.Reset();
  myFrame.startupTimer.Start();
  if (QGuiApplication* anApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
  {
    connect(anApp, &QGuiApplication::applicationStateChanged, this, &Corvisto::onAppStateChanged);
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
    {
      onAppStateChanged(Qt::ApplicationActive);
    }
  }
  // Not yet active (X11 hands the focus over only once the window is mapped,
  // after its first frame): the model is read beside that frame all the
  // same; the first activation then only skips the welcome dialog.
  const QString aModelPath = takeModelArgument();
  if (!aModelPath.isEmpty())
  {
    QMutexLocker aLocker(&myMutex);
    requestModelArgument(aModelPath, aLocker);
  }
}

void Corvisto::pruneTaskConnections()
{
  for (int anIndex = myTaskConnections.size() - 1; anIndex >= 0; --anIndex)
  {
    if (!myTaskConnections.at(anIndex))
    {
      myTaskConnections.removeAt(anIndex);
    }
  }
}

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
  const OcctDisplayMode aStored =
    DisplayModeOfId(theSettings->value(PersistentSettings::Storage_Local, "displayMode2", QString()).toString());
  if (view.IsNull())
  {
    myDisplay.SetStored(aStored, true);
  }
}

void Corvisto::SetTaskBarProgress(int thePogress)
{
  if (myTaskbar == nullptr)
  {
    return;
  }
  if (thePogress < 0)
  {
    myTaskbar->setVisible(false);
    return;
  }
  myTaskbar->setVisible(true);
  myTaskbar->setValue(thePogress);
}

void Corvisto::SetKeepScreenOn(bool)
{
  // The desktop's screen saver is not the viewer's business here.
}
