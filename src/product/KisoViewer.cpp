#include "product/KisoViewer.h"

#include "import/FileFormatTable.h"
#include "models/OptionIds.h"
#include "product/CmdApplyOption_vmx.h"
#include "services/QmlContextNames.h"

#include "services/PixMapQt.h"
#include "services/TaskManager.h"

#include <Geom_CartesianPoint.hxx>
#include <Graphic3d_AspectMarker3d.hxx>
#include <Graphic3d_Camera.hxx>
#include <Graphic3d_ZLayerId.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Prs3d_PointAspect.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <QCoreApplication>
#include <QDebug>
#include <QFileDialog>
#include <QImage>
#include <QMutexLocker>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
  const char* const THE_SAMPLE_MODEL = "Turbine4.obj";
  const char* const THE_PIVOT_ICON = ":/icons/vmx/vmx_pivot.png";

  //! The image marker at thePoint, drawn above the scene; a plain marker
  //! when the icon cannot be read.
  opencascade::handle<AIS_Point> makePivotMarker(const gp_Pnt& thePoint)
  {
    opencascade::handle<AIS_Point> aMarker = new AIS_Point(new Geom_CartesianPoint(thePoint));
    const opencascade::handle<Image_PixMap> anImage = KisoViewer::LoadMarkerImage(QString::fromLatin1(THE_PIVOT_ICON));
    if (!anImage.IsNull())
    {
      // The point's own aspect first: setting the marker type keeps an own aspect.
      aMarker->Attributes()->SetPointAspect(new Prs3d_PointAspect(new Graphic3d_AspectMarker3d(anImage)));
      aMarker->SetMarker(Aspect_TOM_USERDEFINED);
    }
    else
    {
      Message::DefaultMessenger()->Send(
        TCollection_AsciiString("Pivot icon ") + THE_PIVOT_ICON + " cannot be read: plain marker", Message_Trace);
    }
    aMarker->SetZLayer(Graphic3d_ZLayerId_Top);
    return aMarker;
  }

  //! Moves the camera's centre to theCenter; a camera too degenerate for a
  //! direction throws, and the camera is then left as it is.
  bool setCameraCenter(const opencascade::handle<Graphic3d_Camera>& theCamera, const gp_Pnt& theCenter)
  {
    try
    {
      OCC_CATCH_SIGNALS
      theCamera->SetCenter(theCenter);
      return true;
    }
    catch (const Standard_Failure&)
    {
      return false;
    }
  }

  uint64_t packPoint(const QPoint& thePoint)
  {
    return (uint64_t(uint32_t(thePoint.x())) << 32) | uint64_t(uint32_t(thePoint.y()));
  }
}

KisoViewer::KisoViewer()
: Vmr::Orbitrax::Navigation3D::CNavigation3D(false, true),
  myProductSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"), QStringLiteral("VmxViewer"))
{
  myPivotMarker = makePivotMarker(navigation.rotationCenter);

  // Without a file on the command line the sample is taken by the first
  // frame. With one it is never queued: the end of start-up requests that
  // file for the first frame in its place.
  if (Arguments().size() < 2)
  {
    onFileListImport(QStringList(SampleModelPath()), QString(), false);
  }

  connect(this, &Corvisto::importFinished, this, &KisoViewer::onImportFinished);
  connect(&Tasks(), &TaskManager::runningTaskUnresponsive, this, &KisoViewer::taskUnresponsive);
  myUpdateCheck = new UpdateCheck(UpdateCheck::DefaultSettingsPath(), this);
  connect(myUpdateCheck, &UpdateCheck::updateServerAnswer, this, &KisoViewer::updateServerAnswer);
  connect(myUpdateCheck, &UpdateCheck::checkForUpdateChanged, this, &KisoViewer::checkForUpdateChanged);
  myAssociation = new FileAssociation(this);

  // Beside the controller's own handler of the same signal: both run.
  connect(this, &QQuickItem::windowChanged, this, &KisoViewer::onWindowChanged);

  myFpsTimer = new QTimer(this);
  myFpsTimer->setInterval(THE_FPS_INTERVAL_MS);
  // Automatic connections: the camera step emits on the render thread, the
  // timer lives on the GUI thread.
  connect(this, &KisoViewer::startFPSTimer, myFpsTimer, QOverload<>::of(&QTimer::start));
  connect(this, &KisoViewer::startFPSTimer, this, &KisoViewer::onFpsTimerStarted);
  connect(this, &KisoViewer::stopFPSTimer, myFpsTimer, &QTimer::stop);
  connect(myFpsTimer, &QTimer::timeout, this, &KisoViewer::onFPSTimerUpdate);
}

