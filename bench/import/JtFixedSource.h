#pragma once

// A JT source that hands every read the same prepared model, so that a
// benchmark times the reader's loading job rather than parsing.

#include "import/jt/JtInterface.h"

class JtFixedSource : public JtModelSource
{
public:
  explicit JtFixedSource(const Handle(JtModel)& theModel)
  : myModel(theModel)
  {
  }

  Handle(JtModel) Read(const TCollection_AsciiString&, const Message_ProgressRange&) override { return myModel; }

private:
  Handle(JtModel) myModel;
};
