#ifndef VMX_APP_REPORTBUILDER_H
#define VMX_APP_REPORTBUILDER_H

#include <Quantity_ColorRGBA.hxx>
#include <TDF_Label.hxx>

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class CadDocument;
class Corvisto;

//! A selected item's label and the label whose shape it shows.
struct SelectedLabel
{
  TDF_Label Item;  //!< the item's own label (an instance for a part of an assembly)
  TDF_Label Shape; //!< the referred shape of an instance, else the item's label
};

//! Builds the rows of one shape-properties report (CmdShapeProperties), one
//! method per section. Reads the document: call it under the controller mutex.
class ReportBuilder
{
public:
  ReportBuilder(Corvisto& theController, const CadDocument& theDoc, const std::vector<SelectedLabel>& theLabels,
                QStringList& theRows)
  : myCtrl(theController),
    myDoc(theDoc),
    myLabels(theLabels),
    myRows(theRows)
  {
  }

  void BasicValidation();
  void BasicComputed();
  void Statistics();
  void Materials();

private:
  void add(const QString& theName, const QString& theValue) { myRows << theName << theValue; }
  bool isSingle() const { return myLabels.size() == 1; }

  //! Appends the colours of one label; theSingleName prefixes the kind's
  //! name for a single selection, otherwise only new colours are listed.
  void labelColors(const TDF_Label& theLabel, const QString& theSingleName);
  //! Adds a colour not listed yet as a "Subcolor" row.
  void addSubcolor(const Quantity_ColorRGBA& theColor);
  bool isListed(const Quantity_ColorRGBA& theColor) const;

private:
  Corvisto& myCtrl;
  const CadDocument& myDoc;
  const std::vector<SelectedLabel>& myLabels;
  QStringList& myRows;
  std::vector<Quantity_ColorRGBA> myColors; //!< colours listed so far
  QSet<QString> myTextures;                 //!< texture paths listed so far
};

#endif
