#include "product/ViewerStartup.h"

int main(int theArgc, char** theArgv)
{
  return ViewerStartup::Run(theArgc, theArgv);
}
