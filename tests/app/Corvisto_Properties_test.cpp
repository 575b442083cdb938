#include "app/Corvisto.h"
#include "import/FileFormatTable.h"
#include "models/OptionListModel.h"
#include "models/TreeItem.h"
#include "models/TreeModel.h"
#include "services/MassPropertiesTool.h"
#include "services/MsgPrinter.h"
#include "services/PersistentSettings.h"
#include "viewer/CafShapeOwner.h"
#include "viewer/CafShapePrs.h"
#include "viewer/OcctDefaultStyle.h"

#include "common/TaskTestSupport.h"
#include "common/TestWaits.h"
#include "support/AppTestEnvironment.h"

#include <Aspect_DisplayConnection.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Interface_Static.hxx>
#include <OpenGl_GraphicDriver.hxx>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QMutexLocker>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Mass properties, printing, the clipboard and the reveal clicks of the
// controller, with a viewer without display.
namespace
{
  class HeadlessController : public Corvisto
  {
  public:
    void MakeViewer()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
    }

    //! Shows a box of side theSide for the tree id theId, with theMaterial
    //! as the material choice sets it; DEFAULT: none of its own, as a part
    //! read from a file.
    void AddBox(const char* theId, double theSide, Graphic3d_NameOfMaterial theMaterial)
    {
      opencascade::handle<CafLabel> aLabel = new CafLabel();
      aLabel->Id = new TCollection_HAsciiString(theId);
      opencascade::handle<CafShapeOwner> anOwner =
        new CafShapeOwner(aLabel, BRepPrimAPI_MakeBox(theSide, theSide, theSide).Shape(), 4);
      context->EntityDisplay(anOwner);
      if (theMaterial != Graphic3d_NameOfMaterial_DEFAULT)
      {
        opencascade::handle<CafShapePrs>::DownCast(anOwner->Selectable())->SetMaterial(theMaterial);
      }
    }

    //! The default style's material number, applied as at start-up.
    void SetDefaultMaterial(Graphic3d_NameOfMaterial theMaterial)
    {
      defaultStyle->materialIndex = int(theMaterial);
      applyRenderMethod(0);
    }

    //! The end notice of theTask as the worker would deliver it.
    void Finish(const BackgroundTaskPtr& theTask)
    {
      QMetaObject::invokeMethod(this, "onMassPropertiesFinished", Qt::DirectConnection,
                                Q_ARG(BackgroundTaskPtr, theTask), Q_ARG(TaskStatus, TaskStatus_Done));
    }
  };

  //! The values of one mass-properties run of theController; empty when
  //! none came within 30 s.
  QStringList computedMassProperties(Corvisto& theController)
  {
    QSignalSpy aComputed(&theController, &Corvisto::massPropertiesComputed);
    theController.getMassProperties();
    if (!aComputed.wait(TestWaits::Ms(30000)))
    {
      return QStringList();
    }
    return aComputed.first().at(0).toStringList();
  }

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

  //! An option page that counts the reveals.
  class CountingPage : public OptionListModel
  {
  public:
    using OptionListModel::OptionListModel;
    void revealAdvancedOptions() override { ++reveals; }
    int reveals = 0;
  };

  //! Closes the modal dialog that a call opens, whenever it comes up.
  struct ModalCloser
  {
    ModalCloser()
    {
      QObject::connect(&timer, &QTimer::timeout,
                       [this]
                       {
                         if (QWidget* aModal = QApplication::activeModalWidget())
                         {
                           ++closed;
                           aModal->close();
                         }
                       });
      timer.start(50);
    }
    QTimer timer;
    int closed = 0;
  };

  class CorvistoProperties : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      AppTest::SetArguments({"properties"});
    }
  };

  QImage smallImage()
  {
    QImage anImage(24, 16, QImage::Format_ARGB32);
    anImage.fill(QColor(10, 200, 30));
    anImage.setPixel(3, 4, qRgb(250, 0, 0));
    return anImage;
  }
}