KisoViewer::~KisoViewer()
{
  // ~QQuickItem still emits (windowChanged when it leaves its window): a
  // slot of this item must not run on what is left of it.
  disconnect(this, nullptr, this, nullptr);
  // First: once the connection is closed the library calls no accessor on
  // a half-destroyed item.
  stopNavigation();
  // A threaded render loop may be inside a frame right now: no new frame
  // enters, and the running one (which holds the mutex) ends before the
  // members it uses go.
  if (QQuickWindow* aWindow = HookedWindow())
  {
    disconnect(aWindow, nullptr, this, nullptr);
  }
  myMutex.lock();
  myMutex.unlock();
}

QString KisoViewer::SampleModelPath()
{
  // Next to the executable: the working directory is wherever the launcher ran.
  return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromLatin1(THE_SAMPLE_MODEL);
}

opencascade::handle<Image_PixMap> KisoViewer::LoadMarkerImage(const QString& thePath)
{
  QImage anImage;
  if (!anImage.load(thePath, "PNG"))
  {
    return opencascade::handle<Image_PixMap>();
  }
  // Indexed, grey and premultiplied files all become straight 32-bit pixels,
  // which lie in memory as blue, green, red, alpha.
  const QImage aPixels = anImage.convertToFormat(QImage::Format_ARGB32);
  opencascade::handle<PixMapQt> aPixMap = new PixMapQt();
  if (aPixels.isNull()
      || !aPixMap->InitTrash(Image_Format_BGRA, Standard_Size(aPixels.width()), Standard_Size(aPixels.height())))
  {
    return opencascade::handle<Image_PixMap>();
  }
  QImage& aTarget = aPixMap->ChangeImage();
  const size_t aRowBytes = size_t(aPixels.width()) * 4;
  for (int aRow = 0; aRow < aPixels.height(); ++aRow)
  {
    std::memcpy(aTarget.scanLine(aRow), aPixels.constScanLine(aRow), aRowBytes);
  }
  return aPixMap;
}

QString KisoViewer::ImportPathOfUrl(const QUrl& theUrl)
{
  // Any other URL goes to the import as it is, which reports it.
  return theUrl.isLocalFile() ? theUrl.toLocalFile() : theUrl.toString();
}

QPoint KisoViewer::lastPointerPosition() const
{
  const uint64_t aPacked = myLastPointer.load();
  return QPoint(int(int32_t(uint32_t(aPacked >> 32))), int(int32_t(uint32_t(aPacked & 0xffffffffu))));
}

void KisoViewer::showImportDialog()
{
  // Built from the format table: every file a reader takes is offered.
  QStringList aFilters;
  for (const std::string& aFilter :
       FileFormatTable::OpenDialogFilters(Corvisto::tr("All supported formats").toStdString()))
  {
    aFilters << QString::fromStdString(aFilter);
  }
  QString aSelected = aFilters.first();
  const QUrl anUrl =
    QFileDialog::getOpenFileUrl(nullptr, QString(), QUrl(), aFilters.join(QStringLiteral(";;")), &aSelected);
  if (anUrl.isEmpty())
  {
    return;
  }
  if (onFileListImport(QStringList(ImportPathOfUrl(anUrl)), QString(), false))
  {
    myIsModelLoaded.store(false);
  }
}

