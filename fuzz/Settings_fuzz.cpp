// The settings file: opened as the program's portable store, read through
// the calls the program makes, then saved.
#include "support/FuzzSupport.h"

#include "services/PersistentSettings.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <string>

namespace
{
  QCoreApplication* THE_APP = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* theArgc, char*** theArgv)
{
  FuzzSupport::Init();
  THE_APP = new QCoreApplication(*theArgc, *theArgv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
  // A new name each time: Qt keeps parsed settings files in a cache that a
  // file rewritten within the same second would be served from.
  static unsigned THE_COUNTER = 0;
  const std::string anApp = "vmxfuzz" + std::to_string(THE_COUNTER++ % 1000000u);
  const std::string aPath = FuzzSupport::WriteInput(anApp + ".ini", theData, theSize);
  const QString aFolder = QString::fromStdString(aPath.substr(0, aPath.rfind('/')));
  {
    PersistentSettings aSettings("Velmora", QString::fromStdString(anApp), aFolder);
    for (PersistentSettings::Storage aStorage :
         {PersistentSettings::Storage_Roaming, PersistentSettings::Storage_Local})
    {
      (void)aSettings.value(aStorage, "displayMode2", QString()).toString();
      (void)aSettings.value(aStorage, "clippingPlaneColor", QString()).toString();
      (void)aSettings.contains(aStorage, "toAssociateFileTypes");
      (void)aSettings.getArray(aStorage, "recentFiles");
    }
    aSettings.setValue(PersistentSettings::Storage_Local, "fuzzed", 1);
    aSettings.setArray(PersistentSettings::Storage_Roaming, {"a", "b"}, "recentFiles");
    aSettings.sync();
  }
  QCoreApplication::processEvents();
  std::remove(aPath.c_str());
  std::remove((aPath + ".corrupt").c_str());
  return 0;
}
