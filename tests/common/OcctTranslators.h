#ifndef VMX_TESTS_COMMON_OCCTTRANSLATORS_H
#define VMX_TESTS_COMMON_OCCTTRANSLATORS_H

#include "import/LeakCheckPause.h"
#include <IGESCAFControl_Reader.hxx>
#include <STEPCAFControl_Reader.hxx>

namespace OcctTranslators
{
  //! OCCT registers the STEP translator's controllers, editors and static
  //! parameters on the first reader of the process and never frees them.
  //! Made once here, out of the leak checker's sight, they are not reported
  //! as a leak of the test that happens to read STEP first.
  inline void InitStep()
  {
    static const bool isDone = []
    {
      const LeakCheckPause aPause;
      STEPCAFControl_Reader aReader;
      return true;
    }();
    (void)isDone;
  }

  //! The same for the IGES translator.
  inline void InitIges()
  {
    static const bool isDone = []
    {
      const LeakCheckPause aPause;
      IGESCAFControl_Reader aReader;
      return true;
    }();
    (void)isDone;
  }
}

#endif