void KisoViewer::mouseButtonPressed(const QPoint& thePoint, int theButtons, int theModifiers,
                                    PointerInput::MouseSource theSource, const QString& theMainAction)
{
  if ((theButtons & Qt::MiddleButton) != 0)
  {
    myIsMiddleButtonHeld.store(true);
  }
  Corvisto::mouseButtonPressed(thePoint, theButtons, theModifiers, theSource, theMainAction);
}

void KisoViewer::mouseButtonReleased(const QPoint& thePoint, int theButtons, int theModifiers,
                                     PointerInput::MouseSource theSource, const QString& theMainAction, bool)
{
  myIsMiddleButtonHeld.store(false);
  const bool isBlocked = IsPointerBlocked();
  if (!isBlocked)
  {
    // A mouse orbit or pan may have left the model elsewhere: the library
    // reads the camera and the new centre from the snapshot.
    {
      QMutexLocker aLocker(&myMutex);
      refreshNavigationSnapshot();
    }
    updatePivot(false);
  }
  // A release always passes, so that no button stays held in the controller.
  Corvisto::mouseButtonReleased(thePoint, theButtons, theModifiers, theSource, theMainAction, isBlocked);
}

void KisoViewer::mousePositionChanged(const QPoint& thePoint, int theButtons, int theModifiers,
                                      PointerInput::MouseSource theSource, const QString& theMainAction,
                                      QQuickItem* theTarget)
{
  myLastPointer.store(packPoint(thePoint));
  myIsMovedWhileHeld.store(myIsMiddleButtonHeld.load());
  Corvisto::mousePositionChanged(thePoint, theButtons, theModifiers, theSource, theMainAction, theTarget);
}

void KisoViewer::UpdateZoom(double theX, double theY, double theDelta)
{
  if (IsPointerBlocked() || !std::isfinite(theX) || !std::isfinite(theY) || !std::isfinite(theDelta))
  {
    return;
  }
  {
    // The render thread draws with this camera.
    QMutexLocker aLocker(&myMutex);
    if (view.IsNull())
    {
      return;
    }
    if (view->Camera()->ProjectionType() != Graphic3d_Camera::Projection_Orthographic)
    {
      zoomPerspective(theDelta);
      return;
    }
  }
  Corvisto::UpdateZoom(theX, theY, -theDelta);
}

bool KisoViewer::PerspectiveZoomScale(double theScale, double theDelta, double theHeight, double theDistance,
                                      double& theNewScale)
{
  const double aSign = theDelta > 0.0 ? 1.0 : -1.0;
  if ((aSign > 0.0 && theScale > THE_MAX_SCALE) || (aSign < 0.0 && theScale < THE_MIN_SCALE))
  {
    return false;
  }
  const double aStep = 0.0025 * theDistance < 0.1 ? 0.0025 * theDistance : 0.3;
  const double aScale = theScale + aSign * aStep * std::abs(theHeight - theScale);
  if (!std::isfinite(aScale))
  {
    return false;
  }
  theNewScale = std::min(std::max(aScale, THE_MIN_SCALE), THE_MAX_SCALE);
  return true;
}

void KisoViewer::zoomPerspective(double theDelta)
{
  const opencascade::handle<Graphic3d_Camera>& aCamera = view->Camera();
  const double aHeight = aCamera->ViewDimensions(aCamera->ZFar()).Y();
  double aScale = 0.0;
  if (!PerspectiveZoomScale(aCamera->Scale(), theDelta, aHeight, aCamera->Eye().Distance(navigation.rotationCenter),
                            aScale))
  {
    return;
  }
  aCamera->SetScale(aScale);
  // A zero or undefined height would put the centre on the eye: no direction.
  if (std::isfinite(aHeight) && aHeight > 0.0)
  {
    const gp_Pnt aCenter = aCamera->Eye().XYZ() + aCamera->Direction().XYZ() * aHeight;
    if (!setCameraCenter(aCamera, aCenter))
    {
      Message::DefaultMessenger()->Send("Wheel zoom: the camera has no direction, its centre is kept", Message_Trace);
    }
  }
  invalidateView();
}

