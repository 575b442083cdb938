#ifndef VMX_MODELS_OPTIONLISTMODELGENERAL_H
#define VMX_MODELS_OPTIONLISTMODELGENERAL_H

#include "models/OptionListModel.h"

class LangController;

//! The "general" settings page: language, background, log file, trihedron,
//! interaction, highlighting, animation, performance counters and OpenGL
//! switches. The highlighting options follow OptionIds::IsHighLight: they are
//! enabled only while it is on. GUI thread only.
class OptionListModelGeneral : public OptionListModel
{
  Q_OBJECT
public:
  //! Declares the page; the language list and the current language come
  //! from theLang, which may be null (English alone).
  OptionListModelGeneral(PersistentSettings* theSettings, const LangController* theLang);
};

#endif
