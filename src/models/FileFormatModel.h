#ifndef VMX_MODELS_FILEFORMATMODEL_H
#define VMX_MODELS_FILEFORMATMODEL_H

#include <QAbstractItemModel>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QTimer;

//! The catalogue of the formats the viewer reads or writes, for QML: format
//! types on the top level, their formats below. Answers QML's questions
//! (type, extensions, file-dialog filters, the format of an extension), keeps
//! an enabled flag per format, and shows only the types that fit the current
//! operation and the current format's type.
//!
//! Format names are the texts of the FileFormat name table, compared by QML.
//! Rows appear (and follow changes of the current format or operation) at
//! the next turn of the event loop: changes are coalesced by two zero-time
//! timers. GUI thread only.
class FileFormatModel : public QAbstractItemModel
{
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY nameFiltersChanged)
  Q_PROPERTY(QString currentFormat READ currentFormat WRITE setCurrentFormat NOTIFY currentFormatChanged)
  Q_PROPERTY(
    FormatOperation currentOperation READ currentOperation WRITE setCurrentOperation NOTIFY currentOperationChanged)
public:
  enum FormatType
  {
    Unknown = 0,
    CAD = 1,
    MESH = 2,
    CADMESH = 3,
    PNTCLOUD = 4,
    VOLUME = 5,
    OTHER = 6
  };
  Q_ENUM(FormatType)

  //! A format's operations are a bit set of these.
  enum FormatOperation
  {
    Import = 1,
    Export = 2
  };
  Q_ENUM(FormatOperation)

  enum Role
  {
    FormatNameRole = Qt::UserRole + 1, //!< 257 "formatName"
    FormatTypeRole,                    //!< 258 "formatType"
    FormatStateRole,                   //!< 259 "formatState": check state of a format, 0/1/2 of a type
    FormatTitleRole,                   //!< 260 "formatTitle"
    FormatFilterRole,                  //!< 261 "formatFilter"
    FormatExtListRole,                 //!< 262 "formatExtList"
    FormatObjectRole                   //!< 263 "formatObject": the roles above as one map
  };
  Q_ENUM(Role)

  //! One registered format.
  struct FileFormatEntry
  {
    qint64 Id = 0; //!< unique in the process; above every type value
    QString Name;
    FormatType Type = Unknown;
    int Operations = 0; //!< FormatOperation bits
    bool IsEnabled = true;
    const char* Title = nullptr; //!< source text, translated in "FileFormatModel" when read
    QStringList Extensions;      //!< lower case, without dot
  };

  //! Registers the viewer's formats; the rows follow at the next event-loop turn.
  explicit FileFormatModel(QObject* theParent = nullptr);

  QModelIndex index(int theRow, int theColumn, const QModelIndex& theParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& theIndex) const override;
  int rowCount(const QModelIndex& theParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& theParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& theIndex, int theRole = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& theIndex, const QVariant& theValue, int theRole = Qt::EditRole) override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return rowCount(); }
  QString currentFormat() const { return myCurrentFormat; }
  void setCurrentFormat(const QString& theFormat);
  FormatOperation currentOperation() const { return myCurrentOperation; }
  void setCurrentOperation(FormatOperation theOperation);

  //! "+NAME" or "-NAME" per format, in registration order.
  Q_INVOKABLE QStringList save() const;
  //! Restores flags written by save() (case-insensitive; an entry without
  //! sign enables); formats not named keep theirs. Emits nothing.
  Q_INVOKABLE void load(const QStringList& theList);

  Q_INVOKABLE bool isFormatEnabled(const QString& theName) const;
  Q_INVOKABLE void setFormatEnabled(const QString& theName, bool theIsEnabled);
  //! 0 when no format of the type is enabled (also when it has none), 2 when all are, else 1.
  Q_INVOKABLE int isFormatTypeEnabled(FormatType theType) const;
  Q_INVOKABLE void setFormatTypeEnabled(FormatType theType, bool theIsEnabled);
  Q_INVOKABLE FormatType formatType(const QString& theName) const;
  //! The first format (registration order) with that extension; empty when none.
  Q_INVOKABLE QString formatByExtension(const QString& theExtension) const;

  //! "*.ext" of every enabled format of the types shown.
  QStringList nameFilters() const;
  Q_INVOKABLE QStringList typeNameFilters(FormatType theType) const;
  Q_INVOKABLE QStringList formatNameFilters(const QString& theName) const;

  //! A role, by its name, of a top-level row; invalid for an unknown name.
  Q_INVOKABLE QVariant get(int theRow, const QString& theRoleName) const;
  Q_INVOKABLE QStringList supportedFormats(FormatOperation theOperation) const;
  //! The types shown for the current operation and format.
  Q_INVOKABLE QVariantList supportedOperationTypes() const;
  //! The types shown for theOperation when the current format is of type theType.
  Q_INVOKABLE QVariantList supportedOperationTypes(FormatType theType, FormatOperation theOperation) const;

  //! Extensions of the types shown.
  Q_INVOKABLE QStringList extensions() const;
  Q_INVOKABLE QStringList extensions(FormatType theType) const;
  //! A format without extensions gives its lower-case name; unknown names nothing.
  Q_INVOKABLE QStringList extensions(const QString& theName) const;
  Q_INVOKABLE QStringList extensions(const QStringList& theNames) const;

  //! The registered formats, in registration order.
  const QVector<FileFormatEntry>& formats() const { return myFormats; }

  //! Whether type theType is shown for theOperation while the current format is of type theCurrent.
  static bool isTypeShown(FormatType theType, FormatOperation theOperation, FormatType theCurrent);

signals:
  void countChanged();
  void rowCountChanged();
  void nameFiltersChanged();
  void currentFormatChanged();
  void currentOperationChanged();

public slots:
  //! Rebuilds the rows from the current operation and format.
  void updateSupported();
  //! Announces new name filters.
  void updateFilters();

private:
  //! Appends a format unless the name is empty or taken; false then.
  bool registerFormat(const QString& theName, FormatType theType, int theOperations, const char* theTitle,
                      const QStringList& theExtensions);
  const FileFormatEntry* findFormat(const QString& theName) const;
  const FileFormatEntry* findFormat(qint64 theId) const;
  //! Index of a format's row, of a type's row; invalid when not shown.
  QModelIndex formatIndex(const FileFormatEntry& theFormat) const;
  QModelIndex typeIndex(FormatType theType) const;
  QVariant formatData(const FileFormatEntry& theFormat, int theRole) const;
  QVariant typeData(FormatType theType, int theRole) const;
  FormatType currentType() const { return formatType(myCurrentFormat); }

private:
  QVector<FileFormatEntry> myFormats;     //!< GUI thread; registration order
  QMap<int, QVector<qint64>> mySupported; //!< GUI thread; type -> format ids shown under it
  QString myCurrentFormat;                //!< GUI thread
  FormatOperation myCurrentOperation;     //!< GUI thread
  QTimer* mySupportedTimer;               //!< child; runs updateSupported()
  QTimer* myFiltersTimer;                 //!< child; runs updateFilters()
};

#endif