void KisoViewer::onImportFinished()
{
  const QString aFile = openedFile();
  qDebug().noquote().nospace() << "SLOT onImportFinished:  opened file=" << aFile;
  if (aFile.isEmpty())
  {
    myIsModelLoaded.store(false);
    emit importAborted();
    return;
  }
  myIsModelLoaded.store(true);

  {
    // The accessors below answer from the snapshot: it must show the new scene.
    QMutexLocker aLocker(&myMutex);
    refreshNavigationSnapshot();
  }
  // No controller lock while the library is called.
  KinelibValue anExtents{};
  anExtents.type = box_type;
  const bool hasExtents = GetModelExtents(anExtents.box) == 0;
  if (hasExtents)
  {
    writeProperty("model.extents", anExtents);
  }
  KinelibValue aFront{};
  aFront.type = matrix_type;
  GetFrontView(aFront.matrix);
  writeProperty("views.front", aFront);
  updatePivot(true);

  QMutexLocker aLocker(&myMutex);
  if (view.IsNull())
  {
    return;
  }
  if (hasExtents && view->Camera()->IsOrthographic())
  {
    try
    {
      SetViewExtents(anExtents.box);
    }
    catch (const std::exception&)
    {
      // Extents the camera cannot take keep the scale as it is.
    }
    invalidateView();
  }
  view->Camera()->InvalidateProjection();
}

void KisoViewer::onOptionChanged(QString theOptionId, QVariant theValue)
{
  if (theOptionId == QLatin1String(FileAssociation::OptionId()))
  {
    myAssociation->onOptionChanged(theValue.toBool());
    return;
  }
  CmdApplyOption_vmx(this, theOptionId, theValue).Perform();
  if (theOptionId != QLatin1String(OptionIds::QualityOptions))
  {
    return;
  }
  bool isNumber = false;
  const double aValue = theValue.toDouble(&isNumber);
  if (!isNumber || aValue != std::floor(aValue) || aValue < 0.0 || aValue > 4.0)
  {
    return;
  }
  myQualityOption.store(int(aValue));
}

void KisoViewer::viewerCameraActions()
{
  if (myIsModelLoaded.load())
  {
    PutFrameTime(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count());
    fpsTimerRule();
    navigationCameraStep();
    Corvisto::viewerCameraActions();
  }
  else if (!hasWholeCameraPending())
  {
    // A whole camera written while no model is open waits for the first
    // model; the base step would move the camera under it meanwhile.
    Corvisto::viewerCameraActions();
  }
  refreshNavigationSnapshot();
  countFrame();
}

void KisoViewer::fpsTimerRule()
{
  const bool isNavigating = myIs3dMouseMoving.load() || myIsMovedWhileHeld.load();
  if (!myIsFpsTimerActive.load() && isNavigating && myQualityOption.load() == THE_QUALITY_AUTO)
  {
    // The timer itself is the GUI thread's: this thread only keeps the mirror.
    const bool wasActive = myIsFpsTimerActive.exchange(true);
    emit startFPSTimer();
    qDebug().nospace() << "Start timer: " << wasActive;
  }
  else if (myIsFpsTimerActive.load() && !isNavigating)
  {
    const bool wasActive = myIsFpsTimerActive.exchange(false);
    emit stopFPSTimer();
    qDebug().nospace() << "Stop timer: " << wasActive;
  }
}

void KisoViewer::countFrame()
{
  if (myIsFpsTimerActive.load() && (myIs3dMouseMoving.load() || myIsMovedWhileHeld.load()))
  {
    myFrameCount.fetch_add(1);
    myIsMovedWhileHeld.store(false);
  }
}

void KisoViewer::onFpsTimerStarted()
{
  // Applied at once: were the first evaluation to give 1 as well, nothing
  // would be applied and the quality of before would stay while navigating.
  const int aPrevious = myQualityLevel;
  myQualityLevel = 1;
  applyGraphicalQuality(1);
  qDebug().nospace() << "Setting quality to: " << 1 << " previous: " << aPrevious;
}

