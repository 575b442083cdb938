#pragma once

#include "QmlWindowFixture.h"

#include "models/TreeItem.h"
#include "models/TreeModel.h"
#include "models/TreeModelProxy.h"

#include <QItemSelectionModel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

//! The assembly panel of the main window over a hand-built tree of the
//! test's own, with the panel's rows, selection and expansion at hand.
namespace AssemblyPanelFixture
{
  //! Items of the hand-built tree, by what the tests do with them.
  struct TreeItems
  {
    TreeItem* top = nullptr;    //!< the top-level assembly
    TreeItem* many = nullptr;   //!< assembly of 150 leaves
    TreeItem* other = nullptr;  //!< assembly with the odd names
    TreeItem* sub = nullptr;    //!< sub-assembly of "other"
    TreeItem* deep = nullptr;   //!< leaf of "sub"
    TreeItem* hidden = nullptr; //!< a hidden part
    QList<TreeItem*> leaves;    //!< the 150 leaves of "many"
  };

  inline TreeItem* addChild(TreeItem* theParent, const QString& theName)
  {
    const QString anEntry = theParent->myEntry + ":" + QString::number(theParent->myChildren.size() + 1);
    opencascade::handle<TCollection_HAsciiString> anId = new TCollection_HAsciiString(
      (QString(theParent->myPathId.IsNull() ? "" : theParent->myPathId->ToCString()) + "\n" + anEntry + ".")
        .toUtf8()
        .constData());
    TreeItem* anItem = new TreeItem(theName, anEntry, anId, theParent);
    theParent->appendChild(anItem);
    return anItem;
  }

  class AssemblyPanelTest : public QmlWindowFixture
  {
  protected:
    //! Loads the window and gives the model a tree of theTopCount top-level
    //! assemblies; the first holds the interesting parts.
    void loadTree(int theTopCount = 1, const QRect& theStartRect = QRect(0, 0, 1000, 600))
    {
      load(theStartRect);
      TreeItem* aRoot = new TreeItem("", "0:1", new TCollection_HAsciiString(""), nullptr);
      myItems = TreeItems();
      myItems.top = addChild(aRoot, "Asm Top");
      myItems.many = addChild(myItems.top, "Asm Many");
      for (int anIndex = 0; anIndex < 150; ++anIndex)
      {
        myItems.leaves << addChild(myItems.many, QString("Leaf %1").arg(anIndex));
      }
      myItems.other = addChild(myItems.top, "Asm Other");
      myItems.sub = addChild(myItems.other, "Sub Asm");
      myItems.deep = addChild(myItems.sub, "Deep Leaf");
      addChild(myItems.sub, "Deep Other");
      myItems.hidden = addChild(myItems.other, "Hidden Part");
      myItems.hidden->setHiddenRecursive(true, false, true);
      addChild(myItems.other, "<b>Markup</b> &amp; name");
      addChild(myItems.other, "odd *?[ name");
      addChild(myItems.other, "Line\nbreak");
      addChild(myItems.other, "");
      addChild(myItems.other, QString(200, QChar('W')));
      for (int aTop = 1; aTop < theTopCount; ++aTop)
      {
        addChild(aRoot, QString("Asm Top %1").arg(aTop + 1));
      }
      myKit.Tree().setRootItem(aRoot);
      QCoreApplication::processEvents();
      recordedCalls().clear();
    }

    QObject* object(const QString& theExpression) { return eval(theExpression).value<QObject*>(); }

    QItemSelectionModel* selection() { return qobject_cast<QItemSelectionModel*>(object("TreeSelectionModel")); }

    QModelIndex proxyIndex(const TreeItem* theItem)
    {
      return myKit.TreeProxy().mapFromSource(myKit.Tree().indexForItem(theItem));
    }

    bool isExpanded(const TreeItem* theItem)
    {
      QQuickItem* aView = qobject_cast<QQuickItem*>(object("assembly_window.assemblyView"));
      QVariant aResult;
      QMetaObject::invokeMethod(aView, "isExpanded", Q_RETURN_ARG(QVariant, aResult),
                                Q_ARG(QVariant, QVariant::fromValue(proxyIndex(theItem))));
      return aResult.toBool();
    }

    void expand(const TreeItem* theItem)
    {
      QQuickItem* aView = qobject_cast<QQuickItem*>(object("assembly_window.assemblyView"));
      QMetaObject::invokeMethod(aView, "expand", Q_ARG(QVariant, QVariant::fromValue(proxyIndex(theItem))));
      QCoreApplication::processEvents();
    }

    //! Names of the selected rows, sorted.
    QStringList selectedNames()
    {
      QStringList aNames;
      for (const QModelIndex& anIndex : selection()->selectedIndexes())
      {
        aNames << anIndex.data(257).toString();
      }
      aNames.sort();
      return aNames;
    }

    //! The item rectangle of a tree row, once the row is laid out.
    QQuickItem* rowItem(int theRow)
    {
      QQuickItem* aFound = nullptr;
      spinUntil(
        [&]()
        {
          aFound = findItem(myWindow->contentItem(), QString("itemRect_%1").arg(theRow));
          return aFound != nullptr && aFound->isVisible() && aFound->width() > 0;
        });
      return aFound;
    }

    QPoint centre(QQuickItem* theItem)
    {
      return theItem->mapToScene(QPointF(theItem->width() / 2, theItem->height() / 2)).toPoint();
    }

    void clickRow(int theRow, Qt::KeyboardModifiers theModifiers = Qt::NoModifier,
                  Qt::MouseButton theButton = Qt::LeftButton)
    {
      QQuickItem* anItem = rowItem(theRow);
      ASSERT_NE(anItem, nullptr) << "row " << theRow;
      QTest::mouseClick(myWindow, theButton, theModifiers, centre(anItem));
      QCoreApplication::processEvents();
    }

    //! Types the text into the focused item, key by key.
    void typeText(const QString& theText)
    {
      for (const QChar aChar : theText)
      {
        QTest::keyClick(myWindow, aChar.toLatin1());
      }
      QCoreApplication::processEvents();
    }

    int currentRow() { return eval("assembly_window.assemblyView.treeView.__listView.currentIndex").toInt(); }
    int page() { return eval("assembly_window.__visibleItemNb").toInt(); }
    int rowCount() { return eval("assembly_window.assemblyView.treeView.__listView.count").toInt(); }

    TreeItems myItems;
  };
} // namespace AssemblyPanelFixture
