#ifndef VMX_IMPORT_LEAKCHECKPAUSE_H
#define VMX_IMPORT_LEAKCHECKPAUSE_H

// Objects OCCT keeps to the end of the program (translators, their static
// parameters, unit tables) are made while a LeakCheckPause lives: the
// sanitizer build's leak checker would report them, and their allocation
// stacks end inside OCCT, where no suppression can name them. Outside that
// build it does nothing.
#if defined(VMX_SANITIZE)
#include <sanitizer/lsan_interface.h>

using LeakCheckPause = __lsan::ScopedDisabler;
#else
struct LeakCheckPause
{
  LeakCheckPause() {} // user-provided: a named pause is not an unused variable
};
#endif

#endif