TEST_F(CorvistoProperties, MassPropertiesOfTheSelectionInReportOrder)
{
  HeadlessController aController;
  aController.MakeViewer();
  TreeModel aTree;
  TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
  TreeItem* aBox = new TreeItem("Box", "0:1:1:1", new TCollection_HAsciiString("0:1:1"), aRoot);
  aRoot->appendChild(aBox);
  aRoot->appendChild(new TreeItem("Other", "0:1:1:2", new TCollection_HAsciiString("0:1:2"), aRoot));
  aTree.setRootItem(aRoot);
  aController.setGlobalObjects(nullptr, &aTree, nullptr);
  aController.AddBox("0:1:1", 10.0, Graphic3d_NameOfMaterial_Steel);
  aController.AddBox("0:1:2", 20.0, Graphic3d_NameOfMaterial_Steel);

  aTree.setSelectedTreeItems({aTree.index(0, 0)}, true);
  const QStringList aValues = computedMassProperties(aController);
  ASSERT_EQ(aValues.size(), 7);
  EXPECT_EQ(aValues.at(0), QString("1000 mm") + QChar(0x00B3));
  EXPECT_EQ(aValues.at(1), QString("600 mm") + QChar(0x00B2));
  EXPECT_EQ(aValues.at(2), QString("7.75e-06 kg/mm") + QChar(0x00B3));
  EXPECT_EQ(aValues.at(3), "0.00775 kg");
  EXPECT_EQ(aValues.at(4), aController.FormatXYZ(5, 5, 5));
  EXPECT_TRUE(aValues.at(5).startsWith("[ 0.129167, ")) << aValues.at(5).toStdString();
  EXPECT_TRUE(aValues.at(6).startsWith("[ ")) << aValues.at(6).toStdString();

  // Another selection, then none: the whole model counts every top-level
  // item (an IGES file holds many), not the first alone.
  aTree.setSelectedTreeItems({aTree.index(1, 0)}, true);
  EXPECT_EQ(computedMassProperties(aController).value(3), "0.062 kg");
  aTree.setSelectedTreeItems({}, false);
  const QStringList aWhole = computedMassProperties(aController);
  EXPECT_EQ(aWhole.value(0), QString("9000 mm") + QChar(0x00B3));
  EXPECT_EQ(aWhole.value(3), "0.06975 kg");
}

// A part read from a file has no material of its own: it weighs as the
// default style's material it is shown with (plaster in the product).
TEST_F(CorvistoProperties, APartWithoutItsOwnMaterialWeighsAsTheDefaultMaterial)
{
  HeadlessController aController;
  aController.MakeViewer();
  TreeModel aTree;
  TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
  aRoot->appendChild(new TreeItem("Box", "0:1:1:1", new TCollection_HAsciiString("0:1:1"), aRoot));
  aTree.setRootItem(aRoot);
  aController.setGlobalObjects(nullptr, &aTree, nullptr);
  aController.AddBox("0:1:1", 10.0, Graphic3d_NameOfMaterial_DEFAULT);

  struct Case
  {
    Graphic3d_NameOfMaterial defaultMaterial;
    const char* density;
    const char* mass;
  };
  const Case THE_CASES[] = {
    {Graphic3d_NameOfMaterial_Plastered, "8.49e-07", "0.000849 kg"},
    {Graphic3d_NameOfMaterial_Aluminum, "2.6989e-06", "0.0026989 kg"},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(int(aCase.defaultMaterial));
    aController.SetDefaultMaterial(aCase.defaultMaterial);
    const QStringList aValues = computedMassProperties(aController);
    ASSERT_EQ(aValues.size(), 7);
    EXPECT_EQ(aValues.at(0), QString("1000 mm") + QChar(0x00B3));
    EXPECT_EQ(aValues.at(1), QString("600 mm") + QChar(0x00B2));
    EXPECT_EQ(aValues.at(2), QString(aCase.density) + " kg/mm" + QChar(0x00B3));
    EXPECT_EQ(aValues.at(3), aCase.mass);
  }
}

TEST_F(CorvistoProperties, MissingValuesReadNoneAndTheTextIndentsMatrixLines)
{
  HeadlessController aController;
  QSignalSpy aComputed(&aController, &Corvisto::massPropertiesComputed);
  QMap<QString, QString> aResult;
  aResult["Volume"] = "1 cm3";
  aResult["Area"] = "6 cm2";
  aResult["Mass"] = "2 kg";
  aResult["Centroid"] = "1, 2, 3";
  aResult["Inertia"] = "[ 1 ]\n[ 2 ]\n[ 3 ]";
  aResult["Rotation"] = "r1\nr2";
  aController.Finish(BackgroundTaskPtr(new GivenResult(aResult)));
  ASSERT_EQ(aComputed.count(), 1);
  EXPECT_EQ(aComputed.first().at(0).toStringList(),
            QStringList({"1 cm3", "6 cm2", "None", "2 kg", "1, 2, 3", "[ 1 ]\n[ 2 ]\n[ 3 ]", "r1\nr2"}));
  EXPECT_EQ(aController.MassPropertiesText(), "Volume\t1 cm3\n"
                                              "Surface area\t6 cm2\n"
                                              "Density\tNone\n"
                                              "Mass\t2 kg\n"
                                              "Centre of gravity\t1, 2, 3\n"
                                              "Inertia tensor\t[ 1 ]\n\t[ 2 ]\n\t[ 3 ]\n"
                                              "Rotation matrix\tr1\n\tr2\n");

  // A failed task leaves nothing: every value reads "None".
  aComputed.clear();
  aController.Finish(BackgroundTaskPtr(new GivenResult(QMap<QString, QString>())));
  EXPECT_EQ(aComputed.first().at(0).toStringList(), QStringList(QVector<QString>(7, "None").toList()));
}

