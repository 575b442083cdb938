#ifndef VMX_DOCUMENT_CADDOCUMENTNODE_H
#define VMX_DOCUMENT_CADDOCUMENTNODE_H

#include "document/CafShapeStyle.h"

#include <TCollection_AsciiString.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_Label.hxx>
#include <TopLoc_Location.hxx>

//! One node of the document explorer: its current node and its stack entries.
//! A default-constructed node is the empty node.
struct CadDocumentNode
{
  TCollection_AsciiString Id;      //!< path id (CadDocument::DefineChildId)
  TDF_Label Label;                 //!< the visited root or component (instance) label
  TDF_Label RefLabel;              //!< the label that Label refers to, or Label itself
  CafShapeStyle Style;             //!< the resolved style
  TopLoc_Location Location;        //!< accumulated location: parent Location * LocalLocation
  TopLoc_Location LocalLocation;   //!< location of Label itself
  TDF_ChildIterator ChildIterator; //!< direct children of RefLabel (stack entries only)
  bool IsAssembly = false;         //!< the node is an open assembly (a stack entry)
};

#endif