void KisoViewer::onFPSTimerUpdate()
{
  myAverageFrameRate = NextAverageFrameRate(myFrameCount.exchange(0), myAverageFrameRate);
  const int aLevel = QualityLevelOf(myAverageFrameRate);
  if (aLevel == myQualityLevel)
  {
    return;
  }
  applyGraphicalQuality(aLevel);
  qDebug().nospace() << "Setting quality to: " << aLevel << " previous: " << myQualityLevel;
  myQualityLevel = aLevel;
}

void KisoViewer::applyGraphicalQuality(int theLevel)
{
  CmdApplyOption_vmx::setGraphicalQuality(this, OptionListModel_vmx::GraphicalQuality(theLevel));
}

void KisoViewer::setApplicationPath(const QString& thePath)
{
  OptionListModel* aPage = CmdApplyOption_vmx::contextOptionModel(this, QmlContextNames::ProductOptions);
  const bool isOptionOn =
    aPage != nullptr && aPage->getOptionValue(QLatin1String(FileAssociation::OptionId())).toBool();
  // The store is handed over after the window came: take both again here.
  myAssociation->setSettings(persistentSettings());
  myAssociation->setOptionModel(aPage);
  myAssociation->setQuestionParent(window());
  myAssociation->setApplicationPath(thePath, isOptionOn);
}

void KisoViewer::onWindowChanged(QQuickWindow*)
{
  OptionListModel_vmx* aPage =
    qobject_cast<OptionListModel_vmx*>(CmdApplyOption_vmx::contextOptionModel(this, QmlContextNames::ProductOptions));
  if (aPage == nullptr)
  {
    return;
  }
  myAssociation->setSettings(persistentSettings());
  myAssociation->setOptionModel(aPage);
  // A window change must not connect twice: every change would apply twice.
  connect(aPage, &OptionListModel::optionChanged, this, &KisoViewer::onOptionChanged, Qt::UniqueConnection);
  for (int aRow = 0; aRow < aPage->rowCount(); ++aRow)
  {
    const QModelIndex anIndex = aPage->index(aRow, 0);
    const QString anId = anIndex.data(OptionListModel::IDRole).toString();
    if (anId.startsWith(QLatin1String("group")))
    {
      continue; // a heading, not an option
    }
    onOptionChanged(anId, anIndex.data(OptionListModel::ValueRole));
  }
}

double KisoViewer::NextAverageFrameRate(uint32_t theFrames, double thePrevious)
{
  return (double(theFrames) * 1000.0 / double(THE_FPS_INTERVAL_MS) + thePrevious) * 0.5;
}

int KisoViewer::QualityLevelOf(double theAverage)
{
  if (theAverage > 50.0)
  {
    return 4;
  }
  if (theAverage > 30.0)
  {
    return 3;
  }
  if (theAverage > 15.0)
  {
    return 2;
  }
  return 1;
}

void KisoViewer::MessageHandler(QtMsgType theType, const QMessageLogContext& theContext, const QString& theMessage)
{
  const QByteArray aText = theMessage.toLocal8Bit();
  // Release builds leave the file and the function out.
  const char* aFile = theContext.file != nullptr ? theContext.file : "";
  const char* aFunction = theContext.function != nullptr ? theContext.function : "";
  const unsigned int aLine = unsigned(theContext.line);
  const char* aKind = nullptr;
  switch (theType)
  {
  case QtDebugMsg:
    std::fprintf(stderr, "%s\n", aText.constData());
    return;
  case QtWarningMsg:
    aKind = "Warning";
    break;
  case QtCriticalMsg:
    aKind = "Critical";
    break;
  case QtFatalMsg:
    aKind = "Fatal";
    break;
  case QtInfoMsg:
    aKind = "Info";
    break;
  }
  if (aKind == nullptr)
  {
    aKind = "Message";
  }
  std::fprintf(stderr, "%s: %s (%s:%u, %s)\n", aKind, aText.constData(), aFile, aLine, aFunction);
}

void KisoViewer::InstallMessageHandler() { qInstallMessageHandler(&KisoViewer::MessageHandler); }
