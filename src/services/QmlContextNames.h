#ifndef VMX_SERVICES_QMLCONTEXTNAMES_H
#define VMX_SERVICES_QMLCONTEXTNAMES_H

//! Names under which start-up publishes objects and texts in the root context
//! of the QML engine. The QML files use these names as they are: a name
//! changed here must change there too.
namespace QmlContextNames
{
  // Objects.
  constexpr char StorageData[] = "storageData";
  constexpr char ScaleController[] = "scaleController";
  constexpr char PersistentSettings[] = "persistentSettings";
  constexpr char RootWindowPlacement[] = "rootWindowPlacement";
  constexpr char MessagePrinter[] = "messagePrinter";
  constexpr char TreeModel[] = "TreeModel";
  //! The same tree model, under the name the tree view binds to.
  constexpr char TreeItemModel[] = "TreeItemModel";
  constexpr char TreeModelProxy[] = "TreeModelProxy";
  constexpr char TreeSelectionModel[] = "TreeSelectionModel";
  constexpr char LangController[] = "langController";
  constexpr char FileProperties[] = "filePropertiesModel";
  constexpr char MainOptions[] = "mainOptionsModel";
  constexpr char VisOptions[] = "visOptionsModel";
  constexpr char ImportExportOptions[] = "importExportOptionsModel";
  //! The product's settings page.
  constexpr char ProductOptions[] = "OptionModelvmx";

  // Texts of the about window.
  constexpr char ProductName[] = "KISOVIEWER_PRODUCT";
  constexpr char VersionOfQt[] = "TheVersionOfQt";
  constexpr char VersionOfFreeType[] = "TheVersionOfFreeType";
  constexpr char VersionOfRPly[] = "TheVersionOfRPly";
  constexpr char VersionOfFreeImage[] = "TheVersionOfFreeImage";
  constexpr char VersionOfBullet[] = "TheVersionOfBullet";

  //! Every name above: start-up publishes each of them before the main
  //! window is loaded.
  constexpr const char* All[] = {
    StorageData,   ScaleController,     PersistentSettings, RootWindowPlacement, MessagePrinter, TreeModel,
    TreeItemModel, TreeModelProxy,      TreeSelectionModel, LangController,      FileProperties, MainOptions,
    VisOptions,    ImportExportOptions, ProductOptions,     ProductName,         VersionOfQt,    VersionOfFreeType,
    VersionOfRPly, VersionOfFreeImage,  VersionOfBullet};
}

#endif