TEST_F(CorvistoProperties, CopiedTextIsPlainLineByLineThenTheMassProperties)
{
  HeadlessController aController;
  QMap<QString, QString> aResult;
  aResult["Mass"] = "2 kg";
  aController.Finish(BackgroundTaskPtr(new GivenResult(aResult)));
  aController.copyTextToClipboard("<b>a</b>\nb");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\nb\n" + aController.MassPropertiesText());
  EXPECT_TRUE(aController.MassPropertiesText().contains("Mass\t2 kg\n"));

  // Empty lines stay.
  aController.copyTextToClipboard("x\n\n<i>y</i> &amp; z");
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("x\n\ny & z\n"));
}

TEST_F(CorvistoProperties, RevealCountTable)
{
  struct Case
  {
    int count;      //!< clicks counted before
    double seconds; //!< since the count restarted
    int expected;
  };
  const Case THE_CASES[] = {
    {0, 0.0, 1}, {0, 5.0, 1}, {1, 0.1, 2}, {4, 1.9, 5}, {2, 2.0, 3}, {3, 2.01, 1}, {1, 3.0, 1},
  };
  for (const Case& aCase : THE_CASES)
  {
    EXPECT_EQ(OptionWiring::NextRevealCount(aCase.count, aCase.seconds), aCase.expected)
      << aCase.count << " clicks, " << aCase.seconds << " s";
  }
}

TEST_F(CorvistoProperties, TheFifthQuickClickRevealsTheAdvancedOptionsOnce)
{
  QTemporaryDir aTemp;
  PersistentSettings aSettings;
  CountingPage* aPage = new CountingPage(&aSettings);
  CountingPage aForeign; // not the store's: left alone
  HeadlessController aController;
  aController.setGlobalObjects(nullptr, nullptr, &aSettings);
  const opencascade::handle<MsgPrinter> aPrinter = new MsgPrinter(aTemp.filePath("log.txt").toStdString());
  Message::DefaultMessenger()->AddPrinter(aPrinter);
  QSignalSpy anInfo(aPrinter->Connector(), &MsgPrinterConnector::infoMessagePushed);
  QSignalSpy aChanged(&aController, &Corvisto::showAdvancedChanged);

  for (int aClick = 1; aClick <= 4; ++aClick)
  {
    aController.unhideAdvancedOptions();
  }
  EXPECT_FALSE(aController.toShowAdvancedOptions());
  EXPECT_EQ(aPage->reveals, 0);
  aController.unhideAdvancedOptions();
  EXPECT_TRUE(aController.toShowAdvancedOptions());
  EXPECT_TRUE(aController.property("toShowAdvanced").toBool());
  EXPECT_EQ(aPage->reveals, 1);
  EXPECT_EQ(aForeign.reveals, 0);
  EXPECT_EQ(aChanged.count(), 1);
  ASSERT_EQ(anInfo.count(), 1);
  EXPECT_EQ(anInfo.first().at(0).toString(), "Advanced options have been revealed.\nUse at your own risk!");

  // Revealed once for the run.
  for (int aClick = 1; aClick <= 5; ++aClick)
  {
    aController.unhideAdvancedOptions();
  }
  EXPECT_EQ(aPage->reveals, 1);
  EXPECT_EQ(aChanged.count(), 1);
  Message::DefaultMessenger()->RemovePrinter(aPrinter);
}

TEST_F(CorvistoProperties, CopiedImageIsPngUnderBothNames)
{
  HeadlessController aController;
  const QImage anImage = smallImage();
  aController.OnCopyToClipboard(anImage);
  const QMimeData* aData = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(aData, nullptr);
  for (const char* aName : {"PNG", "image/png"})
  {
    SCOPED_TRACE(aName);
    ASSERT_TRUE(aData->hasFormat(aName));
    QImage aDecoded;
    ASSERT_TRUE(aDecoded.loadFromData(aData->data(aName), "PNG"));
    EXPECT_EQ(aDecoded.convertToFormat(QImage::Format_ARGB32), anImage);
  }
  EXPECT_TRUE(aData->hasImage());
}

