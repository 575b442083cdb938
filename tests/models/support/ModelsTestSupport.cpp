#include "ModelsTestSupport.h"

#include "common/OcctTranslators.h"
#include "document/CadDocumentExplorer.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <Message_ProgressRange.hxx>
#include <RWGltf_CafReader.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Trsf.hxx>

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ModelsTestSupport
{
  namespace
  {
    QtMessageHandler THE_PREVIOUS_HANDLER = nullptr;

    void failOnModelTestMessage(QtMsgType theType, const QMessageLogContext& theContext, const QString& theMessage)
    {
      if (theContext.category != nullptr && std::strcmp(theContext.category, "qt.modeltest") == 0)
      {
        ADD_FAILURE() << "model tester: " << theMessage.toStdString();
        return;
      }
      if (THE_PREVIOUS_HANDLER != nullptr)
      {
        THE_PREVIOUS_HANDLER(theType, theContext, theMessage);
      }
    }

    opencascade::handle<TCollection_HAsciiString>
    childId(const opencascade::handle<TCollection_HAsciiString>& theParentId, const QString& theEntry)
    {
      TCollection_AsciiString anId;
      if (!theParentId.IsNull() && !theParentId->IsEmpty())
      {
        anId = theParentId->String() + "\n";
      }
      anId += TCollection_AsciiString(theEntry.toUtf8().constData()) + ".";
      return new TCollection_HAsciiString(anId);
    }

    TopLoc_Location shifted(double theX)
    {
      gp_Trsf aTrsf;
      aTrsf.SetTranslation(gp_Vec(theX, 0.0, 0.0));
      return TopLoc_Location(aTrsf);
    }

    bool isReadable(const char* thePath) { return QFileInfo(QString::fromUtf8(thePath)).isReadable(); }
  }

  void EnsureApp()
  {
    if (QCoreApplication::instance() == nullptr)
    {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      static int THE_ARGC = 1;
      static char THE_ARG0[] = "models_tests";
      static char* THE_ARGV[] = {THE_ARG0, nullptr};
      new QGuiApplication(THE_ARGC, THE_ARGV);
    }
  }

  CheckedModel::CheckedModel(QAbstractItemModel* theModel)
  {
    THE_PREVIOUS_HANDLER = qInstallMessageHandler(failOnModelTestMessage);
    myTester =
      std::make_unique<QAbstractItemModelTester>(theModel, QAbstractItemModelTester::FailureReportingMode::Warning);
  }

  CheckedModel::~CheckedModel()
  {
    myTester.reset();
    qInstallMessageHandler(THE_PREVIOUS_HANDLER);
    THE_PREVIOUS_HANDLER = nullptr;
  }

  TreeBuilder::TreeBuilder(bool theRootHasId)
  : myRoot(new TreeItem(
    QString(), QString(),
    theRootHasId ? new TCollection_HAsciiString("") : opencascade::handle<TCollection_HAsciiString>(), nullptr)),
    myOwnsRoot(true),
    myNextEntry(1)
  {
    myItems.insert(QString(), myRoot);
  }

  TreeBuilder::~TreeBuilder()
  {
    if (myOwnsRoot)
    {
      delete myRoot;
    }
  }

  TreeItem* TreeBuilder::Add(const QString& theParent, const QString& theName, const QString& theEntry)
  {
    TreeItem* aParent = Item(theParent);
    if (aParent == nullptr)
    {
      ADD_FAILURE() << "no item " << theParent.toStdString();
      return nullptr;
    }
    const QString anEntry = theEntry.isEmpty() ? QStringLiteral("0:1:1:%1").arg(myNextEntry++) : theEntry;
    TreeItem* anItem = new TreeItem(theName, anEntry, childId(aParent->myPathId, anEntry), aParent);
    aParent->appendChild(anItem);
    myItems.insert(theName, anItem);
    return anItem;
  }

  TreeItem* TreeBuilder::Release()
  {
    myOwnsRoot = false;
    return myRoot;
  }

  TreeItem* BuildTree(const opencascade::handle<CadDocument>& theDoc)
  {
    TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
    NCollection_Sequence<TDF_Label> aRoots;
    theDoc->ShapeTool()->GetFreeShapes(aRoots);
    std::vector<TreeItem*> anOpen; // item per depth along the current path
    for (CadDocumentExplorer anExp(aRoots, true, theDoc->ColorTool(), theDoc->DefaultStyle()); anExp.More();
         anExp.Next())
    {
      const CadDocumentNode& aNode = anExp.Current();
      const size_t aDepth = size_t(anExp.CurrentDepth());
      TreeItem* aParent = aDepth == 0 ? aRoot : anOpen.at(aDepth - 1);
      TCollection_AsciiString anEntry;
      TDF_Tool::Entry(aNode.Label, anEntry);
      TreeItem* anItem =
        new TreeItem(QString::fromUtf8(CadDocument::ReadNameAttribute(aNode.RefLabel).ToCString()),
                     QString::fromUtf8(anEntry.ToCString()), new TCollection_HAsciiString(aNode.Id), aParent);
      aParent->appendChild(anItem);
      anOpen.resize(aDepth + 1);
      anOpen[aDepth] = anItem;
    }
    return aRoot;
  }

  opencascade::handle<CadDocument> ReadGltf(const char* thePath)
  {
    if (!isReadable(thePath))
    {
      return opencascade::handle<CadDocument>();
    }
    opencascade::handle<CadDocument> aDoc = new CadDocument(CadDocument::CreateXCAFApp());
    RWGltf_CafReader aReader;
    aReader.SetDocument(aDoc->Document());
    return aReader.Perform(thePath, Message_ProgressRange()) ? aDoc : opencascade::handle<CadDocument>();
  }

  opencascade::handle<CadDocument> ReadIges(const char* thePath)
  {
    if (!isReadable(thePath))
    {
      return opencascade::handle<CadDocument>();
    }
    opencascade::handle<CadDocument> aDoc = new CadDocument(CadDocument::CreateXCAFApp());
    OcctTranslators::InitIges();
    IGESCAFControl_Reader aReader;
    aReader.SetNameMode(true);
    opencascade::handle<TDocStd_Document> anXcaf = aDoc->Document();
    if (aReader.ReadFile(thePath) != IFSelect_RetDone || !aReader.Transfer(anXcaf))
    {
      return opencascade::handle<CadDocument>();
    }
    return aDoc;
  }

  opencascade::handle<CadDocument> MakeAssemblyDocument()
  {
    opencascade::handle<CadDocument> aDoc = new CadDocument(CadDocument::CreateXCAFApp());
    const opencascade::handle<XCAFDoc_ShapeTool> aTool = aDoc->ShapeTool();
    const TDF_Label aBolt = aTool->AddShape(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), false);
    const TDF_Label aSub = aTool->NewShape();
    const TDF_Label aTop = aTool->NewShape();
    const TDF_Label aPlate = aTool->AddShape(BRepPrimAPI_MakeBox(5.0, 5.0, 1.0).Shape(), false);
    TDataStd_Name::Set(aBolt, "Bolt");
    TDataStd_Name::Set(aSub, "Sub");
    TDataStd_Name::Set(aTop, "Top");
    TDataStd_Name::Set(aPlate, "Plate");
    aTool->AddComponent(aSub, aBolt, shifted(0.0));
    aTool->AddComponent(aSub, aBolt, shifted(2.0));
    aTool->AddComponent(aTop, aSub, shifted(10.0));
    aTool->AddComponent(aTop, aBolt, shifted(20.0));
    aTool->UpdateAssemblies();
    return aDoc;
  }

  QString Outline(const TreeModel& theModel, const QModelIndex& theParent)
  {
    QStringList aRows;
    for (int aRow = 0; aRow < theModel.rowCount(theParent); ++aRow)
    {
      const QModelIndex anIndex = theModel.index(aRow, 0, theParent);
      QString aText = anIndex.data(TreeModel::Role_Name).toString();
      if (theModel.rowCount(anIndex) > 0)
      {
        aText += "(" + Outline(theModel, anIndex) + ")";
      }
      aRows.append(aText);
    }
    return aRows.join(' ');
  }
}