TEST_F(CorvistoProperties, PrintingPreviewsTheFrameOnALandscapePageAndPaintsIt)
{
  HeadlessController aController;
  const QRectF aPage = aController.Capture().PageRect();
  EXPECT_GT(aPage.width(), aPage.height());
  EXPECT_GT(aPage.height(), 100.0);

  // The frame's image reaches the preview later, on this thread: never
  // inside the frame that emitted it.
  const QImage anImage = smallImage();
  ModalCloser aCloser;
  emit aController.printImage(anImage);
  EXPECT_TRUE(aController.Capture().Image().isNull());
  ASSERT_TRUE(TaskTestSupport::SpinUntil([&] { return aCloser.closed > 0; }, 10000));
  EXPECT_EQ(aController.Capture().Image(), anImage);

  QTemporaryDir aTemp;
  QPrinter aPrinter;
  aPrinter.setOutputFormat(QPrinter::PdfFormat);
  aPrinter.setOutputFileName(aTemp.filePath("page.pdf"));
  aController.onPaintRequested(&aPrinter);
  QFile aPdf(aTemp.filePath("page.pdf"));
  ASSERT_TRUE(aPdf.open(QIODevice::ReadOnly));
  const QByteArray aContent = aPdf.readAll();
  EXPECT_TRUE(aContent.startsWith("%PDF"));
  EXPECT_TRUE(aContent.contains("/Type /Page") || aContent.contains("/Type/Page"));
  EXPECT_TRUE(aContent.contains("/Subtype /Image") || aContent.contains("/Subtype/Image"));
}

TEST_F(CorvistoProperties, CaptureRequestsWaitForAFrame)
{
  HeadlessController aController;
  aController.makeScreenShot();
  EXPECT_TRUE(aController.Capture().IsClipboardRequested());
  EXPECT_FALSE(aController.Capture().IsPrintRequested());
  aController.printViewer();
  EXPECT_TRUE(aController.Capture().IsPrintRequested());
}

TEST_F(CorvistoProperties, ACancelledImportDialogImportsNothing)
{
  HeadlessController aController;
  QSignalSpy aStarted(&aController, &Corvisto::importExportProcessStarted);
  QStringList aFilters;
  QTimer aDriver;
  QObject::connect(&aDriver, &QTimer::timeout,
                   [&]
                   {
                     if (QFileDialog* aDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                     {
                       aFilters = aDialog->nameFilters();
                       aDialog->reject();
                     }
                   });
  aDriver.start(50);
  aController.showImportDialog();
  aDriver.stop();
  // The dialog lists what the format table reads, BREP and GLB included.
  QStringList anExpected;
  for (const std::string& aFilter : FileFormatTable::OpenDialogFilters("All supported formats"))
  {
    anExpected.append(QString::fromStdString(aFilter));
  }
  EXPECT_EQ(aFilters, anExpected);
  EXPECT_TRUE(aFilters.first().contains("*.brep") && aFilters.first().contains("*.glb"))
    << aFilters.first().toStdString();
  EXPECT_TRUE(aFilters.contains("GLB (*.glb *.GLB)"));
  EXPECT_EQ(aStarted.count(), 0);
  EXPECT_TRUE(aController.PendingTask().isNull());
}

TEST_F(CorvistoProperties, ThePropertiesBoxShowsTheVolume)
{
  HeadlessController aController;
  aController.MakeViewer();
  QString aTitle, aText;
  QTimer aCloser;
  QObject::connect(&aCloser, &QTimer::timeout,
                   [&]
                   {
                     if (QMessageBox* aBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                     {
                       aTitle = aBox->windowTitle();
                       aText = aBox->text();
                       aBox->accept();
                     }
                   });
  aCloser.start(50);
  aController.showProperties();
  EXPECT_EQ(aTitle, "Volume");
  EXPECT_EQ(aText, "Volume: None");
}

// The worker reads the unit parameters while the task runs: option writes
// wait for its end, and its end writes them.
TEST_F(CorvistoProperties, OptionsHeldDuringTheTaskAreWrittenAtItsEnd)
{
  HeadlessController aController;
  aController.MakeViewer();
  Interface_Static::SetIVal("read.stl.unit", 2);
  QSignalSpy aComputed(&aController, &Corvisto::massPropertiesComputed);
  {
    // The task waits for the controller mutex to collect the parts.
    QMutexLocker aLocker(&aController.Mutex());
    aController.getMassProperties();
    aController.onExchangeOptionChanged(QStringLiteral("read.stl.unit"), 0);
    EXPECT_EQ(aController.PendingExchangeOptions(), 1);
    EXPECT_EQ(Interface_Static::IVal("read.stl.unit"), 2);
  }
  ASSERT_TRUE(aComputed.wait(TestWaits::Ms(30000)));
  EXPECT_EQ(aController.PendingExchangeOptions(), 0);
  EXPECT_EQ(Interface_Static::IVal("read.stl.unit"), 1);
  Interface_Static::SetIVal("read.stl.unit", 2);
}
